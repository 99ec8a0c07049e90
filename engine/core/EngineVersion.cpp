// Keeps the library non-empty while its parts are being built.
namespace QuorGameEngine {
int GetEngineBuildNumber()
{
    return 1;
}
} // namespace QuorGameEngine

// Program entry of QuorClient.
#include <cstdio>

int main()
{
    std::fputs("QuorClient: the start-up sequence is not built yet\n", stderr);
    return 0;
}

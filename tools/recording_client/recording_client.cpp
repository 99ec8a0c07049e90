// A stand-in for the client in the launcher's tests: writes how it was started (its arguments,
// current folder, open descriptors, QUOR_ variables and the INFO.DAT it found) to the file named
// by QUOR_RECORDING_CLIENT_OUT, then exits. Standard library and POSIX only, so that it runs
// from any folder.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<int> OpenDescriptors()
{
    std::vector<int> descriptors;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return descriptors;
    const int own = dirfd(folder); // the listing's own descriptor is left out
    while (dirent* entry = readdir(folder)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own)
            descriptors.push_back(fd);
    }
    closedir(folder);
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

std::string InfoDat()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "info.dat") {
            std::ifstream in(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const char* out = std::getenv("QUOR_RECORDING_CLIENT_OUT");
    if (out == nullptr)
        return 2;
    std::ostringstream record;
    record << "args=" << (argc > 1 ? argv[1] : "") << "|count=" << argc - 1 << "\n";
    for (int i = 1; i < argc; ++i)
        record << "arg" << i << "=" << argv[i] << "\n";
    record << "cwd=" << std::filesystem::current_path().string() << "\n";
    record << "fds=";
    for (int fd : OpenDescriptors())
        record << fd << " ";
    record << "\n";
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind("QUOR_", 0) == 0)
            variables.emplace_back(*variable);
    }
    std::sort(variables.begin(), variables.end());
    for (const std::string& variable : variables)
        record << variable << "\n";
    record << "info:\n" << InfoDat();
    // Written whole at the end, so a reader never sees half a record.
    const std::string temporary = std::string(out) + ".part";
    {
        std::ofstream file(temporary, std::ios::binary);
        file << record.str();
    }
    std::filesystem::rename(temporary, out);
    return 0;
}

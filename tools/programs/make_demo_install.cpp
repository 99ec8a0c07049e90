// Makes a demo installation: make_demo_install <folder> writes <folder>/install with the data
// the client reads at start-up, the launcher's check lists data1.dat and data2.dat, and the
// settings store <folder>/registry.ini pointing at it.
// The client reads and deletes INFO.DAT, so the installation is made anew before every start.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "writers/ClientInstallWriter.h"
#include "writers/FileCheckListWriter.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::path const root = std::filesystem::absolute(argv[1], error);
    std::filesystem::create_directories(root / "install", error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", (root / "install").c_str(), error.message().c_str());
        return 1;
    }
    ClientInstallDesc layout;
    layout.installDir = (root / "install").string();
    layout.settingsPath = (root / "registry.ini").string();
    layout.version = 1;
    if (!WriteClientInstallation(layout)) {
        std::fprintf(stderr, "cannot write the demo installation in %s\n", root.c_str());
        return 1;
    }
    // The launcher's Game Start checks the installation against these lists; INFO.DAT is made
    // anew by every Game Start.
    if (!QuorTools::WriteFileCheckListsFromFolder(layout.installDir, QuorTools::ListLineEnd::CrLf, {"INFO.DAT"})) {
        std::fprintf(stderr, "cannot write the check lists in %s\n", layout.installDir.c_str());
        return 1;
    }
    std::printf("%s\n", layout.settingsPath.c_str());
    return 0;
}

// The installed-file check over an installation of 10,000 files in 100 folders with 100
// patterns, against a plain walk of the same folders (read each directory, stat each file).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "LauncherData.h"
#include "win32/Files.h"
#include "writers/FileCheckListWriter.h"

namespace {

// 100 folders of 100 files make 10,000 files.
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

// Built once per process. It empties any earlier copy, writes each folder's files, and records one
// "\folderN\*.*" pattern per folder and each file's name and size for WriteFileCheckLists.
const std::filesystem::path& Installation()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "quor-bench-file-check";
        std::filesystem::remove_all(made);
        std::vector<std::string> patterns;
        std::vector<QuorTools::ExpectedFile> expected;
        for (int f = 0; f < kFolders; ++f) {
            const std::string name = "folder" + std::to_string(f);
            std::filesystem::create_directories(made / name);
            patterns.push_back("\\" + name + "\\*.*");
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string file = "f" + std::to_string(f) + "_" + std::to_string(i) + ".dat";
                // File sizes cycle through 0 to 16 bytes: file 20 of a folder gets 20 % 17 = 3
                // bytes.
                const std::size_t size = static_cast<std::size_t>(i % 17);
                std::ofstream(made / name / file) << std::string(size, 'x');
                expected.push_back({file, static_cast<std::int64_t>(size)});
            }
        }
        QuorTools::WriteFileCheckLists(made.string(), patterns, expected);
        return made;
    }();
    return folder;
}

void BM_CheckInstalledFiles(benchmark::State& state)
{
    // The install directory is set and the path cache is cleared once before the loop, not per
    // iteration.
    g_strInstallDir = Installation().string();
    ClearPathCache();
    for (auto _ : state) {
        const int result = CheckInstalledFiles();
        // Any result other than OK marks the run as failed, since the files on disk were written
        // to match the lists.
        if (result != FILECHECK_RESULT_OK)
            state.SkipWithError("the installation did not check as correct");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_CheckInstalledFiles)->Unit(benchmark::kMillisecond);

void BM_PlainWalk(benchmark::State& state)
{
    const std::string root = Installation().string();
    for (auto _ : state) {
        unsigned long long total = 0;
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = root + "/folder" + std::to_string(f);
            DIR* listing = opendir(folder.c_str());
            if (listing == nullptr)
                continue;
            // readdir also returns "." and "..", which are stat'd and summed like the files.
            while (dirent* entry = readdir(listing)) {
                struct stat info {};
                if (stat((folder + "/" + entry->d_name).c_str(), &info) == 0)
                    total += static_cast<unsigned long long>(info.st_size);
            }
            closedir(listing);
        }
        benchmark::DoNotOptimize(total);
    }
    // Reports the same 10,000 items per iteration as the check, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

} // namespace

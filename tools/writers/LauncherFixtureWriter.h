// A launcher run's whole fixture from a short description: the installation (its files, the
// check lists describing it as it will be after the patch, a client stand-in as QuorClient and a
// copy of the launcher), the settings file, the files the download server serves, the launcher
// server's scenario and the input script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writers/PatchSetWriter.h"
#include "writers/ZipWriter.h"

namespace QuorTools {

struct FixtureFile {
    std::string path; // below the installation, '/' between folders
    std::vector<std::uint8_t> contents;
};

// One patch file; a type-2 file is the zip of `zipEntries` (the first is the one installed).
struct FixturePatchFile {
    PatchFileDesc file;
    std::vector<ZipEntryDesc> zipEntries;
};

struct FixtureLoginServer {
    std::string host;
    std::uint32_t port = 0;
};

struct LauncherFixtureDesc {
    std::string folder; // the case's own folder; everything is written below it
    std::string launcherProgram; // copied as install/Quor
    std::string clientProgram; // copied as install/QuorClient; empty: no client
    std::uint32_t version = 100; // the settings' Version
    std::vector<std::string> settings; // further values, "Name=str:text" or "Name=dword:number"
    std::vector<FixtureFile> files; // installed before the run
    bool checkLists = true; // data1.dat and data2.dat describing the installation after the patch
    std::vector<FixtureFile> listedWrong; // listed with these sizes instead of their own
    // The launcher server: the version check's answer, the patch set, the login servers and,
    // when gameStartResult >= 0, the answer to LCS_GAME_START with the session it expects.
    std::uint32_t clientVersionExpected = 100;
    std::uint8_t versionResult = 0;
    std::int32_t serverVersion = 101;
    PatchSetDesc patch; // its files are set from `patchFiles`
    std::vector<FixturePatchFile> patchFiles;
    std::vector<FixtureLoginServer> loginServers;
    int session = 77;
    int gameStartResult = 1;
    enum class Leaves { Never, AfterVersionResult, AfterExchange };
    Leaves serverLeaves = Leaves::Never; // the launcher server closes the connection early
    std::string script; // the input script
};

struct LauncherFixturePaths {
    std::string install; // the installation folder
    std::string launcher; // install/Quor
    std::string serve; // the download server's root
    std::string settings; // for QUOR_REGISTRY
    std::string scenario; // the launcher server's JSON
    std::string script; // for QUOR_INPUT_SCRIPT
};

// Writes everything; false when anything could not be written.
bool WriteLauncherFixture(LauncherFixtureDesc& desc, LauncherFixturePaths& paths);

// The launcher server's scenario for the description (also written by WriteLauncherFixture).
std::string LauncherScenario(const LauncherFixtureDesc& desc);

} // namespace QuorTools

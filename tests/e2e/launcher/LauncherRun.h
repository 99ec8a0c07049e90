// The real Quor on the virtual screen against the scripted launcher server: the fixture that
// makes an installation and its settings, and runs the launcher with an input script.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"

namespace launcher_e2e {

using namespace std::chrono_literals;

// Path of the built launcher under the build tree; every run in these tests, including the second
// instance in StartRefusals, starts this same binary.
inline const std::string kLauncher = std::string(QUOR_BINARY_DIR) + "/bin/Quor";

// Game Start's centre in the dialog's client coordinates (560, 360, 130 by 47).
inline constexpr const char* kClickGameStart = "+200 WM_MOUSEMOVE 0 0x017F0271\n"
                                               "+50 WM_LBUTTONDOWN 1 0x017F0271\n"
                                               "+50 WM_LBUTTONUP 0 0x017F0271\n";
// Close (635, 5, 62 by 23).
inline constexpr const char* kClickClose = "+200 WM_MOUSEMOVE 0 0x00100290\n"
                                           "+50 WM_LBUTTONDOWN 1 0x00100290\n"
                                           "+50 WM_LBUTTONUP 0 0x00100290\n";

// Builds the JSON script for the scripted server: it expects one 0x2040 message carrying u32 5 and
// answers with three messages. Only for gameStartResult >= 0 does it add a step that expects
// 0x2048 carrying u32 77 and replies 0x2049 with that result byte; a negative value leaves the
// Game Start request unanswered.
inline std::string Exchange(int gameStartResult)
{
    std::string steps = R"({"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", 5]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 5]]},
           {"opcode": "0x2045", "fields": [["str", "p"], ["str", "u"], ["str", "w"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 2], ["str", "alpha.example"], ["u32", 4000],
                                           ["str", "beta.example"], ["u32", 4001]]}]})";
    // Example: Exchange(2) adds the 0x2048 expectation and a 0x2049 reply whose single u8 field is
    // 2.
    if (gameStartResult >= 0) {
        steps += R"(, {"expect": {"opcode": "0x2048", "fields": [["u32", 77]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", )" +
                 std::to_string(gameStartResult) + "]]}]}";
    }
    // Closes the steps array with a final wait step, so the server stays up a moment after its
    // last send.
    return steps + ", {\"wait\": 1}]}";
}

// Where a person finds the captured dialog.
inline std::filesystem::path Artefacts()
{
    // create_directories does not fail when the folder already exists, so every call can use it.
    const std::filesystem::path folder = std::filesystem::path(QUOR_BINARY_DIR) / "e2e-artefacts";
    std::filesystem::create_directories(folder);
    return folder;
}

// Each test gets its own ScopedTempDir holding the install folder, registry.ini, lock files,
// scripts and the client record, so tests don't see one another's state.
class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_ = dir_.Path() / "install";
        std::filesystem::create_directories(install_);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before any launcher reads it.
        std::ofstream(dir_.Path() / "registry.ini")
            << "[HKLM\\Software\\Tolmera\\Quor Online]\nInstallDir=str:" << install_.string() << "\nVersion=dword:5\n";
    }

    // A client that records how it was started (tools/recording_client) into client.txt.
    void InstallRecordingClient()
    {
        // overwrite_existing lets this be called again on an install that already has the client,
        // without throwing.
        const std::filesystem::path client = install_ / "QuorClient";
        std::filesystem::copy_file(std::filesystem::path(QUOR_BINARY_DIR) / "bin" / "recording_client", client,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // What the recording client wrote, once it has written it.
    std::string ClientRecord()
    {
        const std::filesystem::path record = dir_.Path() / "client.txt";
        // Polls up to 100 times, 50 ms apart (about 5 s), because the client is started by the
        // launcher and may still be writing.
        for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadWholeFile(record.string());
    }

    // Runs Quor with the script; its standard error.
    std::string Run(int port, const std::string& script, const std::vector<std::string>& arguments)
    {
        const std::string scriptPath = (dir_.Path() / "script.txt").string();
        // The script is written before the process starts, so it is already there when the
        // launcher reads QUOR_INPUT_SCRIPT.
        std::ofstream(scriptPath) << script;
        const std::string errPath = (dir_.Path() / "stderr.txt").string();
        // QUOR_LOCK_DIR points into this test's temp dir, so the single-instance check only sees
        // launchers of the same test.
        ChildProcess launcher(kLauncher, arguments,
                              {"QUOR_REGISTRY=" + (dir_.Path() / "registry.ini").string(), "QUOR_HEADLESS=1",
                               "QUOR_LOCK_DIR=" + dir_.Path().string(), "QUOR_LAUNCHER_PORT=" + std::to_string(port),
                               "ASAN_OPTIONS=detect_leaks=0:halt_on_error=1", "QUOR_INPUT_SCRIPT=" + scriptPath,
                               "QUOR_CAPTURE_DIR=" + Artefacts().string(),
                               "QUOR_RECORDING_CLIENT_OUT=" + (dir_.Path() / "client.txt").string()},
                              errPath);
        // EXPECT rather than ASSERT, so a launcher that fails to start or hangs still returns its
        // stderr to the test.
        EXPECT_TRUE(launcher.Started());
        // Waits at most 30 s; an empty result means Quor had not ended in that time.
        EXPECT_TRUE(launcher.Wait(30s).has_value()) << "Quor did not end";
        return ReadWholeFile(errPath);
    }

    // install_ lies inside dir_ and is valid only after SetUp.
    ScopedTempDir dir_;
    std::filesystem::path install_;
};

} // namespace launcher_e2e

// The real Quor's dialogs driven by the input script: the option dialog writes what the player
// changed, Game Start checks the installation (the bad-file dialog, missing lists), the web page
// controls start the Browser setting, and Cmd.ini gives Game Start its command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "LauncherRun.h"
#include "writers/FileCheckListWriter.h"

namespace {

using namespace launcher_e2e;
using namespace std::chrono_literals;

// Option (423, 360, 130 by 47).
constexpr const char* kClickOption = "+200 WM_MOUSEMOVE 0 0x017F01E8\n"
                                     "+50 WM_LBUTTONDOWN 1 0x017F01E8\n"
                                     "+50 WM_LBUTTONUP 0 0x017F01E8\n";

// Packs the point as a window message's lParam, y in the high word and x in the low word, and
// moves, presses and releases there with 200 and 50 ms gaps; Click(372, 95) gives "0x005F0174".
std::string Click(int x, int y)
{
    char lParam[16];
    std::snprintf(lParam, sizeof lParam, "0x%04X%04X", y, x);
    return std::string("+200 WM_MOUSEMOVE 0 ") + lParam + "\n+50 WM_LBUTTONDOWN 1 " + lParam + "\n+50 WM_LBUTTONUP 0 " +
           lParam + "\n";
}

// The scenario's 0x2048 step expects exactly `session`, so the case fails unless the launcher
// sends the session it was given, whether it came from the command line or from Cmd.ini.
std::string ExchangeWithSession(int session)
{
    return R"({"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", 5]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 5]]},
           {"opcode": "0x2045", "fields": [["str", "p"], ["str", "u"], ["str", "w"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "alpha.example"], ["u32", 4000]]}]},
 {"expect": {"opcode": "0x2048", "fields": [["u32", )" +
           std::to_string(session) + R"(]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", 1]]}]},
 {"wait": 1}]})";
}

TEST_F(LauncherRun, TheOptionDialogWritesTheMovedSlider)
{
    // Removed first so that finding the file afterwards proves this run made the capture.
    const std::filesystem::path capture = Artefacts() / "launcher-options.png";
    std::filesystem::remove(capture);
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    // Tab from "Low" to the first slider, one step left, Enter is OK.
    const std::string err = Run(server.Port(),
                                std::string("wait enabled 1002 60000\n") + kClickOption +
                                    "+500 capture launcher-options\n+200 WM_KEYDOWN 0x09 0\n+100 WM_KEYDOWN 0x25 0\n"
                                    "+100 WM_KEYDOWN 0x0D 0\n" +
                                    kClickClose,
                                {"|a|b|77|x"});
    // Any "timed out" on standard error means a script step never came true, for example the wait
    // for control 1002 to be enabled.
    EXPECT_EQ(err.find("timed out"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::exists(capture)) << err;
    // The dialog writes into registry.ini in the temporary folder; each expected key=value pair
    // that is missing is reported with the whole file.
    const std::string settings = ReadWholeFile((dir_.Path() / "registry.ini").string());
    for (const char* value :
         {"DC=dword:1", "VD=dword:8", "PD=dword:9", "TD=dword:4", "GP=dword:0", "BV=dword:10", "EV=dword:10"})
        EXPECT_NE(settings.find(value), std::string::npos) << value << " in\n" << settings;
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherRun, GameStartShowsTheBadFilesAndGoesOnOnlyWithStart)
{
    const struct {
        const char* name;
        const char* key; // the bad-file dialog's answer
        bool startsGame;
    } cases[] = {
        {"Start ( Ignore ) by Enter", "0x0D", true},
        {"Quit by Escape", "0x1B", false},
    };
    // Both files and the lists are written again for each case, so the second case does not depend
    // on what the first one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(install_ / "good.dat") << "12345";
        std::ofstream(install_ / "bad.dat") << "123";
        // good.dat holds 5 bytes and is listed with 5; bad.dat holds 3 but is listed with 4, so
        // bad.dat is the one the dialog shows.
        ASSERT_TRUE(QuorTools::WriteFileCheckLists(install_.string(), {"\\*.dat"}, {{"good.dat", 5}, {"bad.dat", 4}}));
        const std::filesystem::path capture = Artefacts() / "launcher-bad-files.png";
        std::filesystem::remove(capture);
        // The scripted exchange depends on whether the case expects a game start request.
        scripted::Server server(c.startsGame ? Exchange(1) : Exchange(-1));
        ASSERT_GT(server.Port(), 0);
        const std::string err = Run(server.Port(),
                                    std::string("wait enabled 1002 60000\n") + kClickGameStart +
                                        "+500 capture launcher-bad-files\n+200 WM_KEYDOWN " + c.key + " 0\n",
                                    {"|a|b|77|x"});
        EXPECT_TRUE(std::filesystem::exists(capture)) << err;
        EXPECT_EQ(server.Wait(), 0) << server.Log();
        // The launcher sends 0x2048 only after Enter chose Start; Escape must end the run without
        // it.
        const bool sent = server.Log().find("recv 0x2048") != std::string::npos;
        EXPECT_EQ(sent, c.startsGame) << server.Log();
        if (c.startsGame) {
            // No client is installed: the hand-over's box shows the launcher went on.
            EXPECT_NE(err.find("Cannot execute QUOR."), std::string::npos) << err;
        }
    }
}

TEST_F(LauncherRun, MissingCheckListsAreToldAndGameStartGoesOn)
{
    InstallRecordingClient();
    scripted::Server server(Exchange(1));
    ASSERT_GT(server.Port(), 0);
    // No check lists are written, so the box names both data1.dat and data2.dat, and the launcher
    // still starts the client.
    const std::string err =
        Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickGameStart, {"|alpha|beta|77|x"});
    EXPECT_NE(err.find("Test file does not exist.\ndata1.dat, data2.dat"), std::string::npos) << err;
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    // The leading "|" of the argument is dropped: "|alpha|beta|77|x" reaches the client as one
    // argument, "alpha|beta|77|x".
    EXPECT_NE(ClientRecord().find("args=alpha|beta|77|x|count=1\n"), std::string::npos);
}

TEST_F(LauncherRun, PagesAndTheirButtonsStartTheBrowserWithTheAddress)
{
    const std::filesystem::path browser = dir_.Path() / "browser.sh";
    const std::filesystem::path opened = dir_.Path() / "opened.txt";
    // Each start of the browser appends one line with its argument count and its first argument,
    // so "1|..." shows the address arrived as a single argument.
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> " << opened.string() << "\n";
    // Without the execute bit the launcher could not run the script as the browser.
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // EventPage has a space in it, so the expected line shows the address was passed whole and not
    // split.
    std::ofstream(dir_.Path() / "registry.ini", std::ios::app)
        << "Browser=str:" << browser.string() << "\nEventPage=str:http://event.example/a b\n";
    scripted::Server server(Exchange(-1));
    ASSERT_GT(server.Port(), 0);
    // Update More, the logo, the notice page and the banner.
    const std::string err = Run(server.Port(),
                                std::string("wait enabled 1002 60000\n") + Click(372, 95) + Click(60, 38) +
                                    Click(210, 185) + Click(211, 308) + "+300 capture launcher-pages\n" + kClickClose,
                                {"|a|b|77|x"});
    std::string lines;
    // The browser runs separately from the launcher, so its lines may arrive late; this polls up
    // to 100 times at 50 ms (5 s) for all four.
    for (int i = 0; i < 100; ++i) {
        lines = ReadWholeFile(opened.string());
        if (std::count(lines.begin(), lines.end(), '\n') >= 4)
            break;
        std::this_thread::sleep_for(50ms);
    }
    for (const char* line :
         {"1|http://event.example/a b\n", "1|http://www.quor.example/\n", "1|http://www.quor.example/launcher/notice\n",
          "1|http://www.quor.example/launcher/banner\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line << " in\n" << lines << err;
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherRun, CmdIniGivesGameStartItsCommandLineAndIsDeleted)
{
    InstallRecordingClient();
    // " tail" after the first word is not part of what the client receives, and 88 is the session
    // the exchange expects.
    std::ofstream(install_ / "Cmd.ini") << "alpha|beta|88|x tail";
    scripted::Server server(ExchangeWithSession(88));
    ASSERT_GT(server.Port(), 0);
    // No arguments, so the command line can only come from Cmd.ini.
    Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickGameStart, {});
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    EXPECT_NE(server.Log().find("recv 0x2048, 4 body bytes: u32 88"), std::string::npos) << server.Log();
    EXPECT_NE(ClientRecord().find("args=alpha|beta|88|x|count=1\n"), std::string::npos);
    // Once read, Cmd.ini is removed, so a later start cannot pick up the same command line.
    EXPECT_FALSE(std::filesystem::exists(install_ / "Cmd.ini"));
}

TEST_F(LauncherRun, CmdIniIsTakenOnceEvenWhenTheRestartedLauncherIsClosed)
{
    InstallRecordingClient();
    // As a self-update leaves it; the restarted launcher has no arguments and is closed.
    std::ofstream(install_ / "Cmd.ini") << "alpha|beta|88|x";
    {
        scripted::Server server(Exchange(-1));
        ASSERT_GT(server.Port(), 0);
        // This run only clicks Close, yet it still takes and removes Cmd.ini.
        Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickClose, {});
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
    EXPECT_FALSE(std::filesystem::exists(install_ / "Cmd.ini"));
    // The next start's Game Start sends its own session, not the old file's.
    scripted::Server server(ExchangeWithSession(99));
    ASSERT_GT(server.Port(), 0);
    // Session 99 differs from the file's 88, so the log line proves the old file no longer counts.
    Run(server.Port(), std::string("wait enabled 1002 60000\n") + kClickGameStart, {"|alpha|beta|99|x"});
    EXPECT_EQ(server.Wait(), 0) << server.Log();
    EXPECT_NE(server.Log().find("recv 0x2048, 4 body bytes: u32 99"), std::string::npos) << server.Log();
    EXPECT_NE(ClientRecord().find("args=alpha|beta|99|x|count=1\n"), std::string::npos);
}

} // namespace

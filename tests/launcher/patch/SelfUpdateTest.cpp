// The self-update's hand-over in a temporary installation: the restart child waits for the
// launcher's end of its pipe, puts the new program in place and starts it bare; Cmd.ini; and
// what happens when no child can be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "LauncherData.h"
#include "PatchThread.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"
#include "SelfUpdate.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "writers/WriteFile.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string instead of
// failing, so checks on absent files see "" or fail to find "#!".
std::string ReadText(const fs::path& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got = 0;
        // Only the bytes fread actually returned are appended, so a final partial chunk adds
        // nothing extra; the loop ends when fread returns 0.
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// The exit status, or -1 when the process did not end in time.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // Polls without blocking every 10 ms, so a 20 s timeout allows about 2000 checks before giving
    // up.
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and then reaped with a blocking waitpid, so no zombie
    // outlives the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class SelfUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_ = dir_.Path() / "install";
        fs::create_directories(install_);
        launcher_ = install_ / "Quor";
        staged_ = install_ / kStagedLauncherName;
        record_ = dir_.Path() / "record.txt";
        // The old launcher, and as the new one a script that records how it was started:
        // folder, arguments and open descriptors.
        const std::string old = "old launcher";
        ASSERT_TRUE(WriteFileBytes(launcher_.string(), old.data(), old.size()));
        const std::string script = "#!" + scripted::FindPython() +
                                   "\nimport os, sys\n"
                                   "fds = [fd for fd in range(256) if os.path.exists('/proc/self/fd/%d' % fd)]\n"
                                   "open('" +
                                   record_.string() +
                                   "', 'w').write('%s|%d|%s' % (os.getcwd(), len(sys.argv) - 1, fds))\n";
        ASSERT_TRUE(WriteFileBytes(staged_.string(), script.data(), script.size()));
        // owner_all makes the script executable so it can be started directly; group and others
        // get no rights.
        fs::permissions(staged_, fs::perms::owner_all);
        ResetLauncherData();
        g_strInstallDir = install_.string();
        SetLauncherPath(launcher_.string());
        g_strSelfUpdateFile = kStagedLauncherName;
        ClearPathCache();
    }
    void TearDown() override
    {
        // Restores the real fork and the real message box, so hooks set by one test never reach
        // the next.
        SetSelfUpdateFork(nullptr);
        SetMessageBoxHook(nullptr);
        ClearPathCache();
    }

    RestartPlan Plan(int waitMs) const
    {
        RestartPlan plan;
        plan.stagedPath = staged_.string();
        plan.launcherPath = launcher_.string();
        plan.installDir = install_.string();
        plan.waitMs = waitMs;
        return plan;
    }

    ScopedTempDir dir_;
    fs::path install_;
    fs::path launcher_;
    fs::path staged_;
    fs::path record_;
};

TEST_F(SelfUpdate, TheChildWaitsForTheLauncherThenReplacesAndStartsIt)
{
    // A descriptor of ours that a careless child would pass on.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    int launcherEnd = -1;
    pid_t child = -1;
    // launcherEnd is the parent's end of the pipe. With a 20000 ms wait the child should act only
    // when that end closes, not on its timeout.
    ASSERT_TRUE(StartRestartChild(Plan(20000), launcherEnd, child));
    close(stray);
    // Gives a child that did not wait 400 ms to replace or start something, which the three checks
    // below would catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The launcher still runs: nothing is replaced yet.
    EXPECT_EQ(ReadText(launcher_), "old launcher");
    EXPECT_TRUE(fs::exists(staged_));
    EXPECT_FALSE(fs::exists(record_));
    close(launcherEnd); // the launcher ends
    EXPECT_EQ(WaitFor(child, std::chrono::seconds(20)), 0);
    EXPECT_FALSE(fs::exists(staged_));
    EXPECT_NE(ReadText(launcher_).find("#!"), std::string::npos);
    EXPECT_EQ(ReadText(record_), install_.string() + "|0|[0, 1, 2]");
}

TEST_F(SelfUpdate, AfterTheTimeOutTheNewLauncherIsInPlaceButNothingStarts)
{
    int launcherEnd = -1;
    pid_t child = -1;
    // The 300 ms wait runs out while launcherEnd is still open, so the child finishes on its own.
    // The pipe end is closed only afterwards.
    ASSERT_TRUE(StartRestartChild(Plan(300), launcherEnd, child));
    EXPECT_EQ(WaitFor(child, std::chrono::seconds(20)), 0);
    close(launcherEnd);
    EXPECT_FALSE(fs::exists(staged_));
    EXPECT_NE(ReadText(launcher_).find("#!"), std::string::npos);
    EXPECT_FALSE(fs::exists(record_));
}

TEST_F(SelfUpdate, CmdIniIsTruncatedAndPrivate)
{
    // The older content is longer than the new line, so any tail left by a write without
    // truncation would show. others_read is set so the check can see that permissions are narrowed
    // to owner read and write.
    const std::string older = "alpha|beta|77|a-much-longer-older-command-line";
    ASSERT_TRUE(WriteFileBytes((install_ / "Cmd.ini").string(), older.data(), older.size()));
    fs::permissions(install_ / "Cmd.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    std::snprintf(g_szClientCmdLine, sizeof g_szClientCmdLine, "%s", "a|b|1|x");
    ASSERT_TRUE(WriteCmdIni());
    EXPECT_EQ(ReadText(install_ / "Cmd.ini"), "a|b|1|x");
    EXPECT_EQ(fs::status(install_ / "Cmd.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SelfUpdate, WithoutAChildTheNewLauncherIsPutInPlaceAtOnce)
{
    std::vector<std::string> boxes;
    // Each box is recorded as "text|caption", so the expected "Restart Quor.|" also asserts an
    // empty caption.
    SetMessageBoxHook([&boxes](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(text + "|" + caption);
        return IDOK;
    });
    // The fork hook fails with EAGAIN, the error fork gives when no process can be made, so
    // RunSelfUpdateFor has to take its path without a child.
    SetSelfUpdateFork([]() -> pid_t {
        errno = EAGAIN;
        return -1;
    });
    std::snprintf(g_szClientCmdLine, sizeof g_szClientCmdLine, "%s", "u|p|9|z");
    RunSelfUpdateFor(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>({"Restart Quor.|"}));
    EXPECT_EQ(ReadText(install_ / "Cmd.ini"), "u|p|9|z");
    EXPECT_FALSE(fs::exists(staged_));
    EXPECT_NE(ReadText(launcher_).find("#!"), std::string::npos);
    // Waits 300 ms so that a new launcher started late would still have time to write its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(record_));
}

} // namespace

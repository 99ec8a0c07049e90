// The input script read as it grows: lines appended while the program runs, relative and past
// times, half-written lines, box answers, waits, and the variable kept from started programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "win32/Clock.h"
#include "win32/InputScript.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"
#include "win32/Window.h"

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
    // Defaulted equality lets EXPECT_EQ compare vectors of Seen.
    bool operator==(const Seen&) const = default;
};

// Lets gtest print failing values as message in hex and wParam in decimal.
void PrintTo(const Seen& s, std::ostream* out)
{
    *out << "{0x" << std::hex << s.message << ", " << std::dec << s.wParam << "}";
}

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

bool g_flag = false;

class InputScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = QuietProc;
        windowClass.lpszClassName = "ScriptReaderWindow";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "ScriptReaderWindow", "reader", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        // `flag` takes no arguments and is satisfied when g_flag is set; g_flag is reset right
        // after, so each test starts with it false.
        Win32_RegisterScriptCondition("flag", 0, [](const std::vector<std::string>&) { return g_flag; });
        g_flag = false;
        now_ = 5000;
        SetClockSource([this] { return now_; });
        path_ = folder_.Path() / "script.txt";
        // The script starts empty; tests grow it with append while the reader runs.
        std::ofstream(path_).close();
        ASSERT_TRUE(Win32_LoadInputScript(path_.c_str(), window_)); // its clock starts at 5000
    }

    void TearDown() override
    {
        Win32_CloseInputScript();
        SetClockSource({});
        DestroyWindow(window_);
        MSG msg;
        // Drains the queue so messages left from this test do not reach the next one.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }

    void append(const std::string& text)
    {
        // Opened in append mode and closed at scope end, so the reader sees exactly the text
        // written, half a line included.
        std::ofstream out(path_, std::ios::app | std::ios::binary);
        out << text;
    }

    // The messages the script delivered by now (the queue polled once), WM_USER-based only.
    std::vector<Seen> poll()
    {
        std::vector<Seen> out;
        MSG msg;
        // Keeps only WM_USER-based messages and WM_QUIT, so system traffic does not disturb the
        // comparisons.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message >= WM_USER || msg.message == WM_QUIT)
                out.push_back({msg.message, msg.wParam});
        }
        return out;
    }

    HWND window_ = nullptr;
    DWORD now_ = 0;
    ScopedTempDir folder_;
    std::filesystem::path path_;
};

TEST_F(InputScriptTest, LinesRunInFileOrderAsTheyAreWrittenAndFallDue)
{
    struct Step {
        const char* note;
        std::string appended;
        DWORD clock;
        std::vector<Seen> expected;
    };
    const UINT u = WM_USER;
    const std::vector<Step> steps = {
        {"first burst: one due, one not yet", "10 WM_USER 1\n30 WM_USER 2\n", 5020, {{u, 1}}},
        {"second burst waits behind the first", "20 WM_USER 3\n", 5025, {}},
        {"both due now, in file order, not by time", "", 5030, {{u, 2}, {u, 3}}},
        {"a past time runs at once; + counts from its run", "0 WM_USER 4\n+100 WM_USER 5\n", 5031, {{u, 4}}},
        {"", "", 5130, {}},
        {"", "", 5131, {{u, 5}}},
        {"+ counts from its own reading when that is later", "+50 WM_USER 6\n", 5500, {}},
        {"", "", 5549, {}},
        {"", "", 5550, {{u, 6}}},
        {"half a line waits for its newline", "0 WM_US", 5600, {}},
        {"", "ER 7 0\n", 5600, {{u, 7}}},
        {"a malformed line is skipped", "0 WM_NOPE 1\n0 WM_USER 8\n", 5601, {{u, 8}}},
    };
    testing::internal::CaptureStderr();
    for (const Step& step : steps) {
        append(step.appended);
        now_ = step.clock;
        EXPECT_EQ(poll(), step.expected) << step.note << " at " << step.clock;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    // The WM_NOPE line is the eighth line of the file.
    EXPECT_NE(errors.find(":8: input script line skipped"), std::string::npos) << errors;
}

TEST_F(InputScriptTest, QueuedAnswersGoToHeadlessBoxesInOrder)
{
    // Headless boxes print `[caption] text` to stderr and take their answer from the queue.
    ScopedEnv headless("QUOR_HEADLESS", "1");
    append("0 answer IDNO\n0 answer 2\n");
    // The poll lets the reader queue both answers before any box asks.
    poll();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "first?", "Quor", MB_YESNO), IDNO);
    // The numeric answer 2 is the value of IDCANCEL.
    EXPECT_EQ(MessageBoxA(nullptr, "second?", "Quor", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "third?", "Quor", MB_YESNO), IDYES); // none left: the first button
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "[Quor] first?\n[Quor] second?\n[Quor] third?\n");
}

TEST_F(InputScriptTest, WaitHoldsLaterLinesUntilItsConditionHolds)
{
    append("wait flag 1000\n0 WM_USER 1\n+10 WM_USER 2\n");
    now_ = 5500;
    EXPECT_TRUE(poll().empty());
    g_flag = true;
    now_ = 5600;
    // Satisfied at 5600: times count from there.
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_USER, 1}}));
    now_ = 5610;
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_USER, 2}}));
}

TEST_F(InputScriptTest, WaitThatTimesOutEndsTheProgramThroughItsQuitMessage)
{
    append("wait flag 200\n0 WM_USER 1\n");
    testing::internal::CaptureStderr();
    now_ = 5100;
    // The timeout counts from the first poll that reached the wait, 5100, so it expires at 5300.
    EXPECT_TRUE(poll().empty()); // the wait starts here
    now_ = 5299;
    EXPECT_TRUE(poll().empty());
    now_ = 5300;
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_QUIT, 0}}));
    g_flag = true;
    EXPECT_TRUE(poll().empty()) << "the lines after a timed-out wait never run";
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("input script: timed out: wait flag 200\n"), std::string::npos) << errors;
}

TEST_F(InputScriptTest, WaitThatTimesOutWritesWhatItsConditionSaw)
{
    // Takes one argument; the second function describes what the condition saw for the timeout
    // message.
    Win32_RegisterScriptCondition(
        "count", 1, [](const std::vector<std::string>&) { return false; },
        [](const std::vector<std::string>& arguments) { return "3, wanted " + arguments[0]; });
    append("wait count 7 100\n");
    testing::internal::CaptureStderr();
    now_ = 5100;
    poll();
    now_ = 5200;
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_QUIT, 0}}));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("input script: timed out: wait count 7 100: saw 3, wanted 7\n"), std::string::npos) << errors;
}

TEST_F(InputScriptTest, UnknownConditionsAndCapturesWithoutAFolderAreMalformed)
{
    // An empty capture folder makes `capture` lines malformed.
    ScopedEnv noFolder("QUOR_CAPTURE_DIR", "");
    testing::internal::CaptureStderr();
    append("wait nothing-known 100\nwait flag\n0 capture shot\n0 WM_USER 1\n");
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_USER, 1}}));
    const std::string errors = testing::internal::GetCapturedStderr();
    for (const char* number : {":1:", ":2:", ":3:"})
        EXPECT_NE(errors.find(number), std::string::npos) << number << "\n" << errors;
}

TEST_F(InputScriptTest, ActionsRunInTurnWithTheirArgumentsAndAWrongCountIsMalformed)
{
    std::vector<std::vector<std::string>> runs;
    Win32_RegisterScriptAction("press", 2,
                               [&runs](const std::vector<std::string>& arguments) { runs.push_back(arguments); });
    testing::internal::CaptureStderr();
    append("0 WM_USER 1\n+10 press button 3\n+0 press button\n+10 WM_USER 2\n");
    now_ = 5000;
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_USER, 1}}));
    EXPECT_TRUE(runs.empty()) << "not due yet";
    now_ = 5010;
    poll();
    EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"button", "3"}}));
    now_ = 5020;
    EXPECT_EQ(poll(), (std::vector<Seen>{{WM_USER, 2}}));
    EXPECT_EQ(runs.size(), 1u);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(":3: input script line skipped"), std::string::npos) << errors;
    // Replaces the action that captures `runs`, which is about to go out of scope.
    Win32_RegisterScriptAction("press", 2, {});
}

// The child side of the next test: started with QUOR_INPUT_SCRIPT set, this program starts
// `env` and lets it write its environment.
TEST(InputScriptChild, StartsAProgramThatWritesItsEnvironment)
{
    // Present only when ScriptVariable starts this binary, so a normal run skips the test.
    const char* out = std::getenv("QUOR_TEST_ENV_OUT");
    if (out == nullptr)
        GTEST_SKIP() << "runs as the child of ScriptVariable";
    PROCESS_INFORMATION info{};
    const std::string file = std::string(out) + ".sh";
    // The script writes its full environment to the file ScriptVariable reads.
    std::ofstream(file) << "#!/bin/sh\nenv > " << out << "\n";
    // Makes the script executable by its owner, so CreateProcessA can start it.
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    ASSERT_TRUE(CreateProcessA(file.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, nullptr, &info));
    // Waits up to 10 seconds and expects the script to exit with 0.
    EXPECT_EQ(Win32_WaitProcess(info.hProcess, 10000), 0);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST(ScriptVariable, IsGoneFromTheEnvironmentOfAStartedProgram)
{
    ScopedTempDir folder;
    const std::string script = folder.Write("script.txt", "").string();
    const std::string out = (folder.Path() / "env.txt").string();
    // Runs this same test binary, filtered to the child test, with the script variable and the
    // output path set.
    ChildProcess child(std::filesystem::read_symlink("/proc/self/exe").string(), {"--gtest_filter=InputScriptChild.*"},
                       {"QUOR_INPUT_SCRIPT=" + script, "QUOR_TEST_ENV_OUT=" + out},
                       (folder.Path() / "child.stderr").string());
    ASSERT_TRUE(child.Started());
    // A missing value means the child was still running after 60 seconds.
    const auto code = child.Wait(std::chrono::seconds(60));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << ReadWholeFile((folder.Path() / "child.stderr").string());
    const std::string environment = ReadWholeFile(out);
    // The output variable must be there, which shows the environment was passed on at all.
    EXPECT_NE(environment.find("QUOR_TEST_ENV_OUT="), std::string::npos) << environment;
    // The script variable must not reach the program that the scripted process started.
    EXPECT_EQ(environment.find("QUOR_INPUT_SCRIPT"), std::string::npos) << environment;
}

} // namespace

// A test dialog driven through QUOR_INPUT_SCRIPT: the script waits until a control is enabled,
// captures the dialog, queues the answer of a message box and clicks. The picture stays in the
// build folder's e2e-artefacts for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "TestDialog.h"

namespace {

using namespace mfc_test;

// Runs in the child that the test below starts with the script in its environment.
TEST(ScriptedDialogChild, RunsTheDialogTheScriptDrives)
{
    if (std::getenv("QUOR_TEST_SCRIPTED_DIALOG") == nullptr)
        GTEST_SKIP() << "runs as the child of ScriptedDialog";
    CWinApp app("MfcTest");
    std::thread enabler;
    TestDialog dialog;
    app.m_pMainWnd = &dialog;
    dialog.body = [&](TestDialog& self) {
        // The template's disabled button, moved beside the first one, enabled a little later.
        CWnd* go = self.GetDlgItem(kDisabled);
        go->MoveWindow(100, 10, 80, 30);
        enabler = std::thread([go] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            go->EnableWindow(TRUE); // from another thread: handed to the dialog's
        });
    };
    dialog.command = [](TestDialog& self, WPARAM wParam) {
        if (LOWORD(wParam) != kDisabled)
            return FALSE;
        self.EndDialog(AfxMessageBox("Go on?", MB_YESNO));
        return TRUE;
    };
    const INT_PTR result = dialog.DoModal();
    enabler.join();
    std::fprintf(stderr, "result %d\n", static_cast<int>(result));
}

std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
}

TEST(ScriptedDialog, WaitsForTheControlCapturesAnswersAndClicks)
{
    ScopedTempDir folder;
    const std::filesystem::path artefacts = std::filesystem::path(QUOR_BINARY_DIR) / "e2e-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::filesystem::path picture = artefacts / "mfc-scripted-dialog.png";
    const std::filesystem::path second = artefacts / "mfc-scripted-dialog-again.png";
    std::filesystem::remove(picture);
    std::filesystem::remove(second);
    const std::string script = folder
                                   .Write("dialog.script", "wait enabled 1004 10000\n"
                                                           "+50 capture mfc-scripted-dialog\n"
                                                           // Asked for before the repaint that
                                                           // takes the first: both are kept.
                                                           "+0 capture mfc-scripted-dialog-again\n"
                                                           "+50 answer IDNO\n"
                                                           "+50 WM_MOUSEMOVE 0 0x0019008C\n"
                                                           "+20 WM_LBUTTONDOWN 1 0x0019008C\n"
                                                           "+50 WM_LBUTTONUP 0 0x0019008C\n")
                                   .string();
    const std::string errors = (folder.Path() / "child.stderr").string();
    ChildProcess child(std::filesystem::read_symlink("/proc/self/exe").string(),
                       {"--gtest_filter=ScriptedDialogChild.*"},
                       {"QUOR_INPUT_SCRIPT=" + script, "QUOR_CAPTURE_DIR=" + artefacts.string(), "QUOR_HEADLESS=1",
                        "QUOR_TEST_SCRIPTED_DIALOG=1"},
                       errors);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60)).has_value()) << "still running";
    const std::string log = ReadWholeFile(errors);
    EXPECT_NE(log.find("[MfcTest] Go on?\n"), std::string::npos) << log;
    EXPECT_NE(log.find("result 7\n"), std::string::npos) << log; // IDNO, as the script answered
    EXPECT_EQ(log.find("timed out"), std::string::npos) << log;

    const std::string png = ReadWholeFile(picture.string());
    ASSERT_GT(png.size(), 24u) << picture;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The template's 200 x 160 dialog units in its 9-point font: a few hundred pixels each way.
    EXPECT_GT(BigEndian(png, 16), 200u);
    EXPECT_GT(BigEndian(png, 20), 150u);
    EXPECT_EQ(ReadWholeFile(second.string()), png);
}

} // namespace

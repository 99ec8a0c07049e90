// The three mail windows drawn on the GL device under a virtual X screen: the mailbox with a read
// and an unread row, the selection over one row and a shown mail's lines; the address book's
// checked and unchecked boxes; two send results. Saved as mail_windows.png in artifacts/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UiLayoutFiles.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/MailWindows.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kClear = 0xFF303030;
constexpr std::uint32_t kChecked = 0xFF20C020;
constexpr std::uint32_t kUnchecked = 0xFFC02020;
// The three windows side by side; rows 22 pixels apart from y 50, text lines 26 apart from 262.
constexpr int kMailboxX = 0;
constexpr int kBookX = 300;
constexpr int kResultsX = 600;
constexpr int kRowY = 50;
constexpr int kRowPitch = 22;
constexpr int kLineY = 262;
constexpr int kLinePitch = 26;

std::string Control(int templ, int x, int y, int id, int kind)
{
    return "control " + std::to_string(templ) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(id) + " " + std::to_string(kind) + "\n";
}

// Labels and edit boxes without a picture; check boxes in two hues (state 0 the first).
std::string Layout()
{
    std::string text = "template 6 1 0  0 0 88 20 1 1 0\ntemplate 3 2 0  0 0 272 22 1 1 0\n"
                       "template 1 3 0  0 0 20 20 1 1 7001  0 0 20 20 1 1 7002  0 0 20 20 1 1 7002\n";
    text += "frame 116 290 480 255 0\n";
    for (int r = 0; r < 5; ++r) {
        int const y = kRowY + kRowPitch * r;
        text += Control(1, 4, y, 36 - r, 6) + Control(1, 94, y, 31 - r, 6) + Control(1, 184, y, 26 - r, 6);
    }
    text += Control(1, 30, 162, 21, 6);
    for (int i = 0; i < 8; ++i)
        text += Control(2, 4, kLineY + kLinePitch * i, 11 - i, 3);
    text += "frame 117 290 440 255 0\n";
    for (int k = 0; k < 17; ++k) {
        int const y = kRowY + kRowPitch * k;
        text += Control(3, 4, y, 22 - k, 1) + Control(1, 28, y, 39 - k, 6) + Control(1, 120, y, 56 - k, 6);
    }
    text += "frame 118 290 440 255 0\n";
    for (int k = 0; k < 17; ++k) {
        int const y = kRowY + kRowPitch * k;
        text += Control(1, 4, y, 39 - k, 6) + Control(1, 96, y, 56 - k, 6) + Control(1, 188, y, 19 - k, 6);
    }
    return text;
}

// Pixels of a rectangle that are bright (white text on the black frame) or dark (the outline of
// text on a white label).
int Count(const quortest::FrameImage& frame, int left, int top, int right, int bottom, bool bright)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const quortest::Rgb p = frame.Pixel(x, y);
            bool const isBright = p.r > 160 && p.g > 160 && p.b > 160;
            bool const isDark = p.r < 100 && p.g < 100 && p.b < 100;
            count += (bright ? isBright : isDark) ? 1 : 0;
        }
    }
    return count;
}

class MailWindowsFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("mail", kWidth, kHeight);
    }
    void TearDown() override
    {
        g_MailManager.Clear();
        g_MailManager.ReleaseQuad();
        SetCursorPos(0, 0);
        g_pUIManager = nullptr;
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        m_frame.Close();
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

TEST_F(MailWindowsFrameTest, RowsSelectionLinesBoxesAndResults)
{
    if (m_frame.Device() == nullptr)
        GTEST_SKIP() << "no display";
    std::vector<QuorTools::QpkEntry> entries;
    for (auto [id, colour] : {std::pair{7001u, kChecked}, std::pair{7002u, kUnchecked}})
        entries.push_back(
            {id, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, colour), 24), {}, {}});
    const std::string pak = (m_dir.Path() / "mail.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);
    m_manager = quortest::LoadUiLayoutFiles(Layout(), m_dir.Path());
    ASSERT_NE(m_manager, nullptr);
    g_pUIManager = m_manager.get();
    for (auto [wnd, x] : {std::pair{WND_MAILBOX, kMailboxX}, std::pair{WND_MAIL_RECIPIENTS, kBookX},
                          std::pair{WND_MAIL_RESULT, kResultsX}}) {
        m_manager->SetPosition(wnd, x, 0);
        m_manager->Show(wnd, -1);
    }

    CMailManager& mail = g_MailManager;
    mail.Clear();
    mail.AddMail(1, "Ann", 100, "Read one", 1);
    mail.AddMail(2, "Bob", 200, "Unread", 0);
    mail.AddMail(3, "Cid", 300, "Third", 0);
    mail.RefreshMailbox();
    SetCursorPos(kMailboxX + 40, kRowY + kRowPitch + 10);
    mail.ProcessMailboxMouse();
    ASSERT_EQ(mail.bySelectedRow, 1);
    mail.SetMailText(2, "one|two|three");
    mail.AddRecipient(7, "Ann", MAIL_GROUP_FRIEND, 40);
    mail.AddRecipient(8, "Bob", MAIL_GROUP_GUILD, 6);
    mail.vecRecipients[0]->byChecked = 1;
    mail.RefreshRecipientList();
    mail.AddSendResult("Ann", MAIL_GROUP_FRIEND, 40);
    mail.AddSendResult("Nobody", MAIL_GROUP_OFFICER, 0);
    mail.SetSendResult("Nobody", MAIL_RESULT_NO_NAME);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    mail.RenderSelection();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("mail_windows.png")));

    // Labels without a picture are white, the frames black: the grey, a third over white, at the
    // selected row's far end and nowhere else.
    const double grey = 255 + (0x99 - 255) * 0x55 / 255.0;
    int const probeX = kMailboxX + 268;
    quortest::ExpectColourNear(frame.Pixel(probeX, kRowY + kRowPitch + 10), {grey, grey, grey}, 3, "selected row");
    for (int row : {0, 2})
        EXPECT_EQ(frame.At(probeX, kRowY + kRowPitch * row + 10), 0xFFFFFFu) << "row " << row;
    EXPECT_EQ(frame.At(kMailboxX + 276, kRowY + kRowPitch + 10), 0u) << "past the title";

    // Glyphs in the three lines of the mail, none in the fourth.
    auto line = [&frame](int i) {
        return Count(frame, 6, kLineY + kLinePitch * i, 270, kLineY + kLinePitch * i + 20, true);
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(line(i), 10) << i;
    EXPECT_EQ(line(3), 0);

    // The boxes: checked, unchecked, and none on an empty row.
    EXPECT_EQ(frame.At(kBookX + 14, kRowY + 10), kChecked & 0xFFFFFFu);
    EXPECT_EQ(frame.At(kBookX + 14, kRowY + kRowPitch + 10), kUnchecked & 0xFFFFFFu);
    EXPECT_EQ(frame.At(kBookX + 14, kRowY + 2 * kRowPitch + 10), 0u) << "the frame, no box";

    // Two result rows with their texts, the third empty: text outlines inside each column.
    auto row = [&frame](int r) {
        int count = 0;
        for (int column : {4, 96, 188})
            count += Count(frame, kResultsX + column + 2, kRowY + kRowPitch * r + 2, kResultsX + column + 86,
                           kRowY + kRowPitch * r + 18, false);
        return count;
    };
    EXPECT_GT(row(0), 20);
    EXPECT_GT(row(1), 20);
    EXPECT_EQ(row(2), 0);
}

} // namespace

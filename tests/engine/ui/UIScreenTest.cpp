// A writer-made layout over generated textures, loaded by the manager and drawn on the GL
// device under a virtual X screen: window backgrounds, an upright image one pixel short of its
// rectangle, a button, and text in every style preset. Saved as ui_frame.png in artifacts/.
#include "EngineFrame.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIToolTip.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "ui/UIFrame.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace QuorGameEngine;

// Screen size of the frame opened in SetUp; the text checks also start their minimum x at kWidth.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Clear colour in D3DCOLOR ARGB order; the blend checks read its red, green and blue bytes through
// Channel.
constexpr D3DCOLOR kClear = 0xFF4080C0;
// Colours of the eight image columns: the top half of the image uses them left to right and the
// bottom half right to left.
constexpr std::uint32_t kBars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                    0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
constexpr std::uint32_t kButtonNormal = 0xFF00C000;
constexpr std::uint32_t kPanel = 0xFF202020;

class UIScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set on the global engine info before the frame opens and before the manager loads any
        // texture.
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("ui", kWidth, kHeight);
    }
    void TearDown() override
    {
        // The manager goes first, while the pak and the device it drew from still exist; reset is
        // a no-op when a test stopped before creating one.
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        m_frame.Close();
    }

    // Control id -1 sends UISET_MOVE_TO to the frame itself, with a and b as the new top-left; the
    // id must name a loaded frame.
    void MoveFrame(int id, int x, int y)
    {
        sUISetData move;
        move.nControlId = -1;
        move.nCode = UISET_MOVE_TO;
        move.a = x;
        move.b = y;
        m_manager->FindFrame(id)->SetData(&move);
    }
    // Gives a control a text style preset in a and its text in pText.
    void SetStyle(int frame, int control, int style, const char* text)
    {
        sUISetData set;
        set.nControlId = control;
        set.nCode = UISET_TEXT_STYLE;
        set.a = style;
        set.pText = text;
        m_manager->FindFrame(frame)->SetData(&set);
    }
    // Shows a number in a control; b is the alignment style, which the test sets to 1, 2 or 0.
    void SetNumber(int frame, int control, int number, int style)
    {
        sUISetData set;
        set.nControlId = control;
        set.nCode = UISET_NUMBER;
        set.a = number;
        set.b = style;
        m_manager->FindFrame(frame)->SetData(&set);
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

// Extracts one 8-bit channel of an ARGB colour: shift 16 is red, 8 green, 0 blue, so
// Channel(0xFF4080C0, 8) is 0x80.
int Channel(std::uint32_t c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

TEST_F(UIScreenTest, LayoutDrawsWindowsImagesButtonsAndStyledText)
{
    // The image: bars in the top half, the same bars right to left in the bottom half.
    QuorTools::TestImage image = QuorTools::SolidImage(8, 8, 0);
    // Rows y below 4 take kBars[x], the rest kBars[7 - x], so pixel (0, 5) gets kBars[7].
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            image.pixels[y * 8 + x] = y < 4 ? kBars[x] : kBars[7 - x];
    // Texture ids 1, 2 and 3 are what the last field of each template block refers to: the bar
    // image, the button's normal face and the text controls' panel.
    std::vector<QuorTools::QpkEntry> entries(3);
    entries[0] = {1, QuorTools::kQpkTexture, QuorTools::EncodePng(image, QuorTools::PngLayout::Rgb), {}, {}};
    entries[1] = {
        2, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, kButtonNormal), 24), {}, {}};
    entries[2] = {3, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, kPanel), 24), {}, {}};
    const std::string pak = (m_dir.Path() / "ui.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    // The pak system must open the one file named, returning the count opened.
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    // A template line gives a kind and an id, then one block per face of x, y, width, height, two
    // fields left at 1 and a texture id. A frame line gives an id and size; frames 2 and 3 carry
    // the alphas 128 and 64 checked below. A control line gives a template id, its position in the
    // frame, a control id and a kind.
    std::string text = "template 6 1 0  0 0 64 64 1 1 1\n"
                       "template 1 2 0  0 0 64 24 1 1 2  0 0 64 24 1 1 0  0 0 64 24 1 1 0\n"
                       "template 6 3 0  0 0 140 24 1 1 3\n"
                       "frame 1 200 120 0 0\ncontrol 1 10 10 1 6\ncontrol 2 100 20 2 1\n"
                       "frame 2 100 60 128 0\n"
                       "frame 3 100 60 64 0\n"
                       "frame 4 600 250 1 0\n";
    // Seventeen panel-textured text controls with ids 1 to 17, in four columns 148 pixels apart
    // and rows 30 apart; i = 5 lands at (153, 35). Ids 1 to 14 get text styles, 15 to 17 numbers.
    for (int i = 0; i < 17; ++i) {
        text += "control 3 " + std::to_string(5 + (i % 4) * 148) + " " + std::to_string(5 + (i / 4) * 30) + " " +
                std::to_string(i + 1) + " 6\n";
    }
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::ParseUiLayoutText(text, layout, error)) << error;
    const std::string frames = (m_dir.Path() / "interface" / "quor.fmr").string();
    const std::string templates = (m_dir.Path() / "interface" / "quor.cmr").string();
    ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
    m_manager = std::make_unique<CUIManager>();
    ASSERT_TRUE(m_manager->FileLoad(frames.c_str(), templates.c_str()));
    // The pixel checks assume these positions: frame 1's image control at (10, 10) lands at (30,
    // 30), its button at (120, 40).
    MoveFrame(1, 20, 20);
    MoveFrame(2, 240, 20);
    MoveFrame(3, 360, 20);
    MoveFrame(4, 20, 200);
    // Control style + 1 gets preset style, so each preset 0 to 13 is drawn once.
    for (int style = 0; style < 14; ++style)
        SetStyle(4, style + 1, style, ("Style " + std::to_string(style)).c_str());
    for (int i = 0; i < 3; ++i)
        SetNumber(4, 15 + i, 1000 + i, i + 1 == 3 ? 0 : i + 1); // left, right, centred

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    // The back buffer is read before Present, whose swap may leave its contents undefined.
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("ui_frame.png")));

    // Window 1: opaque white; windows 2 and 3: black at alpha 128 and 64 over the clear colour.
    EXPECT_EQ(frame.At(200, 130), 0xFFFFFFu);
    // x = 280 falls inside frame 2 (240 to 340) and x = 400 inside frame 3 (360 to 460).
    for (const auto& [x, alpha] : {std::pair{280, 128}, std::pair{400, 64}}) {
        const std::uint32_t got = frame.At(x, 50);
        for (int shift : {0, 8, 16}) {
            // Black at alpha a over the clear colour leaves channel × (255 − a) / 255; the blue
            // byte 0xC0 at alpha 128 gives 192 × 127 / 255 = 95.
            const int expected = Channel(kClear, shift) * (255 - alpha) / 255;
            EXPECT_NEAR(Channel(got, shift), expected, 1) << x << " shift " << shift;
        }
    }
    // The image at (30, 30)-(93, 93): upright bars, its last column and row the background.
    for (int bar = 0; bar < 8; ++bar) {
        // The 64-pixel rectangle shows the image over 63 columns, so bar n starts near 30 + n × 63
        // / 8 and the +3 samples inside it; bar 3 is sampled at 30 + 23 + 3 = 56.
        const int x = 30 + bar * 63 / 8 + 3;
        EXPECT_EQ(frame.At(x, 40), kBars[bar] & 0xFFFFFF) << "top bar " << bar;
        EXPECT_EQ(frame.At(x, 85), kBars[7 - bar] & 0xFFFFFF) << "bottom bar " << bar;
    }
    // Column 93 and row 93 are the rectangle's last, left uncovered so the white window shows;
    // column 92 still holds the last top bar.
    EXPECT_EQ(frame.At(93, 40), 0xFFFFFFu);
    EXPECT_EQ(frame.At(40, 93), 0xFFFFFFu);
    EXPECT_EQ(frame.At(92, 40), kBars[7] & 0xFFFFFF);
    // The button in its normal texture.
    EXPECT_EQ(frame.At(150, 50), kButtonNormal & 0xFFFFFF);

    // Text: each style's colour shows inside its control; centred text is centred within a pixel.
    CUIFrame* texts = m_manager->FindFrame(4)->GetFrame();
    for (int i = 0; i < 17; ++i) {
        const sRect r = texts->FindControl(i + 1)->GetRect();
        int minX = kWidth;
        int maxX = -1;
        int coloured = 0;
        // Preset controls are expected in their style colour; the number controls 15 to 17 in
        // white.
        const std::uint32_t colour = i < 14 ? CUIControl::TextStyleColor(i) & 0xFFFFFF : 0xFFFFFF;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t p = frame.At(x, y);
                // Any non-panel pixel widens the text's horizontal extent, while only exact colour
                // matches count toward the coloured total.
                if (p != (kPanel & 0xFFFFFF)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
                coloured += p == colour;
            }
        }
        EXPECT_GT(coloured, 10) << "control " << i + 1;
        // Styles whose alignment value is 0xF00F00 count as centred, plus control 17, whose number
        // was set with style 0.
        const bool centred = (i < 14 && CUIControl::TextStyleAlign(i) == 0xF00F00) || i == 16;
        if (centred) {
            // Centred text leaves equal margins on both sides, to within two pixels.
            EXPECT_NEAR(minX - r.left, r.right - 1 - maxX, 2) << "control " << i + 1;
        }
    }
}

} // namespace

namespace {

// The overlay: left half transparent, right half opaque green.
IDirect3DTexture9* MakeOverlay(IDirect3DDevice9* device)
{
    // Builds an 8×8 managed ARGB texture, returning nullptr if creation or locking fails; the
    // caller receives the created reference.
    IDirect3DTexture9* texture = nullptr;
    if (device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (texture->LockRect(0, &locked, nullptr, 0) != D3D_OK) {
        texture->Release();
        return nullptr;
    }
    // Rows are stepped by Pitch rather than 8 × 4 bytes, since locked rows may be padded; columns
    // 0 to 3 get alpha 0 and columns 4 to 7 opaque green.
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 8; ++x)
            row[x] = x < 4 ? 0x00FF00FFu : 0xFF00FF00u;
    }
    texture->UnlockRect(0);
    return texture;
}

} // namespace

TEST_F(UIScreenTest, EveryControlKindAndTheSharedTooltip)
{
    constexpr std::uint32_t kRed = 0xFFFF0000;
    constexpr std::uint32_t kGreen = 0xFF00FF00;
    constexpr std::uint32_t kBlue = 0xFF0000FF;
    std::vector<QuorTools::QpkEntry> entries;
    // Texture ids 1, 2 and 3 are solid red, green and blue.
    for (const auto& [id, colour] : {std::pair{1u, kRed}, std::pair{2u, kGreen}, std::pair{3u, kBlue}})
        entries.push_back(
            {id, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, colour), 24), {}, {}});
    const std::string pak = (m_dir.Path() / "ui.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    // By their comments: a 200×10 red gauge, a button with red, green and blue faces, a group of
    // two 20-pixel children, 10×201 and 101×10 blue bars, a red image, a blue clickable image and
    // a green tooltip owner, all in one full-screen frame.
    const std::string text = "template 0 1 0  0 0 200 10 1 1 1\n" // gauge
                             "template 1 2 0  0 0 40 20 1 1 1  0 0 40 20 1 1 2  0 0 40 20 1 1 3\n"
                             "template 4 3 0  0 0 20 20 1 1 1  20 0 40 20 1 1 2\n" // image group
                             "template 5 4 0  0 0 10 201 1 1 3\n" // vertical bar
                             "template 5 5 0  0 0 101 10 1 1 3\n" // horizontal bar
                             "template 6 6 0  0 0 20 20 1 1 1\n" // image
                             "template 9 7 0  0 0 60 20 1 1 3\n" // clickable image
                             "template 6 8 0  0 0 30 20 1 1 2\n" // tooltip owner
                             "frame 1 1024 768 0 0\n"
                             "control 1 100 100 20 0\ncontrol 1 100 130 21 0\n"
                             "control 2 100 200 1 1\ncontrol 2 160 200 2 1\ncontrol 2 220 200 3 1\n"
                             "control 3 100 260 4 4\n"
                             "control 4 400 100 30 5\ncontrol 5 500 100 31 5\n"
                             "control 6 600 200 40 6\ncontrol 6 600 200 41 6\n"
                             "control 7 700 200 50 9\n"
                             "control 8 990 400 60 6\n";
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::ParseUiLayoutText(text, layout, error)) << error;
    const std::string frames = (m_dir.Path() / "interface" / "quor.fmr").string();
    const std::string templates = (m_dir.Path() / "interface" / "quor.cmr").string();
    ASSERT_TRUE(QuorTools::WriteUiLayout(layout, frames, templates));
    m_manager = std::make_unique<CUIManager>();
    ASSERT_TRUE(m_manager->FileLoad(frames.c_str(), templates.c_str()));
    CUIFrameHandle* handle = m_manager->FindFrame(1);
    ASSERT_NE(handle, nullptr);
    // Sends one set code to a control of frame 1; dwValue carries pointer-sized values such as the
    // overlay texture.
    const auto set = [&](int control, int code, int a, std::uintptr_t value = 0, const char* str = nullptr) {
        sUISetData data;
        data.nControlId = control;
        data.nCode = code;
        data.a = a;
        data.dwValue = value;
        data.pText = str;
        handle->SetData(&data);
    };
    set(20, UISET_VALUE, 50);
    set(21, UISET_MODE, 1);
    set(21, UISET_VALUE, 50);
    // The gauges above are both half full, mode 1 making gauge 21 fill from the other end, so red
    // shows at x 150 on gauge 20 and at x 250 on gauge 21; buttons 1 to 3 are forced to states 0,
    // 1 and 2, their red, green and blue faces.
    for (int button = 1; button <= 3; ++button)
        set(button, UISET_STATE, button - 1);
    set(4, UISET_SELECT, 1);
    set(30, UISET_MODE, 1);
    set(30, UISET_SCROLL_RANGE, 4);
    set(30, UISET_SCROLL_POS, 2);
    set(31, UISET_MODE, 0);
    set(31, UISET_SCROLL_RANGE, 10);
    set(31, UISET_SCROLL_POS, 5);
    // The overlay goes on image 41, which sits exactly over image 40, so its transparent half
    // shows that red image.
    IDirect3DTexture9* overlay = MakeOverlay(m_frame.Device());
    ASSERT_NE(overlay, nullptr);
    set(41, UISET_OVERLAY, 1, reinterpret_cast<std::uintptr_t>(overlay));
    set(50, UISET_TEXT_STYLE, 1, 0, "Go");
    set(60, UISET_TOOLTIP, 0, 0, "Tip");
    // The cursor at (995, 405) lies inside control 60 (990 to 1020, 400 to 420), so the input
    // shows its tooltip.
    sUIInput input;
    input.pos = {995, 405};
    handle->Input(&input, 0);
    ASSERT_EQ(g_bUIToolTipShown, 1);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    // The tooltip is drawn by itself after the manager, on top of the frame.
    g_pUIToolTip->Draw();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame.SavePng(quortest::ArtifactFile("ui_controls.png")));

    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t colour;
    } const probes[] = {
        {"gauge from the left: filled", 150, 105, 0xFF0000},
        {"gauge from the left: empty", 250, 105, 0xFFFFFF},
        {"gauge from the right: empty", 150, 135, 0xFFFFFF},
        {"gauge from the right: filled", 250, 135, 0xFF0000},
        {"button forced normal", 120, 210, 0xFF0000},
        {"button forced over", 180, 210, 0x00FF00},
        {"button forced pressed", 240, 210, 0x0000FF},
        {"image group: child 0 not selected", 105, 265, 0xFFFFFF},
        {"image group: child 1 selected", 130, 265, 0x00FF00},
        {"vertical thumb", 404, 230, 0x0000FF},
        {"vertical track above the thumb", 404, 150, 0xFFFFFF},
        {"horizontal thumb", 555, 104, 0x0000FF},
        {"horizontal track before the thumb", 520, 104, 0xFFFFFF},
        {"overlay: transparent texels show the image below", 603, 210, 0xFF0000},
        {"overlay: opaque texels", 615, 210, 0x00FF00},
        {"clickable image draws no quad", 701, 201, 0xFFFFFF},
        {"left of the tooltip box", 892, 430, 0xFFFFFF},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(frame.At(p.x, p.y), p.colour) << p.what;
    // The clickable image's red text.
    int red = 0;
    // Counts strongly red pixels over control 50's 60×20 rectangle, where its style 1 text is
    // drawn.
    for (int y = 200; y < 220; ++y)
        for (int x = 700; x < 760; ++x)
            red += Channel(frame.At(x, y), 16) > 200 && Channel(frame.At(x, y), 8) < 80 ? 1 : 0;
    EXPECT_GT(red, 5);
    // The tooltip box, shifted inside the screen, reaches the last column: 0xD2323232 over white.
    const int expected = (0x32 * 0xD2 + 0xFF * (0xFF - 0xD2)) / 0xFF;
    // Alpha 0xD2 = 210 over white gives (50 × 210 + 255 × 45) / 255 = 86 per channel.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(Channel(frame.At(1023, 437), shift), expected, 3) << shift;
}

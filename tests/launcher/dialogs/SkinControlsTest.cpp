// The skinned controls on the virtual screen, checked on the dialog's surface: background
// modes, a label redrawn over fresh background, bar fill, masked, disabled, check and radio
// buttons, and the pushed state that follows the cursor while the button holds the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogSteps.h"
#include "PatchThread.h"
#include "SkinButton.h"
#include "SkinControls.h"
#include "SkinDialog.h"

namespace {

using namespace dialog_test;
using QuorTools::LauncherSkinFace;

// Template id under which RegisterTestImages registers the layout; SkinTestDialog hands it to
// CSkinDialog, so the dialog is created from that layout.
constexpr UINT kTemplate = 950;
// Each control id appears twice: once in the template's control list and once in the places table
// of OnInitDialog, which subclasses and moves the control by that id.
constexpr int kPush = 2001;
constexpr int kCheck = 2002;
constexpr int kRadioA = 2003;
constexpr int kRadioB = 2004;
constexpr int kRadioC = 2005;
// WS_GROUP starts a second radio group here, so clicking within A to C leaves this one checked, as
// RadioAndCheckKinds expects.
constexpr int kAfterRadios = 2006;
constexpr int kBar = 2007;
constexpr int kLabel = 2008;
constexpr int kMasked = 2009;
constexpr int kDisabled = 2010;
// This bar gets no bitmaps in OnInitDialog, so it draws with the plain colours listed in
// BarsFillTheirShareOfTheWidth.
constexpr int kPlainBar = 2011;

// The single blue pixel marks where each copy of the tile starts, which is how the background
// tests locate the tile in every draw mode.
constexpr UINT kTile = 900; // 10 x 10 red, its top-left pixel blue
// The masked button takes clicks on the black half; the white half lets the dialog behind it show
// through.
constexpr UINT kMask = 901; // 40 x 20: left half black, right half white
constexpr UINT kGreen = 902; // 40 x 20 green

// Images are built with an opaque alpha byte, but PixelAt results are compared as 0xRRGGBB, so
// these constants carry no alpha.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// Registers the skin, the three test images and the dialog layout; it runs in the SkinTestDialog
// constructor, so everything is in place before DoModal creates the window.
void RegisterTestImages()
{
    RegisterSkin();
    QuorTools::TestImage tile = QuorTools::SolidImage(10, 10, 0xFFFF0000u);
    // Pixel 0 is the top-left corner, so this is the blue marker.
    tile.pixels[0] = 0xFF0000FFu;
    RegisterImage(kTile, tile);
    QuorTools::TestImage mask = QuorTools::SolidImage(40, 20, 0xFFFFFFFFu);
    // Only x below 20 of each 40-pixel row is blackened, which gives the left half of the mask.
    for (std::uint32_t y = 0; y < 20; ++y)
        for (std::uint32_t x = 0; x < 20; ++x)
            mask.pixels[y * 40 + x] = 0xFF000000u;
    RegisterImage(kMask, mask);
    RegisterImage(kGreen, QuorTools::SolidImage(40, 20, 0xFF00FF00u));

    // Radios B and C are left without this style, so they have no WS_GROUP and stay in A's group.
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DialogTemplate layout;
    layout.width = 300;
    layout.height = 200;
    layout.fontFace = "DejaVu Sans";
    layout.pointSize = 9;
    layout.style = WS_POPUP;
    // Every control starts at a 1 x 1 placeholder; OnInitDialog gives the real pixel rectangles
    // with MoveWindow.
    layout.controls = {
        {kPush, "Button", "Push", kButton | BS_PUSHBUTTON, 0, 0, 1, 1},
        {kCheck, "Button", "Check", kButton | BS_AUTOCHECKBOX, 0, 0, 1, 1},
        {kRadioA, "Button", "A", kButton | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 1, 1},
        {kRadioB, "Button", "B", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0, 1, 1},
        {kRadioC, "Button", "C", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 0, 1, 1},
        {kAfterRadios, "Button", "Next group", kButton | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 1, 1},
        {kBar, "msctls_progress32", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1},
        {kLabel, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 1, 1},
        {kMasked, "Button", "", kButton | BS_PUSHBUTTON, 0, 0, 1, 1},
        {kDisabled, "Button", "Off", kButton | BS_PUSHBUTTON | WS_DISABLED, 0, 0, 1, 1},
        {kPlainBar, "msctls_progress32", "", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1},
    };
    AfxRegisterDialogTemplate(kTemplate, layout);
}

class SkinTestDialog : public CSkinDialog {
public:
    SkinTestDialog() : CSkinDialog(kTemplate) { RegisterTestImages(); }

    BOOL OnInitDialog() override
    {
        // The base class is initialised first, and its result is ignored in favour of TRUE; only
        // after that are the controls subclassed.
        CSkinDialog::OnInitDialog();
        // Binds a member control to its template id and its pixel rectangle, so one loop can place
        // all of them.
        struct Place {
            CWnd& control;
            int id, x, y, w, h;
        } places[] = {
            {push, kPush, 300, 10, 130, 47},         {check, kCheck, 300, 70, 130, 47},
            {radioA, kRadioA, 440, 10, 60, 30},      {radioB, kRadioB, 440, 50, 60, 30},
            {radioC, kRadioC, 440, 90, 60, 30},      {after, kAfterRadios, 440, 130, 60, 30},
            {bar, kBar, 20, 300, 290, 10},           {label, kLabel, 20, 320, 200, 20},
            {masked, kMasked, 300, 190, 80, 40},     {disabled, kDisabled, 300, 130, 130, 47},
            {plainBar, kPlainBar, 20, 280, 100, 10},
        };
        for (const Place& p : places) {
            // Attaching the skin class to the template's control must come before MoveWindow, and
            // the tests later read these rectangles back with PlaceOf.
            p.control.SubclassDlgItem(static_cast<UINT>(p.id), this);
            p.control.MoveWindow(p.x, p.y, p.w, p.h);
        }
        // Going by the faces the tests expect, the slots are normal 163, pressed 164, hover 165
        // and disabled 166; a 0 leaves a slot without a bitmap.
        push.SetBitmaps(163, 164, 165, 166, 0, 0);
        // The tooltip test expects this exact text to be shown.
        push.SetTooltipText("Push it");
        check.SetBitmaps(143, 142, 0, 152, 0, 0);
        // All four radios share bitmaps: RadioAndCheckKinds expects 160 when unchecked and 161
        // when checked.
        for (CSkinButton* radio : {&radioA, &radioB, &radioC, &after})
            radio->SetBitmaps(160, 161, 0, 157, 0, 0);
        // The sixth argument is the mask; with SKIN_BITMAP_PLAIN the masked test expects the
        // button to take the mask's 40 x 20 size.
        masked.SetBitmaps(kGreen, kGreen, 0, 0, 0, kMask, SKIN_BITMAP_PLAIN);
        disabled.SetBitmaps(163, 164, 165, 166, 0, 0);
        // Bitmap 169 is the filled part and 170 the empty back; these are the faces the bar test
        // samples.
        bar.SetBarBitmap(169);
        bar.SetBackBitmap(170);
        // White text on the dialog's font; the label test counts pure white pixels as the label's
        // ink.
        label.SetFont(GetFontHandle());
        label.SetTextColor(RGB(255, 255, 255));
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // BN_CLICKED ids are recorded before the base handles the command, so a later step can
        // read exactly which buttons reported a click.
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return CSkinDialog::OnCommand(wParam, lParam);
    }

    // These are plain members until OnInitDialog subclasses them onto the template's controls.
    CSkinButton push, check, radioA, radioB, radioC, after, masked, disabled;
    CSkinProgressCtrl bar, plainBar;
    CTransparentStatic label;
    std::vector<int> clicks;
};

using Runner = StepRunner<SkinTestDialog>;

// The pixel in the middle of a control's face (left of its text).
std::uint32_t FaceOf(Runner& dialog, int id)
{
    // The sample is taken 5 pixels in from the control's top-left corner in dialog client
    // coordinates, so it reads the bitmap face rather than a centred caption.
    const CRect r = PlaceOf(dialog, id);
    return PixelAt(dialog.m_hWnd, r.left + 5, r.top + 5);
}

TEST(SkinDialog, BackgroundModesDrawWhereTheModeSays)
{
    // All checks run in one step, and failures are collected into results and reported only after
    // DoModal returns.
    Runner dialog;
    int width = 0;
    int height = 0;
    std::vector<std::pair<std::string, bool>> results;
    // Each entry records a description with the pixel actually found, plus whether it matched.
    auto check = [&](Runner& self, const char* what, int x, int y, std::uint32_t expected) {
        const std::uint32_t got = PixelAt(self.m_hWnd, x, y);
        results.emplace_back(std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y) + " got " +
                                 std::to_string(got),
                             got == expected);
    };
    dialog.steps = {
        [&](Runner& self) {
            // The client size is taken before any mode is drawn, because the fit mode later
            // resizes the window.
            CRect client;
            self.GetClientRect(&client);
            width = client.Width();
            height = client.Height();
            // A brush handle cast to HBITMAP must be rejected, with SetBackground returning 0.
            EXPECT_EQ(self.SetBackground(reinterpret_cast<HBITMAP>(CreateSolidBrush(RGB(1, 2, 3)))), 0)
                << "a brush is not a bitmap";
            self.LoadBackground(kTile);
            self.SetDrawMode(SKIN_DRAW_PLAIN);
            self.RedrawWindow();
            check(self, "plain: the bitmap's corner", 0, 0, kBlue);
            check(self, "plain: inside the bitmap", 9, 9, kRed);
            // Outside the bitmap, plain mode leaves the system button-face erase, compared without
            // its alpha byte.
            check(self, "plain: outside it the default erase", 10, 10, GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
            self.SetDrawMode(SKIN_DRAW_TILED);
            self.RedrawWindow();
            // Tiles start every 10 pixels: x 10 is the second tile's corner, (20,30) is the corner
            // of the tile three rows down and two across, and (21,31) is inside that tile.
            check(self, "tiled: second tile across", 10, 0, kBlue);
            check(self, "tiled: a tile down and across", 20, 30, kBlue);
            check(self, "tiled: inside a tile", 21, 31, kRed);
            self.SetDrawMode(SKIN_DRAW_CENTRED);
            self.RedrawWindow();
            // The bitmap's corner lands at half the spare space in each direction; for example, a
            // 300-pixel-wide client puts it at x 145.
            check(self, "centred: the bitmap's corner", (width - 10) / 2, (height - 10) / 2, kBlue);
            check(self, "centred: left of it", (width - 10) / 2 - 1, (height - 10) / 2,
                  GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
            self.SetDrawMode(SKIN_DRAW_STRETCHED);
            self.RedrawWindow();
            // Stretching scales the 1-pixel blue corner to a tenth of each side; for example, with
            // a width of 600, columns 0 to 59 are blue, so column 59 is blue and column 61 is red.
            check(self, "stretched: the corner pixel grows", width / 10 - 1, height / 10 - 1, kBlue);
            check(self, "stretched: then the red", width / 10 + 1, 0, kRed);
            check(self, "stretched: to the far corner", width - 1, height - 1, kRed);
            // Mode 4: the window takes the background's size.
            self.LoadBackground(159);
            self.SetDrawMode(SKIN_DRAW_FIT_WINDOW);
            self.RedrawWindow();
            CRect fitted;
            self.GetClientRect(&fitted);
            EXPECT_EQ(fitted.Width(), 700);
            EXPECT_EQ(fitted.Height(), 420);
            auto surface = Win32_GetWindowSurface(self.m_hWnd);
            ASSERT_TRUE(surface);
            EXPECT_EQ(surface->width, 700);
            EXPECT_EQ(surface->height, 420);
            check(self, "fit: the background's face", 200, 60, LauncherSkinFace(159));
            check(self, "fit: its far corner", 699, 419, LauncherSkinFace(159));
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // These guards prove the step actually ran, and that the client area was large enough for the
    // coordinates it sampled.
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    ASSERT_FALSE(results.empty());
    for (const auto& [what, ok] : results)
        EXPECT_TRUE(ok) << what;
}

TEST(SkinControls, ALabelSetTwiceLeavesNoTraceOfItsFirstText)
{
    int inkBefore = 0;
    int inkAfter = 0;
    // Starts at -1, so the final EXPECT_EQ fails if the step never ran.
    int inkRightOfNewText = -1;
    // Counts pure white pixels, the label's text colour, inside an area of the dialog.
    auto countInk = [](Runner& self, const CRect& area) {
        int ink = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                ink += PixelAt(self.m_hWnd, x, y) == 0xFFFFFF ? 1 : 0;
        return ink;
    };
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            // The label sits on a bitmap background, so replacing its text must repaint that
            // background under the old glyphs.
            self.LoadBackground(159);
            self.SetDrawMode(SKIN_DRAW_FIT_WINDOW);
            // Twelve wide letters leave well over 100 white pixels, which the inkBefore check
            // relies on.
            self.label.SetText("WWWWWWWWWWWW");
            self.UpdateWindow();
            inkBefore = countInk(self, PlaceOf(self, kLabel));
            self.label.SetText("i");
            self.label.SetText("i"); // twice quickly: one repaint
            self.UpdateWindow();
            const CRect place = PlaceOf(self, kLabel);
            inkAfter = countInk(self, place);
            // A lone "i" fits within the label's first 10 columns, so any white to the right of
            // them is left over from the first text.
            inkRightOfNewText = countInk(self, CRect(place.left + 10, place.top, place.right, place.bottom));
            EXPECT_EQ(self.label.Text(), "i");
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GT(inkBefore, 100);
    EXPECT_GT(inkAfter, 0);
    EXPECT_EQ(inkRightOfNewText, 0) << "the first text is still there";
}

TEST(SkinControls, BarsFillTheirShareOfTheWidth)
{
    const struct {
        const char* name;
        int id;
        int maximum;
        int position;
        int percent;
        std::uint32_t filled;
        std::uint32_t empty;
        bool byPatchView = false; // set as the patch thread sets it, through the dialog's view
    } cases[] = {
        {"range 0 to 3 at 2 fills 66 percent", kBar, 3, 2, 66, LauncherSkinFace(169), LauncherSkinFace(170)},
        {"full", kBar, 100, 100, 100, LauncherSkinFace(169), LauncherSkinFace(170)},
        {"without bitmaps", kPlainBar, 4, 1, 25, 0xB6B49F, 0x36382F},
        {"file 1 of 2 by the patch view", kBar, 2, 1, 50, LauncherSkinFace(169), LauncherSkinFace(170), true},
    };
    // Each case opens its own dialog, so no bar state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0;
        int filledEnd = -1; // first column that is not the filled colour
        int percent = -1;
        Runner dialog;
        dialog.steps = {
            [&](Runner& self) {
                // Picks the skinned or the plain bar depending on the case's id.
                CSkinProgressCtrl& bar = c.id == kBar ? self.bar : self.plainBar;
                if (c.byPatchView) {
                    bar.SetPos(100); // as the dialog leaves it before a patch
                    const auto view = MakeDialogPatchView(self.m_hWnd);
                    view->SetBarRange(c.id, 0, c.maximum);
                    view->SetBarPos(c.id, c.position);
                } else {
                    bar.SetRange(0, c.maximum);
                    bar.SetPos(c.position);
                }
                // Read right after the range and position are set, before the repaint.
                percent = bar.Percentage();
                self.UpdateWindow();
                const CRect place = PlaceOf(self, c.id);
                width = place.Width();
                // The scan runs along row 5, starting at column 2 past the left edge, and stops at
                // the first column not in the filled colour.
                for (int x = 2; x < width && filledEnd < 0; ++x) {
                    if (PixelAt(self.m_hWnd, place.left + x, place.top + 5) != c.filled)
                        filledEnd = x;
                }
                // The empty colour is checked only when the fill ends at least 4 columns before
                // the right edge, so the sample 2 columns further on still lies inside the bar.
                if (filledEnd >= 0 && filledEnd < width - 4) {
                    EXPECT_EQ(PixelAt(self.m_hWnd, place.left + filledEnd + 2, place.top + 5), c.empty);
                }
            },
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(percent, c.percent);
        // For example, the 66 percent case on the 290-pixel bar gives 66 * 290 / 100 = 191, so the
        // fill may end at column 190 or 191.
        const int expectedEnd = c.percent * width / 100;
        if (c.percent == 100) {
            // The bar bitmap's own frame starts two columns before the end.
            EXPECT_EQ(filledEnd, width - 2);
        } else {
            // The last filled column may be the bar's frame (bitmaps) or its outline (plain).
            EXPECT_GE(filledEnd, expectedEnd - 1);
            EXPECT_LE(filledEnd, expectedEnd);
        }
    }
}

TEST(SkinButton, AMaskedButtonTakesClicksOnlyOnItsMask)
{
    std::vector<int> clicks;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t background = 0;
    CRect place;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            // The masked button is 20 pixels tall, so top + 30 samples the dialog background just
            // below it.
            place = PlaceOf(self, kMasked);
            self.RedrawWindow();
            // The sample at x + 5 falls on the black half and should show the green face; x + 30
            // falls on the white half and should show whatever is behind.
            left = PixelAt(self.m_hWnd, place.left + 5, place.top + 10);
            right = PixelAt(self.m_hWnd, place.left + 30, place.top + 10);
            background = PixelAt(self.m_hWnd, place.left + 30, place.top + 30);
            // On the mask's white half: the dialog gets it, not the button.
            PostMouse(self, WM_LBUTTONDOWN, place.left + 30, place.top + 10);
            PostMouse(self, WM_LBUTTONUP, place.left + 30, place.top + 10);
        },
        [&](Runner& self) {
            // The click on the white half, posted in the previous step, must not have produced
            // BN_CLICKED.
            EXPECT_TRUE(self.clicks.empty());
            PostMouse(self, WM_LBUTTONDOWN, place.left + 5, place.top + 10);
            PostMouse(self, WM_LBUTTONUP, place.left + 5, place.top + 10);
        },
        [&](Runner& self) { clicks = self.clicks; },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(place.Width(), 40) << "drawing mode 0 takes the mask's size";
    EXPECT_EQ(place.Height(), 20);
    EXPECT_EQ(left, 0x00FF00u);
    EXPECT_EQ(right, background) << "the mask's white part shows what is under it";
    EXPECT_EQ(clicks, std::vector<int>{kMasked});
}

TEST(SkinButton, ADisabledButtonShowsItsBitmapAndIgnoresClicks)
{
    std::uint32_t face = 0;
    std::vector<int> clicks;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            self.UpdateWindow();
            // The disabled face is expected to be bitmap 166.
            face = FaceOf(self, kDisabled);
            const CPoint centre = PlaceOf(self, kDisabled).CenterPoint();
            // A full press and release at the centre must still produce no click.
            PostMouse(self, WM_LBUTTONDOWN, centre.x, centre.y);
            PostMouse(self, WM_LBUTTONUP, centre.x, centre.y);
        },
        [&](Runner& self) { clicks = self.clicks; },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(face, LauncherSkinFace(166));
    EXPECT_TRUE(clicks.empty());
}

TEST(SkinButton, ThePushedStateFollowsTheCursorWhileTheButtonHoldsTheMouse)
{
    std::vector<std::pair<const char*, std::uint32_t>> faces;
    std::vector<int> clicks;
    CRect place;
    Runner dialog;
    auto record = [&](Runner& self, const char* when) {
        self.UpdateWindow();
        // Two repaints are taken here; the existing note on this line explains why a single one is
        // not enough.
        self.UpdateWindow(); // a correction of the pushed state draws on the next paint
        faces.emplace_back(when, FaceOf(self, kPush));
    };
    dialog.steps = {
        [&](Runner& self) { PostMouse(self, WM_MOUSEMOVE, 150, 250); }, // away from every control
        [&](Runner& self) {
            place = PlaceOf(self, kPush);
            record(self, "normal");
            PostMouse(self, WM_MOUSEMOVE, place.left + 20, place.top + 20);
        },
        [&](Runner& self) {
            record(self, "hover");
            // Moving onto the button without pressing it puts it in its hover state, bitmap 165.
            EXPECT_TRUE(self.push.IsHovering());
            PostMouse(self, WM_LBUTTONDOWN, place.left + 20, place.top + 20);
        },
        [&](Runner& self) {
            record(self, "pressed");
            EXPECT_TRUE(self.push.IsPressed());
            // Leaving the button while the mouse is held must show the normal face, yet the press
            // is still held, so returning shows pressed again.
            PostMouse(self, WM_MOUSEMOVE, place.left - 50, place.top + 20);
        },
        [&](Runner& self) {
            record(self, "left while held");
            PostMouse(self, WM_MOUSEMOVE, place.left + 30, place.top + 20);
        },
        [&](Runner& self) {
            record(self, "back while held");
            // Releasing over the button after it was left and re-entered still counts as exactly
            // one click.
            PostMouse(self, WM_LBUTTONUP, place.left + 30, place.top + 20);
        },
        [&](Runner& self) {
            clicks = self.clicks;
            EXPECT_FALSE(self.push.IsPressed());
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::pair<const char*, std::uint32_t>> expected = {
        {"normal", LauncherSkinFace(163)},          {"hover", LauncherSkinFace(165)},
        {"pressed", LauncherSkinFace(164)},         {"left while held", LauncherSkinFace(163)},
        {"back while held", LauncherSkinFace(164)},
    };
    // Checking the size first makes the indexed comparisons below safe.
    ASSERT_EQ(faces.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(faces[i].second, expected[i].second) << faces[i].first;
    EXPECT_EQ(clicks, std::vector<int>{kPush});
}

TEST(SkinButton, ItsTooltipShowsAfterTheCursorRestsAndGoesWithAClick)
{
    std::vector<bool> shown;
    std::string text;
    Runner dialog;
    dialog.steps = {
        [&](Runner& self) {
            // A 20 ms delay keeps the wait for the tip short.
            self.push.ToolTip().SetDelayTime(20);
            // Starting away from every control makes the first sample false.
            PostMouse(self, WM_MOUSEMOVE, 150, 250);
        },
        [&](Runner& self) {
            shown.push_back(self.push.ToolTip().IsTipShown());
            const CPoint centre = PlaceOf(self, kPush).CenterPoint();
            PostMouse(self, WM_MOUSEMOVE, centre.x, centre.y);
            // The tip is due 20 ms after the cursor came to rest.
            self.until = [](Runner& runner) { return runner.push.ToolTip().IsTipShown(); };
        },
        [&](Runner& self) {
            shown.push_back(self.push.ToolTip().IsTipShown());
            text = self.push.ToolTip().ShownText();
            const CPoint centre = PlaceOf(self, kPush).CenterPoint();
            // The click is expected to hide the tip, which gives the final false.
            PostMouse(self, WM_LBUTTONDOWN, centre.x, centre.y);
            PostMouse(self, WM_LBUTTONUP, centre.x, centre.y);
        },
        [&](Runner& self) { shown.push_back(self.push.ToolTip().IsTipShown()); },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(text, "Push it");
}

TEST(SkinButton, RadioAndCheckKinds)
{
    // Records the four check states together with the faces of A and B, for each look.
    struct Seen {
        int a, b, c, after;
        std::uint32_t faceA, faceB;
    };
    std::vector<Seen> seen;
    std::vector<int> checkBox;
    Runner dialog;
    auto look = [&](Runner& self) {
        self.UpdateWindow();
        seen.push_back(Seen{self.radioA.GetCheck(), self.radioB.GetCheck(), self.radioC.GetCheck(),
                            self.after.GetCheck(), FaceOf(self, kRadioA), FaceOf(self, kRadioB)});
    };
    dialog.steps = {
        [&](Runner& self) {
            EXPECT_EQ(self.radioA.Kind(), SKIN_BUTTON_RADIO);
            EXPECT_EQ(self.check.Kind(), SKIN_BUTTON_CHECK);
            EXPECT_EQ(self.push.Kind(), SKIN_BUTTON_PUSH);
            self.after.SetCheck(BST_CHECKED); // another group: stays checked throughout
            self.radioA.SetCheck(BST_CHECKED);
            // SetCheck on a push button must leave GetCheck at 0.
            self.push.SetCheck(BST_CHECKED); // push buttons stay unchecked
            EXPECT_EQ(self.push.GetCheck(), 0);
        },
        [&](Runner& self) {
            look(self);
            const CPoint b = PlaceOf(self, kRadioB).CenterPoint();
            // Clicking B in the same group moves the check from A to B, while the second group's
            // radio stays checked.
            PostMouse(self, WM_LBUTTONDOWN, b.x, b.y);
            PostMouse(self, WM_LBUTTONUP, b.x, b.y);
        },
        [&](Runner& self) {
            look(self);
            // The key goes to the dialog while the check box has focus; each space is expected to
            // toggle the box, giving 0, 1, 0.
            self.check.SetFocus();
            checkBox.push_back(self.check.GetCheck());
            self.PostMessage(WM_KEYDOWN, VK_SPACE, 0);
        },
        [&](Runner& self) {
            checkBox.push_back(self.check.GetCheck());
            self.PostMessage(WM_KEYDOWN, VK_SPACE, 0);
        },
        [&](Runner& self) { checkBox.push_back(self.check.GetCheck()); },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ((std::vector<int>{seen[0].a, seen[0].b, seen[0].c, seen[0].after}), (std::vector<int>{1, 0, 0, 1}));
    EXPECT_EQ((std::vector<int>{seen[1].a, seen[1].b, seen[1].c, seen[1].after}), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(seen[0].faceA, LauncherSkinFace(161)) << "checked draws the down bitmap";
    EXPECT_EQ(seen[0].faceB, LauncherSkinFace(160));
    EXPECT_EQ(seen[1].faceA, LauncherSkinFace(160));
    EXPECT_EQ(seen[1].faceB, LauncherSkinFace(161));
    EXPECT_EQ(checkBox, (std::vector<int>{0, 1, 0})) << "space toggles the check box";
}

TEST(SkinButton, RegionFromMaskIsTheUnionOfItsRuns)
{
    // A 4 x 3 mask: row 0 ".XX.", row 1 "X..X", row 2 "....".
    std::uint32_t pixels[12];
    const char* rows[3] = {".XX.", "X..X", "...."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = rows[y][x] == 'X' ? 0x00000000u : 0x00FFFFFFu;
    CBitmap mask;
    // A 4 x 3 bitmap at 32 bits per pixel, built directly from the pixel array above.
    mask.Attach(CreateBitmap(4, 3, 1, 32, pixels));
    HRGN region = CSkinButton::RegionFromMask(mask, RGB(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, rows[y][x] == 'X') << x << "," << y;
    RECT box{};
    // Row 2 holds no black, so the box ends at bottom 2; row 1's pixel at x 3 makes right 4.
    GetRgnBox(region, &box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(box.bottom, 2);
    // The region is deleted here because the test received it from RegionFromMask.
    DeleteObject(region);
}

} // namespace

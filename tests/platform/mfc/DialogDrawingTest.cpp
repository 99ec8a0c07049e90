// Drawing into a dialog's surface: raster operations against pixels worked out by hand, a
// transparent label drawn over fresh background, the dialog font, and what the hit test says.
#include <gtest/gtest.h>

#include <vector>

#include "TestDialog.h"

namespace {

using namespace mfc_test;

// Posted from the body so the check runs only after the body has returned and the dialog's loop is
// running, by which time the label's second text change has been asked to repaint.
constexpr UINT kCheck = WM_APP + 20;

// A label without a box: its text straight over the dialog's background, which it asks the
// dialog to redraw under it when the text changes.
class TransparentLabel : public CWnd {
public:
    // The label never paints its own background, so the old glyphs would stay on screen unless the
    // dialog repaints the area first. Invalidating the parent's rectangle with erase set to TRUE
    // makes the dialog's erase handler refill it before the label draws the new text.
    void SetText(const std::string& text)
    {
        SetWindowText(text);
        CRect area;
        GetWindowRect(&area);
        // GetWindowRect gives screen coordinates, but the parent's InvalidateRect expects the
        // parent's client coordinates.
        GetParent()->ScreenToClient(&area);
        GetParent()->InvalidateRect(&area, TRUE);
    }

protected:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // In transparent mode DrawText leaves the pixels between glyphs untouched, so only the
        // white ink changes pixels; the test counts that white as its ink.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText(GetWindowText(), &client, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Returning TRUE reports the background as erased without painting anything, so the dialog's
    // own background shows through around the text.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// Counts pixels equal to `pixel` in the half-open rectangle, from left up to but not including
// right and from top up to but not including bottom; an empty rectangle gives 0. For 20..220 by
// 230..260 that is 200 × 30 = 6000 pixel reads.
int CountPixels(HWND window, const CRect& area, std::uint32_t pixel)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += PixelAt(window, x, y) == pixel ? 1 : 0;
    return count;
}

TEST(DialogRaster, RasterOperationsAndStretchingGiveTheHandWorkedPixels)
{
    // Source 2 x 2: red, green / blue, white. Destination grey 0x808080 beforehand.
    const std::uint32_t source[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    std::vector<std::uint32_t> got;
    TestDialog dialog;
    dialog.body = [&](TestDialog& self) {
        CClientDC dc(&self);
        dc.FillSolidRect(0, 0, 100, 40, RGB(128, 128, 128));
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
        CBitmap bitmap;
        // A 2 × 2 bitmap of 32 bits per pixel built from `source`, so row 0 is red and green, and
        // row 1 is blue and white.
        bitmap.Attach(CreateBitmap(2, 2, 1, 32, source));
        BITMAP info{};
        // GetBitmap returns the number of bytes it wrote, so a full BITMAP shows that the query
        // succeeded.
        ASSERT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 2);
        EXPECT_EQ(info.bmHeight, 2);
        // The previous object is kept so it can be selected back in before `memory` and `bitmap`
        // are destroyed.
        HGDIOBJ old = memory.SelectObject(&bitmap);
        dc.BitBlt(10, 10, 2, 2, &memory, 0, 0, SRCCOPY);
        // XOR per channel: 0xFF ^ 0x80 = 0x7F and 0x00 ^ 0x80 = 0x80, so red over grey becomes
        // 0x7F8080.
        dc.BitBlt(20, 10, 2, 2, &memory, 0, 0, SRCINVERT);
        // AND per channel: 0xFF & 0x80 = 0x80 and 0x00 & 0x80 = 0x00, so red becomes 0x800000 and
        // white leaves the grey as it was.
        dc.BitBlt(30, 10, 2, 2, &memory, 0, 0, SRCAND);
        // A 2 × 2 source stretched to 4 × 6: each source pixel covers two columns and three rows.
        // Columns 40–41 take source column 0 and columns 42–43 take column 1; rows 10–12 take
        // source row 0 and rows 13–15 take row 1.
        dc.StretchBlt(40, 10, 4, 6, &memory, 0, 0, 2, 2, SRCCOPY);
        dc.BitBlt(50, 10, 2, 1, &memory, 1, 0, SRCCOPY); // the second column lies outside the source
        memory.SelectObject(old);
        auto at = [&](int x, int y) { return PixelAt(self.m_hWnd, x, y); };
        got = {at(10, 10), at(11, 10), at(10, 11), at(11, 11), // copy
               at(20, 10), at(21, 10), at(20, 11), at(21, 11), // xor with grey
               at(30, 10), at(31, 10), at(30, 11), at(31, 11), // and with grey
               at(40, 10), at(41, 12), at(42, 10), at(43, 12), // stretched rows 0..2: source row 0
               at(40, 13), at(41, 15), at(42, 13), at(43, 15), // rows 3..5: source row 1
               at(50, 10), at(51, 10), at(12, 10)}; // clipped source; untouched grey
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The last entry is pixel (12, 10), just right of the 2-pixel-wide copy at x = 10, so it is
    // still grey.
    const std::vector<std::uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, //
                                                 0x7F8080, 0x807F80, 0x80807F, 0x7F7F7F, //
                                                 0x800000, 0x008000, 0x000080, 0x808080, //
                                                 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, //
                                                 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, //
                                                 0x00FF00, 0x808080, 0x808080};
    EXPECT_EQ(got, expected);
}

TEST(DialogTransparentLabel, ATransparentLabelIsDrawnOverFreshBackgroundWhenItsTextChanges)
{
    // The same colour the erase handler fills, read back as 0x00RRGGBB.
    constexpr std::uint32_t kBackground = 0x00204060;
    constexpr std::uint32_t kInk = 0x00FFFFFF;
    TransparentLabel label;
    int inkBefore = 0;
    int inkAfter = 0;
    int inkOutsideNewText = -1;
    CRect area;
    TestDialog dialog;
    dialog.erase = [&](TestDialog& self, CDC* dc) {
        CRect client;
        self.GetClientRect(&client);
        dc->FillSolidRect(&client, RGB(0x20, 0x40, 0x60));
        return TRUE;
    };
    dialog.body = [&](TestDialog& self) {
        ASSERT_TRUE(
            label.CreateControl("QuorTestLabel", "", WS_CHILD | WS_VISIBLE, CRect(20, 230, 220, 260), &self, 2000));
        label.SetFont(self.GetFontHandle());
        area = CRect(20, 230, 220, 260);
        label.SetText("WWWWWWWWWW");
        // UpdateWindow paints the pending invalid region right away, so the ten W's are on screen
        // before they are counted.
        self.UpdateWindow();
        inkBefore = CountPixels(self.m_hWnd, area, kInk);
        label.SetText("i");
        self.PostMessage(kCheck);
    };
    dialog.handlers[kCheck] = [&](TestDialog& self, WPARAM, LPARAM) -> LRESULT {
        self.UpdateWindow();
        inkAfter = CountPixels(self.m_hWnd, area, kInk);
        // Right of the narrow "i" only background is left.
        inkOutsideNewText = CountPixels(self.m_hWnd, CRect(area.left + 10, area.top, area.right, area.bottom), kInk);
        // Fifty pixels in lies inside the old W's, so old ink left behind would show here.
        EXPECT_EQ(PixelAt(self.m_hWnd, area.left + 50, area.top + 5), kBackground);
        self.EndDialog(IDOK);
        return 0;
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_GT(inkBefore, 100);
    EXPECT_GT(inkAfter, 0);
    // Ten W's must give over 100 ink pixels, and the single "i" fewer than a fifth of what the W's
    // gave.
    EXPECT_LT(inkAfter, inkBefore / 5);
    EXPECT_EQ(inkOutsideNewText, 0) << "old text left behind";
}

TEST(DialogFont, VerdanaTextIsDrawnInDejaVuSans)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Verdana"));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SelectObject(&font);
    // The family the platform actually used for the glyph 'A', which differs from the name that
    // was asked for.
    EXPECT_EQ(GdiResolvedFamily(dc.m_hDC, 'A'), "DejaVu Sans");
}

TEST(DialogDrag, ItsClientAreaDragsExceptOverEnabledControls)
{
    // A point to test and the answer expected while client-area dragging is on.
    struct Probe {
        const char* where;
        int control; // 0: the dialog's own background
        bool draggable;
    };
    const std::vector<Probe> probes = {
        {"background", 0, true},
        {"enabled button", kGo, false},
        {"disabled button", kDisabled, true},
        {"label (lets the mouse through)", kLabel, true},
        {"progress bar", kProgress, false},
    };
    std::vector<bool> answers;
    std::vector<bool> answersWithoutDrag;
    TestDialog dialog;
    dialog.body = [&](TestDialog& self) {
        auto centre = [&](int id) {
            if (id == 0)
                return CPoint(5, 250); // below every control
            CRect r;
            self.GetDlgItem(id)->GetWindowRect(&r);
            self.ScreenToClient(&r);
            return r.CenterPoint();
        };
        // The true pass runs first; each pass appends one answer per probe in probe order, so the
        // answers line up with `probes` by index.
        for (bool drag : {true, false}) {
            self.SetClientAreaDrag(drag);
            for (const Probe& p : probes)
                (drag ? answers : answersWithoutDrag).push_back(self.IsDraggableAt(centre(p.control)));
        }
        self.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(answers.size(), probes.size());
    for (std::size_t i = 0; i < probes.size(); ++i) {
        EXPECT_EQ(answers[i], probes[i].draggable) << probes[i].where;
        // With dragging off, no point may be draggable, not even the background.
        EXPECT_FALSE(answersWithoutDrag[i]) << probes[i].where;
    }
}

} // namespace

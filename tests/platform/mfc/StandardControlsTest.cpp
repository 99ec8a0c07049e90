// The standard controls of the dialog stand-in: the slider's scroll codes for keys, channel
// clicks and a dragged thumb; automatic radio buttons by group; the dialog font of the
// launcher's small dialogs; an owned dialog centred over its owner; a group box that lets the
// mouse through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestDialog.h"

namespace {

using namespace mfc_test;

// Template number under which RegisterControlsTemplate stores the layout, and which ControlsDialog
// passes to CDialog.
constexpr UINT kControlsTemplate = 960;
constexpr int kSlider = 3001;
constexpr int kRadioA = 3002;
constexpr int kRadioB = 3003;
constexpr int kRadioC = 3004; // first of the second group
constexpr int kRadioD = 3005;
constexpr int kGroupBox = 3006;
// Private pacing message: its wParam is a countdown of extra trips through the queue before the
// next step runs.
constexpr UINT kNext = WM_APP + 50;

void RegisterControlsTemplate()
{
    // Radio A and radio C carry WS_GROUP, so A with B and C with D form two separate automatic
    // groups.
    constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    DialogTemplate layout;
    layout.width = 200;
    layout.height = 150;
    layout.style = WS_POPUP | WS_BORDER;
    // The template asks for MS Shell Dlg at 8 points, yet the font test expects the resolved
    // family to be DejaVu Sans.
    layout.fontFace = "MS Shell Dlg";
    layout.pointSize = 8;
    layout.controls = {
        {kGroupBox, "Button", "Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 100, 190, 45},
        {kSlider, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 120, 15},
        {kRadioA, "Button", "A", kRadio | WS_GROUP | WS_TABSTOP, 10, 40, 40, 10},
        {kRadioB, "Button", "B", kRadio, 60, 40, 40, 10},
        {kRadioC, "Button", "C", kRadio | WS_GROUP | WS_TABSTOP, 10, 60, 40, 10},
        {kRadioD, "Button", "D", kRadio, 60, 60, 40, 10},
    };
    // Registering again on every construction just stores the same layout under the same number.
    AfxRegisterDialogTemplate(kControlsTemplate, layout);
}

// Runs steps one after the other, each after what the one before posted was handled.
class ControlsDialog : public CDialog {
public:
    // The template is registered before DoModal needs it, so each test can build the dialog with
    // no other setup.
    explicit ControlsDialog(CWnd* parent = nullptr) : CDialog(kControlsTemplate, parent) { RegisterControlsTemplate(); }
    // Run in order, one per pacing cycle; when all have run, the dialog ends with IDOK.
    std::vector<std::function<void(ControlsDialog&)>> steps;
    std::vector<std::pair<UINT, UINT>> scrolls; // code, position

    // The slider is subclassed before the first pacing message is posted, so steps can already use
    // the `slider` member.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        slider.SubclassDlgItem(kSlider, this);
        // Starts the countdown at 2: the first step runs on the third kNext the queue delivers.
        PostMessage(kNext, 2);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kNext)
            return CDialog::WindowProc(message, wParam, lParam);
        // With wParam 2 the chain goes 2, 1, 0, so messages a step posted (keys, clicks) are
        // handled before the next step reads results.
        if (wParam > 0) {
            PostMessage(kNext, wParam - 1);
        } else if (next_ < steps.size()) {
            steps[next_++](*this);
            // Reposting with 2 after a step gives that step's posted input the same two queue
            // trips before the next step.
            PostMessage(kNext, 2);
        } else {
            EndDialog(IDOK);
        }
        return 0;
    }
    // Puts the real cursor on the point, as screen coordinates, and posts the message with the
    // point in client coordinates.
    void Mouse(UINT message, POINT p)
    {
        POINT screen = p;
        ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        // wParam is 1 only for a button press; moves and releases carry 0.
        PostMessage(message, message == WM_LBUTTONDOWN ? 1 : 0,
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    // The control's rectangle in this dialog's client coordinates, which Mouse expects.
    CRect Place(int id)
    {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        return r;
    }

    CSliderCtrl slider;

protected:
    // Only notifications from the subclassed slider are kept; any other horizontal scroll bar is
    // ignored.
    void OnHScroll(UINT code, UINT position, CWnd* bar) override
    {
        if (bar == &slider)
            scrolls.emplace_back(code, position);
    }

private:
    // Index of the next entry of `steps` to run.
    std::size_t next_ = 0;
};

// Each case starts a fresh dialog with the slider at 0 to 10, acts once, and compares the final
// position with the scroll codes received. Keys report position 0; only thumb tracking reports
// positions.
TEST(StandardSlider, KeysChannelClicksAndTheDraggedThumbSendTheirScrollCodes)
{
    using Scrolls = std::vector<std::pair<UINT, UINT>>;
    const struct {
        const char* name;
        int start;
        std::function<void(ControlsDialog&)> act;
        int end;
        Scrolls scrolls;
    } cases[] = {
        {"right arrow",
         5,
         [](ControlsDialog& d) { d.PostMessage(WM_KEYDOWN, VK_RIGHT, 0); },
         6,
         {{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {"up arrow at the start stays",
         0,
         [](ControlsDialog& d) { d.PostMessage(WM_KEYDOWN, VK_UP, 0); },
         0,
         {{TB_LINEUP, 0}, {TB_ENDTRACK, 0}}},
        {"page down",
         2,
         [](ControlsDialog& d) { d.PostMessage(WM_KEYDOWN, VK_NEXT, 0); },
         4,
         {{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {"end",
         3,
         [](ControlsDialog& d) { d.PostMessage(WM_KEYDOWN, VK_END, 0); },
         10,
         {{TB_BOTTOM, 0}, {TB_ENDTRACK, 0}}},
        {"channel click right of the thumb",
         0,
         [](ControlsDialog& d) {
             // Pressing 10 pixels inside the right end lands in the channel right of a thumb at 0,
             // which pages down: a page of 2 here, a fifth of the range.
             const CRect r = d.Place(kSlider);
             d.Mouse(WM_LBUTTONDOWN, POINT{r.right - 10, r.top + r.Height() / 2});
             d.Mouse(WM_LBUTTONUP, POINT{r.right - 10, r.top + r.Height() / 2});
         },
         2,
         {{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}},
        {"thumb dragged to the far end",
         0,
         [](ControlsDialog& d) {
             const CRect r = d.Place(kSlider);
             const int y = r.top + r.Height() / 2;
             // Presses on the thumb, which sits 7 pixels in from the left edge at position 0.
             d.Mouse(WM_LBUTTONDOWN, POINT{r.left + 7, y});
             // Halfway along the 14-pixel-shorter track gives position 5, the first TB_THUMBTRACK.
             d.Mouse(WM_MOUSEMOVE, POINT{r.left + 7 + (r.Width() - 14) / 2, y});
             // Dragging 40 pixels past the right end clamps to the maximum, 10.
             d.Mouse(WM_MOUSEMOVE, POINT{r.right + 40, y});
             d.Mouse(WM_LBUTTONUP, POINT{r.right + 40, y});
         },
         10,
         {{TB_THUMBTRACK, 5}, {TB_THUMBTRACK, 10}, {TB_THUMBPOSITION, 10}, {TB_ENDTRACK, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int end = -1;
        Scrolls scrolls;
        // A new dialog per case, so `scrolls` and the slider state start empty.
        ControlsDialog dialog;
        dialog.steps = {
            [&](ControlsDialog& d) {
                // SetPos produces no scroll codes, as none appear in any expected list before the
                // action's own.
                d.slider.SetRange(0, 10, TRUE);
                d.slider.SetPos(c.start);
                // The keys are posted to the dialog, so the slider must hold focus before it can
                // get them.
                d.slider.SetFocus();
                c.act(d);
            },
            [&](ControlsDialog& d) {
                // Read one pacing cycle after the action, once its posted messages have been
                // handled.
                end = d.slider.GetPos();
                scrolls = d.scrolls;
            },
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(scrolls, c.scrolls);
    }
}

TEST(StandardRadios, AutomaticRadioButtonsUncheckOnlyTheirGroup)
{
    std::vector<int> checks;
    ControlsDialog dialog;
    // Clicks the centre of the control with a press and a release, as a user would.
    auto click = [](ControlsDialog& d, int id) {
        const CPoint centre = d.Place(id).CenterPoint();
        d.Mouse(WM_LBUTTONDOWN, centre);
        d.Mouse(WM_LBUTTONUP, centre);
    };
    dialog.steps = {
        [&](ControlsDialog& d) {
            // A and C are in different groups, so both stay checked after this step.
            click(d, kRadioA);
            click(d, kRadioC);
        },
        [&](ControlsDialog& d) { click(d, kRadioB); },
        [&](ControlsDialog& d) {
            for (int id : {kRadioA, kRadioB, kRadioC, kRadioD})
                checks.push_back(static_cast<CButton*>(d.GetDlgItem(id))->GetCheck());
        },
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Expected order A, B, C, D: B and C checked.
    EXPECT_EQ(checks, (std::vector<int>{0, 1, 1, 0}));
}

TEST(StandardDialog, SmallDialogsUseDejaVuSansAndOwnedOnesOpenOverTheirOwner)
{
    std::string family;
    CRect ownerRect;
    CRect ownedRect;
    bool groupBoxDrags = false;
    ControlsDialog owner;
    owner.steps = {[&](ControlsDialog& d) {
        CClientDC dc(&d);
        // The family the device context resolves for the glyph 'A' under the dialog's font.
        family = GdiResolvedFamily(dc.m_hDC, 'A');
        d.SetClientAreaDrag(TRUE);
        // The group box's centre must count as draggable client area, not as a control that takes
        // the mouse.
        groupBoxDrags = d.IsDraggableAt(d.Place(kGroupBox).CenterPoint());
        d.MoveWindow(40, 60, 300, 200); // off the screen's centre
        d.GetWindowRect(&ownerRect);
        // The owned dialog runs modally inside this step; the owner's pacing resumes only after it
        // ends.
        ControlsDialog owned(&d);
        owned.steps = {[&](ControlsDialog& o) { o.GetWindowRect(&ownedRect); }};
        owned.DoModal();
    }};
    EXPECT_EQ(owner.DoModal(), IDOK);
    EXPECT_EQ(family, "DejaVu Sans");
    EXPECT_TRUE(groupBoxDrags) << "a group box lets the mouse through to its dialog";
    // A tolerance of one pixel allows for rounding when the halves of odd sizes are centred.
    EXPECT_NEAR(ownedRect.CenterPoint().x, ownerRect.CenterPoint().x, 1);
    EXPECT_NEAR(ownedRect.CenterPoint().y, ownerRect.CenterPoint().y, 1);
}

} // namespace

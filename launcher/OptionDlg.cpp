/*
 * Builds the option dialog's layout in code and keeps its controls in step with g_LauncherOption.
 * OnInitDialog reads the stored options into the radio buttons, the sliders and their "N Stage"
 * labels. OnHScroll and the button handlers write each change into g_LauncherOption as soon as the
 * player makes it, and OnOK then calls SaveOptionsToRegistry before the dialog closes. The member
 * controls must be bound by DoDataExchange before any handler touches them.
 */
#include "OptionDlg.h"

#include <cstdio>
#include <string>

#include "LauncherSettings.h"

namespace {

// Turns a slider value into its label text, for example 3 gives "3 Stage". Even the longest int,
// -2147483648, fits the 32-byte buffer with the suffix.
std::string StageText(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d Stage", value);
    return text;
}

} // namespace

// Registers the layout under IDD_OPTION_DIALOG, measured in dialog units. Each control row gives
// the id, the window class, the text and the style, then x, y, width and height. WS_GROUP starts
// the graphic-level group and the game-pad group, so an auto radio button clears only the buttons
// of its own group. The WS_GROUP static after "High" ends the first group.
void RegisterOptionDialogTemplate()
{
    constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
    constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    constexpr DWORD kSlider = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ;
    constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
    DialogTemplate layout;
    layout.width = 275;
    layout.height = 227;
    layout.fontFace = "MS Shell Dlg";
    layout.pointSize = 8;
    layout.style = WS_POPUP | WS_BORDER; // a tool window without a title
    layout.exStyle = WS_EX_TOOLWINDOW;
    // The VD label carries SS_NOTIFY, so a click on it sends STN_CLICKED. That code has the value
    // 0, the same as BN_CLICKED, so OnCommand routes the click to OnClickLabelVD.
    layout.controls = {
        {IDC_STATIC, "Static", "QUOR OPTION CONFIGURATION", kText | SS_CENTER, 0, 6, 275, 10},
        {IDC_STATIC, "Button", "GRAPHIC OPTION", kGroup, 7, 20, 261, 96},
        {IDC_STATIC, "Static", "Graphic Level", kText, 15, 34, 70, 10},
        {IDC_GRAPHIC_LOW, "Button", "Low", kRadio | WS_GROUP | WS_TABSTOP, 95, 33, 45, 10},
        {IDC_GRAPHIC_HIGH, "Button", "High", kRadio, 145, 33, 45, 10},
        {IDC_STATIC, "Static", "Visibility Range", kText | WS_GROUP, 15, 52, 70, 10},
        {IDC_SLIDER_VD, "msctls_trackbar32", "", kSlider, 90, 49, 130, 15},
        {IDC_LABEL_VD, "Static", "", kText | SS_NOTIFY, 225, 52, 40, 10},
        {IDC_STATIC, "Static", "Effect Level", kText, 15, 72, 70, 10},
        {IDC_SLIDER_PD, "msctls_trackbar32", "", kSlider, 90, 69, 130, 15},
        {IDC_LABEL_PD, "Static", "", kText, 225, 72, 40, 10},
        {IDC_STATIC, "Static", "Quality", kText, 15, 92, 70, 10},
        {IDC_SLIDER_TD, "msctls_trackbar32", "", kSlider, 90, 89, 130, 15},
        {IDC_LABEL_TD, "Static", "", kText, 225, 92, 40, 10},
        {IDC_STATIC, "Button", "SOUND OPTION", kGroup, 7, 120, 261, 52},
        {IDC_STATIC, "Static", "Effect Sound", kText, 15, 134, 70, 10},
        {IDC_SLIDER_EV, "msctls_trackbar32", "", kSlider, 90, 131, 130, 15},
        {IDC_LABEL_EV, "Static", "", kText, 225, 134, 40, 10},
        {IDC_STATIC, "Static", "BackGround Sound", kText, 15, 154, 70, 10},
        {IDC_SLIDER_BV, "msctls_trackbar32", "", kSlider, 90, 151, 130, 15},
        {IDC_LABEL_BV, "Static", "", kText, 225, 154, 40, 10},
        {IDC_STATIC, "Button", "GAME PAD", kGroup, 7, 176, 261, 26},
        {IDC_PAD_PS, "Button", "PS/PS2 Game Pad", kRadio | WS_GROUP | WS_TABSTOP, 13, 187, 75, 10},
        {IDC_PAD_XBOX, "Button", "XBOX/XBOX360 Game Pad", kRadio, 90, 187, 100, 10},
        {IDC_PAD_PC, "Button", "PC Game Pad", kRadio, 194, 187, 70, 10},
        {IDOK, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 112, 207, 50, 14},
    };
    AfxRegisterDialogTemplate(IDD_OPTION_DIALOG, layout);
}

// The template is registered here so that it exists under IDD_OPTION_DIALOG before CDialog creates
// the window from that id.
COptionDlg::COptionDlg(CWnd* parent) : CDialog(IDD_OPTION_DIALOG, parent)
{
    RegisterOptionDialogTemplate();
}

// Binds each member control to its child window by id. The members have no window until this has
// run, so it must come before any SetCheck, SetPos or SetWindowText on them.
void COptionDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SLIDER_VD, m_SliderVD);
    DDX_Control(exchange, IDC_SLIDER_PD, m_SliderPD);
    DDX_Control(exchange, IDC_SLIDER_TD, m_SliderTD);
    DDX_Control(exchange, IDC_SLIDER_EV, m_SliderEV);
    DDX_Control(exchange, IDC_SLIDER_BV, m_SliderBV);
    DDX_Control(exchange, IDC_GRAPHIC_LOW, m_GraphicLow);
    DDX_Control(exchange, IDC_GRAPHIC_HIGH, m_GraphicHigh);
    DDX_Control(exchange, IDC_PAD_PS, m_PadPS);
    DDX_Control(exchange, IDC_PAD_XBOX, m_PadXbox);
    DDX_Control(exchange, IDC_PAD_PC, m_PadPC);
    DDX_Control(exchange, IDC_LABEL_VD, m_LabelVD);
    DDX_Control(exchange, IDC_LABEL_PD, m_LabelPD);
    DDX_Control(exchange, IDC_LABEL_TD, m_LabelTD);
    DDX_Control(exchange, IDC_LABEL_EV, m_LabelEV);
    DDX_Control(exchange, IDC_LABEL_BV, m_LabelBV);
}

BOOL COptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const sLauncherOption& option = g_LauncherOption;
    // kept: a DC other than 0 or 1 checks neither button
    if (option.nDC == 0)
        m_GraphicLow.SetCheck(BST_CHECKED);
    if (option.nDC == 1)
        m_GraphicHigh.SetCheck(BST_CHECKED);
    CButton* pads[] = {&m_PadPS, &m_PadXbox, &m_PadPC};
    // The bounds test does two things: it leaves every pad button unchecked for an nGP outside
    // 0..2, and it keeps the index inside pads.
    if (option.nGP >= 0 && option.nGP < 3)
        pads[option.nGP]->SetCheck(BST_CHECKED);
    // kept: a stored value outside the range puts the slider at its nearest end, while the
    // label shows the stored number
    const struct {
        // The members are held by reference, so the loop below sets the dialog's own controls and
        // not copies of them.
        CSliderCtrl& slider;
        CStatic& label;
        int maximum;
        int value;
    } sliders[] = {
        {m_SliderVD, m_LabelVD, 9, option.nVD}, {m_SliderPD, m_LabelPD, 9, option.nPD},
        {m_SliderTD, m_LabelTD, 4, option.nTD}, {m_SliderEV, m_LabelEV, 9, option.nEV},
        {m_SliderBV, m_LabelBV, 9, option.nBV},
    };
    for (const auto& s : sliders) {
        // The range is set before the position, so the position is taken against 0..maximum and
        // not against the control's default range.
        s.slider.SetRange(0, s.maximum);
        s.slider.SetPos(s.value);
        s.label.SetWindowText(StageText(s.value));
    }
    UpdateData(FALSE);
    return TRUE;
}

// Every trackbar reports here. The one that moved is found by comparing its address with each
// member's. Its position goes through the reference straight into g_LauncherOption, and its label
// is redrawn. A bar that matches no member changes nothing.
void COptionDlg::OnHScroll(UINT code, UINT position, CWnd* bar)
{
    const struct {
        CSliderCtrl& slider;
        CStatic& label;
        std::int32_t& value;
    } sliders[] = {
        {m_SliderVD, m_LabelVD, g_LauncherOption.nVD}, {m_SliderPD, m_LabelPD, g_LauncherOption.nPD},
        {m_SliderTD, m_LabelTD, g_LauncherOption.nTD}, {m_SliderEV, m_LabelEV, g_LauncherOption.nEV},
        {m_SliderBV, m_LabelBV, g_LauncherOption.nBV},
    };
    for (const auto& s : sliders) {
        if (bar == &s.slider) {
            s.value = s.slider.GetPos();
            s.label.SetWindowText(StageText(s.value));
        }
    }
    CDialog::OnHScroll(code, position, bar);
}

// The handlers have already put the choices into g_LauncherOption; this is the only place they are
// persisted. The save runs before the base closes the dialog.
void COptionDlg::OnOK()
{
    SaveOptionsToRegistry();
    CDialog::OnOK();
}

// Clicks on known ids go to their handlers and are reported as handled with TRUE. Every other
// command or notification goes to the base.
BOOL COptionDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_GRAPHIC_LOW: OnGraphicLow(); return TRUE;
        case IDC_GRAPHIC_HIGH: OnGraphicHigh(); return TRUE;
        case IDC_PAD_PS: OnPadPS(); return TRUE;
        case IDC_PAD_XBOX: OnPadXbox(); return TRUE;
        case IDC_PAD_PC: OnPadPC(); return TRUE;
        case IDC_LABEL_VD: OnClickLabelVD(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COptionDlg::OnGraphicLow()
{
    // Both buttons are set explicitly, so the pair ends up consistent even when neither was
    // checked at start because nDC was outside 0..1.
    g_LauncherOption.nDC = 0;
    m_GraphicLow.SetCheck(BST_CHECKED);
    m_GraphicHigh.SetCheck(BST_UNCHECKED);
}

void COptionDlg::OnGraphicHigh()
{
    g_LauncherOption.nDC = 1;
    m_GraphicLow.SetCheck(BST_UNCHECKED);
    m_GraphicHigh.SetCheck(BST_CHECKED);
}

// The values 0, 1 and 2 mean PS, XBOX and PC, the same order as the pads array in OnInitDialog.
// Any of them leaves exactly one pad button checked.
void COptionDlg::SetPad(int pad)
{
    g_LauncherOption.nGP = pad;
    m_PadPS.SetCheck(pad == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_PadXbox.SetCheck(pad == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_PadPC.SetCheck(pad == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void COptionDlg::OnPadPS()
{
    SetPad(0);
}

void COptionDlg::OnPadXbox()
{
    SetPad(1);
}

void COptionDlg::OnPadPC()
{
    SetPad(2);
}

void COptionDlg::OnClickLabelVD()
{
    // The label takes clicks and does nothing with them.
}

// The game options: graphic level, view range, effects, texture quality, sound volumes and the
// game pad, changed in g_LauncherOption at once and written to the settings with OK.
#pragma once

#include "mfc/Afx.h"

// The id under which RegisterOptionDialogTemplate stores the layout and from which the constructor
// asks CDialog to load it.
inline constexpr UINT IDD_OPTION_DIALOG = 135;
// Each control id is used by one template row and, for bound controls, by one DDX_Control line. A
// new control needs all three places.
inline constexpr int IDC_GRAPHIC_LOW = 1007;
inline constexpr int IDC_GRAPHIC_HIGH = 1008;
inline constexpr int IDC_SLIDER_VD = 1009;
inline constexpr int IDC_SLIDER_PD = 1010;
inline constexpr int IDC_SLIDER_TD = 1011;
inline constexpr int IDC_SLIDER_EV = 1012;
inline constexpr int IDC_SLIDER_BV = 1013;
inline constexpr int IDC_PAD_PS = 1014;
inline constexpr int IDC_PAD_XBOX = 1015;
inline constexpr int IDC_PAD_PC = 1016;
inline constexpr int IDC_LABEL_VD = 1017;
inline constexpr int IDC_LABEL_PD = 1018;
inline constexpr int IDC_LABEL_TD = 1019;
inline constexpr int IDC_LABEL_EV = 1020;
inline constexpr int IDC_LABEL_BV = 1021;

// Called by every COptionDlg constructor, before the dialog window is made from the template.
void RegisterOptionDialogTemplate();

class COptionDlg : public CDialog {
public:
    explicit COptionDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnGraphicLow();
    void OnGraphicHigh();
    void OnPadPS();
    void OnPadXbox();
    void OnPadPC();
    void OnClickLabelVD();

    // The members hold no window until DoDataExchange binds them.
    CSliderCtrl m_SliderVD;
    CSliderCtrl m_SliderPD;
    CSliderCtrl m_SliderTD;
    CSliderCtrl m_SliderEV;
    CSliderCtrl m_SliderBV;
    CButton m_GraphicLow;
    CButton m_GraphicHigh;
    CButton m_PadPS;
    CButton m_PadXbox;
    CButton m_PadPC;
    CStatic m_LabelVD;
    CStatic m_LabelPD;
    CStatic m_LabelTD;
    CStatic m_LabelEV;
    CStatic m_LabelBV;

protected:
    void OnHScroll(UINT code, UINT position, CWnd* bar) override;

private:
    // Shared by the three pad handlers. It stores the pad in nGP and checks only the matching
    // button.
    void SetPad(int pad);
};

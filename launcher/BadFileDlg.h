// The list of installed files that the check found missing or of another size; the player
// starts anyway or quits.
#pragma once

#include "mfc/Afx.h"

inline constexpr UINT IDD_BAD_FILE_DIALOG = 155;
inline constexpr int IDC_BAD_FILE_LIST = 1018;

void RegisterBadFileDialogTemplate();

class CBadFileDlg : public CDialog {
public:
    explicit CBadFileDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;

    CListCtrl m_FileList;
};

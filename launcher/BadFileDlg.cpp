/*
 * Builds the bad-files dialog's layout in memory and registers it under IDD_BAD_FILE_DIALOG, which
 * the constructor does before the base dialog can load it. When the dialog opens, OnInitDialog
 * adds three columns to the report list bound by DoDataExchange. It then fills one row per entry
 * left in g_FileCheckList, in its order: the name, the expected size and a description of the
 * entry's state.
 */
#include "BadFileDlg.h"

#include <cstdio>
#include <string>

#include "FileCheck.h"

namespace {

constexpr UINT kIconId = 154;

const char* DescriptionOf(std::uint8_t state)
{
    switch (state) {
    case FILECHECK_BAD_SIZE: return "Incorrect file size.";
    case FILECHECK_MISSING: return "File does not exist.";
    default: return "Unknonwn."; // kept: spelled so
    }
}

} // namespace

void RegisterBadFileDialogTemplate()
{
    constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_LEFT;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DialogTemplate layout;
    layout.width = 335;
    layout.height = 202;
    layout.caption = "QUOR Incorrect files";
    layout.fontFace = "MS Shell Dlg";
    layout.pointSize = 8;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Positions and sizes are in dialog units; the icon control's text is the icon id written as a
    // number.
    layout.controls = {
        {IDC_STATIC, "Static", std::to_string(kIconId), WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 21, 20},
        {IDC_STATIC, "Static",
         "The file you have installed is different from the latest version.\n Reinstall  in order to play the game.",
         kText, 40, 10, 285, 24},
        {IDC_STATIC, "Static", "Incorrect file list:", kText, 10, 40, 150, 10},
        {IDC_BAD_FILE_LIST, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT, 10, 52,
         315, 120},
        {IDOK, "Button", "Start ( Ignore )", kButton | BS_DEFPUSHBUTTON, 170, 180, 75, 14},
        {IDCANCEL, "Button", "Quit", kButton | BS_PUSHBUTTON, 250, 180, 75, 14},
    };
    AfxRegisterDialogTemplate(IDD_BAD_FILE_DIALOG, layout);
}

CBadFileDlg::CBadFileDlg(CWnd* parent) : CDialog(IDD_BAD_FILE_DIALOG, parent)
{
    RegisterBadFileDialogTemplate();
}

void CBadFileDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_BAD_FILE_LIST, m_FileList);
}

BOOL CBadFileDlg::OnInitDialog()
{
    // The base call comes first: it runs the data exchange that attaches m_FileList, so the
    // columns below go to a live control.
    CDialog::OnInitDialog();
    m_FileList.InsertColumn(0, "File name", LVCFMT_CENTER, 140);
    m_FileList.InsertColumn(1, "Original file size (byte)", LVCFMT_CENTER, 130);
    m_FileList.InsertColumn(2, "Description", LVCFMT_CENTER, 190);
    int row = 0;
    for (const auto& entry : g_FileCheckList) {
        char size[16];
        // Sixteen bytes hold any int: -2147483648 is eleven characters plus the terminator.
        std::snprintf(size, sizeof size, "%d", static_cast<int>(entry->nSize));
        const int at = m_FileList.InsertItem(row++, entry->szFileName);
        m_FileList.SetItemText(at, 1, size);
        m_FileList.SetItemText(at, 2, DescriptionOf(entry->byState));
    }
    return TRUE;
}

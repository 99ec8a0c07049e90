// The launcher's main dialog: connection, start-up exchange, Game Start and the hand-over.
#pragma once

#include <string>

#include "LauncherSocket.h"
#include "mfc/Afx.h"

inline constexpr UINT IDD_LAUNCHER_DIALOG = 102;
inline constexpr UINT IDI_LAUNCHER_ICON = 154;
inline constexpr int IDC_PROGRESS_FILE = 1000;
inline constexpr int IDC_PROGRESS_TOTAL = 1001;
inline constexpr int IDC_GAME_START = 1002;
inline constexpr int IDC_NOTICE_PAGE = 1003;
inline constexpr int IDC_UPDATE_MORE = 1004;
inline constexpr int IDC_PERCENT_FILE = 1005;
inline constexpr int IDC_OPTION = 1006;
inline constexpr int IDC_CLOSE = 1007;
inline constexpr int IDC_VERSION = 1008;
inline constexpr int IDC_NOTICE_BANNER = 1023;
inline constexpr int IDC_PERCENT_TOTAL = 1024;
inline constexpr int IDC_LOGO = 1025;

// Registers template 102 with the dialog stand-in.
void RegisterLauncherDialogTemplate();

class CLauncherDlg : public CDialog {
public:
    explicit CLauncherDlg(CWnd* parent = nullptr);
    ~CLauncherDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnGameStart();
    void OnEventPageButton();
    void OnOptionButton();
    void OnCloseButton();
    void OnHomePageButton();
    void RunSelfUpdate();

    CLauncherSocket& Socket() { return m_Socket; }

protected:
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void EnableGameStart();
    void WaitForPatchThread();
    void OpenPage(const std::string& address);

    CProgressCtrl m_ProgressFile;
    CProgressCtrl m_ProgressTotal;
    CStatic m_PercentFile;
    CStatic m_PercentTotal;
    CStatic m_Version;
    CButton m_GameStart;
    CButton m_UpdateMore;
    CButton m_Option;
    CButton m_Close;
    CButton m_Logo;
    CStatic m_NoticePage;
    CStatic m_NoticeBanner;
    HANDLE m_hPatchThread = nullptr;
    CLauncherSocket m_Socket;
    CFont m_Font1;
    CFont m_Font2;
    HICON m_hIcon = nullptr;
};

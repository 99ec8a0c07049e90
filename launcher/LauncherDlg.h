// The launcher's main dialog: connection, start-up exchange, Game Start and the hand-over.
#pragma once

#include <string>

#include "LauncherSocket.h"
#include "SkinButton.h"
#include "SkinControls.h"
#include "SkinDialog.h"
#include "mfc/Afx.h"

// RegisterLauncherDialogTemplate registers the template under this number, and the constructor
// passes the same number to CSkinDialog.
inline constexpr UINT IDD_LAUNCHER_DIALOG = 102;
inline constexpr UINT IDI_LAUNCHER_ICON = 154;
// kPlaces, the template and OnCommand all look controls up by these numbers; the two notice panels
// report clicks because they carry SS_NOTIFY.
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

// The skin's bitmaps and icon, by number.
inline constexpr UINT IDB_OPTION_DOWN = 142;
inline constexpr UINT IDB_OPTION_NORMAL = 143;
inline constexpr UINT IDB_OPTION_HOVER = 144;
inline constexpr UINT IDB_OPTION_DISABLED = 152;
inline constexpr UINT IDB_UPDATE_MORE = 156;
inline constexpr UINT IDB_CLOSE_DISABLED = 157;
inline constexpr UINT IDB_BACKGROUND = 159;
inline constexpr UINT IDB_CLOSE_NORMAL = 160;
inline constexpr UINT IDB_CLOSE_DOWN = 161;
inline constexpr UINT IDB_CLOSE_HOVER = 162;
inline constexpr UINT IDB_GAME_START_NORMAL = 163;
inline constexpr UINT IDB_GAME_START_DOWN = 164;
inline constexpr UINT IDB_GAME_START_HOVER = 165;
inline constexpr UINT IDB_GAME_START_DISABLED = 166;
inline constexpr UINT IDB_LOGO = 167;
inline constexpr UINT IDB_BAR_TOTAL = 168;
inline constexpr UINT IDB_BAR_FILE = 169;
inline constexpr UINT IDB_BAR_BACK = 170;

// Registers template 102 with the dialog stand-in.
void RegisterLauncherDialogTemplate();

// Runs modal from CLauncherApp::InitInstance. OnInitDialog ends by sending WM_LAUNCHER_CONNECT,
// and WindowProc then drives the socket, the patch thread and the enabling of Game Start from the
// messages it receives.
class CLauncherDlg : public CSkinDialog {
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
    // Called only once patching has finished or the server listed no patch files.
    void EnableGameStart();
    // Does nothing when no thread exists; otherwise it blocks until the thread ends, closes the
    // handle and resets it to null.
    void WaitForPatchThread();
    void OpenPage(const std::string& address);

    CSkinProgressCtrl m_ProgressFile;
    CSkinProgressCtrl m_ProgressTotal;
    CTransparentStatic m_PercentFile;
    CTransparentStatic m_PercentTotal;
    CTransparentStatic m_Version;
    CSkinButton m_GameStart;
    CSkinButton m_UpdateMore;
    CSkinButton m_Option;
    CSkinButton m_Close;
    CSkinButton m_Logo;
    CWebBrowser2 m_NoticePage;
    CWebBrowser2 m_NoticeBanner;
    // Null until WM_LAUNCHER_SERVER_DATA_DONE brings a non-empty patch list; WindowProc starts a
    // thread only while this is null.
    HANDLE m_hPatchThread = nullptr;
    CLauncherSocket m_Socket;
    // m_Font1 is used for the two percent labels and m_Font2 for the version label; both are
    // 13-pixel Verdana.
    CFont m_Font1;
    CFont m_Font2;
    HICON m_hIcon = nullptr;
};

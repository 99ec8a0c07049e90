#include "LauncherDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "BadFileDlg.h"
#include "FileCheck.h"
#include "LauncherData.h"
#include "LauncherSettings.h"
#include "OptionDlg.h"
#include "Patch.h"
#include "SelfUpdate.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"
#include "win32/Threads.h"

namespace {

// Our deviation: no embedded browser exists here. Each web page control is a panel showing
// its address; a click on it opens the address in the Browser program.
constexpr bool kPagePanelOpensBrowser = true;

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;

struct ControlPlace {
    int id;
    int x, y, width, height;
};

// Pixel positions of the controls, set after the template made them. They belong to the skin's
// pictures: Update More is 84 x 18 here (the right end of the notice page's top edge) and the
// version label 17 high, so that their texts fit; the other places are the original artwork's.
constexpr ControlPlace kPlaces[] = {
    {IDC_PROGRESS_FILE, 65, 368, 290, 10}, {IDC_PROGRESS_TOTAL, 65, 385, 290, 10},
    {IDC_PERCENT_FILE, 360, 363, 40, 17},  {IDC_PERCENT_TOTAL, 360, 383, 40, 17},
    {IDC_VERSION, 32, 402, 274, 17},       {IDC_GAME_START, 560, 360, 130, 47},
    {IDC_UPDATE_MORE, 311, 87, 84, 18},    {IDC_OPTION, 423, 360, 130, 47},
    {IDC_CLOSE, 635, 5, 62, 23},           {IDC_LOGO, 0, 0, 120, 76},
    {IDC_NOTICE_PAGE, 25, 110, 370, 150},  {IDC_NOTICE_BANNER, 16, 279, 390, 59},
};

} // namespace

void RegisterLauncherDialogTemplate()
{
    DialogTemplate layout;
    layout.width = 421;
    layout.height = 281;
    layout.fontFace = "Arial";
    layout.pointSize = 9;
    layout.style = WS_POPUP; // no caption
    layout.iconId = IDI_LAUNCHER_ICON;
    // The template holds each control near its place (dialog units of Arial 9 over the skin's
    // 700 by 420 pixels), so that a dialog whose set-up stopped early still has a Close button;
    // OnInitDialog then moves each one to its exact pixels.
    const struct {
        int id;
        const char* className;
        const char* text;
        DWORD style;
    } controls[] = {
        {IDC_PROGRESS_FILE, "msctls_progress32", "", WS_CHILD | WS_VISIBLE},
        {IDC_PROGRESS_TOTAL, "msctls_progress32", "", WS_CHILD | WS_VISIBLE},
        {IDC_PERCENT_FILE, "Static", "", kLabel},
        {IDC_PERCENT_TOTAL, "Static", "", kLabel},
        {IDC_VERSION, "Static", "", kLabel},
        {IDC_GAME_START, "Button", "Game Start", kButton | WS_DISABLED},
        {IDC_UPDATE_MORE, "Button", "Update More", kButton},
        {IDC_OPTION, "Button", "Option", kButton},
        {IDC_CLOSE, "Button", "Close", kButton},
        {IDC_LOGO, "Button", "Quor", kButton},
        {IDC_NOTICE_PAGE, "Static", "", kLabel | SS_NOTIFY},
        {IDC_NOTICE_BANNER, "Static", "", kLabel | SS_NOTIFY},
    };
    for (const auto& control : controls) {
        for (const ControlPlace& place : kPlaces) {
            if (place.id == control.id)
                layout.controls.push_back({control.id, control.className, control.text, control.style,
                                           place.x * 421 / 700, place.y * 281 / 420, place.width * 421 / 700,
                                           std::max(1, place.height * 281 / 420)});
        }
    }
    AfxRegisterDialogTemplate(IDD_LAUNCHER_DIALOG, layout);
}

CLauncherDlg::CLauncherDlg(CWnd* parent) : CSkinDialog(IDD_LAUNCHER_DIALOG, parent)
{
    RegisterLauncherDialogTemplate();
}

CLauncherDlg::~CLauncherDlg()
{
    // mended: a patch still under way when the dialog ends (a server answer or an error box
    // ended it) is cancelled and its files removed, instead of being awaited to its end and
    // installed unseen after the dialog has gone
    if (m_hPatchThread != nullptr && g_bPatchDone == 0) {
        CancelPatchThread();
        WaitForPatchThread();
        DeletePatchTempFiles();
    }
    // No thread outlives the dialog.
    WaitForPatchThread();
    m_Socket.Close();
}

BOOL CLauncherDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_hIcon = LoadIconA(AfxGetInstanceHandle(), IDI_LAUNCHER_ICON);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    if (!InitNetwork())
        return FALSE;
    SetDrag(1);
    LoadBackground(IDB_BACKGROUND);
    SetDrawMode(SKIN_DRAW_FIT_WINDOW);
    m_ProgressFile.SubclassDlgItem(IDC_PROGRESS_FILE, this);
    m_ProgressTotal.SubclassDlgItem(IDC_PROGRESS_TOTAL, this);
    m_PercentFile.SubclassDlgItem(IDC_PERCENT_FILE, this);
    m_PercentTotal.SubclassDlgItem(IDC_PERCENT_TOTAL, this);
    m_Version.SubclassDlgItem(IDC_VERSION, this);
    m_GameStart.SubclassDlgItem(IDC_GAME_START, this);
    m_UpdateMore.SubclassDlgItem(IDC_UPDATE_MORE, this);
    m_Option.SubclassDlgItem(IDC_OPTION, this);
    m_Close.SubclassDlgItem(IDC_CLOSE, this);
    m_Logo.SubclassDlgItem(IDC_LOGO, this);
    m_NoticePage.SubclassDlgItem(IDC_NOTICE_PAGE, this);
    m_NoticeBanner.SubclassDlgItem(IDC_NOTICE_BANNER, this);
    for (const ControlPlace& place : kPlaces) {
        if (CWnd* control = GetDlgItem(place.id))
            control->MoveWindow(place.x, place.y, place.width, place.height);
    }
    m_Font1.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Verdana");
    m_Font2.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Verdana");
    constexpr COLORREF kPercentColour = RGB(182, 180, 159);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    for (CSkinProgressCtrl* bar : {&m_ProgressFile, &m_ProgressTotal}) {
        bar->SetBarBitmap(bar == &m_ProgressFile ? IDB_BAR_FILE : IDB_BAR_TOTAL);
        bar->SetBackBitmap(IDB_BAR_BACK);
        bar->SetStep(1);
        bar->SetRange(0, 100);
        bar->SetPos(100);
        bar->ShowWindow(SW_SHOW);
    }
    for (CTransparentStatic* label : {&m_PercentFile, &m_PercentTotal}) {
        label->SetFont(&m_Font1);
        label->SetTextColor(kPercentColour);
        label->SetText("100 %");
        label->ShowWindow(SW_SHOW);
    }
    m_GameStart.SetBitmaps(IDB_GAME_START_NORMAL, IDB_GAME_START_DOWN, IDB_GAME_START_HOVER, IDB_GAME_START_DISABLED, 0,
                           0);
    m_GameStart.SetTooltipText("Game Start");
    m_GameStart.EnableWindow(FALSE);
    m_UpdateMore.SetBitmaps(IDB_UPDATE_MORE, IDB_UPDATE_MORE, IDB_UPDATE_MORE, IDB_UPDATE_MORE, 0, 0);
    m_UpdateMore.SetTooltipText("Update More");
    m_Option.SetBitmaps(IDB_OPTION_NORMAL, IDB_OPTION_DOWN, IDB_OPTION_HOVER, IDB_OPTION_DISABLED, 0, 0);
    m_Option.SetTooltipText("Option");
    m_Close.SetBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_DOWN, IDB_CLOSE_HOVER, IDB_CLOSE_DISABLED, 0, 0);
    m_Close.SetTooltipText("Close");
    m_Logo.SetBitmaps(IDB_LOGO, IDB_LOGO, IDB_LOGO, IDB_LOGO, 0, 0);
    for (CSkinButton* button : {&m_GameStart, &m_UpdateMore, &m_Option, &m_Close, &m_Logo})
        button->SetTextColor(kWhite);
    m_NoticePage.Navigate(g_LauncherPages.strNoticePage);
    m_NoticeBanner.Navigate(g_LauncherPages.strNoticeBanner);
    char version[96];
    std::snprintf(version, sizeof version, "Launcher ver %s / Client ver %d", "1.0", g_nRegVersion);
    m_Version.SetFont(&m_Font2);
    m_Version.SetTextColor(RGB(0, 0, 0));
    m_Version.SetText(version);
    SendMessage(WM_LAUNCHER_CONNECT);
    return TRUE;
}

void CLauncherDlg::EnableGameStart()
{
    m_GameStart.EnableWindow(TRUE);
}

void CLauncherDlg::WaitForPatchThread()
{
    if (m_hPatchThread == nullptr)
        return;
    // Sends from the thread are served while it is awaited.
    WaitForSingleObject(m_hPatchThread, INFINITE);
    CloseHandle(m_hPatchThread);
    m_hPatchThread = nullptr;
}

LRESULT CLauncherDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: return 0; // the close box and Alt+F4 do nothing
    case WM_LAUNCHER_PATCH_DONE:
        g_nRegVersion = g_nServerVersion;
        SaveVersionToRegistry();
        if (g_bSelfUpdate == 1)
            RunSelfUpdate();
        EnableGameStart();
        g_bPatchDone = 1;
        if (g_bSelfUpdate == 1)
            PostMessage(WM_QUIT);
        break;
    case WM_LAUNCHER_CONNECT:
        if (m_Socket.Connect(m_hWnd) == 0)
            PostMessage(WM_QUIT);
        break;
    case WM_LAUNCHER_PATCH_ERROR:
        DeletePatchTempFiles();
        PostMessage(WM_QUIT);
        break;
    case WM_LAUNCHER_SOCKET: m_Socket.Receive(m_hWnd); break;
    case WM_LAUNCHER_SERVER_DATA_DONE:
        // mended: only the end of the start-up exchange acts; the one after the game start
        // answer never starts a patch
        if (g_bGameStartAnswered)
            break;
        if (g_bPatchListCut) {
            // mended: a list cut at the table's size is never patched
            MessageBoxA(m_hWnd, "An error has occurred while downloading. \nPlease try again.", "", MB_OK);
            PostMessage(WM_QUIT);
        } else if (g_nPatchFileCount > 0) {
            if (m_hPatchThread == nullptr) {
                g_bPatchDone = 0;
                m_hPatchThread = CreateThread(nullptr, 0, PatchThreadProc, m_hWnd, 0, nullptr);
            }
        } else {
            EnableGameStart();
            g_bPatchDone = 1;
        }
        break;
    case WM_LAUNCHER_CONNECT_FAILED: PostMessage(WM_QUIT); break;
    default: break;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
}

BOOL CLauncherDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN))
        return TRUE;
    if (msg->message == WM_MOUSEMOVE) {
        CWnd* over = CWnd::FromHandle(msg->hwnd);
        if (over == &m_UpdateMore || over == &m_Logo)
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
    }
    return CSkinDialog::PreTranslateMessage(msg);
}

BOOL CLauncherDlg::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CLauncherDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_GAME_START: OnGameStart(); return TRUE;
        case IDC_UPDATE_MORE: OnEventPageButton(); return TRUE;
        case IDC_OPTION: OnOptionButton(); return TRUE;
        case IDC_CLOSE: OnCloseButton(); return TRUE;
        case IDC_LOGO: OnHomePageButton(); return TRUE;
        case IDC_NOTICE_PAGE:
            if (kPagePanelOpensBrowser)
                OpenPage(g_LauncherPages.strNoticePage);
            return TRUE;
        case IDC_NOTICE_BANNER:
            if (kPagePanelOpensBrowser)
                OpenPage(g_LauncherPages.strNoticeBanner);
            return TRUE;
        default: break;
        }
    }
    return CSkinDialog::OnCommand(wParam, lParam);
}

void CLauncherDlg::OnGameStart()
{
    const int check = CheckInstalledFiles();
    if (check == FILECHECK_RESULT_BAD) {
        CBadFileDlg badFiles(this);
        if (badFiles.DoModal() != IDOK) {
            PostMessage(WM_QUIT);
            return;
        }
    }
    if (check == FILECHECK_RESULT_NO_LISTS)
        MessageBoxA(m_hWnd, "Test file does not exist.\ndata1.dat, data2.dat", "", MB_OK);
    // Cmd.ini's fields were taken at start-up.
    m_Socket.SendGameStart();
}

void CLauncherDlg::OpenPage(const std::string& address)
{
    // The browser gets the address as its only argument, never through a shell.
    std::string commandLine = address;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(g_LauncherPages.strBrowser.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
}

void CLauncherDlg::OnEventPageButton()
{
    OpenPage(g_LauncherPages.strEventPage);
}

void CLauncherDlg::OnHomePageButton()
{
    OpenPage(g_LauncherPages.strHomePage);
}

void CLauncherDlg::OnOptionButton()
{
    COptionDlg options(this);
    options.DoModal();
}

void CLauncherDlg::OnCloseButton()
{
    if (g_bPatchDone == 1) {
        PostMessage(WM_QUIT);
        return;
    }
    PausePatchThread();
    if (MessageBoxA(m_hWnd, "Downloading...\nCancel?", "", MB_YESNO | MB_ICONERROR) != IDYES) {
        ResumePatchThread();
        return;
    }
    // mended: the thread is asked to end and awaited instead of being killed
    CancelPatchThread();
    WaitForPatchThread();
    DeletePatchTempFiles();
    PostMessage(WM_QUIT);
}

void CLauncherDlg::RunSelfUpdate()
{
    RunSelfUpdateFor(m_hWnd);
}

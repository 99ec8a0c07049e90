#include "handlers/LoginWindowEvents.h"

#include <cstring>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/LoginListView.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::CUIManager;
using QuorGameEngine::UI_EDIT_TAB;
using QuorGameEngine::UIGET_TEXT;
using QuorGameEngine::UIGET_VALUE;
using QuorGameEngine::UISET_STATE;

constexpr int kClickSound = 50000556;
constexpr int kButtonDisabled = 2;

// Login view.
constexpr int kIdEdit = 12;
constexpr int kPasswordEdit = 13;
constexpr int kLoginButton = 14;
constexpr int kExitButton = 15;
constexpr int kToChangeButton = 16;
constexpr int kLoginViewControls[] = {14, 15, 16, 12, 13, 18, 17};
// Change-password view.
constexpr int kChangeViewLabel = 19;
constexpr int kChangeIdEdit = 24;
constexpr int kCurrentEdit = 25;
constexpr int kNewEdit = 26;
constexpr int kConfirmEdit = 27;
constexpr int kChangeButton = 28;
constexpr int kBackButton = 29;
constexpr int kChangeViewControls[] = {19, 28, 29, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr std::size_t kShortestPassword = 4;

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void ClearText(CUIManager& ui, int control)
{
    ui.SetString(WND_LOGIN, control, "", QuorGameEngine::GetFont("Arial", 15));
}

void Refuse(CUIManager& ui, const char* text)
{
    ui.ShowNotice(text, NOTICE_STYLE_OK, NOTICE_NONE, 400, 300);
}

// kept: the typed password is not part of the login request.
void SendLogin(CUIManager& ui, const char* account)
{
    SendLoginAccount(account);
    // Disabled until the server answers, so it cannot be pressed twice.
    ui.SetData(WND_LOGIN, kLoginButton, UISET_STATE, kButtonDisabled, 0, 0);
}

void ShowChangeView(CUIManager& ui)
{
    for (int control : kLoginViewControls)
        ui.Hide(WND_LOGIN, control);
    for (int control : kChangeViewControls)
        ui.Show(WND_LOGIN, control);
    ui.SetData(WND_LOGIN, kChangeButton, UISET_STATE, -1, 0, 0);
    for (int control : {12, 13, 24, 25, 26, 27})
        ClearText(ui, control);
    ui.SetFocus(WND_LOGIN, kChangeIdEdit);
}

void ShowLoginView(CUIManager& ui)
{
    for (int control : kLoginViewControls)
        ui.Show(WND_LOGIN, control);
    for (int control : kChangeViewControls)
        ui.Hide(WND_LOGIN, control);
    for (int control : {24, 25, 26, 27, 12, 13})
        ClearText(ui, control);
}

void ChangePassword(CUIManager& ui)
{
    if (ui.GetData(WND_LOGIN, kChangeButton, UIGET_VALUE) == kButtonDisabled || ui.IsNotice())
        return;
    char account[64] = {};
    char current[64] = {};
    char fresh[64] = {};
    char confirm[64] = {};
    ui.GetString(WND_LOGIN, kChangeIdEdit, account, UIGET_TEXT);
    ui.GetString(WND_LOGIN, kCurrentEdit, current, UIGET_TEXT);
    ui.GetString(WND_LOGIN, kNewEdit, fresh, UIGET_TEXT);
    ui.GetString(WND_LOGIN, kConfirmEdit, confirm, UIGET_TEXT);
    if (account[0] == '\0' || current[0] == '\0')
        return Refuse(ui, "Enter password");
    if (fresh[0] == '\0')
        return Refuse(ui, "Enter New Password");
    if (std::strlen(fresh) < kShortestPassword)
        return Refuse(ui, "Enter more than 4 digits");
    if (confirm[0] == '\0')
        return Refuse(ui, "Enter confirm New Password");
    if (EqualIgnoringCaseCp949(current, fresh))
        return Refuse(ui, "Can't change same password.|Enter another password");
    if (!EqualIgnoringCaseCp949(fresh, confirm))
        return Refuse(ui, "Dismatched New Password |and Confirm Password.|Enter again");
    SendPasswordChange(account, current, fresh);
    ui.SetData(WND_LOGIN, kChangeButton, UISET_STATE, kButtonDisabled, 0, 0);
}

void MoveFocusOnTab(CUIManager& ui)
{
    if (ui.IsShow(WND_LOGIN, kChangeViewLabel)) {
        for (int control : {kChangeIdEdit, kCurrentEdit, kNewEdit}) {
            if (ui.IsFocus(WND_LOGIN, control)) {
                ui.SetFocus(WND_LOGIN, control + 1);
                return;
            }
        }
        ui.SetFocus(WND_LOGIN, kChangeIdEdit);
        return;
    }
    ui.SetFocus(WND_LOGIN, ui.IsFocus(WND_LOGIN, kIdEdit) ? kPasswordEdit : kIdEdit);
}

void PostClose()
{
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}

} // namespace

bool EqualIgnoringCaseCp949(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x != 0 && *y != 0) {
        if (IsLeadByte(*x) && x[1] != 0) {
            if (x[0] != y[0] || x[1] != y[1])
                return false;
            x += 2;
            y += 2;
            continue;
        }
        if (AsciiLower(*x) != AsciiLower(*y))
            return false;
        ++x;
        ++y;
    }
    return *x == *y;
}

void OnLoginEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    switch (value & 0xFFFF) {
    case kIdEdit: ui.SetFocus(WND_LOGIN, kPasswordEdit); break;
    case kPasswordEdit: {
        if (ui.GetData(WND_LOGIN, kLoginButton, UIGET_VALUE) == kButtonDisabled)
            break;
        char account[64] = {};
        char password[64] = {};
        ui.GetString(WND_LOGIN, kIdEdit, account, UIGET_TEXT);
        ui.GetString(WND_LOGIN, kPasswordEdit, password, UIGET_TEXT);
        if (account[0] != '\0' && password[0] != '\0' && !ui.IsNotice())
            SendLogin(ui, account);
        break;
    }
    case kLoginButton: {
        g_LocalPlayer.PlaySound(kClickSound);
        if (ui.IsNotice())
            break;
        char account[64] = {};
        char password[64] = {};
        ui.GetString(WND_LOGIN, kIdEdit, account, UIGET_TEXT);
        ui.GetString(WND_LOGIN, kPasswordEdit, password, UIGET_TEXT);
        SendLogin(ui, account);
        break;
    }
    case kExitButton:
        g_LocalPlayer.PlaySound(kClickSound);
        PostClose();
        break;
    case kToChangeButton: ShowChangeView(ui); break;
    case kChangeIdEdit:
    case kCurrentEdit:
    case kNewEdit: ui.SetFocus(WND_LOGIN, (value & 0xFFFF) + 1); break;
    case kConfirmEdit:
    case kChangeButton: ChangePassword(ui); break;
    case kBackButton: ShowLoginView(ui); break;
    case UI_EDIT_TAB: MoveFocusOnTab(ui); break;
    default: break;
    }
}

void OnServerListEvent(int value)
{
    switch (value & 0xFFFF) {
    case 12:
        g_LocalPlayer.PlaySound(kClickSound);
        PostClose();
        break;
    case 13: {
        g_LocalPlayer.PlaySound(kClickSound);
        if (g_pUIManager != nullptr && g_pUIManager->IsNotice())
            break;
        CLoginListView* scene = g_pfnFindLoginList != nullptr ? g_pfnFindLoginList() : nullptr;
        if (scene != nullptr)
            scene->ConnectChannel();
        break;
    }
    default: break;
    }
}

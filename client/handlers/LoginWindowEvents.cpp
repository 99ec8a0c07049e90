/*
 * Turns control events from the login window and the server list window into focus moves, view
 * switches, notices and requests. The login window swaps between its login view and its
 * change-password view by showing one control set and hiding the other, and tab walks focus
 * through whichever view is shown. Login and password change are blocked while a notice shows or
 * while their button holds kButtonDisabled, the state they set after sending. Exit on either
 * window posts WM_CLOSE to the main window.
 */
#include "handlers/LoginWindowEvents.h"

#include <cstring>
#include <iterator>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/LoginListView.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/LoginWindow.h"
#include "requests/Requests.h"
#include "win32/Window.h"

namespace {

using QuorGameEngine::CUIManager;
using QuorGameEngine::UI_EDIT_TAB;
using QuorGameEngine::UIGET_TEXT;
using QuorGameEngine::UIGET_VALUE;
using QuorGameEngine::UISET_STATE;

// The button state written after a send and read back as the guard against sending again.
constexpr int kButtonDisabled = 2;

// Counted in bytes by strlen: a 4-byte new password passes, a 3-byte one is refused, and a
// two-byte code page 949 character counts as 2.
constexpr std::size_t kShortestPassword = 4;

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

unsigned char AsciiLower(unsigned char c)
{
    // Only A to Z is mapped, such as 'Q' to 'q'; every other byte, the code page 949 bytes
    // included, passes unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

void ClearText(CUIManager& ui, LoginControl control)
{
    ui.SetString(WND_LOGIN, ControlId(control), "", QuorGameEngine::GetFont("Arial", 15));
}

void Refuse(CUIManager& ui, const char* text)
{
    // While this notice shows, IsNotice is true, and the login and change paths check it before
    // sending.
    ui.ShowNotice(text, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
}

// kept: the typed password is not part of the login request.
void SendLogin(CUIManager& ui, const char* account)
{
    SendLoginAccount(account);
    // Disabled until the server answers, so it cannot be pressed twice.
    ui.SetData(WND_LOGIN, ControlId(LoginControl::LoginButton), UISET_STATE, kButtonDisabled, 0, 0);
}

void ShowChangeView(CUIManager& ui)
{
    for (LoginControl control : kLoginViewControls)
        ui.Hide(WND_LOGIN, ControlId(control));
    for (LoginControl control : kChangeViewControls)
        ui.Show(WND_LOGIN, ControlId(control));
    // Gives the change button a state other than kButtonDisabled, so a state left by an earlier
    // sent change no longer stops ChangePassword.
    ui.SetData(WND_LOGIN, ControlId(LoginControl::ChangeButton), UISET_STATE, -1, 0, 0);
    // All six edits are emptied, the login ones too, so no typed text stays behind the hidden
    // view.
    for (LoginControl control : {LoginControl::IdEdit, LoginControl::PasswordEdit, LoginControl::ChangeIdEdit,
                                 LoginControl::CurrentEdit, LoginControl::NewEdit, LoginControl::ConfirmEdit})
        ClearText(ui, control);
    ui.SetFocus(WND_LOGIN, ControlId(LoginControl::ChangeIdEdit));
}

void ChangePassword(CUIManager& ui)
{
    // Returns without a notice after a change was sent or while another notice is open.
    if (ui.GetData(WND_LOGIN, ControlId(LoginControl::ChangeButton), UIGET_VALUE) == kButtonDisabled || ui.IsNotice())
        return;
    char account[64] = {};
    char current[64] = {};
    char fresh[64] = {};
    char confirm[64] = {};
    ui.GetString(WND_LOGIN, ControlId(LoginControl::ChangeIdEdit), account, UIGET_TEXT);
    ui.GetString(WND_LOGIN, ControlId(LoginControl::CurrentEdit), current, UIGET_TEXT);
    ui.GetString(WND_LOGIN, ControlId(LoginControl::NewEdit), fresh, UIGET_TEXT);
    ui.GetString(WND_LOGIN, ControlId(LoginControl::ConfirmEdit), confirm, UIGET_TEXT);
    // The checks run in this order and only the first failure is shown; current "Abcd" with new
    // "abcd" passes the length check but is refused as the same password, since ASCII case is
    // ignored.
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
    ui.SetData(WND_LOGIN, ControlId(LoginControl::ChangeButton), UISET_STATE, kButtonDisabled, 0, 0);
}

void MoveFocusOnTab(CUIManager& ui)
{
    // The change view label's visibility tells which view is shown.
    if (ui.IsShow(WND_LOGIN, ControlId(LoginControl::ChangeViewLabel))) {
        const LoginControl order[] = {LoginControl::ChangeIdEdit, LoginControl::CurrentEdit, LoginControl::NewEdit,
                                      LoginControl::ConfirmEdit};
        for (int i = 0; i + 1 < static_cast<int>(std::size(order)); ++i) {
            if (ui.IsFocus(WND_LOGIN, ControlId(order[i]))) {
                ui.SetFocus(WND_LOGIN, ControlId(order[i + 1]));
                return;
            }
        }
        // Reached from ConfirmEdit, the last in the order, or when no listed edit has focus, so
        // focus wraps to the first.
        ui.SetFocus(WND_LOGIN, ControlId(LoginControl::ChangeIdEdit));
        return;
    }
    // In the login view focus toggles between the two edits; from any other control it goes to
    // IdEdit.
    ui.SetFocus(WND_LOGIN, ControlId(ui.IsFocus(WND_LOGIN, ControlId(LoginControl::IdEdit)) ? LoginControl::PasswordEdit
                                                                                            : LoginControl::IdEdit));
}

void PostClose()
{
    // Posted rather than sent, so the close is handled by the message loop after this event
    // returns.
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}

} // namespace

void ShowLoginView(QuorGameEngine::CUIManager& ui)
{
    for (LoginControl control : kLoginViewControls)
        ui.Show(WND_LOGIN, ControlId(control));
    for (LoginControl control : kChangeViewControls)
        ui.Hide(WND_LOGIN, ControlId(control));
    for (LoginControl control : {LoginControl::ChangeIdEdit, LoginControl::CurrentEdit, LoginControl::NewEdit,
                                 LoginControl::ConfirmEdit, LoginControl::IdEdit, LoginControl::PasswordEdit})
        ClearText(ui, control);
}

bool EqualIgnoringCaseCp949(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    // Only x's byte decides whether a pair is taken; since x[1] is nonzero and must equal y[1], y
    // never steps past its terminator.
    while (*x != 0 && *y != 0) {
        // A lead byte as the last byte has no trail, so it falls through to the single-byte
        // compare.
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
    // Equal only if both texts end together: "abc" against "ab" stops with 'c' against the
    // terminator and gives false.
    return *x == *y;
}

void OnLoginEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    // UI_EDIT_TAB is checked before the cast, as it is an edit code rather than a control id.
    int const code = value & 0xFFFF;
    if (code == UI_EDIT_TAB) {
        MoveFocusOnTab(ui);
        return;
    }
    switch (static_cast<LoginControl>(code)) {
    case LoginControl::IdEdit: ui.SetFocus(WND_LOGIN, ControlId(LoginControl::PasswordEdit)); break;
    case LoginControl::PasswordEdit: {
        // An event from the password edit sends only when the login button is not disabled, both
        // edits hold text and no notice is open.
        if (ui.GetData(WND_LOGIN, ControlId(LoginControl::LoginButton), UIGET_VALUE) == kButtonDisabled)
            break;
        char account[64] = {};
        char password[64] = {};
        ui.GetString(WND_LOGIN, ControlId(LoginControl::IdEdit), account, UIGET_TEXT);
        ui.GetString(WND_LOGIN, ControlId(LoginControl::PasswordEdit), password, UIGET_TEXT);
        if (account[0] != '\0' && password[0] != '\0' && !ui.IsNotice())
            SendLogin(ui, account);
        break;
    }
    case LoginControl::LoginButton: {
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        // The click sound plays even when an open notice then stops the send.
        if (ui.IsNotice())
            break;
        char account[64] = {};
        char password[64] = {};
        ui.GetString(WND_LOGIN, ControlId(LoginControl::IdEdit), account, UIGET_TEXT);
        ui.GetString(WND_LOGIN, ControlId(LoginControl::PasswordEdit), password, UIGET_TEXT);
        SendLogin(ui, account);
        break;
    }
    case LoginControl::ExitButton:
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        PostClose();
        break;
    case LoginControl::ToChangeButton: ShowChangeView(ui); break;
    case LoginControl::ChangeIdEdit: ui.SetFocus(WND_LOGIN, ControlId(LoginControl::CurrentEdit)); break;
    case LoginControl::CurrentEdit: ui.SetFocus(WND_LOGIN, ControlId(LoginControl::NewEdit)); break;
    case LoginControl::NewEdit: ui.SetFocus(WND_LOGIN, ControlId(LoginControl::ConfirmEdit)); break;
    // An event from the confirm edit falls through and submits the change as the button does.
    case LoginControl::ConfirmEdit:
    case LoginControl::ChangeButton: ChangePassword(ui); break;
    case LoginControl::BackButton: ShowLoginView(ui); break;
    default: break;
    }
}

void OnServerListEvent(int value)
{
    switch (static_cast<ServerListControl>(value & 0xFFFF)) {
    case ServerListControl::ExitButton:
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        PostClose();
        break;
    case ServerListControl::ConnectButton: {
        g_LocalPlayer.PlaySound(kSoundButtonClick);
        if (g_pUIManager != nullptr && g_pUIManager->IsNotice())
            break;
        // The scene comes through a function pointer that may be unset; either null leaves the
        // click with only its sound.
        CLoginListView* scene = g_pfnFindLoginList != nullptr ? g_pfnFindLoginList() : nullptr;
        if (scene != nullptr)
            scene->ConnectChannel();
        break;
    }
    default: break;
    }
}

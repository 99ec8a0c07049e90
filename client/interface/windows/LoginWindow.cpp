/*
 * Configures the login window's two views and the server window. The small helpers write straight
 * to WND_LOGIN through g_pUIManager, so each Setup function checks the manager once before calling
 * them. The login view is left with its ID edit focused and every change-password control hidden.
 */
#include "interface/windows/LoginWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"

namespace {

using QuorGameEngine::UISET_MAX_LENGTH;
using QuorGameEngine::UISET_MODE;

void Caption(LoginControl control, const char* text)
{
    g_pUIManager->SetString(WND_LOGIN, ControlId(control), text, QuorGameEngine::GetFont("Arial", 15));
}

// Sets the largest number of characters the edit accepts.
void Limit(LoginControl control, int length)
{
    g_pUIManager->SetData(WND_LOGIN, ControlId(control), UISET_MAX_LENGTH, length, 0, 0);
}

// The edit shows its text masked.
void Mask(LoginControl control)
{
    g_pUIManager->SetData(WND_LOGIN, ControlId(control), UISET_MODE, 1, 0, 0);
}

} // namespace

void SetupLoginWindow()
{
    if (g_pUIManager == nullptr)
        return;
    // The ID and password take up to 17 characters here, while the three password edits of the
    // change view take 9.
    Limit(LoginControl::IdEdit, 17);
    Limit(LoginControl::PasswordEdit, 17);
    Mask(LoginControl::PasswordEdit);
    Caption(LoginControl::LoginButton, "Ok");
    Caption(LoginControl::ExitButton, "Cancel");
    Caption(LoginControl::IdLabel, "ID");
    Caption(LoginControl::PasswordLabel, "Password");
    g_pUIManager->SetFocus(WND_LOGIN, ControlId(LoginControl::IdEdit));
    Limit(LoginControl::ChangeIdEdit, 17);
    for (LoginControl control : {LoginControl::CurrentEdit, LoginControl::NewEdit, LoginControl::ConfirmEdit}) {
        Limit(control, 9);
        Mask(control);
    }
    Caption(LoginControl::ChangeButton, "Ok");
    Caption(LoginControl::BackButton, "Cancel");
    Caption(LoginControl::ToChangeButton, "Change password");
    Caption(LoginControl::ChangeIdLabel, "ID");
    Caption(LoginControl::ChangeCurrentLabel, "Password");
    Caption(LoginControl::ChangeNewLabel, "New password");
    Caption(LoginControl::ChangeConfirmLabel, "Confirm");
    // Hiding the whole change view last leaves only the login view visible; the ID edit keeps the
    // focus given above.
    for (LoginControl control : kChangeViewControls)
        g_pUIManager->Hide(WND_LOGIN, ControlId(control));
}

void SetupServerListWindow()
{
    if (g_pUIManager == nullptr)
        return;
    // One font lookup serves all five captions.
    QuorGameEngine::sFont* font = QuorGameEngine::GetFont("Arial", 15);
    g_pUIManager->SetString(WND_SERVER_LIST, ControlId(ServerListControl::ConnectButton), "Ok", font);
    g_pUIManager->SetString(WND_SERVER_LIST, ControlId(ServerListControl::ExitButton), "Cancel", font);
    g_pUIManager->SetString(WND_SERVER_LIST, ControlId(ServerListControl::WorldLabel), "World", font);
    g_pUIManager->SetString(WND_SERVER_LIST, ControlId(ServerListControl::ChannelLabel), "Channel", font);
    g_pUIManager->SetString(WND_SERVER_LIST, ControlId(ServerListControl::StatusLabel), "Status", font);
}

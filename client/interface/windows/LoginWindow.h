// The login window (login view and change-password view) and the server window. Their events
// send requests and reach the login scene, so they are handled in handlers/LoginWindowEvents.
#pragma once

#include "interface/windows/Controls.h"

// WND_LOGIN.
enum class LoginControl : int {
    // Login view.
    IdEdit = 12,
    PasswordEdit = 13,
    LoginButton = 14,
    ExitButton = 15,
    ToChangeButton = 16,
    PasswordLabel = 17,
    IdLabel = 18,
    // Change-password view.
    ChangeViewLabel = 19,
    ChangeIdLabel = 20,
    ChangeCurrentLabel = 21,
    ChangeNewLabel = 22,
    ChangeConfirmLabel = 23,
    ChangeIdEdit = 24,
    CurrentEdit = 25,
    NewEdit = 26,
    ConfirmEdit = 27,
    ChangeButton = 28,
    BackButton = 29,
};

// The controls of each view, in the order they are shown and hidden.
inline constexpr LoginControl kLoginViewControls[] = {
    LoginControl::LoginButton,  LoginControl::ExitButton, LoginControl::ToChangeButton, LoginControl::IdEdit,
    LoginControl::PasswordEdit, LoginControl::IdLabel,    LoginControl::PasswordLabel};
inline constexpr LoginControl kChangeViewControls[] = {LoginControl::ChangeViewLabel,    LoginControl::ChangeButton,
                                                       LoginControl::BackButton,         LoginControl::ChangeIdLabel,
                                                       LoginControl::ChangeCurrentLabel, LoginControl::ChangeNewLabel,
                                                       LoginControl::ChangeConfirmLabel, LoginControl::ChangeIdEdit,
                                                       LoginControl::CurrentEdit,        LoginControl::NewEdit,
                                                       LoginControl::ConfirmEdit};

// WND_SERVER_LIST (the list itself is drawn by the login scene).
enum class ServerListControl : int {
    Panel = 0,
    ExitButton = 12,
    ConnectButton = 13,
    WorldLabel = 14,
    ChannelLabel = 15,
    StatusLabel = 16,
};

// Edit limits and captions; the login view shown with the ID edit focused.
void SetupLoginWindow();
void SetupServerListWindow();

// What the connection asks of the game (the send gate and the disconnect notice) and the
// keep-alive the interface sends through the request builders.
#pragma once

// Installs the game's answers into the connection's hooks; called at start-up before the
// network starts.
void InstallNetworkHooks();
// Holds requests back while an item transaction waits for the server's answer.
int CanSendRequests();
// The notice window belongs to the interface; before it is loaded a message box says it and
// the client closes.
void ShowDisconnectNotice();

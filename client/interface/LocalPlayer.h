// The selected character's record and the game interface's state.
#pragma once

class CLocalPlayer {
public:
    // Non-zero closes the send gate while an item transaction waits for its reply.
    int bItemTransactionPending = 0;
};

extern CLocalPlayer g_LocalPlayer;

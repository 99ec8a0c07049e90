// Improving items and the NPC's games: an item put into the imbue or refine list, their results, the combining window's
// results and the chest combat's result.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

struct ChestCombatResultMessage {
    BYTE byResult = 0;
    BYTE byWins = 0;
    // Picture indexes 0 to 7.
    BYTE byLeft = 0;
    BYTE byRight = 0;
    BYTE byLeftMark = 0;
    BYTE byRightMark = 0;
};

// False when the result is missing, or when result 0's fields are cut short.
bool Read(CPacket& packet, ChestCombatResultMessage& message);

// The line of a changed stat: "Damage 5 Increased", "Moving Speed changes to 2"; empty for kind
// 255 and for a kind past the table (15 counts only where the imbue result allows it).
std::string StatLine(BYTE kind, DWORD value, bool withRepairDiscount);

int OnImbuePut(CPacket* packet);
int OnImbue(CPacket* packet);
int OnCombine(CPacket* packet);
int OnCombineKind25(CPacket* packet);
int OnCombineMode(CPacket* packet);
int OnCombineEvent(CPacket* packet);
int OnCombineKind18(CPacket* packet);
int OnCombineSpecial(CPacket* packet);
int OnCombineKind29(CPacket* packet);
int OnChestCombatResult(CPacket* packet);

// Improving items and the NPC's games: an item put into the imbue or refine list, their results, the combining window's
// results and the chest combat's result.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;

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

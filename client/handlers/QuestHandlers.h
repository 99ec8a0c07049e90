// The quest list, a quest's update, and the answers to starting, stopping and deleting a quest.
#pragma once

#include "win32/Types.h"

class CPacket;

// The window's state for a wire state code.
int QuestStateFromWire(BYTE wire);

int OnQuestUpdate(CPacket* packet);
int OnQuestList(CPacket* packet);
int OnQuestBegin(CPacket* packet);
int OnQuestEnd(CPacket* packet);
int OnQuestDelete(CPacket* packet);

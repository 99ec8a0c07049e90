// The quest list, a quest's update, and the answers to starting, stopping and deleting a quest.
#pragma once

#include <string>
#include <vector>

#include "win32/Types.h"

class CPacket;

struct QuestObjectiveLine {
    std::string strText;
    DWORD dwCurrent = 0;
    DWORD dwRequired = 0;
};

struct QuestRewardLine {
    std::string strText;
    DWORD dwAmount = 0;
};

// One quest block with its lines, as it arrives.
struct QuestBlock {
    DWORD dwId = 0;
    BYTE byWireState = 0;
    std::string strTitle;
    std::string strMessage;
    BYTE byLevel = 0;
    BYTE byScriptValue = 0;
    BYTE byObjectiveCount = 0;
    BYTE byRewardCount = 0;
    std::vector<QuestObjectiveLine> vecObjectives;
    std::vector<QuestRewardLine> vecRewards;
};

struct QuestListMessage {
    DWORD dwFame = 0;
    std::vector<QuestBlock> vecQuests;
};

struct QuestUpdateMessage {
    DWORD dwFame = 0;
    QuestBlock quest;
};

// The window's state for a wire state code.
int QuestStateFromWire(BYTE wire);

QuestListMessage ReadQuestList(CPacket& packet);
QuestUpdateMessage ReadQuestUpdate(CPacket& packet);

int OnQuestUpdate(CPacket* packet);
int OnQuestList(CPacket* packet);
int OnQuestBegin(CPacket* packet);
int OnQuestEnd(CPacket* packet);
int OnQuestDelete(CPacket* packet);

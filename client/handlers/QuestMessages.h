// The quest list and a quest's update, read into structs the handlers act on.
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

// False when the fame or the count is cut short. The counts are not trusted: a block or a line
// starts only while the body lasts, and one cut short keeps the fields that were not there empty.
bool Read(CPacket& packet, QuestListMessage& message);
// False when a field is cut short.
bool Read(CPacket& packet, QuestUpdateMessage& message);

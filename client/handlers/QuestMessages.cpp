/*
 * Reads the quest list and quest update bodies into QuestBlock structs: a header, then for each
 * block its fixed fields and its objective and reward lines. Each loop is bounded both by the
 * count the body gives and by the body that is left.
 */
#include "handlers/QuestMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

// A fresh reader over the same packet carries on from where the caller's reader stopped.
void ReadBlock(CPacket& packet, QuestBlock& quest)
{
    FieldReader read(packet);
    read(quest.dwId)(quest.byWireState)(quest.strTitle)(quest.strMessage)(quest.byLevel)(quest.byScriptValue)(
        quest.byObjectiveCount)(quest.byRewardCount);
    // The counts are not trusted: a line starts only while the body lasts.
    for (int i = 0; i < quest.byObjectiveCount && read.Whole() && BodyLeft(packet); ++i) {
        // The line is placed before its fields are read, which is why a cut-short line stays in
        // the vector.
        QuestObjectiveLine& line = quest.vecObjectives.emplace_back();
        read(line.strText)(line.dwCurrent)(line.dwRequired);
    }
    for (int i = 0; i < quest.byRewardCount && read.Whole() && BodyLeft(packet); ++i) {
        QuestRewardLine& line = quest.vecRewards.emplace_back();
        read(line.strText)(line.dwAmount);
    }
}

} // namespace

bool Read(CPacket& packet, QuestListMessage& message)
{
    BYTE count = 0;
    FieldReader read(packet);
    if (!read(message.dwFame)(count).Whole())
        return false;
    // IsShort stops a new block from starting once the previous one ran past the body.
    for (int i = 0; i < count && !packet.IsShort() && BodyLeft(packet); ++i)
        ReadBlock(packet, message.vecQuests.emplace_back());
    return true;
}

bool Read(CPacket& packet, QuestUpdateMessage& message)
{
    FieldReader read(packet);
    read(message.dwFame);
    ReadBlock(packet, message.quest);
    return read.Whole();
}

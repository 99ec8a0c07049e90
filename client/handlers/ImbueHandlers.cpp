#include "handlers/ImbueHandlers.h"

#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/ChestCombatWindow.h"
#include "net/Packet.h"

namespace {

constexpr int kPlain = 0;
constexpr int kAlert = 2;
constexpr int kPictures = 8;
constexpr int kLeftPictures[kPictures] = {1521, 1520, 1518, 1516, 1517, 1522, 1523, 1519};
constexpr int kRightPictures[kPictures] = {1517, 1516, 1522, 1520, 1521, 1518, 1519, 1523};
constexpr int kMarkOn = 1528;
constexpr int kMarkOff = 1529;
// "%d won.. well done" in code page 949.
constexpr const char* kWinsText = "%d \xC0\xCC\xB0\xE5\xB3\xDF.. \xC0\xDF \xC7\xDF\xB4\xE7 \xA4\xBB";

// An index outside the table picks no picture.
int Picture(const int (&table)[kPictures], BYTE index)
{
    return index < kPictures ? table[index] : 0;
}

} // namespace

bool Read(CPacket& packet, ChestCombatResultMessage& message)
{
    FieldReader reader(packet);
    if (!reader(message.byResult).Whole())
        return false;
    if (message.byResult != 0)
        return true;
    return reader(message.byWins)(message.byLeft)(message.byRight)(message.byLeftMark)(message.byRightMark).Whole();
}

int OnChestCombatResult(CPacket* packet)
{
    ChestCombatResultMessage message;
    if (!Read(*packet, message))
        return 1;
    if (message.byResult == 1) {
        g_LocalPlayer.AddSystemMessage("Internal error.", kAlert);
        return 1;
    }
    if (message.byResult != 0)
        return 1;
    // kept: the right mark's rule is the left one's turned round.
    ShowChestCombatPictures(Picture(kLeftPictures, message.byLeft), Picture(kRightPictures, message.byRight),
                            message.byLeftMark == 1 ? kMarkOn : kMarkOff,
                            message.byRightMark == 1 ? kMarkOff : kMarkOn);
    QuorGameEngine::sString text;
    FormatString(&text, kWinsText, message.byWins);
    g_LocalPlayer.AddSystemMessage(text.c_str(), kPlain);
    return 1;
}

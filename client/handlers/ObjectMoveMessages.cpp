/*
 * Reads the object move messages and the NPC shop goods out of a packet body with FieldReader
 * chains, keeping the fields the handlers use and skipping the rest. Each fixed-size Read resets
 * its struct first and returns Whole(), so a body cut short reports false. The shop message reads
 * a head, then items one at a time. Each item has a common head followed by a tail whose layout
 * depends on its class.
 */
#include "handlers/ObjectMoveMessages.h"

#include "handlers/HandlerSupport.h"
#include "interface/Item.h"
#include "net/Packet.h"

namespace {

constexpr BYTE kLastEquipmentClass = 9;
// Class 9 is both the last equipment class and the pet seal class, so a pet seal reads the
// equipment tail plus the four absorb values.
constexpr BYTE kPetSealClass = 9;

// Reads a word and keeps its low byte: 261 is stored as 5.
void ReadLow(FieldReader& read, BYTE& field)
{
    WORD value = 0;
    read(value);
    field = static_cast<BYTE>(value);
}

// The equipment classes' tail: every value a word, the byte fields in its low half.
void ReadShopEquipmentTail(sItem& item, FieldReader& read)
{
    // The order follows the message; swapping two reads would put each value into its neighbour's
    // field.
    read(item.wReqLevel)(item.wReqDexterity)(item.wReqStrength)(item.wReqStamina)(item.wReqEnergy);
    ReadLow(read, item.byExtraB);
    read(item.wDurability)(item.wMaxDurability)(item.wDamage)(item.wDefense)(item.wAttackRating)(item.wAttackSpeed)(
        item.wAttackRange)(item.wLife)(item.wMana)(item.wLifeRegen)(item.wManaRegen);
    ReadLow(read, item.byCritical);
    ReadLow(read, item.byGrade);
    ReadLow(read, item.byLook);
    // The shop's own value, which no window shows.
    read.Skip<WORD>();
    ReadLow(read, item.byImbueCount);
    if (item.byClass == kPetSealClass)
        read(item.wLifeAbsorb)(item.wDamageAbsorb)(item.wDefenseAbsorb)(item.wRatingAbsorb);
}

} // namespace

void ReadNpcShopItem(sItem& item, CPacket& packet)
{
    FieldReader read(packet);
    WORD count = 0;
    // The count arrives as a word and is copied to nCount only once the head is whole.
    read(item.wItemId)(item.byClass)(item.bySubClass)(item.wTypeId)(item.strName)(item.dwPrice)(item.wState)(
        item.byReqClass)(count)(item.bySlot)(item.byGrade);
    // A head cut short leaves every tail field as it was.
    if (!read.Whole())
        return;
    item.nCount = count;
    if (item.byClass >= 1 && item.byClass <= kLastEquipmentClass) {
        ReadShopEquipmentTail(item, read);
        return;
    }
    // Classes outside 1 to 9 and outside this switch, such as 10 or 19, have no tail.
    switch (item.byClass) {
    case 11:
    case 12:
    case 13:
    case 14:
    // These classes start their tail with a byte that is skipped.
    case 17: read.Skip<BYTE>()(item.wDurability)(item.wMaxDurability); break;
    case 15: read(item.byExtraB)(item.wDurability)(item.wMaxDurability); break;
    case 16:
        read(item.wExtraA);
        ReadLow(read, item.byExtraF);
        read(item.wExtraC);
        ReadLow(read, item.byWildnessDecrease);
        read(item.wLife);
        break;
    case 18: read(item.byImbueCount); break;
    case 20: read(item.byOptionKind2)(item.dwOptionValue); break;
    case 23: read(item.wLife)(item.wMana); break;
    case 27:
        read(item.byLotteryState)(item.dwLotteryDraw);
        // One byte per element of byLotteryNumbers, in array order.
        for (BYTE& number : item.byLotteryNumbers)
            read(number);
        read(item.dwLotteryPrize);
        break;
    case 32: read(item.wUseKind)(item.wDurability)(item.wMaxDurability)(item.dwOptionValue); break;
    default: break;
    }
}

bool Read(CPacket& packet, NpcShopMessage& message)
{
    FieldReader read(packet);
    // The three kept fields are read and held, and wCount gives the number of goods announced.
    read(message.byKept1)(message.dwKept2)(message.byKept3)(message.wCount);
    if (!read.Whole())
        return false;
    // mended: the goods end with the body; a count beyond it makes no zeroed items
    for (int i = 0; i < message.wCount && BodyLeft(packet); ++i) {
        // An item cut short is dropped and freed when its unique_ptr goes out of scope; the items
        // before it are kept.
        auto item = std::make_unique<sItem>();
        ReadNpcShopItem(*item, packet);
        if (packet.IsShort())
            break;
        message.items.push_back(std::move(item));
    }
    return true;
}

bool Read(CPacket& packet, ObjectMoveMessage& m)
{
    m = ObjectMoveMessage{};
    FieldReader read(packet);
    // Layout: byte, id, kind, x, z, byte, destination x and z, byte, word, move kind, speed; the
    // skipped fields are unused.
    read.Skip<BYTE>()(m.id)(m.kind)(m.x)(m.z).Skip<BYTE>()(m.destX)(m.destZ).Skip<BYTE>().Skip<WORD>()(m.moveKind)(
        m.speed);
    return read.Whole();
}

bool Read(CPacket& packet, ObjectChaseMessage& m)
{
    m = ObjectChaseMessage{};
    FieldReader read(packet);
    // The chase message carries a direction instead of a destination; the skipped fields between
    // it and the position are unused.
    read.Skip<BYTE>()(m.id)(m.kind)(m.x)(m.z)
        .Skip<BYTE>()
        .Skip<WORD>()
        .Skip<WORD>()
        .Skip<BYTE>()(m.direction)(m.moveKind)(m.speed)
        .Skip<WORD>();
    return read.Whole();
}

bool Read(CPacket& packet, ObjectStopMessage& m)
{
    m = ObjectStopMessage{};
    return FieldReader{packet}.Skip<BYTE>()(m.id)(m.kind)(m.x)(m.z).Skip<BYTE>().Skip<BYTE>().Whole();
}

bool Read(CPacket& packet, PetWarpMessage& m)
{
    m = PetWarpMessage{};
    FieldReader read(packet);
    read.Skip<BYTE>()
        .Skip<DWORD>()(m.id)(m.kind)
        .Skip<WORD>()
        .Skip<WORD>()
        .Skip<BYTE>()
        .Skip<WORD>()
        .Skip<BYTE>()
        .Skip<BYTE>();
    return read.Whole();
}

bool Read(CPacket& packet, ObjectStatusMessage& m)
{
    m = ObjectStatusMessage{};
    // Unlike the other object messages, the status message has no leading byte before the id.
    return FieldReader{packet}(m.id)(m.kind)(m.gauge)(m.gaugeMax)(m.effect).Whole();
}

bool Read(CPacket& packet, PetActionMessage& m)
{
    m = PetActionMessage{};
    // The kind comes before the id here, and a skipped word separates the action from the look
    // byte.
    return FieldReader{packet}(m.kind)(m.id)(m.action).Skip<WORD>()(m.lookByte).Whole();
}

/*
 * Reads the own character's messages with FieldReader, chaining the fields in wire order and
 * asking Whole at the end whether every one fit in the body. Every Read but the status block's
 * resets its struct first; the status block keeps whatever the caller put in.
 */
#include "handlers/StatusMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"

// No reset here: OnStatus fills m with the stored values beforehand.
bool Read(CPacket& packet, StatusMessage& m)
{
    FieldReader read(packet);
    read(m.level)(m.strength)(m.stamina)(m.dexterity)(m.energy)(m.statPoints)(m.value1);
    read(m.damageTotal)(m.defenseTotal)(m.attackRatingTotal)(m.entryState)(m.moveSpeed);
    read(m.life)(m.maxLife)(m.mana)(m.maxMana)(m.criticalHit)(m.damage)(m.defense)(m.attackRating);
    read(m.byte3)(m.attackRange)(m.moveSpeedBonus)(m.skillPoints)(m.value2)(m.fame);
    read(m.nameMark)(m.rebirthCount)(m.value4)(m.value5);
    return read.Whole();
}

bool Read(CPacket& packet, LifeManaMessage& m)
{
    m = LifeManaMessage{};
    FieldReader read(packet);
    read(m.maxLife)(m.life)(m.maxMana)(m.mana)(m.effectKind);
    return read.Whole();
}

bool Read(CPacket& packet, ExpGainMessage& m)
{
    m = ExpGainMessage{};
    FieldReader read(packet);
    // One byte between trainingUp and nextLevel is skipped.
    read(m.gained)(m.current)(m.levelUp)(m.trainingUp).Skip<BYTE>()(m.nextLevel)(m.nextTraining);
    read(m.fiveElementSkill)(m.fiveElementValue)(m.fiveElementMax)(m.fiveElementCharge)(m.bonus);
    read(m.fiveElementsGained);
    return read.Whole();
}

bool Read(CPacket& packet, MoneyMessage& m)
{
    m = MoneyMessage{};
    std::uint64_t money = 0;
    FieldReader read(packet);
    // A 64-bit amount and a trailing byte; the cast keeps the low 32 bits, so 0x100000005 becomes
    // 5.
    read(money).Skip<BYTE>();
    // kept: the amount is held in 32 bits.
    m.money = static_cast<DWORD>(money);
    return read.Whole();
}

bool Read(CPacket& packet, GainMessage& m)
{
    m = GainMessage{};
    FieldReader read(packet);
    read(m.kind);
    // The kind decides which fields follow; an unlisted kind reads nothing more and is whole when
    // the kind itself was.
    switch (m.kind) {
    case 1:
    case 3: read(m.itemName)(m.amount); break;
    case 2:
    case 4: read(m.amount); break;
    default: break;
    }
    return read.Whole();
}

bool Read(CPacket& packet, PetSpawnMessage& m)
{
    m = PetSpawnMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    // A DWORD before the count is skipped.
    read.Skip<DWORD>()(count);
    // Stops at the count or when the body runs out, whichever comes first.
    for (int i = 0; i < count && BodyLeft(packet); ++i) {
        PetRecord pet;
        ReadPetRecord(read, pet, true);
        // A record that falls short is dropped, and nothing after it is read.
        if (!read.Whole())
            break;
        m.pets.push_back(std::move(pet));
    }
    // False after a short record; true when the loop ends on the count or the body's end.
    return read.Whole();
}

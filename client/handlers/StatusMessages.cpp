#include "handlers/StatusMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"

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
    switch (m.kind) {
    case 1:
    case 3: read(m.itemName)(m.amount); break;
    case 2:
    case 4: read(m.amount); break;
    default: break;
    }
    return read.Whole();
}

namespace {

void ReadPet(FieldReader& read, OwnPetRecord& p)
{
    read(p.id)(p.ownerValue)(p.value3)(p.dataFlag)(p.name)(p.level)(p.x)(p.z);
    read(p.kept1)(p.kept2)(p.kept3)(p.kept4)(p.direction)(p.maxLife)(p.life);
    read(p.damage)(p.defense)(p.attackRating)(p.kept5)(p.speedValue);
    read(p.kept6)(p.kept7)(p.kept8)(p.kept9)(p.kept10)(p.exp)(p.expBase)(p.expNext);
    read(p.petType)(p.wildness);
    for (WORD& word : p.look)
        read(word);
}

} // namespace

bool Read(CPacket& packet, PetSpawnMessage& m)
{
    m = PetSpawnMessage{};
    FieldReader read(packet);
    BYTE count = 0;
    read.Skip<DWORD>()(count);
    for (int i = 0; i < count && BodyLeft(packet); ++i) {
        OwnPetRecord pet;
        ReadPet(read, pet);
        // A record that falls short is dropped, and nothing after it is read.
        if (!read.Whole())
            break;
        m.pets.push_back(std::move(pet));
    }
    return read.Whole();
}

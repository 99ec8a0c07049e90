/*
 * Reads one player, monster, NPC or pet entry in its message's fixed field order, discarding
 * unused fields with Skip. Each reader chains every read through one FieldReader and returns
 * Whole, which is false when any field ran past the body. withMap adds the map id, which single
 * messages carry and lists give in their header.
 */
#include "handlers/SpawnMessages.h"

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

bool ReadPlayerEntry(CPacket& packet, bool withMap, PlayerEntry& e)
{
    FieldReader read(packet);
    read(e.id);
    if (withMap)
        read(e.mapId);
    read(e.x)(e.z).Skip<BYTE>().Skip<WORD>().Skip<WORD>().Skip<BYTE>().Skip<BYTE>();
    read(e.direction)(e.posture)(e.playerClass)(e.name)(e.fame)(e.storeSign)(e.storeTitle)(e.storeText);
    read(e.nameState)(e.auraKind)(e.auraLevel);
    BYTE markCount = 0;
    read(markCount);
    // Marks beyond index 1 are read and ignored, and the loop stops once a read falls short.
    for (int n = 0; n < markCount && read.Whole(); ++n) {
        BYTE mark = 0;
        read(mark);
        if (mark < 2)
            e.marks[mark] = true;
    }
    read(e.nameMark)(e.guildId);
    // Guild fields follow only for a guild member, and war fields only for war state 1 or 2, so
    // the entry's length depends on these values.
    if (e.guildId != 0) {
        read(e.guildName)(e.guildRing)(e.guildTitle)(e.guildMarkId)(e.warState);
        if (e.warState == 1 || e.warState == 2)
            read(e.enemyGuildId)(e.warText)(e.warValue);
    }
    read(e.partyId);
    // The leader and alliance are present only within a party.
    if (e.partyId != 0)
        read(e.partyLeaderId)(e.allianceId);
    // Each look slot ends with an extra byte that is skipped.
    for (int slot = 0; slot < LOOK_SLOT_COUNT; ++slot)
        read(e.look.wEquipType[slot])(e.look.byEquipGrade[slot])(e.look.byEquipLook[slot]).Skip<BYTE>();
    read(e.rebirthCount)(e.hidden);
    return read.Whole();
}

bool ReadMonsterEntry(CPacket& packet, bool withMap, MonsterEntry& e)
{
    FieldReader read(packet);
    read(e.id)(e.type);
    if (withMap)
        read(e.mapId);
    read(e.x)(e.level)(e.z).Skip<BYTE>();
    read(e.direction)(e.name)(e.state).Skip<WORD>().Skip<WORD>().Skip<BYTE>();
    read(e.gaugeMax)(e.gauge).Skip<BYTE>();
    read(e.grade)(e.look);
    return read.Whole();
}

bool ReadNpcEntry(CPacket& packet, bool withMap, NpcEntry& e)
{
    FieldReader read(packet);
    read(e.id)(e.type)(e.flag).Skip<BYTE>();
    if (withMap)
        read(e.mapId);
    read(e.x)(e.z).Skip<BYTE>();
    read(e.direction)(e.name)(e.kept1)(e.kept2)(e.kept3)(e.kept4)(e.kept5);
    return read.Whole();
}

bool ReadPetEntry(CPacket& packet, PetEntry& e)
{
    FieldReader read(packet);
    read(e.id)(e.modelType)(e.mapId)(e.x)(e.z)(e.kept1)(e.direction)(e.name)(e.state);
    read(e.kept2)(e.kept3)(e.kept4)(e.gaugeMax)(e.gauge)(e.speed)(e.ownerId)(e.petClass);
    // Every equip word is read, and SpawnPet takes the last one as the skin.
    for (WORD& word : e.equip)
        read(word);
    return read.Whole();
}

#include "writers/SpawnEntryWriter.h"

namespace QuorTools {

namespace {

void Put(Bytes& out, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void U8(Bytes& out, std::uint32_t value)
{
    Put(out, value, 1);
}
void U16(Bytes& out, std::uint32_t value)
{
    Put(out, value, 2);
}
void U32(Bytes& out, std::uint32_t value)
{
    Put(out, value, 4);
}
void Str(Bytes& out, const std::string& text)
{
    U16(out, static_cast<std::uint32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

Bytes ListHead(std::uint32_t mapId, std::size_t entries, int count)
{
    Bytes out;
    U8(out, 0);
    U32(out, mapId);
    U16(out, count < 0 ? static_cast<std::uint32_t>(entries) : static_cast<std::uint32_t>(count));
    return out;
}

} // namespace

void AppendPlayer(Bytes& out, const WirePlayer& p, bool withMap)
{
    U32(out, p.id);
    if (withMap)
        U32(out, p.mapId);
    U16(out, p.x);
    U16(out, p.z);
    U8(out, 0);
    U16(out, 0);
    U16(out, 0);
    U8(out, 0);
    U8(out, 0);
    U16(out, p.direction);
    U8(out, p.posture);
    U8(out, p.playerClass);
    Str(out, p.name);
    U32(out, p.fame);
    U8(out, p.store);
    Str(out, p.storeTitle);
    Str(out, p.storeText);
    U8(out, p.nameState);
    U8(out, p.auraKind);
    U8(out, p.auraLevel);
    U8(out, static_cast<std::uint32_t>(p.marks.size()));
    for (std::uint8_t mark : p.marks)
        U8(out, mark);
    U8(out, p.nameMark);
    U32(out, p.guildId);
    if (p.guildId != 0) {
        Str(out, p.guildName);
        U32(out, p.guildRing);
        Str(out, p.guildTitle);
        U32(out, p.guildMarkId);
        U8(out, p.warState);
        if (p.warState == 1 || p.warState == 2) {
            U32(out, p.enemyGuildId);
            Str(out, p.warText);
            U32(out, p.warValue);
        }
    }
    U32(out, p.partyId);
    if (p.partyId != 0) {
        U32(out, p.partyLeaderId);
        U32(out, p.allianceId);
    }
    for (int slot = 0; slot < 9; ++slot) {
        U16(out, p.equipType[slot]);
        U8(out, p.equipGrade[slot]);
        U8(out, p.equipLook[slot]);
        U8(out, 0);
    }
    U8(out, p.rebirthCount);
    U8(out, p.hidden);
}

void AppendMonster(Bytes& out, const WireMonster& m, bool withMap)
{
    U32(out, m.id);
    U8(out, m.type);
    if (withMap)
        U32(out, m.mapId);
    U16(out, m.x);
    U16(out, m.level);
    U16(out, m.z);
    U8(out, 0);
    U16(out, m.direction);
    Str(out, m.name);
    U8(out, m.state);
    U16(out, 0);
    U16(out, 0);
    U8(out, 0);
    U16(out, m.gaugeMax);
    U16(out, m.gauge);
    U8(out, 0);
    U8(out, m.grade);
    U8(out, m.look);
}

void AppendNpc(Bytes& out, const WireNpc& n, bool withMap)
{
    U32(out, n.id);
    U8(out, n.type);
    U8(out, n.flag);
    U8(out, 0);
    if (withMap)
        U32(out, n.mapId);
    U16(out, n.x);
    U16(out, n.z);
    U8(out, 0);
    U16(out, n.direction);
    Str(out, n.name);
    U8(out, n.kept1);
    U32(out, n.kept2);
    U8(out, n.kept3);
    U8(out, n.kept4);
    U16(out, n.kept5);
}

void AppendPet(Bytes& out, const WirePet& p)
{
    U32(out, p.id);
    U8(out, p.modelType);
    U32(out, p.mapId);
    U16(out, p.x);
    U16(out, p.z);
    U8(out, p.kept1);
    U16(out, p.direction);
    Str(out, p.name);
    U8(out, p.state);
    U16(out, p.kept2);
    U16(out, p.kept3);
    U8(out, p.kept4);
    U16(out, p.gaugeMax);
    U16(out, p.gauge);
    U8(out, p.speed);
    U32(out, p.ownerId);
    U8(out, p.petClass);
    for (std::uint16_t word : p.equip)
        U16(out, word);
}

Bytes PlayerInfoBody(const WirePlayer& player)
{
    Bytes out{0};
    AppendPlayer(out, player, true);
    return out;
}

Bytes PlayerListBody(const std::vector<WirePlayer>& players, std::uint32_t mapId, int count)
{
    Bytes out = ListHead(mapId, players.size(), count);
    for (const WirePlayer& player : players)
        AppendPlayer(out, player, false);
    return out;
}

Bytes MonsterInfoBody(const WireMonster& monster)
{
    Bytes out{0};
    AppendMonster(out, monster, true);
    return out;
}

Bytes MonsterListBody(const std::vector<WireMonster>& monsters, std::uint32_t mapId, int count)
{
    Bytes out = ListHead(mapId, monsters.size(), count);
    for (const WireMonster& monster : monsters)
        AppendMonster(out, monster, false);
    return out;
}

Bytes NpcInfoBody(const WireNpc& npc)
{
    Bytes out{0};
    AppendNpc(out, npc, true);
    return out;
}

Bytes NpcListBody(const std::vector<WireNpc>& npcs, std::uint32_t mapId)
{
    Bytes out = ListHead(mapId, npcs.size(), -1);
    for (const WireNpc& npc : npcs)
        AppendNpc(out, npc, false);
    return out;
}

Bytes PetInfoBody(const WirePet& pet)
{
    Bytes out{0};
    AppendPet(out, pet);
    return out;
}

Bytes PetListBody(const std::vector<WirePet>& pets, std::uint32_t mapId)
{
    Bytes out = ListHead(mapId, pets.size(), -1);
    for (const WirePet& pet : pets)
        AppendPet(out, pet);
    return out;
}

} // namespace QuorTools

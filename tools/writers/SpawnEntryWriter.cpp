/*
 * Serialises spawn entries field by field into little-endian bytes. The Append functions write one
 * entry; the Info bodies put a zero result byte before a single entry, the List bodies a zero
 * byte, map id and u16 count before many. Because a list head carries the map id, list entries are
 * written without it, which is what withMap selects; literal zeros fill positions the structs have
 * no field for.
 */
#include "writers/SpawnEntryWriter.h"

namespace QuorTools {

namespace {

// Writes the width lowest bytes, lowest first; higher bits are dropped, so U8 of 0x1234 writes
// only 0x34.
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
    // The length counts the terminating zero: "other" becomes 06 00, the five letters and 00, and
    // an empty string becomes 01 00 00.
    U16(out, static_cast<std::uint32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

Bytes ListHead(std::uint32_t mapId, std::size_t entries, int count)
{
    Bytes out;
    U8(out, 0);
    U32(out, mapId);
    // A negative count means the entries' own number; any other value is written as given, letting
    // a test claim a count that differs from the entries that follow.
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
    // Mark count as one byte, then that many one-byte marks.
    U8(out, static_cast<std::uint32_t>(p.marks.size()));
    for (std::uint8_t mark : p.marks)
        U8(out, mark);
    U8(out, p.nameMark);
    U32(out, p.guildId);
    // Guild block only for a nonzero guild id, and the war fields inside it only for war states 1
    // and 2; otherwise the next field follows directly.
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
    // Leader and alliance ids appear only when the party id is nonzero.
    if (p.partyId != 0) {
        U32(out, p.partyLeaderId);
        U32(out, p.allianceId);
    }
    // Nine slots of five bytes each: u16 type, grade, look and a zero byte.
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
    // Here the map id follows the type byte, not the id as in a player entry.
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
    // Pets always carry their map id, in list entries as well, since this function has no withMap
    // choice.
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

namespace {

// Result 0 and one entry.
template<typename Entry, typename Append> Bytes SingleBody(const Entry& entry, Append append)
{
    // Braces make a one-byte vector holding the zero result, not an empty one.
    Bytes out{0};
    append(out, entry);
    return out;
}

template<typename Entry, typename Append>
Bytes ListBody(const std::vector<Entry>& entries, std::uint32_t mapId, int count, Append append)
{
    Bytes out = ListHead(mapId, entries.size(), count);
    for (const Entry& entry : entries)
        append(out, entry);
    return out;
}

} // namespace

Bytes PlayerInfoBody(const WirePlayer& player)
{
    return SingleBody(player, [](Bytes& out, const WirePlayer& p) { AppendPlayer(out, p, true); });
}

Bytes PlayerListBody(const std::vector<WirePlayer>& players, std::uint32_t mapId, int count)
{
    return ListBody(players, mapId, count, [](Bytes& out, const WirePlayer& p) { AppendPlayer(out, p, false); });
}

Bytes MonsterInfoBody(const WireMonster& monster)
{
    return SingleBody(monster, [](Bytes& out, const WireMonster& m) { AppendMonster(out, m, true); });
}

Bytes MonsterListBody(const std::vector<WireMonster>& monsters, std::uint32_t mapId, int count)
{
    return ListBody(monsters, mapId, count, [](Bytes& out, const WireMonster& m) { AppendMonster(out, m, false); });
}

Bytes NpcInfoBody(const WireNpc& npc)
{
    return SingleBody(npc, [](Bytes& out, const WireNpc& n) { AppendNpc(out, n, true); });
}

Bytes NpcListBody(const std::vector<WireNpc>& npcs, std::uint32_t mapId)
{
    // NPC and pet lists always count their own entries.
    return ListBody(npcs, mapId, -1, [](Bytes& out, const WireNpc& n) { AppendNpc(out, n, false); });
}

Bytes PetInfoBody(const WirePet& pet)
{
    return SingleBody(pet, AppendPet);
}

Bytes PetListBody(const std::vector<WirePet>& pets, std::uint32_t mapId)
{
    return ListBody(pets, mapId, -1, AppendPet);
}

} // namespace QuorTools

// Writes the entries of the messages that bring objects into view (players, monsters, NPCs,
// pets) with their optional blocks, so tests, fuzz seeds and scenarios carry them without
// hand-counted bytes. Numbers little-endian, strings with a u16 length counting their zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorTools {

using Bytes = std::vector<std::uint8_t>;

struct WirePlayer {
    std::uint32_t id = 0;
    std::uint32_t mapId = 1; // written by the single message only
    std::uint16_t x = 100;
    std::uint16_t z = 100;
    std::uint16_t direction = 90;
    std::uint8_t posture = 0; // 7 sitting
    std::uint8_t playerClass = 1;
    std::string name = "other";
    std::uint32_t fame = 200;
    std::uint8_t store = 0;
    std::string storeTitle = "title";
    std::string storeText = "text";
    std::uint8_t nameState = 3;
    std::uint8_t auraKind = 0;
    std::uint8_t auraLevel = 0;
    std::vector<std::uint8_t> marks;
    std::uint8_t nameMark = 4;
    std::uint32_t guildId = 0;
    std::string guildName = "guild";
    std::uint32_t guildRing = 1;
    std::string guildTitle = "gtitle";
    std::uint32_t guildMarkId = 77;
    std::uint8_t warState = 0;
    std::uint32_t enemyGuildId = 555;
    std::string warText = "war";
    std::uint32_t warValue = 9;
    std::uint32_t partyId = 0;
    std::uint32_t partyLeaderId = 0;
    std::uint32_t allianceId = 8;
    // Per equipment slot: item type, grade, look.
    std::uint16_t equipType[9] = {};
    std::uint8_t equipGrade[9] = {};
    std::uint8_t equipLook[9] = {};
    std::uint8_t rebirthCount = 2;
    std::uint8_t hidden = 0;
};

struct WireMonster {
    std::uint32_t id = 1;
    std::uint8_t type = 10;
    std::uint32_t mapId = 1; // single message only
    std::uint16_t x = 100;
    std::uint16_t level = 12;
    std::uint16_t z = 100;
    std::uint16_t direction = 0;
    std::string name = "beast";
    std::uint8_t state = 0;
    std::uint16_t gaugeMax = 300;
    std::uint16_t gauge = 250;
    std::uint8_t grade = 0;
    std::uint8_t look = 255;
};

struct WireNpc {
    std::uint32_t id = 900;
    std::uint8_t type = 30;
    std::uint8_t flag = 100;
    std::uint32_t mapId = 1; // single message only
    std::uint16_t x = 100;
    std::uint16_t z = 100;
    std::uint16_t direction = 45;
    std::string name = "keeper";
    std::uint8_t kept1 = 11;
    std::uint32_t kept2 = 12;
    std::uint8_t kept3 = 13;
    std::uint8_t kept4 = 14;
    std::uint16_t kept5 = 15;
};

struct WirePet {
    std::uint32_t id = 700;
    std::uint8_t modelType = 20;
    std::uint32_t mapId = 1;
    std::uint16_t x = 101;
    std::uint16_t z = 102;
    std::uint8_t kept1 = 5;
    std::uint16_t direction = 30;
    std::string name = "pet";
    std::uint8_t state = 2;
    std::uint16_t kept2 = 6;
    std::uint16_t kept3 = 7;
    std::uint8_t kept4 = 8;
    std::uint16_t gaugeMax = 90;
    std::uint16_t gauge = 80;
    std::uint8_t speed = 9;
    std::uint32_t ownerId = 0;
    std::uint8_t petClass = 1;
    std::uint16_t equip[6] = {};
};

// One entry; withMap for the single messages' layout.
void AppendPlayer(Bytes& out, const WirePlayer& player, bool withMap);
void AppendMonster(Bytes& out, const WireMonster& monster, bool withMap);
void AppendNpc(Bytes& out, const WireNpc& npc, bool withMap);
void AppendPet(Bytes& out, const WirePet& pet);

// Whole bodies: result 0, then the entry, or map id, count (the entries' number unless given)
// and the entries.
Bytes PlayerInfoBody(const WirePlayer& player);
Bytes PlayerListBody(const std::vector<WirePlayer>& players, std::uint32_t mapId = 1, int count = -1);
Bytes MonsterInfoBody(const WireMonster& monster);
Bytes MonsterListBody(const std::vector<WireMonster>& monsters, std::uint32_t mapId = 1, int count = -1);
Bytes NpcInfoBody(const WireNpc& npc);
Bytes NpcListBody(const std::vector<WireNpc>& npcs, std::uint32_t mapId = 1);
Bytes PetInfoBody(const WirePet& pet);
Bytes PetListBody(const std::vector<WirePet>& pets, std::uint32_t mapId = 1);

} // namespace QuorTools

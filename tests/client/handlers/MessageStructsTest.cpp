// The message readers of the world entry, fight, object move, pet, item, imbue, store, trade,
// lucky tag and account messages, without windows or world: each reads a whole body into the right fields
// (every field a value of its own, so a swapped or narrowed field shows), refuses every cut
// short of what it needs, and the lists keep what their bodies hold.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "MessageBuilder.h"
#include "handlers/AccountMessages.h"
#include "handlers/CombatMessages.h"
#include "handlers/ImbueMessages.h"
#include "handlers/ItemMessages.h"
#include "handlers/LuckyTagMessages.h"
#include "handlers/ObjectMoveMessages.h"
#include "handlers/PetMessages.h"
#include "handlers/StoreMessages.h"
#include "handlers/TradeMessages.h"
#include "handlers/WorldEntryMessages.h"
#include "net/Packet.h"

namespace {

using quortest::MessageBuilder;

// Frames the built body into a packet, with 0 as Frame's second argument, and reads it through the
// Read overload for the message's type; the returned flag is whether the reader accepted the body.
template<typename Message> bool ReadBody(const MessageBuilder& body, Message& message)
{
    CPacket packet;
    body.Frame(packet, 0);
    return Read(packet, message);
}

// Reads a body; with check, expects the fields of the case's whole body.
using CaseReader = std::function<bool(const MessageBuilder&, bool check)>;

// Hides each case's message type behind one function type so cases of different messages share a
// vector. The expectations run only when asked and the read succeeded, so cut bodies are checked
// for refusal alone.
template<typename Message> CaseReader Reads(std::function<void(const Message&)> expect)
{
    // The expectation is captured by value, so the returned reader stays usable after Cases
    // returns.
    return [expect](const MessageBuilder& body, bool check) {
        // A fresh message for each call keeps fields of an earlier read out of the next one.
        Message m;
        const bool whole = ReadBody(body, m);
        if (check && whole)
            expect(m);
        return whole;
    };
}

// One message under test: a label for the trace, a complete body, how many leading bytes it must
// have, and the reader that checks it.
struct ReadCase {
    const char* name;
    MessageBuilder body;
    // The bytes a body needs; every shorter cut is refused. Zero: the whole body.
    std::size_t needed;
    CaseReader read;
};

// In these bodies, 0xEE bytes fill the fields a reader passes over; no expectation looks at them,
// but a case with needed 0 still requires them to be present.
std::vector<ReadCase> Cases()
{
    std::vector<ReadCase> cases;
    // A zero portal count ends the body, and the count byte itself is required.
    cases.push_back({"map info", MessageBuilder().u8(0).u32(0x01020304).str("Town").u16(0x0506).u16(0x0708).u8(9).u8(0),
                     0, Reads<MapInfoMessage>([](const MapInfoMessage& m) {
                         EXPECT_EQ(m.mapId, 0x01020304u);
                         EXPECT_EQ(m.mapName, "Town");
                         EXPECT_EQ(m.mapWidth, 0x0506);
                         EXPECT_EQ(m.mapHeight, 0x0708);
                         EXPECT_EQ(m.mapByte, 9);
                         EXPECT_TRUE(m.portals.empty());
                     })});
    // The 0xEE byte between the character id and x is skipped; the expectations show that x
    // follows it.
    cases.push_back({"map enter",
                     MessageBuilder()
                         .u8(0)
                         .u32(0x11121314)
                         .u32(0x21222324)
                         .u8(0xEE)
                         .u16(0x0304)
                         .u16(0x0506)
                         .u8(7)
                         .u16(0x0809)
                         .u8(10),
                     0, Reads<MapEnterMessage>([](const MapEnterMessage& m) {
                         EXPECT_EQ(m.mapId, 0x11121314u);
                         EXPECT_EQ(m.charId, 0x21222324u);
                         EXPECT_EQ(m.x, 0x0304);
                         EXPECT_EQ(m.z, 0x0506);
                         EXPECT_EQ(m.dir, 7);
                         EXPECT_EQ(m.value, 0x0809);
                         EXPECT_EQ(m.state, 10);
                     })});
    // The 16-bit 0xEEEE between the state and x is skipped.
    cases.push_back({"player death", MessageBuilder().u32(0x01020304).u8(5).u16(0xEEEE).u16(0x0607).u16(0x0809), 0,
                     Reads<PlayerDeathMessage>([](const PlayerDeathMessage& m) {
                         EXPECT_EQ(m.playerId, 0x01020304u);
                         EXPECT_EQ(m.state, 5);
                         EXPECT_EQ(m.x, 0x0607);
                         EXPECT_EQ(m.z, 0x0809);
                     })});
    // A player's attack with its speed; the speed byte itself is optional (its own test).
    cases.push_back(
        {"attack begin",
         MessageBuilder().u8(1).u32(0x02030405).u16(0x0607).u16(0x0809).u8(10).u8(2).u32(0x0B0C0D0E).u8(15).u8(16), 16,
         Reads<AttackBeginMessage>([](const AttackBeginMessage& m) {
             EXPECT_EQ(m.attack.byAttackerKind, 1);
             EXPECT_EQ(m.attack.dwAttackerId, 0x02030405u);
             EXPECT_EQ(m.attack.wX, 0x0607);
             EXPECT_EQ(m.attack.wZ, 0x0809);
             EXPECT_EQ(m.attack.byHeight, 10);
             EXPECT_EQ(m.attack.byTargetKind, 2);
             EXPECT_EQ(m.attack.dwTargetId, 0x0B0C0D0Eu);
             EXPECT_EQ(m.attack.byAttack, 15);
             EXPECT_EQ(m.speed.value_or(0), 16);
         })});
    // Two single bytes are skipped: one after the start point and one before the target id.
    cases.push_back({"attack approach",
                     MessageBuilder()
                         .u8(1)
                         .u32(0x02030405)
                         .u16(0x0607)
                         .u16(0x0809)
                         .u8(0xEE)
                         .u16(0x0A0B)
                         .u16(0x0C0D)
                         .u8(14)
                         .u16(0x0F10)
                         .u8(0xEE)
                         .u32(0x11121314)
                         .u8(21),
                     0, Reads<AttackApproachMessage>([](const AttackApproachMessage& m) {
                         EXPECT_EQ(m.attackerKind, 1);
                         EXPECT_EQ(m.attackerId, 0x02030405u);
                         EXPECT_EQ(m.x, 0x0607);
                         EXPECT_EQ(m.z, 0x0809);
                         EXPECT_EQ(m.destX, 0x0A0B);
                         EXPECT_EQ(m.destZ, 0x0C0D);
                         EXPECT_EQ(m.missileValue, 14);
                         EXPECT_EQ(m.missileTime, 0x0F10);
                         EXPECT_EQ(m.targetId, 0x11121314u);
                         EXPECT_EQ(m.targetKind, 21);
                     })});
    cases.push_back({"skill learn", MessageBuilder().u8(3).u32(0x04050607).u8(8).u16(0xEEEE).u16(0x090A), 0,
                     Reads<SkillLearnMessage>([](const SkillLearnMessage& m) {
                         EXPECT_EQ(m.result, 3);
                         EXPECT_EQ(m.artId, 0x04050607u);
                         EXPECT_EQ(m.level, 8);
                         EXPECT_EQ(m.skillPoints, 0x090A);
                     })});
    // The fields shared by all three hit messages: position, a skipped byte, the target, gauge
    // maximum, gauge, damage, and a trailing skipped 32-bit value.
    const auto hitTail = [](MessageBuilder& b) {
        b.u16(0x0607).u16(0x0809).u8(0xEE).u8(3).u32(0x0A0B0C0D).u16(0x0E0F).u16(0x1011).u16(0x1213).u32(0xEEEEEEEE);
    };
    // Checks the shared tail fields, so the three hit cases differ only in their heads and their
    // critical byte.
    const auto expectHitTail = [](const HitMessage& m) {
        EXPECT_EQ(m.x, 0x0607);
        EXPECT_EQ(m.z, 0x0809);
        EXPECT_EQ(m.targetKind, 3);
        EXPECT_EQ(m.targetId, 0x0A0B0C0Du);
        EXPECT_EQ(m.gaugeMax, 0x0E0F);
        EXPECT_EQ(m.gauge, 0x1011);
        EXPECT_EQ(m.damage, 0x1213);
    };
    // An attack hit has a hit kind and no art id, so the art id is expected to stay 0; the
    // critical byte follows a skipped byte after the tail.
    MessageBuilder attackHit;
    attackHit.u8(1).u8(2).u32(0x02030405);
    hitTail(attackHit);
    attackHit.u8(0xEE).u8(20);
    // Captures the tail checker by copy, because it is a local of Cases and the reader runs after
    // Cases returns.
    cases.push_back({"attack hit", attackHit, 0, Reads<AttackHitMessage>([=](const AttackHitMessage& m) {
                         EXPECT_EQ(m.hitKind, 1);
                         EXPECT_EQ(m.artId, 0u);
                         EXPECT_EQ(m.attackerKind, 2);
                         EXPECT_EQ(m.attackerId, 0x02030405u);
                         expectHitTail(m);
                         EXPECT_EQ(m.critical, 20);
                     })});
    // No hit kind byte starts this body, and the trailing 0xEE byte is passed over, so the
    // critical byte is expected to stay 0.
    MessageBuilder plainHit;
    plainHit.u8(2).u32(0x02030405);
    hitTail(plainHit);
    plainHit.u8(0xEE);
    cases.push_back({"hit", plainHit, 0, Reads<PlainHitMessage>([=](const PlainHitMessage& m) {
                         // Without a hit kind it is a damage hit.
                         EXPECT_EQ(m.hitKind, 2);
                         EXPECT_EQ(m.attackerKind, 2);
                         EXPECT_EQ(m.attackerId, 0x02030405u);
                         expectHitTail(m);
                         EXPECT_EQ(m.critical, 0);
                     })});
    // A skill hit carries the art id, with a skipped byte before the attacker, and its critical
    // byte comes straight after the tail with no skipped byte.
    MessageBuilder skillHit;
    skillHit.u8(4).u32(0x31323334).u8(0xEE).u8(2).u32(0x02030405);
    hitTail(skillHit);
    skillHit.u8(21);
    cases.push_back({"skill hit", skillHit, 0, Reads<SkillHitMessage>([=](const SkillHitMessage& m) {
                         EXPECT_EQ(m.hitKind, 4);
                         EXPECT_EQ(m.artId, 0x31323334u);
                         EXPECT_EQ(m.attackerKind, 2);
                         EXPECT_EQ(m.attackerId, 0x02030405u);
                         expectHitTail(m);
                         EXPECT_EQ(m.critical, 21);
                     })});
    // The trailing 16-bit and 8-bit 0xEE fields are unchecked but must be present, since needed is
    // 0.
    cases.push_back({"skill begin",
                     MessageBuilder()
                         .u8(2)
                         .u32(0x03040506)
                         .u8(0xEE)
                         .u8(1)
                         .u32(0x07080910)
                         .u16(0x1112)
                         .u16(0x1314)
                         .u8(15)
                         .u8(3)
                         .u32(0x16171819)
                         .u16(0x2021)
                         .u16(0x2223)
                         .u8(24)
                         .u16(0xEEEE)
                         .u8(0xEE),
                     0, Reads<SkillBeginMessage>([](const SkillBeginMessage& m) {
                         EXPECT_EQ(m.result, 2);
                         EXPECT_EQ(m.skill.dwArtId, 0x03040506u);
                         EXPECT_EQ(m.skill.byCasterKind, 1);
                         EXPECT_EQ(m.skill.dwCasterId, 0x07080910u);
                         EXPECT_EQ(m.skill.wX, 0x1112);
                         EXPECT_EQ(m.skill.wZ, 0x1314);
                         EXPECT_EQ(m.skill.byHeight, 15);
                         EXPECT_EQ(m.skill.byTargetKind, 3);
                         EXPECT_EQ(m.skill.dwTargetId, 0x16171819u);
                         EXPECT_EQ(m.skill.wTargetX, 0x2021);
                         EXPECT_EQ(m.skill.wTargetZ, 0x2223);
                         EXPECT_EQ(m.skill.byTargetHeight, 24);
                     })});
    cases.push_back({"buff", MessageBuilder().u8(0xEE).u32(0x01020304).u8(5).u32(0x06070809).u8(10), 0,
                     Reads<BuffMessage>([](const BuffMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                         EXPECT_EQ(m.effectId, 0x06070809u);
                         EXPECT_EQ(m.level, 10);
                     })});
    // 7 bytes cover the skipped byte, id, kind and effect count; cuts inside the effects are
    // accepted (see ListsKeepTheEntriesBeforeACut).
    cases.push_back(
        {"buff list",
         MessageBuilder().u8(0xEE).u32(0x01020304).u8(5).u8(2).u32(0x06070809).u8(10).u32(0x0B0C0D0E).u8(15), 7,
         Reads<BuffListMessage>([](const BuffListMessage& m) {
             EXPECT_EQ(m.id, 0x01020304u);
             EXPECT_EQ(m.kind, 5);
             ASSERT_EQ(m.effects.size(), 2u);
             EXPECT_EQ(m.effects[1].effectId, 0x0B0C0D0Eu);
             EXPECT_EQ(m.effects[1].level, 15);
         })});
    // Only the skipped byte and the object count are needed; the second object's zero effect count
    // gives it an empty effect list.
    cases.push_back(
        {"buff list multi",
         MessageBuilder().u8(0xEE).u8(2).u32(0x01020304).u8(5).u8(1).u32(0x06070809).u8(10).u32(0x11121314).u8(3).u8(0),
         2, Reads<BuffListMultiMessage>([](const BuffListMultiMessage& m) {
             ASSERT_EQ(m.objects.size(), 2u);
             EXPECT_EQ(m.objects[0].id, 0x01020304u);
             EXPECT_EQ(m.objects[0].kind, 5);
             ASSERT_EQ(m.objects[0].effects.size(), 1u);
             EXPECT_EQ(m.objects[0].effects[0].effectId, 0x06070809u);
             EXPECT_EQ(m.objects[0].effects[0].level, 10);
             EXPECT_EQ(m.objects[1].id, 0x11121314u);
             EXPECT_EQ(m.objects[1].kind, 3);
             EXPECT_TRUE(m.objects[1].effects.empty());
         })});
    // Slot 8 is accepted here, and slot 9 is refused in ALookSlotPastTheRecordIsRefused.
    cases.push_back({"look", MessageBuilder().u32(0x01020304).u32(0xEEEEEEEE).u8(8).u16(0x0506).u8(7).u8(9), 0,
                     Reads<LookMessage>([](const LookMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.slot, 8);
                         EXPECT_EQ(m.itemType, 0x0506);
                         EXPECT_EQ(m.grade, 7);
                         EXPECT_EQ(m.look, 9);
                     })});
    cases.push_back({"alignment",
                     MessageBuilder()
                         .u8(2)
                         .u32(0x01020304)
                         .u32(0x05060708)
                         .u32(0x090A0B0C)
                         .u32(0x0D0E0F10)
                         .str("title")
                         .str("text")
                         .str("third"),
                     0, Reads<AlignmentMessage>([](const AlignmentMessage& m) {
                         EXPECT_EQ(m.kind, 2);
                         EXPECT_EQ(m.playerId, 0x01020304u);
                         EXPECT_EQ(m.a, 0x05060708u);
                         EXPECT_EQ(m.b, 0x090A0B0Cu);
                         EXPECT_EQ(m.c, 0x0D0E0F10u);
                         EXPECT_EQ(m.s1, "title");
                         EXPECT_EQ(m.s2, "text");
                         EXPECT_EQ(m.s3, "third");
                     })});
    // Three skipped fields sit among the positions, and the move kind and speed are the last two
    // bytes.
    cases.push_back({"object move",
                     MessageBuilder()
                         .u8(0xEE)
                         .u32(0x01020304)
                         .u8(5)
                         .u16(0x0607)
                         .u16(0x0809)
                         .u8(0xEE)
                         .u16(0x0A0B)
                         .u16(0x0C0D)
                         .u8(0xEE)
                         .u16(0xEEEE)
                         .u8(14)
                         .u8(15),
                     0, Reads<ObjectMoveMessage>([](const ObjectMoveMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                         EXPECT_EQ(m.x, 0x0607);
                         EXPECT_EQ(m.z, 0x0809);
                         EXPECT_EQ(m.destX, 0x0A0B);
                         EXPECT_EQ(m.destZ, 0x0C0D);
                         EXPECT_EQ(m.moveKind, 14);
                         EXPECT_EQ(m.speed, 15);
                     })});
    // The direction follows two skipped coordinates and a skipped byte; a trailing 16-bit value is
    // skipped but required.
    cases.push_back({"object chase",
                     MessageBuilder()
                         .u8(0xEE)
                         .u32(0x01020304)
                         .u8(5)
                         .u16(0x0607)
                         .u16(0x0809)
                         .u8(0xEE)
                         .u16(0xEEEE)
                         .u16(0xEEEE)
                         .u8(0xEE)
                         .u16(0x0A0B)
                         .u8(12)
                         .u8(13)
                         .u16(0xEEEE),
                     0, Reads<ObjectChaseMessage>([](const ObjectChaseMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                         EXPECT_EQ(m.x, 0x0607);
                         EXPECT_EQ(m.z, 0x0809);
                         EXPECT_EQ(m.direction, 0x0A0B);
                         EXPECT_EQ(m.moveKind, 12);
                         EXPECT_EQ(m.speed, 13);
                     })});
    cases.push_back({"object stop",
                     MessageBuilder().u8(0xEE).u32(0x01020304).u8(5).u16(0x0607).u16(0x0809).u8(0xEE).u8(0xEE), 0,
                     Reads<ObjectStopMessage>([](const ObjectStopMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                         EXPECT_EQ(m.x, 0x0607);
                         EXPECT_EQ(m.z, 0x0809);
                     })});
    // Only the id and kind are checked; every other field is filler, yet the whole body is still
    // required.
    cases.push_back({"pet warp",
                     MessageBuilder()
                         .u8(0xEE)
                         .u32(0xEEEEEEEE)
                         .u32(0x01020304)
                         .u8(5)
                         .u16(0xEEEE)
                         .u16(0xEEEE)
                         .u8(0xEE)
                         .u16(0xEEEE)
                         .u8(0xEE)
                         .u8(0xEE),
                     0, Reads<PetWarpMessage>([](const PetWarpMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                     })});
    cases.push_back({"object status", MessageBuilder().u32(0x01020304).u8(5).u16(0x0607).u16(0x0809).u8(10), 0,
                     Reads<ObjectStatusMessage>([](const ObjectStatusMessage& m) {
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.kind, 5);
                         EXPECT_EQ(m.gauge, 0x0607);
                         EXPECT_EQ(m.gaugeMax, 0x0809);
                         EXPECT_EQ(m.effect, 10);
                     })});
    cases.push_back({"pet action", MessageBuilder().u8(3).u32(0x01020304).u8(5).u16(0xEEEE).u8(6), 0,
                     Reads<PetActionMessage>([](const PetActionMessage& m) {
                         EXPECT_EQ(m.kind, 3);
                         EXPECT_EQ(m.id, 0x01020304u);
                         EXPECT_EQ(m.action, 5);
                         EXPECT_EQ(m.lookByte, 6);
                     })});
    // The trailing string is never checked but must be present for the read to succeed.
    cases.push_back(
        {"pet update",
         MessageBuilder().u32(0x01020304).u8(2).u32(0xEEEEEEEE).u32(0x05060708).u8(3).u32(0x090A0B0C).str("unused"), 0,
         Reads<PetUpdateMessage>([](const PetUpdateMessage& m) {
             EXPECT_EQ(m.oldId, 0x01020304u);
             EXPECT_EQ(m.oldKind, 2);
             EXPECT_EQ(m.newId, 0x05060708u);
             EXPECT_EQ(m.newKind, 3);
             EXPECT_EQ(m.ownerId, 0x090A0B0Cu);
         })});
    // Each 64-bit experience value has distinct bytes in all eight places, so a read of fewer than
    // 64 bits, or a mixed-up order, fails.
    cases.push_back({"pet level up",
                     MessageBuilder()
                         .u32(0xEEEEEEEE)
                         .u32(0x01020304)
                         .u8(5)
                         .u16(0x0607)
                         .u16(0x0809)
                         .u16(0x0A0B)
                         .u16(0x0C0D)
                         .u16(0x0E0F)
                         .u16(0x1011)
                         .u64(0x1213141516171819ull)
                         .u64(0x2021222324252627ull)
                         .u64(0x3031323334353637ull),
                     0, Reads<PetLevelUpMessage>([](const PetLevelUpMessage& m) {
                         EXPECT_EQ(m.petId, 0x01020304u);
                         EXPECT_EQ(m.level, 5);
                         EXPECT_EQ(m.damage, 0x0607);
                         EXPECT_EQ(m.defense, 0x0809);
                         EXPECT_EQ(m.rating, 0x0A0B);
                         EXPECT_EQ(m.kept, 0x0C0D);
                         EXPECT_EQ(m.life, 0x0E0F);
                         EXPECT_EQ(m.maxLife, 0x1011);
                         EXPECT_EQ(m.exp, 0x1213141516171819ull);
                         EXPECT_EQ(m.expBase, 0x2021222324252627ull);
                         EXPECT_EQ(m.expNext, 0x3031323334353637ull);
                     })});
    cases.push_back({"pet evolve", MessageBuilder().u32(0x01020304).u32(0x05060708).u8(9).u8(10).u8(11), 0,
                     Reads<PetEvolveMessage>([](const PetEvolveMessage& m) {
                         EXPECT_EQ(m.ownerId, 0x01020304u);
                         EXPECT_EQ(m.petId, 0x05060708u);
                         EXPECT_EQ(m.modelType, 9);
                         EXPECT_EQ(m.petClass, 10);
                         EXPECT_EQ(m.transformed, 11);
                     })});
    cases.push_back({"item move", MessageBuilder().u8(1).u8(2).u8(3).u8(4).u8(5), 0,
                     Reads<ItemMoveMessage>([](const ItemMoveMessage& m) {
                         EXPECT_EQ(m.result, 1);
                         EXPECT_EQ(m.source, 2);
                         EXPECT_EQ(m.sourceSlot, 3);
                         EXPECT_EQ(m.target, 4);
                         EXPECT_EQ(m.targetSlot, 5);
                     })});
    // The map id sits between the object id and x in the body, while the expectations find it
    // outside the entry.
    cases.push_back({"ground item info",
                     MessageBuilder()
                         .u8(0xEE)
                         .u32(0x01020304)
                         .u32(0x05060708)
                         .u16(0x090A)
                         .u16(0x0B0C)
                         .u8(0xEE)
                         .u8(13)
                         .u16(0x0E0F)
                         .str("sword")
                         .u32(0x10111213)
                         .u32(0x14151617)
                         .u8(24),
                     0, Reads<GroundItemInfoMessage>([](const GroundItemInfoMessage& m) {
                         EXPECT_EQ(m.entry.objectId, 0x01020304u);
                         EXPECT_EQ(m.mapId, 0x05060708u);
                         EXPECT_EQ(m.entry.x, 0x090A);
                         EXPECT_EQ(m.entry.z, 0x0B0C);
                         EXPECT_EQ(m.entry.itemClass, 13);
                         EXPECT_EQ(m.entry.typeId, 0x0E0F);
                         EXPECT_EQ(m.entry.name, "sword");
                         EXPECT_EQ(m.entry.uid, 0x10111213u);
                         EXPECT_EQ(m.entry.count, 0x14151617u);
                         EXPECT_EQ(m.entry.nameMark, 24);
                     })});
    cases.push_back({"item durability", MessageBuilder().u32(0x01020304).u8(0xEE).u8(5).u8(0xEE).u16(0x0607), 0,
                     Reads<ItemDurabilityMessage>([](const ItemDurabilityMessage& m) {
                         EXPECT_EQ(m.uid, 0x01020304u);
                         EXPECT_EQ(m.location, 5);
                         EXPECT_EQ(m.durability, 0x0607);
                     })});
    cases.push_back({"gather pocket", MessageBuilder().u8(0).u32(0x01020304).u8(5).u8(2).u8(7), 0,
                     Reads<GatherPocketMessage>([](const GatherPocketMessage& m) {
                         EXPECT_EQ(m.uid, 0x01020304u);
                         EXPECT_EQ(m.pocketSlot, 5);
                         EXPECT_EQ(m.source, 2);
                         EXPECT_EQ(m.sourceSlot, 7);
                     })});
    // The trailing skipped byte is required.
    cases.push_back({"item extract", MessageBuilder().u8(0).u32(0x01020304).u8(2).u8(6).u8(0xEE), 0,
                     Reads<ItemExtractMessage>([](const ItemExtractMessage& m) {
                         EXPECT_EQ(m.uid, 0x01020304u);
                         EXPECT_EQ(m.target, 2);
                         EXPECT_EQ(m.targetSlot, 6);
                     })});
    cases.push_back(
        {"trade remove item",
         MessageBuilder().u8(0).u32(0x01020304).u8(0xEE).u8(5).u8(0xEE).u8(0xEE).u32(0xEEEEEEEE).u32(0xEEEEEEEE),
         // The fields after the slot are not used.
         7, Reads<TradeRemoveItemMessage>([](const TradeRemoveItemMessage& m) {
             EXPECT_EQ(m.charId, 0x01020304u);
             EXPECT_EQ(m.slot, 5);
         })});
    cases.push_back({"lucky tag draw",
                     MessageBuilder().u8(2).u32(0x01020304).u32(0x05060708).u32(0x090A0B0C).u32(0x0D0E0F10), 0,
                     Reads<LuckyTagDrawMessage>([](const LuckyTagDrawMessage& m) {
                         EXPECT_EQ(m.kind, 2);
                         EXPECT_EQ(m.a, 0x01020304u);
                         EXPECT_EQ(m.b, 0x05060708u);
                         EXPECT_EQ(m.c, 0x090A0B0Cu);
                         EXPECT_EQ(m.d, 0x0D0E0F10u);
                     })});
    cases.push_back({"imbue", MessageBuilder().u8(13).u8(2).u32(0x03040506).str("gem").u8(7), 0,
                     Reads<ImbueMessage>([](const ImbueMessage& m) {
                         EXPECT_EQ(m.result, 13);
                         EXPECT_EQ(m.kind, 2);
                         EXPECT_EQ(m.value, 0x03040506u);
                         EXPECT_EQ(m.name, "gem");
                         EXPECT_EQ(m.amount, 7);
                     })});
    // A result of 0 carries earnings, fee, guild share and guild name; ARefusedTransfer and
    // AResultNeedsOnly show the shorter bodies.
    cases.push_back({"store withdraw",
                     MessageBuilder().u8(0).u32(0x01020304).u32(0x05060708).u32(0x090A0B0C).str("Guild"), 0,
                     Reads<StoreWithdrawMessage>([](const StoreWithdrawMessage& m) {
                         EXPECT_EQ(m.result, 0);
                         EXPECT_EQ(m.earned, 0x01020304u);
                         EXPECT_EQ(m.fee, 0x05060708u);
                         EXPECT_EQ(m.guildShare, 0x090A0B0Cu);
                         EXPECT_EQ(m.guildName, "Guild");
                     })});
    // The name, text, unused byte, capacity, host and port of a channel follow the world's fields.
    cases.push_back({"server list",
                     MessageBuilder()
                         .u8(1)
                         .str("World")
                         .str("open")
                         .u8(1)
                         .u8(2)
                         .str("Ch")
                         .str("busy")
                         .u8(3)
                         .u16(0x0405)
                         .str("host")
                         .u32(0x06070809),
                     // Ending with the world is whole; a cut inside a channel is refused (below).
                     17, Reads<ServerListMessage>([](const ServerListMessage& m) {
                         EXPECT_EQ(m.worldId, 1);
                         EXPECT_EQ(m.worldName, "World");
                         EXPECT_EQ(m.worldText, "open");
                         ASSERT_EQ(m.channels.size(), 1u);
                         EXPECT_EQ(m.channels[0].channelId, 2);
                         EXPECT_EQ(m.channels[0].name, "Ch");
                         EXPECT_EQ(m.channels[0].text, "busy");
                         EXPECT_EQ(m.channels[0].unused, 3);
                         EXPECT_EQ(m.channels[0].capacity, 0x0405);
                         EXPECT_EQ(m.channels[0].host, "host");
                         EXPECT_EQ(m.channels[0].port, 0x06070809u);
                     })});
    // The 16-bit entry count alone is needed; a cut after it reads as a shorter list.
    cases.push_back({"channel status", MessageBuilder().u16(1).u8(2).u8(3).u8(1).u16(0x0405), 2,
                     Reads<ChannelStatusMessage>([](const ChannelStatusMessage& m) {
                         ASSERT_EQ(m.entries.size(), 1u);
                         EXPECT_EQ(m.entries[0].worldId, 2);
                         EXPECT_EQ(m.entries[0].channelId, 3);
                         EXPECT_EQ(m.entries[0].online, 1);
                         EXPECT_EQ(m.entries[0].users, 0x0405);
                     })});
    return cases;
}

// Every case must read whole and, with check set, match its fields. Then every prefix from 0 bytes
// up to, but not including, needed must be refused. Cuts at or past needed are left to the other
// tests.
TEST(MessageStructsTest, AWholeBodyReadsIntoItsFieldsAndEveryShorterCutIsRefused)
{
    for (const ReadCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.read(c.body, true));
        // needed 0 stands for the whole body, so every strict prefix of it must be refused.
        const std::size_t needed = c.needed != 0 ? c.needed : c.body.Size();
        for (std::size_t cut = 0; cut < needed; ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(c.read(c.body.Cut(cut), false));
        }
    }
}

// A nonzero result byte alone is accepted for both map messages, and the result is kept.
TEST(MessageStructsTest, AResultOtherThanZeroEndsTheMapMessages)
{
    MapInfoMessage info;
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(4), info));
    EXPECT_EQ(info.result, 4);
    MapEnterMessage enter;
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(1), enter));
    EXPECT_EQ(enter.result, 1);
    // The fields behind the state are not needed.
    EXPECT_TRUE(
        ReadBody(MessageBuilder().u8(0).u32(1).u32(2).u8(0).u16(3).u16(4).u8(5).u16(6).u8(7).u8(0).u32(0), enter));
    // The state, 7, is read from its place behind the value field.
    EXPECT_EQ(enter.state, 7);
}

// The speed byte is read only when the attacker kind is 1; for kind 2 the extra byte is left
// unread.
TEST(MessageStructsTest, OnlyAPlayersAttackCarriesASpeed)
{
    struct Case {
        const char* name;
        BYTE attackerKind;
        bool withSpeed;
        bool speedRead;
    };
    const Case cases[] = {
        {"player with speed", 1, true, true},
        {"player without speed", 1, false, false},
        {"monster with a byte behind", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBuilder body;
        // This is the 16-byte attack without a speed, with attacker kind as the case gives and
        // target id 8.
        body.u8(c.attackerKind).u32(7).u16(1).u16(2).u8(0).u8(2).u32(8).u8(0);
        if (c.withSpeed)
            body.u8(18);
        AttackBeginMessage m;
        EXPECT_TRUE(ReadBody(body, m));
        // Kind 2 with an extra byte still has no speed, and kind 1 with no byte has none either.
        EXPECT_EQ(m.speed.has_value(), c.speedRead);
        // The target id reads the same whether or not a speed follows.
        EXPECT_EQ(m.attack.dwTargetId, 8u);
    }
}

TEST(MessageStructsTest, ListsKeepTheEntriesBeforeACut)
{
    MessageBuilder portals;
    // The portal count says 3, but only two portals of 13 bytes each (id, four 16-bit values,
    // kind) follow.
    portals.u8(0).u32(9).str("m").u16(64).u16(64).u8(0).u8(3);
    for (std::uint32_t id : {1u, 2u})
        portals.u32(id).u16(10).u16(20).u16(3).u16(4).u8(6);
    MapInfoMessage info;
    // A count above the entries there: the map is still entered with the two portals.
    EXPECT_TRUE(ReadBody(portals, info));
    ASSERT_EQ(info.portals.size(), 2u);
    EXPECT_EQ(info.portals[1].dwId, 2u);
    EXPECT_EQ(info.portals[1].byKind, 6);
    // Dropping the last byte removes the second portal's kind; that partial portal is dropped and
    // the read still succeeds.
    EXPECT_TRUE(ReadBody(portals.Cut(portals.Size() - 1), info));
    EXPECT_EQ(info.portals.size(), 1u);

    MessageBuilder buffs;
    // A skipped byte, id 1, kind 2, a count of 3, and two effects; the last byte cut ends inside
    // the second effect's level.
    buffs.u8(0).u32(1).u8(2).u8(3).u32(10).u8(1).u32(11).u8(2);
    BuffListMessage list;
    EXPECT_TRUE(ReadBody(buffs.Cut(buffs.Size() - 1), list));
    EXPECT_EQ(list.effects.size(), 1u);

    // The second object's effect is cut: the first object whole, the second without effects.
    MessageBuilder multi;
    // Two objects of 11 bytes each (id, kind, count, one effect of id and level) after the skipped
    // byte and the object count; cutting 2 bytes ends inside the second object's effect id.
    multi.u8(0).u8(2).u32(1).u8(2).u8(1).u32(10).u8(1).u32(3).u8(4).u8(1).u32(12).u8(5);
    BuffListMultiMessage m;
    EXPECT_TRUE(ReadBody(multi.Cut(multi.Size() - 2), m));
    ASSERT_EQ(m.objects.size(), 2u);
    EXPECT_EQ(m.objects[0].effects.size(), 1u);
    EXPECT_EQ(m.objects[1].id, 3u);
    EXPECT_TRUE(m.objects[1].effects.empty());
    // A cut object head is not kept.
    EXPECT_TRUE(ReadBody(multi.Cut(2 + 11 + 2), m));
    EXPECT_EQ(m.objects.size(), 1u);
}

// A result needs only the fields it acts on: the imbue's stat line has no use for the
// extraction's name and amount, a refusal for anything after it.
TEST(MessageStructsTest, AResultNeedsOnlyTheFieldsItActsOn)
{
    ImbueMessage imbue;
    // Result 0 needs only the kind and the 32-bit value.
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(0).u8(2).u32(5), imbue));
    EXPECT_EQ(imbue.kind, 2);
    EXPECT_EQ(imbue.value, 5u);
    // Result 5 with the kind but no value is refused.
    EXPECT_FALSE(ReadBody(MessageBuilder().u8(5).u8(2), imbue));
    // Result 13 also needs the amount after the name; without it the read fails.
    EXPECT_FALSE(ReadBody(MessageBuilder().u8(13).u8(2).u32(5).str("gem"), imbue));
    // Result 7 alone is accepted.
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(7), imbue));
    EXPECT_EQ(imbue.result, 7);

    StoreWithdrawMessage withdraw;
    // A withdraw result of 4 needs nothing after it.
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(4), withdraw));
    EXPECT_EQ(withdraw.result, 4);
    // Result 0 without the guild name is refused.
    EXPECT_FALSE(ReadBody(MessageBuilder().u8(0).u32(9).u32(1).u32(0), withdraw));
}

// These readers' handlers act on a body cut short all the same: the fields read stay, the
// missing ones empty.
TEST(MessageStructsTest, TheMessagesActedOnWhenCutKeepWhatWasRead)
{
    // The channel cut in its port is still listed with the fields before it.
    ServerListMessage servers;
    // The port is cut to 16 bits, so the read fails; the assertions below check the fields read
    // before the cut.
    EXPECT_FALSE(
        ReadBody(MessageBuilder().u8(1).str("W").str("t").u8(1).u8(2).str("C").str("x").u8(0).u16(300).str("h").u16(1),
                 servers));
    EXPECT_EQ(servers.worldName, "W");
    ASSERT_EQ(servers.channels.size(), 1u);
    EXPECT_EQ(servers.channels[0].capacity, 300);
    EXPECT_EQ(servers.channels[0].host, "h");
    EXPECT_EQ(servers.channels[0].port, 0u);

    ChannelStatusMessage status;
    // The second entry stops after its online byte, so the read fails; both entries stay, and the
    // second has 0 users.
    EXPECT_FALSE(ReadBody(MessageBuilder().u16(2).u8(1).u8(2).u8(1).u16(40).u8(1).u8(3), status));
    ASSERT_EQ(status.entries.size(), 2u);
    EXPECT_EQ(status.entries[0].users, 40);
    EXPECT_EQ(status.entries[1].channelId, 3);
    EXPECT_EQ(status.entries[1].users, 0);
}

TEST(MessageStructsTest, ARefusedTransferCarriesNoFields)
{
    GatherPocketMessage gather;
    // A gather result other than 0 is accepted with no further bytes.
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(3), gather));
    EXPECT_EQ(gather.result, 3);
    ItemExtractMessage extract;
    EXPECT_TRUE(ReadBody(MessageBuilder().u8(4), extract));
    EXPECT_EQ(extract.result, 4);
}

TEST(MessageStructsTest, ALookSlotPastTheRecordIsRefused)
{
    LookMessage m;
    // Every byte is present, but slot 9 is refused where slot 8 in Cases is accepted.
    EXPECT_FALSE(ReadBody(MessageBuilder().u32(1).u32(0).u8(9).u16(2).u8(3).u8(4), m));
}

} // namespace

// The fight messages with more than a few fields or a list, read whole into structs before a
// handler acts on them. Each Read returns false when a field it needs was cut short.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win32/Types.h"
#include "world/PlayerControlState.h"

class CPacket;

// SC_PLAYER_DEATH.
struct PlayerDeathMessage {
    DWORD playerId = 0;
    BYTE state = 0;
    WORD x = 0;
    WORD z = 0;
};
bool Read(CPacket& packet, PlayerDeathMessage& message);

// SC_ATTACK_BEGIN: the attack's fields, then a speed only a player's attack carries.
struct AttackBeginMessage {
    sPendingAttackHit attack;
    // Absent when the attacker is no player or the body ends before it; not a fault.
    std::optional<BYTE> speed;
};
// False when a field up to e2 is cut short.
bool Read(CPacket& packet, AttackBeginMessage& message);

// SC_ATTACK_APPROACH: a ranged attack.
struct AttackApproachMessage {
    BYTE attackerKind = 0;
    DWORD attackerId = 0;
    WORD x = 0;
    WORD z = 0;
    WORD destX = 0;
    WORD destZ = 0;
    BYTE missileValue = 0;
    WORD missileTime = 0;
    DWORD targetId = 0;
    BYTE targetKind = 0;
};
bool Read(CPacket& packet, AttackApproachMessage& message);

// SC_SKILL_LEARN.
struct SkillLearnMessage {
    BYTE result = 0;
    DWORD artId = 0;
    BYTE level = 0;
    WORD skillPoints = 0;
};
bool Read(CPacket& packet, SkillLearnMessage& message);

// The fields the three hit results share; a result without a hit kind is a damage hit.
struct HitMessage {
    BYTE hitKind = 2;
    DWORD artId = 0;
    BYTE attackerKind = 0;
    DWORD attackerId = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE targetKind = 0;
    DWORD targetId = 0;
    WORD gaugeMax = 0;
    WORD gauge = 0;
    WORD damage = 0;
    BYTE critical = 0;
};
// SC_ATTACK_HIT: no martial art.
struct AttackHitMessage : HitMessage {};
bool Read(CPacket& packet, AttackHitMessage& message);
// SC_HIT: no hit kind, martial art or critical.
struct PlainHitMessage : HitMessage {};
bool Read(CPacket& packet, PlainHitMessage& message);
// SC_SKILL_HIT: every field.
struct SkillHitMessage : HitMessage {};
bool Read(CPacket& packet, SkillHitMessage& message);

// SC_SKILL_BEGIN: the result, then the fields a skill hit sends back.
struct SkillBeginMessage {
    BYTE result = 0;
    sPendingSkillHit skill;
};
bool Read(CPacket& packet, SkillBeginMessage& message);

// SC_BUFF_ADD and SC_BUFF_REMOVE: one status effect of an object.
struct BuffMessage {
    DWORD id = 0;
    BYTE kind = 0;
    DWORD effectId = 0;
    BYTE level = 0;
};
bool Read(CPacket& packet, BuffMessage& message);

struct BuffEntry {
    DWORD effectId = 0;
    BYTE level = 0;
};

// An object's status effects as the buff lists carry them.
struct BuffListObject {
    DWORD id = 0;
    BYTE kind = 0;
    BYTE count = 0;
    // The entries the body holds whole, at most the count; the list ends at one cut short.
    std::vector<BuffEntry> effects;
};

// SC_BUFF_LIST: one object's status effects.
struct BuffListMessage : BuffListObject {};
// False when the head is cut short.
bool Read(CPacket& packet, BuffListMessage& message);

// SC_BUFF_LIST_MULTI: several objects' status effects.
struct BuffListMultiMessage {
    BYTE objectCount = 0;
    // The objects whose head the body holds whole, at most the count; the list ends at the
    // first field cut short.
    std::vector<BuffListObject> objects;
};
// False when the object count is missing.
bool Read(CPacket& packet, BuffListMultiMessage& message);

// SC_LOOK_EQUIP, SC_LOOK_CHANGE and SC_LOOK_UNEQUIP: one slot of a player's look.
struct LookMessage {
    DWORD id = 0;
    BYTE slot = 0;
    WORD itemType = 0;
    BYTE grade = 0;
    BYTE look = 0;
};
// Also false for a slot past the look record's, which the handler would write outside it.
bool Read(CPacket& packet, LookMessage& message);

// SC_ALIGNMENT: a player's state, its values' meaning set by the kind.
struct AlignmentMessage {
    BYTE kind = 0;
    DWORD playerId = 0;
    DWORD a = 0;
    DWORD b = 0;
    DWORD c = 0;
    std::string s1;
    std::string s2;
    std::string s3;
};
bool Read(CPacket& packet, AlignmentMessage& message);

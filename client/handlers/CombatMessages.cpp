/*
 * Decodes the fight, status effect, look and alignment messages into the structs declared beside
 * them. Each Read first resets its struct to defaults, so any field a short body never reaches
 * keeps its default: 0, or hit kind 2 in a HitMessage. It then reads the fields in wire order
 * through a FieldReader, steps over unused ones with Skip, and reports Whole(). The two buff lists
 * share ReadBuffObject, which makes its own reader on the same packet and passes the entries to
 * ReadEntries. This works because readers made in turn on one packet continue from where the
 * previous one stopped.
 */
#include "handlers/CombatMessages.h"

#include <utility>

#include "handlers/HandlerSupport.h"
#include "net/Packet.h"
#include "world/EquipmentLook.h"
#include "world/WorldObject.h"

bool Read(CPacket& packet, PlayerDeathMessage& m)
{
    m = PlayerDeathMessage{};
    // The WORD between state and x is consumed unread, and Whole() is false if any of the four
    // kept fields ran past the body.
    return FieldReader{packet}(m.playerId)(m.state).Skip<WORD>()(m.x)(m.z).Whole();
}

bool Read(CPacket& packet, AttackBeginMessage& m)
{
    m = AttackBeginMessage{};
    sPendingAttackHit& a = m.attack;
    FieldReader read(packet);
    // On failure the caller gets false with m partly filled, and the player speed is not tried.
    if (!read(a.byAttackerKind)(a.dwAttackerId)(a.wX)(a.wZ)(a.byHeight)(a.byTargetKind)(a.dwTargetId)(a.byAttack)
             .Whole())
        return false;
    BYTE speed = 0;
    // The speed is read only for a player attacker. If the body ends before it, speed stays empty,
    // and the return is still true because the fixed fields were whole.
    if (a.byAttackerKind == OBJ_PLAYER && read(speed).Whole())
        m.speed = speed;
    return true;
}

bool Read(CPacket& packet, AttackApproachMessage& m)
{
    m = AttackApproachMessage{};
    FieldReader read(packet);
    // One Whole() at the end covers every field, the two skipped bytes included.
    read(m.attackerKind)(m.attackerId)(m.x)(m.z)
        .Skip<BYTE>()(m.destX)(m.destZ)(m.missileValue)(m.missileTime)
        .Skip<BYTE>()(m.targetId)(m.targetKind);
    return read.Whole();
}

bool Read(CPacket& packet, SkillLearnMessage& m)
{
    m = SkillLearnMessage{};
    return FieldReader{packet}(m.result)(m.artId)(m.level).Skip<WORD>()(m.skillPoints).Whole();
}

bool Read(CPacket& packet, AttackHitMessage& m)
{
    m = AttackHitMessage{};
    FieldReader read(packet);
    // Hit kind comes first here. artId is never read and stays 0. A byte after z and a DWORD and a
    // byte before critical are stepped over.
    read(m.hitKind)(m.attackerKind)(m.attackerId)(m.x)(m.z)
        .Skip<BYTE>()(m.targetKind)(m.targetId)(m.gaugeMax)(m.gauge)(m.damage)
        .Skip<DWORD>()
        .Skip<BYTE>()(m.critical);
    return read.Whole();
}

bool Read(CPacket& packet, PlainHitMessage& m)
{
    m = PlainHitMessage{};
    FieldReader read(packet);
    // No hit kind, art id or critical is read, so the reset leaves hitKind at 2 (a damage hit) and
    // the other two at 0.
    read(m.attackerKind)(m.attackerId)(m.x)(m.z)
        .Skip<BYTE>()(m.targetKind)(m.targetId)(m.gaugeMax)(m.gauge)(m.damage)
        .Skip<DWORD>()
        .Skip<BYTE>();
    return read.Whole();
}

bool Read(CPacket& packet, SkillHitMessage& m)
{
    m = SkillHitMessage{};
    FieldReader read(packet);
    // The art id follows the hit kind, with one byte skipped before the attacker. Unlike an attack
    // hit, nothing sits between the skipped DWORD and critical.
    read(m.hitKind)(m.artId)
        .Skip<BYTE>()(m.attackerKind)(m.attackerId)(m.x)(m.z)
        .Skip<BYTE>()(m.targetKind)(m.targetId)(m.gaugeMax)(m.gauge)(m.damage)
        .Skip<DWORD>()(m.critical);
    return read.Whole();
}

bool Read(CPacket& packet, SkillBeginMessage& m)
{
    m = SkillBeginMessage{};
    sPendingSkillHit& s = m.skill;
    FieldReader read(packet);
    // The caster and target fields land in m.skill in sPendingSkillHit's own order. The trailing
    // WORD and BYTE are unused but must be present for Whole().
    read(m.result)(s.dwArtId)
        .Skip<BYTE>()(s.byCasterKind)(s.dwCasterId)(s.wX)(s.wZ)(s.byHeight)(s.byTargetKind)(s.dwTargetId)(s.wTargetX)(
            s.wTargetZ)(s.byTargetHeight)
        .Skip<WORD>()
        .Skip<BYTE>();
    return read.Whole();
}

bool Read(CPacket& packet, BuffMessage& m)
{
    m = BuffMessage{};
    // A leading byte is skipped, and add and remove share this layout.
    return FieldReader{packet}.Skip<BYTE>()(m.id)(m.kind)(m.effectId)(m.level).Whole();
}

namespace {

// The object's head, then the effects the body holds whole; false when the head is cut short.
bool ReadBuffObject(CPacket& packet, BuffListObject& object)
{
    FieldReader read(packet);
    if (!read(object.id)(object.kind)(object.count).Whole())
        return false;
    // The entries are bounded by both the count and the body, so fewer entries than count still
    // return true.
    ReadEntries(packet, object.count, object.effects, [&](BuffEntry& e) { read(e.effectId)(e.level); });
    return true;
}

} // namespace

bool Read(CPacket& packet, BuffListMessage& m)
{
    m = BuffListMessage{};
    // The leading byte must be present before the object head is read.
    return FieldReader{packet}.Skip<BYTE>().Whole() && ReadBuffObject(packet, m);
}

bool Read(CPacket& packet, BuffListMultiMessage& m)
{
    m = BuffListMultiMessage{};
    FieldReader read(packet);
    if (!read.Skip<BYTE>()(m.objectCount).Whole())
        return false;
    // For example, with objectCount 3 and a body that holds only two objects, the loop stops when
    // BodyLeft finds nothing more, objects has 2, and the result is still true.
    for (int n = 0; n < m.objectCount && read.Whole() && BodyLeft(packet); ++n) {
        BuffListObject object;
        if (!ReadBuffObject(packet, object))
            break;
        m.objects.push_back(std::move(object));
    }
    return true;
}

bool Read(CPacket& packet, LookMessage& m)
{
    m = LookMessage{};
    FieldReader read(packet);
    // A DWORD after the id is skipped.
    read(m.id).Skip<DWORD>()(m.slot)(m.itemType)(m.grade)(m.look);
    // The record holds nine slots.
    return read.Whole() && m.slot < LOOK_SLOT_COUNT;
}

bool Read(CPacket& packet, AlignmentMessage& m)
{
    m = AlignmentMessage{};
    // The kind and id are followed by three DWORDs and three strings. Any of them missing makes
    // the result false.
    return FieldReader{packet}(m.kind)(m.playerId)(m.a)(m.b)(m.c)(m.s1)(m.s2)(m.s3).Whole();
}

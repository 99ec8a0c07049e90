// Requests of combat, martial arts, actions, non-player objects, NPC shops and own pets.
#include "net/Opcodes.h"
#include "requests/RequestWriter.h"
#include "requests/Requests.h"
#include "world/MapManager.h"

using requests::IsCellInMap;
using requests::Send;

namespace {

// Both attack requests share one wire order: attacker kind and id, position, target kind and id,
// then the attack byte. Example: x 100 with z 3000 sends nothing, because z is 2048 or more.
void SendAttack(WORD opcode, BYTE attackerKind, DWORD attackerId, WORD x, WORD z, BYTE height, BYTE targetKind,
                DWORD targetId, BYTE attack)
{
    if (!IsCellInMap(x, z))
        return;
    Send(opcode, attackerKind, attackerId, x, z, height, targetKind, targetId, attack);
}

// Skill requests put the martial-art id first, then the caster and its cell, then the target and
// the target point. Example: a caster at x 10, z 10 aiming at targetX 5000 is still sent, since
// only the caster's cell is checked.
void SendSkill(WORD opcode, DWORD artId, BYTE casterKind, DWORD casterId, WORD x, WORD z, BYTE height, BYTE targetKind,
               DWORD targetId, WORD targetX, WORD targetZ, BYTE targetHeight)
{
    // The target point is not checked.
    if (!IsCellInMap(x, z))
        return;
    Send(opcode, artId, casterKind, casterId, x, z, height, targetKind, targetId, targetX, targetZ, targetHeight);
}

} // namespace

void SendAttackBegin(BYTE attackerKind, DWORD attackerId, BYTE targetKind, DWORD targetId, WORD x, WORD z, BYTE height,
                     BYTE attack)
{
    // kept: the target comes before the position among the arguments only.
    SendAttack(CS_ATTACK_BEGIN, attackerKind, attackerId, x, z, height, targetKind, targetId, attack);
}

void SendAttackHit(BYTE attackerKind, DWORD attackerId, WORD x, WORD z, BYTE height, BYTE targetKind, DWORD targetId,
                   BYTE attack)
{
    // Here the arguments already arrive in wire order and pass straight through.
    SendAttack(CS_ATTACK_HIT, attackerKind, attackerId, x, z, height, targetKind, targetId, attack);
}

void SendSkillBegin(DWORD artId, BYTE casterKind, DWORD casterId, WORD x, WORD z, BYTE height, BYTE targetKind,
                    DWORD targetId, WORD targetX, WORD targetZ, BYTE targetHeight)
{
    SendSkill(CS_SKILL_BEGIN, artId, casterKind, casterId, x, z, height, targetKind, targetId, targetX, targetZ,
              targetHeight);
}

void SendSkillHit(DWORD artId, BYTE casterKind, DWORD casterId, WORD x, WORD z, BYTE height, BYTE targetKind,
                  DWORD targetId, WORD targetX, WORD targetZ, BYTE targetHeight)
{
    SendSkill(CS_SKILL_HIT, artId, casterKind, casterId, x, z, height, targetKind, targetId, targetX, targetZ,
              targetHeight);
}

void SendQuickslotUse(BYTE /*always1*/, DWORD artId, BYTE slot)
{
    // An empty quickslot, with martial-art id 0, builds no packet. The caller's first argument is
    // ignored; the wire always starts with 1.
    if (artId == 0)
        return;
    Send(CS_QUICKSLOT_USE, BYTE{1}, artId, slot);
}

void SendStatRaise(BYTE stat, BYTE /*always1*/)
{
    // The stat number is not range-checked here, and the caller's second argument is replaced by a
    // constant 1.
    Send(CS_STAT_RAISE, stat, BYTE{1});
}

void SendSkillLearn(DWORD artId)
{
    Send(CS_SKILL_LEARN, artId);
}

void SendAction(BYTE kind, BYTE action, WORD value, DWORD objectId)
{
    // The fields go out in argument order; value is the only two-byte field.
    Send(CS_ACTION, kind, action, value, objectId);
}

void SendPetWarp(DWORD petId, DWORD mapId)
{
    Send(CS_PET_WARP, petId, mapId);
}

namespace {

// Shared by pet move and pet chase. Unlike SendMovement for the player, the last byte is the
// caller's speed, and the pet id takes the place of the own id.
void SendPetWalk(WORD opcode, DWORD petId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight,
                 WORD facing, BYTE mode, BYTE speed)
{
    if (!IsCellInMap(x, z))
        return;
    Send(opcode, petId, x, z, height, destX, destZ, destHeight, facing, mode, speed);
}

} // namespace

void SendPetMove(DWORD petId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                 BYTE mode, BYTE speed)
{
    SendPetWalk(CS_PET_MOVE, petId, x, z, height, destX, destZ, destHeight, facing, mode, speed);
}

void SendPetChase(DWORD petId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                  BYTE mode, BYTE speed)
{
    SendPetWalk(CS_PET_CHASE, petId, x, z, height, destX, destZ, destHeight, facing, mode, speed);
}

void SendPetStop(DWORD petId, WORD x, WORD z, BYTE height, WORD facing, BYTE mode)
{
    if (!IsCellInMap(x, z))
        return;
    // The stop request carries no destination: the cell and height, then facing, then mode.
    Send(CS_PET_STOP, petId, x, z, height, facing, mode);
}

void SendPetAction(BYTE kind, DWORD petId, BYTE action, WORD value)
{
    Send(CS_PET_ACTION, kind, petId, action, value);
}

void SendMonsterInfo(DWORD monsterId)
{
    // The current map is appended after the id, read from g_MapManager when the request is built.
    Send(CS_MONSTER_INFO, monsterId, g_MapManager.nMapId);
}

void SendMonsterInfoList(DWORD mapId, const DWORD* monsterIds, int count)
{
    // Like the other view lists, this sends at most 16 ids, and a null list sends a count of 0.
    requests::SendInfoList(CS_MONSTER_INFO_LIST, mapId, monsterIds, count);
}

void SendNpcInfoList(DWORD mapId, const DWORD* npcIds, int count)
{
    requests::SendInfoList(CS_NPC_INFO_LIST, mapId, npcIds, count);
}

void SendNpcShop(DWORD mapId, DWORD npcId, BYTE shopKind)
{
    Send(CS_NPC_SHOP, mapId, npcId, shopKind);
}

void SendPetInfo(DWORD petId)
{
    Send(CS_PET_INFO, petId, g_MapManager.nMapId);
}

void SendPetInfoList(DWORD mapId, const DWORD* petIds, int count)
{
    requests::SendInfoList(CS_PET_INFO_LIST, mapId, petIds, count);
}

void SendPetData(DWORD petId)
{
    // The order is reversed from SendPetInfo: the map comes first, then the pet's id.
    Send(CS_PET_DATA, g_MapManager.nMapId, petId);
}

void SendPetRename(DWORD listValue, DWORD petId, std::string name)
{
    Send(CS_PET_RENAME, listValue, petId, name);
}

void SendPetSeal(DWORD petId, BYTE container, BYTE slot)
{
    Send(CS_PET_SEAL, petId, container, slot);
}

void SendPetUnseal(BYTE container, BYTE slot)
{
    Send(CS_PET_UNSEAL, container, slot);
}

void SendPetSackEquip(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4)
{
    Send(CS_PET_SACK_EQUIP, petId, itemId, slot1, slot2, slot3, slot4);
}

void SendPetSackRemove(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4)
{
    Send(CS_PET_SACK_REMOVE, petId, itemId, slot1, slot2, slot3, slot4);
}

void SendPetSackMove(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4)
{
    Send(CS_PET_SACK_MOVE, petId, itemId, slot1, slot2, slot3, slot4);
}

void SendPetPickup(DWORD first, DWORD second, DWORD third, WORD x, WORD z, BYTE byte1, BYTE byte2, DWORD fourth,
                   DWORD fifth)
{
    // Only x and z are checked; byte1, byte2 and the five numbers pass through unchecked.
    if (!IsCellInMap(x, z))
        return;
    Send(CS_PET_PICKUP, first, second, third, x, z, byte1, byte2, fourth, fifth);
}

void SendPetSackDrop(DWORD petId, DWORD itemId, BYTE container, BYTE slot, WORD x, WORD z, BYTE height, DWORD itemValue)
{
    // An out-of-map drop cell sends nothing, so the item stays in the pet's sack on the client
    // side.
    if (!IsCellInMap(x, z))
        return;
    // kept: the server reads the height byte twice.
    Send(CS_PET_SACK_DROP, petId, itemId, container, slot, x, z, height, height, itemValue);
}

void SendPetSackList(DWORD first, DWORD second, BYTE page)
{
    Send(CS_PET_SACK_LIST, first, second, page);
}

void SendPetRejuvenate(DWORD petId, BYTE container, BYTE slot)
{
    Send(CS_PET_REJUVENATE, petId, container, slot);
}

void SendPetTradeRequest(DWORD playerId, DWORD petId)
{
    Send(CS_PET_TRADE_REQUEST, playerId, petId);
}

void SendPetTrade(BYTE step, DWORD sellerId, DWORD buyerId, DWORD petId, DWORD price)
{
    // The step byte leads; the seller's id comes before the buyer's, then the pet and the price.
    Send(CS_PET_TRADE, step, sellerId, buyerId, petId, price);
}

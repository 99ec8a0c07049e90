// The request builders: one function per client message, named after its opcode. Each builds
// the message from its arguments (and the client state named below) and hands it to the send
// gate, which may drop it; nothing is reported back.
//
// x and z are map cell coordinates (0 to 2047). A builder that carries a map position sends
// nothing when its first x or z is 2048 or more; only that first pair is checked.
#pragma once

#include <string>

#include "win32/Types.h"

class CLocalPlayer;

// At most this many ids go into one view-list request.
inline constexpr int MAX_INFO_LIST_IDS = 16;

// --- Login, channels and characters --------------------------------------------------------

// The command line's account with mode "0", the client version and both login texts.
void SendLogin();
// Stores the typed account as the account of the session, then sends it with mode "1".
void SendLoginAccount(std::string account);
// The session's account, session number and channel, then 357.
void SendChannelEnter();
void SendCharacterList();
void SendCharacterCreate(BYTE charClass, std::string name);
// The player's id and the current map.
void SendPlayerInfo(DWORD charId);
// The map and the first `count` ids (at most MAX_INFO_LIST_IDS).
void SendPlayerInfoList(DWORD mapId, const DWORD* charIds, int count);
// The character id and map of a character record (the selected slot's); nothing for null.
void SendCharacterInfo(const CLocalPlayer* character);
void SendItemList(BYTE container);
void SendSkillList(BYTE list);
void SendCharacterDelete(DWORD charId);
// The time with the player's moving-speed byte and event-buff flag.
void SendKeepAlive(DWORD time);
void SendQuickslotList();
// slot counts from 1.
void SendQuickslotSet(DWORD id, BYTE slot);
void SendMapLoaded(DWORD first, DWORD second);
void SendMapInfo(DWORD mapId);
void SendPasswordChange(std::string account, std::string oldPassword, std::string newPassword);

// --- World entry, maps and movement ---------------------------------------------------------

void SendEnterWorld(DWORD charId, DWORD sessionId);
// Always sends 1 first; mode 1 returns to the server list, 0 leaves the world.
void SendLogout(BYTE always1, BYTE mode);
void SendMapEnter(DWORD ownId, DWORD mapId);
// The map with no position; then opens the loading window.
void SendPortalEnter(DWORD mapId);
// The map at a cell; then opens the loading window unless the player is dead or warping.
void SendPortalEnterAt(DWORD mapId, WORD x, WORD z);
// The last byte is the player's moving-speed byte; the caller's `speed` is not sent.
void SendMove(DWORD ownId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing, BYTE mode,
              BYTE speed);
void SendMoveUpdate(DWORD ownId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                    BYTE mode, BYTE speed);
// Followed on the wire by the player's moving-speed byte.
void SendStop(DWORD ownId, WORD x, WORD z, BYTE height, BYTE mode);
void SendWarp(DWORD destination);
void SendWarpSpecial(DWORD destination);

// --- Server-side options --------------------------------------------------------------------

// The own id and the seven server-side options of the live option record.
void SendOptionsSave();
void SendOptionsLoad();

// --- Combat, martial arts and actions -------------------------------------------------------

// Arguments: the two target fields before the position; the wire has them after it.
void SendAttackBegin(BYTE attackerKind, DWORD attackerId, BYTE targetKind, DWORD targetId, WORD x, WORD z, BYTE height,
                     BYTE attack);
void SendAttackHit(BYTE attackerKind, DWORD attackerId, WORD x, WORD z, BYTE height, BYTE targetKind, DWORD targetId,
                   BYTE attack);
// Only the caster's x and z are checked, not the target point.
void SendSkillBegin(DWORD artId, BYTE casterKind, DWORD casterId, WORD x, WORD z, BYTE height, BYTE targetKind,
                    DWORD targetId, WORD targetX, WORD targetZ, BYTE targetHeight);
void SendSkillHit(DWORD artId, BYTE casterKind, DWORD casterId, WORD x, WORD z, BYTE height, BYTE targetKind,
                  DWORD targetId, WORD targetX, WORD targetZ, BYTE targetHeight);
// Always sends 1 first; nothing at all for martial-art id 0. slot 1 to 11.
void SendQuickslotUse(BYTE always1, DWORD artId, BYTE slot);
// stat 1 to 4, then always 1.
void SendStatRaise(BYTE stat, BYTE always1);
void SendSkillLearn(DWORD artId);
void SendAction(BYTE kind, BYTE action, WORD value, DWORD objectId);

// --- Objects, NPC shops and own pets --------------------------------------------------------

void SendPetWarp(DWORD petId, DWORD mapId);
void SendPetMove(DWORD petId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                 BYTE mode, BYTE speed);
void SendPetChase(DWORD petId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                  BYTE mode, BYTE speed);
void SendPetStop(DWORD petId, WORD x, WORD z, BYTE height, WORD facing, BYTE mode);
void SendPetAction(BYTE kind, DWORD petId, BYTE action, WORD value);
// The monster's id and the current map.
void SendMonsterInfo(DWORD monsterId);
void SendMonsterInfoList(DWORD mapId, const DWORD* monsterIds, int count);
void SendNpcInfoList(DWORD mapId, const DWORD* npcIds, int count);
void SendNpcShop(DWORD mapId, DWORD npcId, BYTE shopKind);
// The pet's id and the current map.
void SendPetInfo(DWORD petId);
void SendPetInfoList(DWORD mapId, const DWORD* petIds, int count);
// The current map, then the pet's id.
void SendPetData(DWORD petId);
void SendPetRename(DWORD listValue, DWORD petId, std::string name);
void SendPetSeal(DWORD petId, BYTE container, BYTE slot);
void SendPetUnseal(BYTE container, BYTE slot);
void SendPetSackEquip(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4);
void SendPetSackRemove(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4);
void SendPetSackMove(DWORD petId, DWORD itemId, BYTE slot1, BYTE slot2, BYTE slot3, BYTE slot4);
void SendPetPickup(DWORD first, DWORD second, DWORD third, WORD x, WORD z, BYTE byte1, BYTE byte2, DWORD fourth,
                   DWORD fifth);
// The height byte goes out twice.
void SendPetSackDrop(DWORD petId, DWORD itemId, BYTE container, BYTE slot, WORD x, WORD z, BYTE height,
                     DWORD itemValue);
void SendPetSackList(DWORD first, DWORD second, BYTE page);
void SendPetRejuvenate(DWORD petId, BYTE container, BYTE slot);
void SendPetTradeRequest(DWORD playerId, DWORD petId);
void SendPetTrade(BYTE step, DWORD sellerId, DWORD buyerId, DWORD petId, DWORD price);

// --- Items, combining and mail --------------------------------------------------------------

// Always sends 255 between the position and the last two numbers.
void SendItemPickup(DWORD first, DWORD itemUid, WORD x, WORD z, BYTE always255, DWORD second, DWORD count);
// No position check.
void SendItemDrop(BYTE container, BYTE slot, DWORD itemUid, WORD x, WORD z, BYTE height, DWORD value);
void SendItemMove(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD value);
void SendItemMerge(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD value);
void SendItemSplit(BYTE srcContainer, BYTE srcSlot, DWORD itemUid, BYTE dstContainer, BYTE dstSlot, DWORD amount);
void SendItemUse(BYTE container, BYTE slot, DWORD itemUid);
void SendItemUseOn(BYTE container, BYTE slot, DWORD itemUid, BYTE targetKind, DWORD targetId);
// Notes the container (and, for the equipment, the slot) in the player record first.
void SendItemRepair(DWORD itemUid, BYTE container, BYTE slot);
// Always sends item code 20042.
void SendMoneyDrop(DWORD itemCode, WORD x, WORD z, BYTE height, DWORD amount);
void SendGroundItemInfoList(DWORD mapId, const DWORD* itemIds, int count);
// Closes the send gate for the transaction afterwards, whether or not it was sent.
void SendImbuePut(DWORD itemUid, BYTE container, BYTE slot);
void SendImbue(DWORD npcId, DWORD itemUid, BYTE container0, BYTE slot0, DWORD uid1, BYTE container1, BYTE slot1,
               DWORD uid2, BYTE container2, BYTE slot2, DWORD uid3, BYTE container3, BYTE slot3);
void SendItemRepairByItem(DWORD itemUid, BYTE container, BYTE slot, DWORD repairUid, BYTE repairContainer,
                          BYTE repairSlot);
// Always sends 1 first.
void SendRecallPointSet(BYTE always1, DWORD charmUid, BYTE container, BYTE slot);
void SendMoneyBag(BYTE mode, DWORD bagUid, BYTE container, BYTE slot, DWORD amount);
void SendMailSend(std::string recipient, std::string title, std::string text, BYTE byte1, BYTE byte2);
void SendMailRead(DWORD mailId);
void SendMailDelete(DWORD mailId);
// The combining requests send the items of the combining window's grid, each once.
// `unused` of the first two is not sent: those requests have no prefix.
void SendCombine(BYTE unused);
void SendCombineKind25(BYTE unused);
void SendCombineMode(BYTE mode);
void SendItemRecover(BYTE choice, DWORD itemUid);
void SendCombineEvent(DWORD value);
void SendCombineKind18(DWORD value);
void SendGatherPocket(BYTE container, BYTE slot, DWORD itemUid, BYTE value);
void SendItemExtract(BYTE slot, DWORD itemUid, BYTE bagContainer, BYTE value);
void SendCombineSpecial(DWORD itemCode);
void SendCombineKind29(DWORD value);
void SendRebirth(BYTE container, BYTE slot, DWORD itemUid);

// --- Party, friends, Five Elements and the own pet ------------------------------------------

void SendPetSpawn(DWORD petId);
// Ids keep their roles both ways: first the asking player, then the asked one.
void SendPartyInvite(DWORD askingId, DWORD askedId, BYTE step, BYTE mode);
void SendRelationPartyInvite(DWORD askingId, DWORD askedId, BYTE step, BYTE mode);
void SendPartyLeave(DWORD partyId);
void SendPartyExpel(DWORD partyId, DWORD memberId);
// Arguments: the two ids, then the answer; the wire has the answer first.
void SendFriendReply(DWORD askingId, DWORD ownId, BYTE answer);
void SendFiveElementsTrain(BYTE element);
// Nothing while the player is dead.
void SendFiveElementsUse(BYTE element);
void SendPartyDistribution(BYTE first, BYTE second);
void SendFiveElementsRelease();
void SendFiveElementsStop();

// --- Guild and relations --------------------------------------------------------------------

void SendGuildCreate(std::string name);
void SendGuildClose();
void SendGuildJoin(BYTE step, DWORD askingId, DWORD askedId);
void SendGuildLeave(DWORD first, DWORD second);
void SendGuildSetPosition(DWORD memberId, DWORD rank, DWORD position);
void SendGuildInfo();
void SendGuildMemberInfo(DWORD memberId);
void SendGuildChat(BYTE kind, std::string text);
void SendGuildDetail(BYTE kind, DWORD guildId);
void SendGuildSetNickname(DWORD first, DWORD memberId, std::string name);
void SendRelationRequest(BYTE kind, BYTE step, DWORD askingId, DWORD askedId);
void SendRelationEnd(BYTE kind, BYTE step, DWORD ownId, DWORD otherId);
void SendGuildFameRaise(DWORD guildId, DWORD amount, DWORD value);
void SendGuildMonumentBuy(DWORD guildId, DWORD npcId);
void SendGuildBoardList(DWORD guildId);
void SendGuildBoardRead(DWORD guildId, DWORD messageNumber);
void SendGuildBoardWrite(DWORD guildId, std::string title, std::string text);
void SendGuildBoardDelete(DWORD guildId, DWORD messageNumber);
void SendGuildMonumentGiveUp(DWORD value);
void SendGuildFameQuery(DWORD guildId, DWORD amount);
void SendRelationList();
void SendGuildNotice(std::string text);
// mode 0 registers, 1 deletes. Every 0 byte of the mark image goes out as 1, so the text
// field holds the whole image.
void SendGuildMarkSet(BYTE mode, DWORD guildId, std::string markImage, DWORD npcId);
void SendGuildMarkGet(DWORD guildId);
void SendGuildFundWithdraw(DWORD guildId, DWORD amount, DWORD npcId);
void SendRelationGiveItem(BYTE container, BYTE slot, DWORD itemUid, BYTE relationKind, DWORD value);

// --- Guild war and party fights -------------------------------------------------------------

void SendGuildWarQuery(DWORD guildId);
void SendGuildWarRequest(DWORD first, DWORD second, BYTE timeChoice);
void SendStrongestGuildWarApply(DWORD npcId);
void SendStrongestGuildWarReward(BYTE value);
void SendPartyFightRequest(BYTE step, DWORD first, DWORD second, DWORD third, DWORD fourth, DWORD fifth);

// --- Quests ---------------------------------------------------------------------------------

void SendQuestList();
void SendQuestBegin(DWORD questId);
void SendQuestEnd(DWORD questId);
void SendQuestDelete(DWORD questId);

// --- Chat -----------------------------------------------------------------------------------

struct sChatRequest {
    BYTE byKind = 0;
    // A number that goes with the kind; 0 for ordinary chat.
    DWORD dwValue = 0;
    std::string strText;
    // The whisper target's name; empty when not needed.
    std::string strName;
};

// A leading "%" makes a kind-2 chat of the rest. The text passes the word filter. Kinds 10,
// 11, 12 and 15 carry the container and slot of the player's current item in place of the name.
void SendChat(sChatRequest request);
void SendChat(BYTE kind, DWORD value, std::string text, std::string name);

// --- NPC shops, trade, storage and lottery --------------------------------------------------

// Closes the send gate for the transaction afterwards, whether or not it was sent.
void SendNpcBuy(DWORD npcId, DWORD itemType, DWORD amount, BYTE shopPage, BYTE shopSlot, BYTE bagContainer,
                BYTE bagSlot);
void SendNpcSell(DWORD npcId, DWORD itemUid, BYTE container, BYTE slot);
void SendItemMallOpen(DWORD npcId);
void SendItemMallTake(DWORD ownId, DWORD itemUid, BYTE storageSlot, BYTE bagContainer, BYTE bagSlot, DWORD value);
void SendItemMallMove(BYTE slot, DWORD itemUid, BYTE targetSlot, DWORD targetUid);
void SendTradeRequest(BYTE step, DWORD askingId, DWORD askedId);
// Sends the trade grid 3 and the id of the player last clicked; nothing while that id is 0.
// The caller's `always3` and `partnerId` are not sent.
void SendTradeAddItem(BYTE srcContainer, BYTE srcSlot, BYTE always3, BYTE targetSlot, DWORD itemUid, DWORD count,
                      DWORD partnerId);
// Ends with the trade partner's id; the caller's `count` is not sent.
void SendTradeRemoveItem(BYTE srcContainer, BYTE srcSlot, BYTE dstContainer, BYTE dstSlot, DWORD itemUid, DWORD count);
// Action 9 cancels.
void SendTradeAction(BYTE action, DWORD partnerId);
void SendStashOpen(DWORD npcId);
void SendStashPut(DWORD ownId, DWORD itemUid, BYTE bagContainer, BYTE bagSlot, BYTE stashSlot, DWORD count);
void SendStashTake(DWORD ownId, DWORD itemUid, BYTE stashSlot, BYTE bagContainer, BYTE bagSlot, DWORD value);
void SendStashMove(BYTE slot, DWORD itemUid, BYTE targetSlot, DWORD targetUid);
void SendTradeMoneyAdd(DWORD partnerId, DWORD amount);
void SendTradeMoneyRemove(DWORD partnerId, DWORD amount);
void SendLuckyTagBuy(BYTE number1, BYTE number2, BYTE number3, BYTE number4);
void SendLuckyTagPrize();
void SendLuckyTagResults(BYTE draw);
void SendLuckyTagCheck(DWORD tagUid, BYTE container, BYTE slot);
void SendLuckyTagClaim(DWORD tagUid, BYTE container, BYTE slot, DWORD value);
void SendItemChoice();
void SendMinigame();

// --- Personal store -------------------------------------------------------------------------

void SendStoreSetPhrase(std::string title, std::string phrase);
void SendStoreAddItem(BYTE bagSlot, DWORD itemUid, BYTE storeSlot, DWORD storeItemUid);
void SendStoreSetPrice(BYTE bagContainer, BYTE slot, DWORD itemUid, BYTE storeSlot, DWORD price);
void SendStoreRemoveItem(BYTE storeSlot, DWORD itemUid, BYTE bagContainer, BYTE bagSlot);
void SendStoreOpen(BYTE mode);
void SendStoreWithdraw(DWORD value);
void SendStoreView(DWORD ownerId);
void SendStoreBuy(DWORD ownerId, BYTE storeSlot, DWORD itemUid, BYTE bagContainer, BYTE bagSlot, DWORD price);

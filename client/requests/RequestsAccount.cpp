// Requests of login, channels, characters, world entry, movement and the server-side options.
#include <algorithm>
#include <cstring>

#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "requests/RequestWriter.h"
#include "requests/Requests.h"
#include "world/MapManager.h"

using requests::IsCellInMap;
using requests::Send;

namespace {

// Typed as WORD so the template Send writes it as two bytes; a plain int literal would hit the
// deleted WriteField overload and fail to compile.
constexpr WORD kChannelEnterTail = 357;

// Both login requests share this layout: the account stored in g_ClientApp, the mode text, the
// client version from the game options, then the two login texts. Only the mode differs: "0" from
// SendLogin and "1" from SendLoginAccount.
void SendLoginAs(const char* mode)
{
    const CClientApp& app = g_ClientApp;
    Send(CS_LOGIN, app.strAccount, mode, g_GameOption.dwClientVersion, app.strLoginArgs, app.strLoginExtra);
}

// Shared by the move and move-update requests. The check covers only the start cell, never destX
// or destZ, and the last byte is the player's moving-speed byte, not a caller value. Example: x
// 2047 with z 10 is sent, while x 2048 returns before any packet is built.
void SendMovement(WORD opcode, DWORD ownId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight,
                  WORD facing, BYTE mode)
{
    if (!IsCellInMap(x, z))
        return;
    Send(opcode, ownId, x, z, height, destX, destZ, destHeight, facing, mode, g_LocalPlayer.byMoveSpeedBonus);
}

// Only exactly 1 becomes flag 1; 0, 2 or any other value goes out as 0.
BYTE OptionFlag(int option)
{
    return option == 1 ? BYTE{1} : BYTE{0};
}

} // namespace

namespace requests {

// The count is written as a WORD ahead of the ids, so it always equals the number of ids that
// follow. Example: count 20 with a list sends count 16 and ids[0] to ids[15]; a negative count or
// a null list sends the map, count 0 and no ids.
void SendInfoList(WORD opcode, DWORD mapId, const DWORD* ids, int count)
{
    // mended: never more ids than the request holds, and none from a missing list.
    const int n = ids == nullptr ? 0 : std::clamp(count, 0, MAX_INFO_LIST_IDS);
    CPacket packet;
    packet.SetOpcode(opcode);
    WriteFields(packet, mapId, static_cast<WORD>(n));
    for (int i = 0; i < n; ++i)
        WriteField(packet, ids[i]);
    // The gate's result is not returned, so a dropped list goes unnoticed by the caller.
    SendPacket(&packet);
}

} // namespace requests

void SendLogin()
{
    SendLoginAs("0");
}

// Were the account field 16 bytes, a 20-character account would keep its first 15 characters plus
// the terminator.
void SendLoginAccount(std::string account)
{
    // The channel entry later carries the account typed here.
    CClientApp& app = g_ClientApp;
    // mended: a typed account longer than the stored field is cut to fit it.
    const std::size_t length = std::min(account.size(), sizeof app.strAccount - 1);
    // memcpy copies no terminator, so the next line writes it. The store comes before SendLoginAs,
    // so the request already carries the new account.
    std::memcpy(app.strAccount, account.data(), length);
    app.strAccount[length] = '\0';
    SendLoginAs("1");
}

// Account, session number and channel all come from g_ClientApp at the time of the call, so
// SendLoginAccount must have stored the account first.
void SendChannelEnter()
{
    const CClientApp& app = g_ClientApp;
    // kept: the server expects the trailing 357.
    Send(CS_CHANNEL_ENTER, app.strAccount, app.dwSessionId, app.byChannelId, kChannelEnterTail);
}

void SendCharacterList()
{
    Send(CS_CHARACTER_LIST);
}

void SendCharacterCreate(BYTE charClass, std::string name)
{
    Send(CS_CHARACTER_CREATE, charClass, name);
}

void SendPlayerInfo(DWORD charId)
{
    Send(CS_PLAYER_INFO, charId, g_MapManager.nMapId);
}

void SendPlayerInfoList(DWORD mapId, const DWORD* charIds, int count)
{
    requests::SendInfoList(CS_PLAYER_INFO_LIST, mapId, charIds, count);
}

void SendCharacterInfo(const CLocalPlayer* character)
{
    if (character == nullptr)
        return;
    // Unlike SendPlayerInfo, the map comes from the record itself, not from g_MapManager.
    Send(CS_CHARACTER_INFO, character->dwCharId, character->dwMapId);
}

void SendItemList(BYTE container)
{
    Send(CS_ITEM_LIST, container);
}

void SendSkillList(BYTE list)
{
    Send(CS_SKILL_LIST, list);
}

void SendCharacterDelete(DWORD charId)
{
    Send(CS_CHARACTER_DELETE, charId);
}

void SendKeepAlive(DWORD time)
{
    // Both trailing values are read from the player record at the time of the call and go out at
    // the widths of their fields.
    Send(CS_KEEP_ALIVE, time, g_LocalPlayer.byMoveSpeedBonus, g_LocalPlayer.bEventBuffShown);
}

void SendQuickslotList()
{
    Send(CS_QUICKSLOT_LIST);
}

void SendQuickslotSet(DWORD id, BYTE slot)
{
    Send(CS_QUICKSLOT_SET, id, slot);
}

void SendMapLoaded(DWORD first, DWORD second)
{
    Send(CS_MAP_LOADED, first, second);
}

void SendMapInfo(DWORD mapId)
{
    Send(CS_MAP_INFO, mapId);
}

void SendPasswordChange(std::string account, std::string oldPassword, std::string newPassword)
{
    Send(CS_PASSWORD_CHANGE, account, oldPassword, newPassword);
}

void SendEnterWorld(DWORD charId, DWORD sessionId)
{
    Send(CS_ENTER_WORLD, charId, sessionId);
}

void SendLogout(BYTE /*always1*/, BYTE mode)
{
    // The caller's first argument is ignored; the wire always starts with 1.
    Send(CS_LOGOUT, BYTE{1}, mode);
}

void SendMapEnter(DWORD ownId, DWORD mapId)
{
    Send(CS_MAP_ENTER, ownId, mapId);
}

void SendPortalEnter(DWORD mapId)
{
    // Two DWORD zeros stand where no position is given.
    Send(CS_PORTAL_ENTER, mapId, DWORD{0}, DWORD{0});
    // Whether or not the gate sent it.
    g_LocalPlayer.OpenWindow(WND_LOADING);
}

void SendPortalEnterAt(DWORD mapId, WORD x, WORD z)
{
    // An out-of-map cell returns before anything is sent, so the loading window stays closed as
    // well.
    if (!IsCellInMap(x, z))
        return;
    Send(CS_PORTAL_ENTER, mapId, x, z);
    // A death or a teleport item shows its own map change.
    if (g_LocalPlayer.bDead == 0 && g_LocalPlayer.bWarping == 0)
        g_LocalPlayer.OpenWindow(WND_LOADING);
}

void SendMove(DWORD ownId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing, BYTE mode,
              BYTE /*speed*/)
{
    // The caller's speed is dropped here; SendMovement appends the player's own speed byte
    // instead.
    SendMovement(CS_MOVE, ownId, x, z, height, destX, destZ, destHeight, facing, mode);
}

void SendMoveUpdate(DWORD ownId, WORD x, WORD z, BYTE height, WORD destX, WORD destZ, BYTE destHeight, WORD facing,
                    BYTE mode, BYTE /*speed*/)
{
    SendMovement(CS_MOVE_UPDATE, ownId, x, z, height, destX, destZ, destHeight, facing, mode);
}

void SendStop(DWORD ownId, WORD x, WORD z, BYTE height, BYTE mode)
{
    // Same single-cell check as movement; the request ends with the player's moving-speed byte.
    if (!IsCellInMap(x, z))
        return;
    Send(CS_STOP, ownId, x, z, height, mode, g_LocalPlayer.byMoveSpeedBonus);
}

void SendWarp(DWORD destination)
{
    Send(CS_WARP, destination);
}

void SendWarpSpecial(DWORD destination)
{
    Send(CS_WARP_SPECIAL, destination);
}

void SendOptionsSave()
{
    const sQuorGameEngine_CreateInfo& options = g_GameOption;
    // Whisper, relation and trade acceptance are reduced to 0/1 flags by OptionFlag. No-attack
    // mode, the trade money limit and the purchase and sell limits go out unchanged, at the widths
    // of their fields in g_GameOption.
    Send(CS_OPTIONS_SAVE, g_LocalPlayer.dwCharId, OptionFlag(options.bWhisperOn), OptionFlag(options.bAcceptRelation),
         OptionFlag(options.bAcceptTrade), options.byNoAttackMode, options.dwTradeMoneyLimit, options.byPurchaseLimit,
         options.bySellLimit);
}

void SendOptionsLoad()
{
    Send(CS_OPTIONS_LOAD);
}

/*
 * Handles the server answers that bring the player into the world and move them between maps. On
 * entry, OnEnterWorld sends the entry requests, map info among them. OnMapInfo loads that map,
 * rebuilds its portal regions and objects, and sends map enter. OnMapEnter then either asks about
 * another player or, for the own character, releases the old map's pooled objects and either
 * creates the character (first entry) or moves it (map change). Portal and warp answers feed the
 * same chain, and all of these share g_LocalPlayer, g_MapManager, g_WorldObjectTable and the
 * current scene index.
 */
#include "handlers/WorldEntryHandlers.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/HandlerSupport.h"
#include "handlers/WorldEntryMessages.h"

#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "interface/BuffList.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/MailWindows.h"
#include "net/Packet.h"
#include "net/ServerConnection.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/PlayerControl.h"
#include "scenes/Scene.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"
#include "world/CharacterPool.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Used both as the in-game notice text and as the Win32 message box text when no UI manager
// exists.
constexpr const char* kLoginFailure = "Login failure";
// Cells on the wire lie below this.
constexpr DWORD kPkMapId = 10;
constexpr int kPortalModel = 1006;
constexpr int kArenaPortalModel = 1007;
// Portal kinds that get the arena model and name; IsArena compares against both entries.
constexpr BYTE kArenaPortalKinds[] = {6, 7};
constexpr int kNoAnimation = -1;
constexpr BYTE kMoveSpeedOnEntry = 11;
// The camera's pose on entering a map: 40 degrees down, 45 units away.
constexpr float kEntryPitch = -0.6981317f;
constexpr float kEntryDistance = 45.0f;
constexpr DWORD kBlack = 0;
constexpr DWORD kMapFadeMs = 300;
// The two long fades used by OnPortalEnter: 8000 ms after death and 3000 ms while warping. Both
// pass OnMapChangeFadeDone to run when the fade ends, unlike the 300 ms FadeIn.
constexpr DWORD kDeadFadeMs = 8000;
constexpr DWORD kWarpFadeMs = 3000;
// Index into pSysMsgList of the list that OnMapLoaded clears.
constexpr int kSystemList = 1;

// The character record picked on the select screen; null outside it.
CLocalPlayer* SelectedRecord()
{
    if (g_pCharSelectScene == nullptr)
        return nullptr;
    return g_pCharSelectScene->Record(g_pCharSelectScene->CurSlot());
}

void SetEntryCamera()
{
    // Current and target pitch and distance get the same numbers, so the two agree from the start.
    g_GameCamera.fPitch = kEntryPitch;
    g_GameCamera.fTargetPitch = kEntryPitch;
    g_GameCamera.fDistance = kEntryDistance;
    g_GameCamera.fTargetDistance = kEntryDistance;
    g_GameCamera.bDirty = 1;
}

void FadeIn()
{
    StartFade(kBlack, 0, nullptr, kMapFadeMs, 0);
}

void SendEntryRequests(DWORD mapId)
{
    // Sent only after an accepted entry. The map info answer drives OnMapInfo, which sends map
    // enter in turn, and the item lists go out for four containers in the order shown.
    SendMapInfo(mapId);
    SendCharacterInfo(&g_LocalPlayer);
    SendSkillList(0);
    SendSkillList(1);
    for (BYTE container : {0, 1, 2, 20})
        SendItemList(container);
    SendQuickslotList();
    SendRelationList();
    SendGuildInfo();
    SendQuestList();
    SendOptionsLoad();
}

void FailEntry()
{
    // The loading picture lies over the notice.
    g_LocalPlayer.CloseWindow(WND_LOADING);
    // Without a UI manager a modal message box is shown instead. Either way WM_CLOSE is then
    // posted to the main window; since PostMessageA only queues it, the notice path returns at
    // once and the client closes afterwards.
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(kLoginFailure, NOTICE_STYLE_OK, NOTICE_OK_QUIT, kNoticeX, kNoticeY);
    else
        MessageBoxA(GetForegroundWindow(), kLoginFailure, "Error", MB_OK);
    PostMessageA(g_ClientApp.hWnd, WM_CLOSE, 0, 0);
}

bool IsArena(BYTE kind)
{
    return kind == kArenaPortalKinds[0] || kind == kArenaPortalKinds[1];
}

// The portal's object, registered under a key of its own; null when the registry is full.
CWorldObjectEntry* MakePortalObject(const PortalEntry& portal)
{
    const bool arena = IsArena(portal.byKind);
    const char* name = arena ? "Arena Portal" : "Portal";
    auto object = std::make_unique<CCharacter>();
    object->SetModel(arena ? kArenaPortalModel : kPortalModel, 0, 0, kNoAnimation);
    object->model.MakeMeshEffect(0);
    object->pAniTypeTable = GetAniTypeTable(OBJ_NPC);
    object->SetDirection(0);
    // The object stands at the region's centre cell; integer division rounds down, so x 100 with
    // width 5 gives cell 102.
    object->SetCell(static_cast<WORD>(portal.x + portal.wWidth / 2), static_cast<WORD>(portal.z + portal.wHeight / 2));
    object->strName = name;
    object->byKind = OBJ_NPC;
    object->bySubKind = 0;
    auto info = std::make_unique<sNpcInfo>();
    info->strName = name;
    // Only the low bytes of the region's width and height are kept; a width of 0x0105 gives an NPC
    // type of 0x05.
    info->byNpcType = static_cast<BYTE>(portal.wWidth & 0xFF);
    info->byNpcFlag = static_cast<BYTE>(portal.wHeight & 0xFF);
    // The NPC info moves into the raw pUserData pointer, and FreeNpcInfo is recorded as the
    // function that frees it.
    object->pUserData = info.release();
    object->pfnFreeUserData = FreeNpcInfo;
    // The object is released to the table only when Add returns an entry. Otherwise the unique_ptr
    // still owns it and destroys it on return, and null is returned.
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(0, OBJ_NPC, object.get());
    if (entry != nullptr)
        object.release();
    return entry;
}

// The pooled objects in use that a pool reset must not leave mapped, and everything the
// pools lent out.
void ReleaseMapObjects()
{
    // Entries are collected first and removed in a second loop, so the table is never changed
    // while its entries are being walked.
    std::vector<CWorldObjectEntry*> gone;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        const CCharacter* object = entry->pObject;
        // The own character's entry stays, as do objects not in use and those with bKeep set.
        if (entry != g_pMyCharEntry && object != nullptr && object->bInUse != 0 && object->bKeep == 0)
            gone.push_back(entry);
    }
    for (CWorldObjectEntry* entry : gone)
        g_WorldObjectTable.Remove(entry);
    // The pools are emptied after the table no longer maps their objects.
    g_PlayerPool.ReleaseAll();
    g_MonsterPool.ReleaseAll();
    g_PetPool.ReleaseAll();
}

void EnterFirstMap(DWORD ownId)
{
    // Runs only when OnMapEnter sees the select scene still current. The own character is created
    // before the camera update and the scene switch, and the pet spawn request for the own id goes
    // last.
    if (g_pCharSelectScene != nullptr)
        g_pCharSelectScene->LeaveForGame();
    CreateMyCharacter();
    SetEntryCamera();
    g_GameCamera.Update();
    g_nCurScene = SCENE_GAME;
    UpdateZoneMusic(1);
    FadeIn();
    SendPetSpawn(ownId);
}

void ChangeMap(CCharacter* own, WORD x, WORD z)
{
    // On a map change the existing character is only moved and its action reset; the camera, map
    // view, fade and pets then follow, and every window is closed at the end.
    own->SetCell(x, z);
    own->SetAction(0, -1, 1.0f);
    SetEntryCamera();
    // kept: the flag after bDirty is raised as well; the view it gives is the same
    g_GameCamera.bOrbitTarget = 1;
    g_GameCamera.Update();
    g_MapManager.Update();
    FadeIn();
    g_PetManager.PlacePetsAroundMe();
    CloseAllWindows();
}

void WarpResult(CPacket* packet, bool special)
{
    BYTE result = 0;
    FieldReader read(*packet);
    // A body without the result byte is ignored.
    if (!read(result).Whole())
        return;
    // Result 0 closes every window and shows the loading picture. Any other result goes through
    // WarpRefusalText, where a null text means nothing is shown.
    if (result == 0) {
        CloseAllWindows();
        g_LocalPlayer.OpenWindow(WND_LOADING);
        return;
    }
    if (const char* text = WarpRefusalText(result, special))
        g_LocalPlayer.AddSystemMessage(text, kAlert);
}

} // namespace

const char* WarpRefusalText(int result, bool special)
{
    // Ordinary warps have text only for 2, 3 and 255, so result 1 shows nothing. For special warps
    // every nonzero result has text, and unknown ones fall back to "Unable to move map.".
    if (!special) {
        switch (result) {
        case 2: return "Not enough money";
        case 3: return "Unable to move map.";
        case 255: return "Internal Error";
        default: return nullptr;
        }
    }
    switch (result) {
    case 0: return nullptr;
    case 1: return "Can't use it before the Strongest Guild War";
    case 2: return "Only the winner of the Strongest Guild War can use";
    case 3: return "Can't join due to lack of your condition";
    case 4: return "Only the members, more than level 60, of winner guild can use";
    case 5: return "Use only channel 2 for the guild war";
    default: return "Unable to move map.";
    }
}

const char* PortalRefusalText(int result)
{
    // Every result has text here, including 0; OnPortalEnter only asks for it on a refusal.
    switch (result) {
    case 5: return "Enter the guild arena.";
    case 10: return "Can't go there due to closed Poison Evil Castle";
    case 11: return "Can't go inside due to closing Arena";
    case 12: return "Can't use due to limitation of Level";
    case 13: return "Can't use in this area";
    case 14: return "Can't join due to lack of your condition";
    case 15: return "Can't use it before the Strongest Guild War";
    default: return "Unable to move map.";
    }
}

int OnEnterWorld(CPacket* packet)
{
    BYTE result = 0;
    DWORD mapId = 0;
    FieldReader read(*packet);
    // mended: an answer cut short is a refused entry; read as a success it asked for nothing and
    // left the loading picture up for good.
    if (!read(result).Whole() || (result == 0 && !read(mapId).Whole())) {
        // A short answer fails before the selected record is copied, so g_LocalPlayer keeps what
        // it held.
        FailEntry();
        return 1;
    }
    // The record is copied and the windows created before the result is checked, so a refused
    // entry still has them.
    if (CLocalPlayer* record = SelectedRecord())
        g_LocalPlayer.CopyCharInfo(*record);
    g_LocalPlayer.CreateWindows();
    // mended: the mailbox and the address book start empty for each character
    g_MailManager.Clear();
    // A zero bRequestListsOnEnter means the lists were already requested for an earlier entry, so
    // a second accepted answer fails as well. The flag is cleared right after the requests go out.
    if (result != 0 || g_LocalPlayer.bRequestListsOnEnter == 0) {
        FailEntry();
        return 1;
    }
    SendEntryRequests(mapId);
    g_LocalPlayer.bRequestListsOnEnter = 0;
    // Music stops here; EnterFirstMap later calls UpdateZoneMusic.
    StopMusic();
    g_bMusicEnded = 1;
    return 1;
}

int OnMapInfo(CPacket* packet)
{
    MapInfoMessage m;
    if (!Read(*packet, m) || m.result != 0)
        return 1;
    const DWORD mapId = m.mapId;

    g_MapManager.Load(static_cast<int>(mapId), m.mapName.c_str(), m.mapByte, m.mapWidth, m.mapHeight);
    g_MapManager.Update();
    UpdateMinimap();
    g_LocalPlayer.bPkMap = mapId == kPkMapId ? 1 : 0;

    // Both the regions and the scene's portal objects are dropped before the rebuild, so the
    // previous map's portals never mix with the new one's.
    g_MapManager.PortalRegions.clear();
    if (g_pGameScene != nullptr)
        g_pGameScene->ReleasePortals();
    for (const PortalEntry& portal : m.portals) {
        // A portal outside the map gets neither a region nor an object.
        if (!CellInMap(portal.x, portal.z))
            continue;
        g_MapManager.PortalRegions.push_back({.dwPortalId = portal.dwId,
                                              .x = portal.x,
                                              .z = portal.z,
                                              .wWidth = portal.wWidth,
                                              .wHeight = portal.wHeight,
                                              .byType = portal.byKind});
        // The scene keeps ten portal objects; the regions past them still lead somewhere.
        if (g_pGameScene == nullptr || g_pGameScene->nPortalCount >= CGameScene::kMaxPortals)
            continue;
        g_pGameScene->AddPortal(MakePortalObject(portal));
    }

    // With the own entry present this is a map change. Otherwise the id comes from the selected
    // record, or from g_LocalPlayer when none is picked.
    if (g_pMyCharEntry != nullptr) {
        SendMapEnter(g_LocalPlayer.dwCharId, mapId);
        if (CCharacter* own = OwnCharacterObject()) {
            own->SetAction(0, -1, 1.0f);
            own->bStandOnObject = 0;
        }
    } else {
        const CLocalPlayer* record = SelectedRecord();
        SendMapEnter(record != nullptr ? record->dwCharId : g_LocalPlayer.dwCharId, mapId);
    }
    if (g_LocalPlayer.pBuffList)
        g_LocalPlayer.pBuffList->HideAll();
    g_LocalPlayer.bEventBuffShown = 0;
    g_LocalPlayer.bPortalAllowed = 1;
    return 1;
}

int OnMapEnter(CPacket* packet)
{
    MapEnterMessage m;
    // A failed read, a nonzero result or an off-map cell drops the whole answer, the loading
    // picture included.
    if (!Read(*packet, m) || m.result != 0 || !CellInMap(m.x, m.z))
        return 1;
    const DWORD mapId = m.mapId;
    const DWORD charId = m.charId;
    const WORD x = m.x;
    const WORD z = m.z;

    // Another character's entry only asks for its details; the entry cell, direction, value and
    // state are stored only for the own character.
    if (charId != g_LocalPlayer.dwCharId) {
        SendPlayerInfo(charId);
    } else {
        CLocalPlayer& player = g_LocalPlayer;
        player.fEntryCellX = x;
        player.fEntryCellZ = z;
        player.byEntryDir = m.dir;
        player.wEntryValue = m.value;
        player.byEntryState = m.state;
        player.byMoveSpeed = kMoveSpeedOnEntry;
        // The old map's objects go before the loaded notice is sent and before the character is
        // created or moved.
        ReleaseMapObjects();
        SendMapLoaded(charId, mapId);
        if (g_nCurScene == SCENE_CHARSELECT) {
            EnterFirstMap(charId);
        } else if (CCharacter* own = OwnCharacterObject()) {
            ChangeMap(own, x, z);
        }
    }
    // The location text and the loading picture are handled for every accepted answer, another
    // player's included.
    g_LocalPlayer.UpdateLocationText();
    g_LocalPlayer.CloseWindow(WND_LOADING);
    return 1;
}

int OnMapLoaded(CPacket* /*packet*/)
{
    // Clears the death and warp flags that OnPortalEnter tests to choose a long fade.
    g_LocalPlayer.bDead = 0;
    g_LocalPlayer.bWarping = 0;
    if (CSysMsgList* list = g_LocalPlayer.pSysMsgList[kSystemList].get())
        list->Clear();
    return 1;
}

int OnLogout(CPacket* packet)
{
    BYTE flag = 0;
    FieldReader read(*packet);
    // The first byte is skipped. A short body or a zero flag leaves the session alone.
    if (!read.Skip<BYTE>()(flag).Whole() || flag == 0)
        return 1;
    // mended: a logout after an accepted world entry leaves the world as "Another Character"
    // does, also while the map still loads; else the old pets and the character's interface
    // state came into the next world entry, and that entry would be refused as a second one.
    if (g_LocalPlayer.bRequestListsOnEnter == 0)
        LeaveWorld(WorldExit::ServerLogout);
    g_nCurScene = SCENE_LOGIN;
    // The index is bounds-checked, and dynamic_cast yields null when that slot does not hold a
    // CLoginScene, so SetListState is simply skipped.
    auto* login = static_cast<std::size_t>(SCENE_LOGIN) < g_vecScene.size()
                      ? dynamic_cast<CLoginScene*>(g_vecScene[SCENE_LOGIN])
                      : nullptr;
    if (login != nullptr)
        login->SetListState(1);
    if (g_pUIManager != nullptr) {
        g_pUIManager->ReCreate(WND_SERVER_LIST);
        g_pUIManager->CloseAll();
        g_pUIManager->Show(WND_SERVER_LIST, -1);
    }
    // The disconnect comes last, after the scene and windows are already back at the server list.
    DisconnectServer();
    return 1;
}

int OnPortalEnter(CPacket* packet)
{
    BYTE result = 0;
    DWORD mapId = 0;
    WORD x = 0;
    WORD z = 0;
    FieldReader read(*packet);
    // A short body or an off-map cell drops the answer, refusals included.
    if (!read(result)(mapId)(x)(z).Whole() || !CellInMap(x, z))
        return 1;
    CLocalPlayer& player = g_LocalPlayer;
    // On success the map id is stored first. Dead or warping players get a long fade whose
    // callback carries on. Otherwise map info is requested at once, and the scene lists, every
    // world object but the own one, and the weather are cleared.
    if (result == 0) {
        g_MapManager.nMapId = mapId;
        if (player.bDead != 0) {
            StartFade(kBlack, 1, OnMapChangeFadeDone, kDeadFadeMs, 0);
        } else if (player.bWarping != 0) {
            StartFade(kBlack, 1, OnMapChangeFadeDone, kWarpFadeMs, 0);
        } else {
            SendMapInfo(mapId);
            ClearGameSceneLists();
            g_WorldObjectTable.RemoveAllButOwn();
            QuorGameEngine::g_RainSnow.AllStop();
        }
        return 1;
    }
    // Results 5 and 10 to 11 keep bWarping set; any other refusal clears it. Result 12, for
    // example, shows "Can't use due to limitation of Level" as a system message and ends the warp.
    FadeIn();
    player.CloseWindow(WND_LOADING);
    const char* text = PortalRefusalText(result);
    switch (result) {
    case 5: player.AddSystemMessage(text, kPlain); break;
    case 10:
    case 11: player.AddNotice(text, kPlain); break;
    default:
        player.AddSystemMessage(text, kPlain);
        player.bWarping = 0;
        break;
    }
    return 1;
}

int OnWarp(CPacket* packet)
{
    // Ordinary and special warps share WarpResult and differ only in their refusal texts.
    WarpResult(packet, false);
    return 1;
}

int OnWarpSpecial(CPacket* packet)
{
    WarpResult(packet, true);
    return 1;
}

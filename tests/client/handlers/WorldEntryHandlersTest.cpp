// World entry and map changes through the handlers: the select scene, the game scene and the
// login scene in the scene table, the real registry and pools, a UI manager with the windows the
// steps show and hide, the requests captured; the registry rules are checked after each message.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CharSelectFixture.h"
#include "CharacterFixture.h"
#include "LoopbackPeer.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/RainSnow.h"
#include "WorldRegistryCheck.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/WorldEntryHandlers.h"
#include "interface/BuffList.h"
#include "interface/Countdown.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/ExitMenu.h"
#include "interface/windows/MailWindows.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "net/ServerConnection.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "scenes/PlayerControl.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"
#include "world/CharacterPool.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using quortest::MessageBuilder;
using Bytes = std::vector<BYTE>;

// GiveCharacters places this id in slot 0, and SetUp selects slot 0, so this is the id the entry
// requests carry.
constexpr DWORD kOwnId = 100; // slot 0 of GiveCharacters
constexpr DWORD kPetId = 7001;
// These are the entry cell EnterWorld uses. Both coordinates lie inside the 1024 by 1024 map that
// MapInfo describes.
constexpr WORD kEntryX = 300;
constexpr WORD kEntryZ = 400;
// The own trade offer's and the own store's container entries.
constexpr int kOwnOffer = 5;
constexpr int kOwnStore = 11;
// The equipment list's container entry, read by WatchDurability.
constexpr int kEquipment = 2;

// Two more frames and their controls are appended to the character-select layout. This lets the
// steps below find the windows they show and hide.
std::string g_layout = std::string(quortest::kCharSelectLayout) +
                       "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n"
                       "frame 106 1024 768 1 0\ncontrol 1 414 640 12 1\n";

// One entry of the map information's portal list, with its fields in wire order: a 4-byte id, four
// 2-byte values and a 1-byte kind, 13 bytes in all.
struct Portal {
    DWORD id;
    WORD x, z, width, height;
    BYTE kind;
};

MessageBuilder MapInfo(DWORD mapId, const std::vector<Portal>& portals, BYTE result = 0)
{
    MessageBuilder body;
    // The map is 1024 by 1024 cells. Later steps use x 2048 and z 4000 as cells past it. The
    // portal count is written as a single byte.
    body.u8(result).u32(mapId).str("Map").u16(1024).u16(1024).u8(1).u8(static_cast<std::uint32_t>(portals.size()));
    for (const Portal& p : portals)
        body.u32(p.id).u16(p.x).u16(p.z).u16(p.width).u16(p.height).u8(p.kind);
    return body;
}

MessageBuilder MapEnter(DWORD charId, DWORD mapId, WORD x, WORD z, BYTE result = 0)
{
    // The result comes first, then the map id, then the character id. The 3, 0x1234 and 5 after
    // the cell reappear in byEntryDir, wEntryValue and byEntryState after the first map entry.
    return MessageBuilder()
        .u8(result)
        .u32(mapId)
        .u32(charId)
        .u8(0)
        .u16(x)
        .u16(z)
        .u8(3)
        .u16(0x1234)
        .u8(5)
        .u8(0)
        .u32(0)
        .u8(0)
        .u8(0)
        .u8(0)
        .u8(0);
}

MessageBuilder PortalEnter(BYTE result, DWORD mapId, WORD x = 10, WORD z = 10)
{
    return MessageBuilder().u8(result).u32(mapId).u16(x).u16(z).u8(0);
}

// Each value is written little-endian in its given number of bytes. For example, {{100, 4}, {1,
// 4}} gives 64 00 00 00 01 00 00 00.
Bytes Le(std::initializer_list<std::pair<std::uint32_t, int>> fields)
{
    Bytes out;
    for (auto [value, size] : fields) {
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<BYTE>(value >> (8 * i)));
    }
    return out;
}

// The client connected to a loopback peer, the network started for it and stopped after.
struct PeerConnection {
    // The constructor starts the network, listens on a port chosen by Listen, connects the client
    // to it, and accepts within 2000 ms. When any step fails, peer holds a negative handle, which
    // the tests assert against.
    PeerConnection()
    {
        if (StartNetwork() != 1)
            return;
        int port = 0;
        listener = loopback::Socket(loopback::Listen(port));
        if (listener.get() >= 0 && ConnectServer("127.0.0.1", port) == 1)
            peer = loopback::Socket(loopback::Accept(listener.get(), 2000));
    }
    // The network is stopped unconditionally. Deleting the copy operations therefore keeps a
    // second destructor from stopping it again.
    ~PeerConnection() { StopNetwork(); }
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;
    loopback::Socket listener;
    loopback::Socket peer;
};

class WorldEntryTest : public quortest::CharSelectFixture {
protected:
    const char* Layout() const override { return g_layout.c_str(); }

    // The game and login scenes go into the scene table, and the select scene becomes current. Two
    // characters are created with slot 0 selected, each pool is created with 8 objects, and the
    // entry flag is set. The first failure test shows that an entry with this flag clear is
    // refused. Stray WM_CLOSE posts are drained so later checks only see the ones the handler
    // under test posts.
    void SetUp() override
    {
        CharSelectFixture::SetUp();
        game = std::make_unique<CGameScene>();
        login = std::make_unique<CLoginScene>();
        g_vecScene[SCENE_GAME] = game.get();
        g_vecScene[SCENE_LOGIN] = login.get();
        g_nCurScene = SCENE_CHARSELECT;
        GiveCharacters(2);
        scene->CurSlot() = 0;
        ASSERT_TRUE(g_PetPool.Create(8));
        ASSERT_TRUE(g_PlayerPool.Create(8));
        ASSERT_TRUE(g_MonsterPool.Create(8));
        g_LocalPlayer.bRequestListsOnEnter = 1;
        g_LocalPlayer.bDead = g_LocalPlayer.bWarping = 0;
        g_GameCamera.bOrbitTarget = 0;
        DrainClose();
    }
    // Each scene's table entry is nulled before its scene object is reset, so the table never
    // points at a freed scene while the rest is torn down.
    void TearDown() override
    {
        SetMessageBoxHook({});
        g_PetManager.Clear();
        g_vecScene[SCENE_GAME] = nullptr;
        game.reset();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_MapManager.PortalRegions.clear();
        for (CCharacterPool* pool : {&g_PetPool, &g_PlayerPool, &g_MonsterPool})
            pool->Destroy();
        g_vecScene[SCENE_LOGIN] = nullptr;
        login.reset();
        g_bFadeActive = 0;
        g_Fade.pfnCallback = nullptr;
        g_LocalPlayer.DestroyWindows();
        DrainClose();
        CharSelectFixture::TearDown();
    }

    // The handler registered for the opcode runs the body, then the registry rules hold.
    void Dispatch(WORD opcode, const MessageBuilder& body)
    {
        CPacket packet;
        body.Frame(packet, opcode);
        ASSERT_EQ(DispatchPacket(&packet), 1) << std::hex << opcode;
        const std::string broken = WorldRegistry::Check();
        ASSERT_TRUE(broken.empty()) << broken;
    }

    // Removes every queued WM_CLOSE and reports whether there was one. The tests read a true
    // result as the handler having asked to end the program.
    static bool DrainClose()
    {
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE))
            any = true;
        return any;
    }

    std::vector<WORD> Opcodes() const
    {
        std::vector<WORD> out;
        for (const quortest::SentMessage& sent : Sent())
            out.push_back(sent.opcode);
        return out;
    }

    // Enters the world on map 1 with the portals given; the own character stands at the entry
    // cell afterwards.
    void EnterWorld(const std::vector<Portal>& portals)
    {
        Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1));
        Dispatch(SC_MAP_INFO, MapInfo(1, portals));
        Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, kEntryX, kEntryZ));
        Dispatch(SC_MAP_LOADED, MessageBuilder());
        ASSERT_NE(g_pMyCharEntry, nullptr);
        ASSERT_NE(g_pMyCharEntry->pObject, nullptr);
    }

    // An own pet from the pet pool, kept over pool resets.
    CCharacter* AddOwnPet()
    {
        // bKeep keeps the pet over pool resets. The pet info and its free function let the pet
        // release its own user data. The pet is entered in both the object table and the pet
        // manager, the same way the map-change test finds it again.
        CCharacter* pet = g_PetPool.Acquire();
        pet->bKeep = 1;
        auto* info = new CPetInfo;
        info->dwPetId = kPetId;
        pet->pUserData = info;
        pet->pfnFreeUserData = FreePetInfo;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(kPetId, OBJ_PET, pet);
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return pet;
    }

    CCharacter* Own() const { return g_pMyCharEntry->pObject; }

    std::unique_ptr<CGameScene> game;
    std::unique_ptr<CLoginScene> login;
};

// Portal i has id 500 + i, x 100 + 10i, z 200, width 7, height 300, and kind 6 only for i == 1.
// The second portal is therefore the one that becomes "Arena Portal" with model 1007.
std::vector<Portal> Portals(int count)
{
    std::vector<Portal> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            {static_cast<DWORD>(500 + i), static_cast<WORD>(100 + 10 * i), 200, 7, 300, BYTE(i == 1 ? 6 : 0)});
    return out;
}

TEST_F(WorldEntryTest, RegisteredAtTheirRows)
{
    // Each opcode must map to exactly this handler in g_PacketHandlerMap.
    const std::pair<WORD, PacketHandler> rows[] = {
        {SC_ENTER_WORLD, OnEnterWorld},
        {SC_MAP_INFO, OnMapInfo},
        {SC_MAP_ENTER, OnMapEnter},
        {SC_MAP_LOADED, OnMapLoaded},
        {SC_LOGOUT, OnLogout},
        {SC_PORTAL_ENTER, OnPortalEnter},
        {SC_WARP, OnWarp},
        {SC_WARP_SPECIAL, OnWarpSpecial},
    };
    for (auto [opcode, handler] : rows) {
        auto const found = g_PacketHandlerMap.find(opcode);
        ASSERT_NE(found, g_PacketHandlerMap.end()) << std::hex << opcode;
        EXPECT_EQ(found->second, handler) << std::hex << opcode;
    }
}

TEST_F(WorldEntryTest, WorldEntrySendsTheThirteenRequestsThenMapsAndEntersTheGame)
{
    // The flag is lowered first so the check below shows that the entry sets it.
    g_bMusicEnded = 0;
    Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1));
    // The thirteen requests go out in this order: map info, character info, two skill lists, four
    // item lists, quick slots, relations, guild, quests, and the option load.
    const std::vector<WORD> requests = {
        CS_MAP_INFO,  CS_CHARACTER_INFO, CS_SKILL_LIST,    CS_SKILL_LIST, CS_ITEM_LIST,  CS_ITEM_LIST,   CS_ITEM_LIST,
        CS_ITEM_LIST, CS_QUICKSLOT_LIST, CS_RELATION_LIST, CS_GUILD_INFO, CS_QUEST_LIST, CS_OPTIONS_LOAD};
    ASSERT_EQ(Opcodes(), requests);
    // The map info request carries map id 1 in four bytes. The character info request carries the
    // own id followed by the map id.
    EXPECT_EQ(Sent()[0].body, Le({{1, 4}}));
    EXPECT_EQ(Sent()[1].body, Le({{kOwnId, 4}, {1, 4}}));
    EXPECT_EQ(Sent()[2].body, Bytes{0});
    EXPECT_EQ(Sent()[3].body, Bytes{1});
    // The four item list requests carry 0, 1, 2 and 20.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Sent()[4 + i].body, Bytes{BYTE(i == 3 ? 20 : i)});
    EXPECT_EQ(g_LocalPlayer.dwCharId, kOwnId) << "the selected slot's record was copied";
    EXPECT_EQ(g_LocalPlayer.bRequestListsOnEnter, 0);
    EXPECT_EQ(g_bMusicEnded.load(), 1);
    // No WM_CLOSE was posted, which means the entry was accepted.
    EXPECT_FALSE(DrainClose());

    // Twelve portals: ten objects, twelve regions; the first entry asks with the slot's id. The
    // two portal models, each with its mesh 0.
    ScopedTempDir dir;
    std::vector<QuorTools::QpcCharacter> models;
    // Models 1006 and 1007, each with mesh 0, are written to a temporary pack and loaded so the
    // portal objects can take them. Release runs when the test ends: it removes the objects first,
    // then releases the characters and closes the packs.
    for (std::uint32_t id : {1006u, 1007u}) {
        models.push_back(CharFixture::Body(id, 10));
        models.back().meshes.push_back(CharFixture::BodyMesh(0, 10));
    }
    const std::string path = dir.Str() + "/portals.qpc";
    ASSERT_TRUE(QuorTools::WriteQpc(path, models));
    const char* names[] = {path.c_str()};
    ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
    struct Release {
        ~Release()
        {
            g_WorldObjectTable.RemoveAll();
            QuorGameEngine::ReleaseCharacterAll();
            QuorGameEngine::CloseCharacterPakFileAll();
        }
    } release;
    Sent().clear();
    std::vector<Portal> portals = Portals(12);
    // Twelve portals give twelve regions, with the last one having id 500 + 11 = 511. Only ten
    // portal objects are made, so nPortalCount stops at 10.
    Dispatch(SC_MAP_INFO, MapInfo(1, portals));
    EXPECT_EQ(g_MapManager.PortalRegions.size(), 12u);
    EXPECT_EQ(g_MapManager.PortalRegions[11].dwPortalId, 511u);
    ASSERT_EQ(game->nPortalCount, 10);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 10u);
    struct Expect {
        int index;
        const char* name;
        int model;
    };
    for (Expect e : {Expect{0, "Portal", 1006}, Expect{1, "Arena Portal", 1007}}) {
        SCOPED_TRACE(e.name);
        // A portal's cell is x + width / 2 and z + height / 2 in whole numbers. For portal 0 that
        // is (100 + 3, 200 + 150) = (103, 350).
        CCharacter* portal = game->Portals[e.index]->pObject;
        ASSERT_NE(portal, nullptr);
        EXPECT_EQ(portal->strName, e.name);
        EXPECT_EQ(portal->model.GetCharID(), e.model);
        EXPECT_EQ(portal->byKind, OBJ_NPC);
        EXPECT_EQ(game->Portals[e.index]->dwId, 0u);
        short x = 0;
        short z = 0;
        portal->GetCell(&x, &z);
        EXPECT_EQ(x, portals[static_cast<std::size_t>(e.index)].x + 3);
        EXPECT_EQ(z, 200 + 150);
        auto* info = static_cast<sNpcInfo*>(portal->pUserData);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(portal->pfnFreeUserData, &FreeNpcInfo);
        EXPECT_EQ(info->strName, e.name);
        // The NPC info takes the portal's width as its type and the low byte of its height as its
        // flag: 300 & 0xFF = 44.
        EXPECT_EQ(info->byNpcType, 7);
        EXPECT_EQ(info->byNpcFlag, 300 & 0xFF);
        EXPECT_EQ(info->dwNpcId, 0u);
    }
    // The map information answer leads to exactly one request, the map entry, carrying the own id
    // and map 1.
    ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_MAP_ENTER});
    EXPECT_EQ(Sent()[0].body, Le({{kOwnId, 4}, {1, 4}}));
    EXPECT_EQ(g_LocalPlayer.bPkMap, 0);
    EXPECT_EQ(g_LocalPlayer.bPortalAllowed, 1);

    // A foreign id only asks for that player; a cell past the map is dropped.
    Sent().clear();
    g_LocalPlayer.OpenWindow(WND_LOADING, 0);
    // An id other than the own asks only for that player's information. The scene stays on the
    // select screen, and the loading window is hidden anyway.
    Dispatch(SC_MAP_ENTER, MapEnter(400000001, 1, kEntryX, kEntryZ));
    ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_PLAYER_INFO});
    EXPECT_EQ(g_nCurScene, SCENE_CHARSELECT);
    EXPECT_FALSE(Shown(WND_LOADING));
    Sent().clear();
    // x 2048 and z 4000 lie past the 1024-cell map, and result 1 is a failure. All three are
    // dropped, nothing is sent, and no own entry exists.
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, 2048, kEntryZ));
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, kEntryX, 4000));
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, kEntryX, kEntryZ, 1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(g_pMyCharEntry, nullptr);

    // The first map entry: the own character, the game scene, the camera's entry pose.
    g_GameCamera.fPitch = g_GameCamera.fDistance = 0.0f;
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, kEntryX, kEntryZ));
    // The first entry sends CS_MAP_LOADED and also asks to spawn the pet with the own id. A map
    // change sends no spawn, as the map-change test shows.
    EXPECT_EQ(Opcodes(), (std::vector<WORD>{CS_MAP_LOADED, CS_PET_SPAWN}));
    EXPECT_EQ(Sent()[0].body, Le({{kOwnId, 4}, {1, 4}}));
    EXPECT_EQ(Sent()[1].body, Le({{kOwnId, 4}}));
    EXPECT_EQ(g_nCurScene, SCENE_GAME);
    ASSERT_NE(g_pMyCharEntry, nullptr);
    short x = 0;
    short z = 0;
    Own()->GetCell(&x, &z);
    EXPECT_EQ(x, kEntryX);
    EXPECT_EQ(z, kEntryZ);
    EXPECT_FLOAT_EQ(g_GameCamera.fPitch, -0.6981317f);
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, -0.6981317f);
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, 45.0f);
    EXPECT_EQ(g_LocalPlayer.byEntryDir, 3);
    EXPECT_EQ(g_LocalPlayer.wEntryValue, 0x1234);
    EXPECT_EQ(g_LocalPlayer.byEntryState, 5);
    EXPECT_EQ(g_LocalPlayer.byMoveSpeed, 11);
    // The fade is running and fading in, not out.
    EXPECT_EQ(g_bFadeActive, 1);
    EXPECT_EQ(g_Fade.bFadeOut, 0);
    EXPECT_EQ(game->nPortalCount, 10) << "the portals are no pooled objects and stay";

    // The map's loaded answer clears the dead and warping flags and the system list.
    g_LocalPlayer.bDead = g_LocalPlayer.bWarping = 1;
    g_LocalPlayer.AddSystemMessage("old", 0);
    Dispatch(SC_MAP_LOADED, MessageBuilder());
    EXPECT_EQ(g_LocalPlayer.bDead, 0);
    EXPECT_EQ(g_LocalPlayer.bWarping, 0);

    // Map 10 is the PK map.
    Dispatch(SC_MAP_INFO, MapInfo(10, {}));
    EXPECT_EQ(g_LocalPlayer.bPkMap, 1);
    EXPECT_EQ(game->nPortalCount, 0);
}

TEST_F(WorldEntryTest, AFailedOrRepeatedEntryEndsTheProgram)
{
    // Result 1: the notice.
    Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(1).u32(1));
    EXPECT_TRUE(Shown(WND_NOTICE_OK));
    EXPECT_TRUE(DrainClose());
    EXPECT_TRUE(Sent().empty());

    // The flag already clear, and no UI manager: the box.
    std::vector<std::string> boxes;
    // The hook returns IDOK, so no real box opens and each text and caption is recorded.
    SetMessageBoxHook([&](const std::string& text, const std::string& caption, UINT) {
        boxes.push_back(text + "|" + caption);
        return IDOK;
    });
    g_LocalPlayer.bRequestListsOnEnter = 0;
    // With the entry flag already clear and no UI manager, the refusal goes through the message
    // box. The manager is restored right after the dispatch so the later steps and TearDown still
    // have it.
    g_pUIManager = nullptr;
    Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1));
    g_pUIManager = manager;
    EXPECT_EQ(boxes, std::vector<std::string>{"Login failure|Error"});
    EXPECT_TRUE(DrainClose());
    EXPECT_TRUE(Sent().empty());

    // A non-zero map result does nothing.
    Dispatch(SC_MAP_INFO, MapInfo(1, Portals(2), 1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(game->nPortalCount, 0);
}

TEST_F(WorldEntryTest, EachEntryStartsAnEmptyMailboxAndAddressBook)
{
    // A mail list body with one mail whose id is given. Each round sends a different id, so the
    // single mail counted must be the fresh one.
    auto list = [](DWORD id) { return MessageBuilder().u8(1).u32(id).str("Ann").u32(0).str("Hi").u8(0); };
    for (DWORD id : {1u, 2u}) {
        g_LocalPlayer.bRequestListsOnEnter = 1;
        Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1));
        EXPECT_EQ(g_MailManager.GetMailCount(), 0) << id;
        EXPECT_TRUE(g_MailManager.vecRecipients.empty()) << id;
        Dispatch(SC_MAIL_LIST, list(id));
        g_MailManager.AddRecipient(static_cast<int>(id), "Bob", MAIL_GROUP_FRIEND, 40);
        ASSERT_EQ(g_MailManager.GetMailCount(), 1);
        EXPECT_EQ(g_MailManager.vecMails[0]->nId, static_cast<int>(id));
    }
    // The mailbox is cleared so later tests start with no mail.
    g_MailManager.Clear();
}

// The portal enter, map information and map entry of a walk through a portal, taken as the
// dead, warping and plain cases; the own character and its pet survive and no handle is
// released twice.
TEST_F(WorldEntryTest, AMapChangeKeepsTheOwnCharacterAndItsPet)
{
    struct Case {
        const char* name;
        int dead, warping;
        DWORD fadeMs; // 0: at once
    };
    // fadeMs is the expected fade length. A plain walk asks for the map at once, a dead player
    // fades for 8000 ms, and a warping one fades for 3000 ms.
    for (Case c : {Case{"plain", 0, 0, 0}, Case{"dead", 1, 0, 8000}, Case{"warping", 0, 1, 3000}}) {
        SCOPED_TRACE(c.name);
        EnterWorld(Portals(3));
        CCharacter* pet = AddOwnPet();
        CCharacter* me = Own();
        CCharacter* other = g_PlayerPool.Acquire();
        g_WorldObjectTable.Add(400000005, OBJ_PLAYER, other);
        g_LocalPlayer.bDead = c.dead;
        g_LocalPlayer.bWarping = c.warping;
        g_LocalPlayer.OpenWindow(WND_LOADING);
        Sent().clear();

        // The portal answer sets map 3 at once. In the dead and warping cases the map information
        // request waits for the fade callback, which the test calls here directly with 0.
        Dispatch(SC_PORTAL_ENTER, PortalEnter(0, 3));
        EXPECT_EQ(g_MapManager.nMapId, 3u);
        if (c.fadeMs != 0) {
            EXPECT_TRUE(Sent().empty());
            EXPECT_EQ(g_Fade.pfnCallback, &OnMapChangeFadeDone);
            EXPECT_EQ(g_Fade.dwDuration, c.fadeMs);
            EXPECT_EQ(g_Fade.bFadeOut, 1);
            g_Fade.pfnCallback(0);
        }
        ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_MAP_INFO});
        EXPECT_EQ(Sent()[0].body, Le({{3, 4}}));
        // The other player added above is removed by the change. Only the own character and its
        // pet remain.
        EXPECT_EQ(g_WorldObjectTable.GetCount(), 2u) << "the own character and its pet";

        Sent().clear();
        Dispatch(SC_MAP_INFO, MapInfo(3, Portals(12)));
        EXPECT_EQ(game->nPortalCount, 10);
        ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_MAP_ENTER});
        EXPECT_EQ(Sent()[0].body, Le({{kOwnId, 4}, {3, 4}}));

        Sent().clear();
        g_GameCamera.bOrbitTarget = 0;
        Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 3, 50, 60));
        // The pet placed by its owner, and no second pet spawn.
        EXPECT_EQ(Opcodes(), (std::vector<WORD>{CS_MAP_LOADED, CS_PET_STOP, CS_PET_WARP, CS_PET_STOP}));
        ASSERT_NE(g_pMyCharEntry, nullptr);
        EXPECT_EQ(Own(), me);
        EXPECT_EQ(g_PetManager.FindPet(kPetId)->pObject, pet);
        EXPECT_EQ(pet->bInUse, 1);
        short x = 0;
        short z = 0;
        me->GetCell(&x, &z);
        EXPECT_EQ(x, 50);
        EXPECT_EQ(z, 60);
        // bOrbitTarget was cleared just before the entry, so the entry itself must set it.
        EXPECT_EQ(g_GameCamera.bOrbitTarget, 1);
        EXPECT_FALSE(Shown(WND_LOADING));
        EXPECT_EQ(g_nCurScene, SCENE_GAME);

        // The next case starts from the select screen again.
        g_PetManager.Clear();
        game->ReleasePortals();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_nCurScene = SCENE_CHARSELECT;
        g_LocalPlayer.bRequestListsOnEnter = 1;
    }
}

TEST_F(WorldEntryTest, TheMapChangeViewEqualsTheViewWithTheFlagClear)
{
    EnterWorld({});
    // A second map entry on the same map is treated as a map change, which sets bOrbitTarget.
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, 80, 90));
    ASSERT_EQ(g_GameCamera.bOrbitTarget, 1);
    const Vector3 eye = g_GameCamera.m_vEye;
    const Vector3 target = g_GameCamera.m_vTarget;
    // The same pose rebuilt without the flag.
    g_GameCamera.bOrbitTarget = 0;
    // The pose is rebuilt with the first entry's pitch and distance and the flag clear. The eye
    // and target must then lie within 1e-3 of the map change's view.
    g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -0.6981317f;
    g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 45.0f;
    g_GameCamera.bDirty = 1;
    g_GameCamera.Update();
    auto near = [](const Vector3& a, const Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    };
    near(g_GameCamera.m_vEye, eye);
    near(g_GameCamera.m_vTarget, target);
}

TEST_F(WorldEntryTest, PortalRefusals)
{
    struct Case {
        BYTE result;
        const char* text;
        bool notice;
        int warpingAfter;
    };
    // Results 10 and 11 show a notice instead of a system message. Only results 5, 10 and 11 leave
    // bWarping raised. Result 99 has no text of its own and falls to "Unable to move map.".
    const Case cases[] = {
        {5, "Enter the guild arena.", false, 1},
        {10, "Can't go there due to closed Poison Evil Castle", true, 1},
        {11, "Can't go inside due to closing Arena", true, 1},
        {12, "Can't use due to limitation of Level", false, 0},
        {13, "Can't use in this area", false, 0},
        {14, "Can't join due to lack of your condition", false, 0},
        {15, "Can't use it before the Strongest Guild War", false, 0},
        {99, "Unable to move map.", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        Messages().clear();
        g_LocalPlayer.bWarping = 1;
        g_LocalPlayer.OpenWindow(WND_LOADING);
        Dispatch(SC_PORTAL_ENTER, PortalEnter(c.result, 3));
        // Every refusal hides the loading window, fades in over 300 ms, and sends nothing.
        EXPECT_FALSE(Shown(WND_LOADING));
        EXPECT_EQ(g_Fade.bFadeOut, 0);
        EXPECT_EQ(g_Fade.dwDuration, 300u);
        EXPECT_EQ(g_LocalPlayer.bWarping, c.warpingAfter);
        EXPECT_STREQ(PortalRefusalText(c.result), c.text);
        if (c.notice)
            EXPECT_TRUE(Messages().empty());
        else
            EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, int>>{{c.text, 0}}));
        EXPECT_TRUE(Sent().empty());
    }
    // A cell past the map drops even a success.
    g_MapManager.nMapId = 1;
    // A cell at x 2048 is past the map, so even result 0 is dropped and the map id stays 1.
    Dispatch(SC_PORTAL_ENTER, PortalEnter(0, 3, 2048, 0));
    EXPECT_EQ(g_MapManager.nMapId, 1u);
}

TEST_F(WorldEntryTest, WarpResults)
{
    struct Case {
        BYTE result;
        const char* warp;
        const char* special;
    };
    // A null text means SC_WARP adds no message for that result. Results 255 and 7 differ: SC_WARP
    // reports 255 and stays silent on 7, while SC_WARP_SPECIAL gives "Unable to move map." for
    // both.
    const Case cases[] = {
        {1, nullptr, "Can't use it before the Strongest Guild War"},
        {2, "Not enough money", "Only the winner of the Strongest Guild War can use"},
        {3, "Unable to move map.", "Can't join due to lack of your condition"},
        {4, nullptr, "Only the members, more than level 60, of winner guild can use"},
        {5, nullptr, "Use only channel 2 for the guild war"},
        {255, "Internal Error", "Unable to move map."},
        {7, nullptr, "Unable to move map."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        for (bool special : {false, true}) {
            Messages().clear();
            Dispatch(special ? SC_WARP_SPECIAL : SC_WARP, MessageBuilder().u8(c.result));
            const char* text = special ? c.special : c.warp;
            if (text == nullptr)
                EXPECT_TRUE(Messages().empty());
            else
                EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, int>>{{text, 2}}));
        }
    }
    // Result 0 from either opcode shows the loading window and adds no message.
    for (WORD opcode : {SC_WARP, SC_WARP_SPECIAL}) {
        g_LocalPlayer.CloseWindow(WND_LOADING);
        Messages().clear();
        Dispatch(opcode, MessageBuilder().u8(0));
        EXPECT_TRUE(Shown(WND_LOADING));
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(WorldEntryTest, LogoutReturnsToTheServerList)
{
    // The connection flag is cleared so that PeerConnection's connect starts a fresh connection.
    g_ServerConnection.bConnected = 0;
    PeerConnection connection;
    ASSERT_GE(connection.peer.get(), 0);
    g_nCurScene = SCENE_GAME;
    manager->Show(WND_MAIN_BAR, -1);

    // A second byte of 0 leaves the client in the game and still connected. Only 1, 1 goes to the
    // server list, hides the main bar and disconnects.
    Dispatch(SC_LOGOUT, MessageBuilder().u8(1).u8(0));
    EXPECT_EQ(g_nCurScene, SCENE_GAME);
    EXPECT_TRUE(g_ServerConnection.IsConnected());

    Dispatch(SC_LOGOUT, MessageBuilder().u8(1).u8(1));
    EXPECT_EQ(g_nCurScene, SCENE_LOGIN);
    EXPECT_EQ(login->nListState, 1);
    EXPECT_TRUE(Shown(WND_SERVER_LIST));
    EXPECT_FALSE(Shown(WND_MAIN_BAR));
    EXPECT_FALSE(g_ServerConnection.IsConnected());
}

// What the server sent behind its logout in the same read is not handled: an entry answer there
// would enter the world from the login screen.
TEST_F(WorldEntryTest, MessagesBehindTheLogoutInItsReadAreDropped)
{
    PeerConnection connection;
    ASSERT_GE(connection.peer.get(), 0);
    const BYTE key = 0x3C;
    // The five leading bytes come first, then the logout and an entry answer, both framed with the
    // same key, so the two arrive in one read.
    Bytes stream = {0, 0, 1, 0, key};
    for (const Bytes& message :
         {MessageBuilder().u8(1).u8(1).Wire(SC_LOGOUT, key), MessageBuilder().u8(0).u32(1).Wire(SC_ENTER_WORLD, key)})
        stream.insert(stream.end(), message.begin(), message.end());

    // Every byte is reported as consumed. The entry flag still being 1 shows that the entry answer
    // behind the logout never ran, since an accepted entry clears that flag. The receive buffer is
    // left empty.
    EXPECT_EQ(g_ServerConnection.FeedReceived(stream.data(), static_cast<int>(stream.size())),
              static_cast<int>(stream.size()));

    EXPECT_FALSE(g_ServerConnection.IsConnected());
    EXPECT_EQ(g_nCurScene, SCENE_LOGIN);
    EXPECT_EQ(g_LocalPlayer.bRequestListsOnEnter, 1);
    EXPECT_EQ(g_ServerConnection.nRecvSize, 0);
}

// A logout from the world leaves it: the pets, the world's objects and what the character left
// in the interface go, and the next world entry is not refused as a second one.
TEST_F(WorldEntryTest, ALogoutFromTheWorldLeavesNothingOfTheCharacterBehind)
{
    // World state is built by hand: in the world with the entry flag clear, an own character, a
    // pet, a whisper target, a chat channel, a guild war entry, a pending amount and a whisper
    // name. The logout must reset every one of them.
    g_nCurScene = SCENE_GAME;
    g_bInWorld = 1;
    g_LocalPlayer.bRequestListsOnEnter = 0;
    g_pMyCharEntry = g_WorldObjectTable.Add(7001, OBJ_PLAYER, new CCharacter);
    auto* pet = new CCharacter;
    pet->byKind = OBJ_PET;
    pet->pUserData = new CPetInfo;
    pet->pfnFreeUserData = FreePetInfo;
    ASSERT_EQ(g_PetManager.AddPet(g_WorldObjectTable.Add(9, OBJ_PET, pet)), 1);
    g_LocalPlayer.strWhisperTarget = "Bob";
    g_LocalPlayer.byChatChannel = 1;
    g_LocalPlayer.bGuildWarEntrant = 1;
    g_LocalPlayer.dwPendingAmount = 5;
    manager->SetString(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName), "Bob",
                       QuorGameEngine::GetFont("Arial", 15));

    Dispatch(SC_LOGOUT, MessageBuilder().u8(1).u8(1));

    EXPECT_EQ(g_nCurScene, SCENE_LOGIN);
    EXPECT_EQ(g_PetManager.GetPetCount(), 0u);
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    EXPECT_EQ(g_pMyCharEntry, nullptr);
    EXPECT_EQ(g_bInWorld, 0);
    EXPECT_EQ(g_LocalPlayer.bRequestListsOnEnter, 1);
    EXPECT_TRUE(g_LocalPlayer.strWhisperTarget.empty());
    EXPECT_EQ(g_LocalPlayer.byChatChannel, 0);
    EXPECT_EQ(g_LocalPlayer.bGuildWarEntrant, 0);
    EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);
    EXPECT_EQ(Text(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName)), "");
}

// A logout while the first map still loads, before any frame of the game scene, leaves the
// world all the same: the next world entry is accepted.
TEST_F(WorldEntryTest, ALogoutBeforeTheFirstFrameLeavesTheWorldForTheNextEntry)
{
    g_bInWorld = 0;
    EnterWorld({});
    AddOwnPet();
    // No frame of the game scene has run, so g_bInWorld is still 0. The logout must leave the
    // world all the same.
    ASSERT_EQ(g_bInWorld, 0);

    Dispatch(SC_LOGOUT, MessageBuilder().u8(1).u8(1));
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);
    EXPECT_EQ(g_PetManager.GetPetCount(), 0u);
    EXPECT_EQ(g_pMyCharEntry, nullptr);

    Sent().clear();
    Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1));
    // The absence of a WM_CLOSE shows that this second entry was accepted.
    EXPECT_FALSE(DrainClose()) << "the second entry was refused";
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].opcode, CS_MAP_INFO);
}

// The equipment list's durability watch, as every frame runs it, the select screen's too.
void WatchDurability()
{
    // When container kEquipment is not an item slot list, the cast gives null and nothing is
    // watched.
    if (auto* equipment = dynamic_cast<CItemSlotList*>(g_LocalPlayer.Container(kEquipment)))
        equipment->UpdateDurabilityWatch();
}

// The server's logout and "Another Character" leave the same clean state behind: no open store,
// no repair cursor, no trade partner, nothing on the mouse and no item window; and nothing the
// character kept outside its windows comes to the next one.
TEST_F(WorldEntryTest, BothWaysOutOfTheWorldLeaveTheSameCleanState)
{
    // keep puts one piece of state in place while inside the world. gone checks, after leaving,
    // that nothing of it is left. Both are lambdas without captures, so they convert to plain
    // function pointers.
    struct Leftover {
        const char* name;
        void (*keep)();
        bool (*gone)();
    };
    const Leftover leftovers[] = {
        {"durability warning",
         [] {
             // An item at 10 of 100 durability in equipment slot 0 puts slot 0 on the warning
             // list. After leaving, the watch must find nothing to warn about.
             auto* worn = new sItem;
             worn->wMaxDurability = 100;
             worn->wDurability = 10;
             ASSERT_NE(g_LocalPlayer.Container(kEquipment), nullptr);
             ASSERT_EQ(g_LocalPlayer.Container(kEquipment)->SetItem(0, worn), 1);
             WatchDurability();
             ASSERT_EQ(g_vecDurabilityWarn, std::vector<BYTE>{0});
         },
         [] {
             WatchDurability();
             return g_vecDurabilityWarn.empty();
         }},
        // Held money was never taken from the bag: it goes without the bag losing or gaining any.
        {"money on the mouse",
         [] {
             g_LocalPlayer.dwMoney = 1500;
             g_LocalPlayer.pHeldItem->HoldMoney(500);
         },
         [] { return g_LocalPlayer.pHeldItem->HasMoney() == 0 && g_LocalPlayer.dwMoney == 1500; }},
        {"enemy guild", [] { g_LocalPlayer.dwEnemyGuildId = 77; }, [] { return g_LocalPlayer.dwEnemyGuildId == 0; }},
        {"charge countdown", [] { g_ChargeCountdown.Start(12000, 5); },
         [] {
             // The countdown started inside the world must be inactive after leaving, and updating
             // it must add no charge points.
             g_LocalPlayer.byChargePoints = 0;
             g_ChargeCountdown.Update();
             return g_ChargeCountdown.bActive == 0 && g_LocalPlayer.byChargePoints == 0;
         }},
        {"target",
         [] {
             g_dwTargetId = 400000009;
             g_nTargetKind = OBJ_MONSTER;
             g_bApproachTarget = g_bAutoAttack = g_bHoldRepeat = 1;
             // The hover points at the own character, which leaving removes. The check therefore
             // needs the hover to be null.
             g_pHoverObject = g_pMyCharEntry->pObject;
             g_byHoverKind = OBJ_PLAYER;
         },
         [] {
             return g_dwTargetId == 0 && g_bApproachTarget == 0 && g_bAutoAttack == 0 && g_bHoldRepeat == 0 &&
                    g_pHoverObject == nullptr && g_byHoverKind == HOVER_NONE;
         }},
        {"pet command waiting for a target",
         [] {
             g_bPetTargetPending = 1;
             g_nPetTargetCommand = 2;
         },
         [] { return g_bPetTargetPending == 0 && g_nPetTargetCommand == 0; }},
        {"attack not yet hit",
         [] {
             g_nPendingAttacks = 1;
             g_dwLastAttackTime = 12345;
         },
         [] { return g_nPendingAttacks == 0 && g_dwLastAttackTime == 0; }},
        {"gamepad lock", [] { g_bPadLockOn = 1; }, [] { return g_bPadLockOn == 0; }},
        // The exit's window closing leaves the big map open.
        {"big map", [] { g_LocalPlayer.ToggleBigMap(0); },
         [] {
             return g_LocalPlayer.bBigMapOpen == 0 && g_byBigMapMode == 0 && !g_pUIManager->IsShow(WND_BIG_MAP, -1);
         }},
    };
    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {
        {"server logout",
         [] {
             // The packet is framed and dispatched inline, because a plain function pointer cannot
             // reach the fixture's Dispatch.
             CPacket packet;
             MessageBuilder().u8(1).u8(1).Frame(packet, SC_LOGOUT);
             DispatchPacket(&packet);
         }},
        {"another character", [] { OnExitMenuEvent(static_cast<int>(ExitMenuControl::AnotherCharacter)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_LocalPlayer.bRequestListsOnEnter = 1;
        g_nCurScene = SCENE_CHARSELECT;
        EnterWorld({});
        CLocalPlayer& player = g_LocalPlayer;
        // An open own store, the repair cursor, a trade requester with its own offer window, and
        // an inventory item from slot 3 on the mouse. Every one of these must be gone after each
        // way out.
        player.OpenItemWindow(ITEMBOX_MY_STORE);
        ASSERT_NE(player.Container(kOwnStore), nullptr);
        player.bStoreOpen = 1;
        SetCursorKind(CURSOR_REPAIR);
        player.bRepairMode = 1;
        player.dwRequesterId = 400000005;
        player.OpenItemWindow(ITEMBOX_TRADE_MINE);
        ASSERT_NE(player.Container(kOwnOffer), nullptr);
        auto* item = new sItem;
        item->byContainerType = ITEMBOX_INVENTORY;
        item->bySlot = 3;
        player.pHeldItem->HoldItem(item, 1);
        Sent().clear();

        c.leave();

        EXPECT_EQ(player.bStoreOpen, 0);
        EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
        EXPECT_EQ(player.bRepairMode, 0);
        EXPECT_EQ(player.dwRequesterId, 0u);
        const std::vector<WORD> sent = Opcodes();
        // CS_TRADE_ACTION may appear anywhere among the requests sent on the way out. Only its
        // presence is checked.
        EXPECT_NE(std::find(sent.begin(), sent.end(), CS_TRADE_ACTION), sent.end()) << "the trade is cancelled";
        EXPECT_EQ(player.Container(kOwnStore), nullptr);
        EXPECT_EQ(player.pHeldItem->HasItem(), 0);
        EXPECT_EQ(player.bRequestListsOnEnter, 1);
        EXPECT_EQ(g_WorldObjectTable.GetCount(), 0u);

        // Each on its own: closing the trade above would also drop held money.
        for (const Leftover& leftover : leftovers) {
            SCOPED_TRACE(leftover.name);
            // Each leftover gets a fresh entry from the select screen, so it is checked on its
            // own.
            g_LocalPlayer.bRequestListsOnEnter = 1;
            g_nCurScene = SCENE_CHARSELECT;
            EnterWorld({});
            leftover.keep();
            c.leave();
            EXPECT_TRUE(leftover.gone());
        }
    }
}

// An entry answer cut short is a refused entry: the refusal shows, the loading picture goes and
// nothing is asked for.
TEST_F(WorldEntryTest, AnEntryAnswerCutShortIsRefused)
{
    // Cut keeps only the first n bytes. Cutting to 0 leaves nothing, 1 leaves only the result, and
    // 3 leaves the result plus two bytes of the map id. Each is refused like result 1, and the
    // entry flag stays 1.
    for (std::size_t cut : {0u, 1u, 3u}) {
        SCOPED_TRACE(cut);
        g_LocalPlayer.OpenWindow(WND_LOADING);
        manager->Hide(WND_NOTICE_OK, -1);
        Dispatch(SC_ENTER_WORLD, MessageBuilder().u8(0).u32(1).Cut(cut));
        EXPECT_TRUE(Shown(WND_NOTICE_OK));
        EXPECT_FALSE(Shown(WND_LOADING));
        EXPECT_TRUE(DrainClose());
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(g_LocalPlayer.bRequestListsOnEnter, 1);
    }
}

TEST_F(WorldEntryTest, ShortBodiesAreDropped)
{
    // Empty bodies for these six opcodes are dropped. Dispatch still requires each one to count as
    // handled and the registry rules to hold.
    for (WORD opcode : {SC_MAP_INFO, SC_MAP_ENTER, SC_LOGOUT, SC_PORTAL_ENTER, SC_WARP, SC_WARP_SPECIAL})
        Dispatch(opcode, MessageBuilder());
    // Twelve bytes hold the result (1), the map (4), the character (4), a byte (1) and x (2),
    // which ends before z.
    Dispatch(SC_MAP_ENTER, MapEnter(kOwnId, 1, kEntryX, kEntryZ).Cut(12));
    // A portal list cut inside its third entry keeps the two whole ones.
    Dispatch(SC_MAP_INFO, MapInfo(1, Portals(3)).Cut(MapInfo(1, Portals(2)).Size() + 5));
    EXPECT_EQ(g_MapManager.PortalRegions.size(), 2u);
    EXPECT_EQ(game->nPortalCount, 2);
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_MAP_ENTER});
    EXPECT_FALSE(DrainClose());
}

} // namespace

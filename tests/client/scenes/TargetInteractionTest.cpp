// Acting on the target: the chase into reach, the attack loop, and the acts on players, ground
// items, monsters, pets and NPCs, with the real registry and UI manager over a small layout.
// Objects have no body, so that their edge distance is their plain distance; requests are
// compared byte for byte with values worked out by hand. Each case ends with the registry check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "WorldRegistryCheck.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Opcodes.h"
#include "scenes/PlayerControl.h"
#include "scenes/TargetInteraction.h"
#include "ui/UIBackground.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"

namespace {

namespace QuorInput = QuorGameEngine::QuorInput;
using QuorGameEngine::Vector3;
using requests_test::Hex;
using requests_test::HexText;
using requests_test::kOwnId;

// Base time for every case. Reset sets g_dwCurTime to it and At adds an offset, and it is large
// enough that kStart - 250 and kStart + 5000 - 5000 stay positive.
constexpr DWORD kStart = 100000;
// Copied into g_fActRange by Reset. The chase walks at exactly 9.0, while Shift and bait cases at
// 9.5 count as out of reach.
constexpr float kRange = 9.0f;
// Ids of the objects the cases register. Each is looked up together with its kind. kOtherPet is
// registered as a pet but never handed to the pet manager, so it counts as another player's pet.
constexpr DWORD kMonster = 0x1234;
constexpr DWORD kPlayer = 0x18000001;
constexpr DWORD kPet = 0x2345;
constexpr DWORD kOtherPet = 0x2346;
constexpr DWORD kItem = 0x3456;
constexpr DWORD kNpc = 0x4567;

// The own character stands at cell (100, 100), height 0, facing 0 (toward +x).
const Vector3 kOwnPos{100.0f, 0.0f, -100.0f};
// The stop request expected whenever the own character halts where it stands. It is compared as
// hex text with what was captured.
constexpr const char* kStopHere = "54 53 52 51 64 00 64 00 00 00 2A";

// Edit boxes for the texts the interaction writes: the NPC window's name, the chat input's
// whisper name and the notice's text.
constexpr const char* kLayout = "template 3 2 0  0 0 160 20 1 1 0\n"
                                "frame 43 300 200 255 0\ncontrol 2 10 10 0 3\n"
                                "frame 45 300 200 255 0\n"
                                "frame 55 300 150 255 0\ncontrol 2 10 10 3 3\n"
                                "frame 63 300 40 255 0\ncontrol 2 10 10 0 3\n";

using Expected = std::vector<std::pair<WORD, std::string>>;
// Filled by the hook SetUp installs, one "text/colour" string per system message, and emptied by
// Reset. Cases compare it whole with their shown list.
std::vector<std::string> g_messages;

// A ring menu entry as the test expects it: enabled, image id, tooltip.
struct Entry {
    // A button counts as an enabled entry. Any other control is listed as disabled; see OpenMenu.
    bool enabled;
    int image;
    std::string tooltip;
    bool operator==(const Entry&) const = default;
};
// A default Menu, with id 0 and no entries, is what OpenMenu returns when no ring menu is open.
struct Menu {
    int id = 0;
    std::vector<Entry> entries;
    bool operator==(const Menu&) const = default;
};

// Failure text for a menu. For example, id 7 with an enabled image 1 "A" and a disabled image 2
// "B" gives "7 [1 A] [-2 B]": a minus marks a disabled entry.
std::string Describe(const Menu& menu)
{
    std::string text = std::to_string(menu.id);
    for (const Entry& e : menu.entries)
        text += std::string(" [") + (e.enabled ? "" : "-") + std::to_string(e.image) + " " + e.tooltip + "]";
    return text;
}

// Builds on the request-capturing fixture, whose messages() holds every request sent. It also
// changes the engine's screen size and current camera, so both are saved here and put back in
// TearDown.
class TargetInteractionTest : public requests_test::RequestTest {
public:
    void SetUp() override
    {
        RequestTest::SetUp();
        // Saved before width and height are overwritten, so that TearDown restores the values from
        // before the test.
        savedInfo = QuorGameEngine::g_EngineInfo;
        savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        QuorGameEngine::BuildSinTable();
        // A 45-degree field of view (pi/4) with the 1024 by 768 aspect. With this screen size, a
        // point straight under the camera projects to (512, 384), which the menu centring check
        // relies on.
        camera.SetProjection(0.7853982f, 1024.0f / 768.0f, 1.0f, 3000.0f);
        std::string error;
        // On a layout that fails to parse, ui stays null and error says why. The ASSERT ends SetUp
        // so that no case runs without a UI manager.
        ui = harness.Load(kLayout, error);
        ASSERT_NE(ui, nullptr) << error;
        ui->CloseAll();
        g_pUIManager = ui;
        g_LocalPlayer.CreateWindows();
        // An in-memory index with a row for each of actions 0, 1, 2, 3, 4, 5 and 8, where action n
        // maps to 100 + n (action 3 to 103). It covers the actions the cases set or check: 3 while
        // walking, 5 on the dying monster and 8 on a greeting NPC.
        IndexFileWriter rows(2, 0);
        for (int action : {0, 1, 2, 3, 4, 5, 8})
            rows.AddRow({{action, 100 + action}});
        const std::vector<std::uint8_t> bytes = rows.Bytes();
        ASSERT_EQ(actionIndex.LoadFromMemory(bytes.data(), bytes.size()), 1);
        actions.Build(&actionIndex);
        // A captureless lambda, so it converts to the plain hook pointer. It records each message
        // as "text/colour", for example "Food is Provided/0".
        g_pfnSystemMessageHook = [](const char* text, int colour) {
            g_messages.push_back(std::string(text) + "/" + std::to_string(colour));
        };
        Reset();
    }

    void TearDown() override
    {
        // Keys are released here too, because an ASSERT that ends a case early skips the release
        // at the end of the case loop.
        Win32_SetKeyDown(VK_CONTROL, false);
        Win32_SetKeyDown(VK_SHIFT, false);
        g_pfnSystemMessageHook = nullptr;
        // Clear runs while the windows and the UI manager still exist, because it frees the held
        // item and resets frames through ui.
        Clear();
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        g_nCursorKind = CURSOR_GENERAL;
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_EngineInfo = savedInfo;
        RequestTest::TearDown();
    }

    void Clear()
    {
        // The pet manager is given entries of the world table (AddPet takes one), so it is emptied
        // before the table removes them.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        // These globals point into the table, so they are nulled together with RemoveAll.
        g_pMyCharEntry = g_pHoverEntry = g_pSkillTargetEntry = nullptr;
        ClearTarget();
        g_nPendingSkill = 0;
        g_bMyCharMoving = 0;
        g_dwLastAttackTime = 0;
        g_nPendingAttacks = 0;
        g_dwLastApproach = 0;
        // The click marker decal is released so that the chase's check of its x only sees a marker
        // placed in that case.
        g_ClickMarkerDecal.Release();
        CLocalPlayer& player = g_LocalPlayer;
        // The held item's record belongs to the test: Hold deletes the previous one, and here the
        // last one is deleted before the slot is released.
        if (player.pHeldItem) {
            delete player.pHeldItem->pItem;
            player.pHeldItem->ReleaseItem();
        }
        if (ui != nullptr) {
            ui->DeletePopMenu();
            ui->HideNotice(WND_NOTICE);
            ui->CloseAll();
            // Texts are emptied in the controls the cases read back with Text: control 3 for the
            // notice and control 0 for the NPC window and the chat input.
            for (int frame : {WND_NPC_TRADE, WND_CHAT_INPUT, WND_NOTICE})
                ui->SetString(frame, frame == WND_NOTICE ? 3 : 0, "", QuorGameEngine::GetFont("Arial", 15));
        }
        // Posted UI messages are drained so that a notice posted in one case is not seen by the
        // next.
        quortest::UIManagerHarness::TakePosts();
    }

    // A fresh own character at its cell, facing 0, standing; nothing sent or shown yet.
    void Reset()
    {
        // Clear first, so no object, target or menu of the previous case survives, and then the
        // own character is registered again under kOwnId.
        Clear();
        QuorGameEngine::g_dwCurTime = kStart;
        g_fActRange = kRange;
        g_MapManager.nMapId = 1;
        CLocalPlayer& player = g_LocalPlayer;
        player.bPkMap = 0;
        player.bGuildWarEntrant = 0;
        player.byChatChannel = 0;
        player.strWhisperTarget.clear();
        player.dwMenuTargetId = player.dwFightMenuTargetId = 0;
        player.bStoreMenu = 0;
        player.pCommunity->dwPartyLeaderId = 0;
        g_pMyCharEntry = Add(kOwnId, OBJ_PLAYER, kOwnPos);
        // Standing (action 0) and facing 0, toward +x. AddAt places every target east of here, so
        // the character already faces it.
        Me().SetAction(0, 0, 1.0f);
        Me().SetDirection(0);
        messages().clear();
        g_messages.clear();
        g_nCursorKind = CURSOR_GENERAL;
        // The camera stands 300 above the own character and looks straight down, with +z as up on
        // screen.
        camera.SetView({kOwnPos.x, 300.0f, kOwnPos.z}, kOwnPos, {0.0f, 0.0f, 1.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
    }

    // Valid only after Reset has made g_pMyCharEntry point at a registered entry.
    static CCharacter& Me() { return *g_pMyCharEntry->pObject; }
    // The entry is looked up by id and kind together, so the case must have registered the object
    // under exactly that pair.
    static CCharacter& Object(DWORD id, BYTE kind)
    {
        return *g_WorldObjectTable.Find(MakeObjectKey(id, kind))->pObject;
    }

    // A registered character without a body at the point.
    CWorldObjectEntry* Add(DWORD id, BYTE kind, Vector3 at, void* userData = nullptr,
                           CWorldObject::FreeUserData freeData = nullptr)
    {
        auto* object = new CCharacter();
        object->byKind = kind;
        // Every character shares the fixture's action table, so actions 0, 3, 5 and 8 are all
        // known.
        object->pAniTypeTable = &actions;
        object->vPos = at;
        object->pUserData = userData;
        object->pfnFreeUserData = freeData;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, object);
        EXPECT_NE(entry, nullptr);
        // The table refused the object, so it does not own it. The object is deleted here and the
        // null entry is returned.
        if (entry == nullptr)
            delete object;
        return entry;
    }
    // An object that far east of the own character.
    CWorldObjectEntry* AddAt(DWORD id, BYTE kind, float distance, void* userData = nullptr,
                             CWorldObject::FreeUserData freeData = nullptr)
    {
        // Only x changes, so the distance is along +x. For example, 9.0 puts the target at x 109,
        // which is the cell the first chase case walks to.
        return Add(id, kind, {kOwnPos.x + distance, 0.0f, kOwnPos.z}, userData, freeData);
    }
    CPetInfo* AddOwnPet(float distance)
    {
        // The pet record is freed by FreePetInfo along with its object. Life starts at 100 of 100,
        // which is full, unless a case lowers it. AddPet reports 1 on success.
        auto* record = new CPetInfo();
        record->dwPetId = kPet;
        record->wLife = record->wMaxLife = 100;
        EXPECT_EQ(g_PetManager.AddPet(AddAt(kPet, OBJ_PET, distance, record, FreePetInfo)), 1);
        return record;
    }
    void AddNpc(BYTE type, float distance, const sNpcInfo& fields = {})
    {
        // Fields given by the case, such as monument flags and guild ids, are copied first. Then
        // id, type and the name "Smith" are set, and the greeting test reads that name back from
        // the NPC window.
        auto* record = new sNpcInfo(fields);
        record->dwNpcId = kNpc;
        record->byNpcType = type;
        record->strName = "Smith";
        AddAt(kNpc, OBJ_NPC, distance, record, FreeNpcInfo);
    }
    static void Hold(BYTE itemClass, BYTE subClass, BYTE container = 1)
    {
        auto* item = new sItem();
        item->byClass = itemClass;
        item->bySubClass = subClass;
        item->byContainerType = container;
        item->byPage = 1;
        item->bySlot = 7;
        item->dwUid = 0xA1A2A3A4;
        CHeldItem& held = *g_LocalPlayer.pHeldItem;
        // The previous record is replaced, not kept. The fixed container, page, slot and uid are
        // what the item-use requests in the cases are worked out from.
        delete held.pItem;
        held.pItem = item;
    }

    void At(DWORD offset) { QuorGameEngine::g_dwCurTime = kStart + offset; }

    // The open ring menu; id 0 for none.
    Menu OpenMenu() const
    {
        Menu menu;
        // With no ring menu open, the menu returned has id 0 and no entries.
        if (!ui->IsPopMenu())
            return menu;
        menu.id = ui->GetPopMenu();
        const QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(menu.id);
        // Reads at most three controls, indices 0 to 2, and stops at the first one missing. A
        // frame the layout does not hold gives an empty entry list, as in the case where a pet
        // menu is already open.
        for (int i = 0; handle != nullptr && i < 3; ++i) {
            const QuorGameEngine::CUIControl* control = handle->GetFrame()->FindControl(i);
            if (control == nullptr)
                break;
            const bool button = control->GetKind() == QuorGameEngine::UI_KIND_BUTTON;
            // A button is listed as enabled with its texture id minus one. Any other control is
            // listed as disabled with its texture id as it is.
            menu.entries.push_back({button, control->GetTextureId() - (button ? 1 : 0), control->GetToolTipTitle()});
        }
        return menu;
    }
    std::string Text(int frame, int control) const
    {
        // A zeroed 256-byte buffer, so an empty control reads back as "".
        char buffer[256] = {};
        ui->GetString(frame, control, buffer, QuorGameEngine::UIGET_TEXT);
        return buffer;
    }

    // Each captured request becomes an opcode paired with hex text, so a mismatch prints readable
    // bytes on both sides.
    static Expected Sent()
    {
        Expected got;
        for (const requests_test::Captured& message : messages())
            got.emplace_back(message.opcode, HexText(message.body));
        return got;
    }
    static Expected Want(const std::vector<std::pair<WORD, const char*>>& list)
    {
        Expected want;
        // The expected bodies go through Hex and then HexText, the same formatting Sent uses, so
        // spacing and letter case cannot cause a mismatch.
        for (const auto& [opcode, body] : list)
            want.emplace_back(opcode, HexText(Hex(body)));
        return want;
    }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
    CIndexTable actionIndex;
    CAniTypeTable actions;
    QuorGameEngine::CCamera camera;
    sQuorGameEngine_CreateInfo savedInfo{};
    QuorGameEngine::CCamera* savedCamera = nullptr;
};

// Own cell, height 0, toward the target at cell (105, 100).
constexpr const char* kBeginOnPlayer = "01 54 53 52 51 69 00 64 00 00 01 01 00 00 18 00";
constexpr const char* kBeginOnMonster = "01 54 53 52 51 69 00 64 00 00 03 34 12 00 00 00";

// --- The chase -----------------------------------------------------------------------------

TEST_F(TargetInteractionTest, TheChaseWalksActsOrReaimsByDistanceWalkingTimeAndTurn)
{
    // A walk from the own cell to (X, 100), facing 0 after the turn.
    const auto moveTo = [](int x) {
        // x is written as one byte followed by a zero byte. walk109, walk106 and walk112 come from
        // distances 9.0, 6.1 and 12.0 added to x 100; 106.1 ends at cell 106.
        return "54 53 52 51 64 00 64 00 00 " + HexText({static_cast<BYTE>(x), 0}) + " 64 00 00 00 00 00 2A";
    };
    struct Case {
        const char* name;
        float distance;
        bool walking;
        int fromUpdate;
        DWORD sinceApproach; // since the last approach, at kStart + 5000
        WORD facing;
        Expected expected;
        bool approachStamped;
    };
    const std::string walk109 = moveTo(109);
    const std::string walk106 = moveTo(106);
    const std::string walk112 = moveTo(112);
    // With reach 9, a walking character acts only once the target is more than 2.9 inside reach:
    // 5.9 (3.1 inside) acts and 6.1 walks on. A turn of 25 degrees keeps the path and 35 re-paths.
    // 350 against 0 re-paths because the raw difference is used. A click (fromUpdate 0) re-aims at
    // once. A re-path within 1000 ms of the last one is skipped and leaves the stamp unchanged.
    const Case cases[] = {
        {"exactly at the range, standing: walks", 9.0f, false, 0, 5000, 0, Want({{CS_MOVE, walk109.c_str()}}), true},
        {"walking, 3.1 inside the range: acts", 5.9f, true, 1, 5000, 0,
         Want({{CS_STOP, kStopHere}, {CS_ATTACK_BEGIN, kBeginOnMonster}}), false},
        {"walking, 2.9 inside the range: keeps walking straight on", 6.1f, true, 1, 5000, 0, {}, true},
        {"walking, a click: stops and re-aims", 6.1f, true, 0, 0, 0,
         Want({{CS_STOP, kStopHere}, {CS_MOVE, walk106.c_str()}}), true},
        {"walking, turned 25 degrees off: no re-path", 12.0f, true, 1, 5000, 25, {}, true},
        {"walking, turned 35 degrees off: stop and re-path", 12.0f, true, 1, 5000, 35,
         Want({{CS_STOP, kStopHere}, {CS_MOVE, walk112.c_str()}}), true},
        {"walking, 35 degrees off but 1000 ms since the last re-path: nothing", 12.0f, true, 1, 1000, 35, {}, false},
        {"walking, 350 against 0 (folded 10): the plain difference re-paths", 12.0f, true, 1, 5000, 350,
         Want({{CS_STOP, kStopHere}, {CS_MOVE, walk112.c_str()}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        AddAt(kMonster, OBJ_MONSTER, c.distance);
        At(5000);
        // The last approach is placed sinceApproach before now. For example, 1000 gives kStart +
        // 4000 while the time is kStart + 5000.
        g_dwLastApproach = kStart + 5000 - c.sinceApproach;
        g_dwTargetId = kMonster;
        g_nTargetKind = OBJ_MONSTER;
        g_bApproachTarget = g_bAutoAttack = 1;
        g_bMyCharMoving = c.walking ? 1 : 0;
        if (c.walking)
            Me().SetAction(3, 1, 1.0f);
        Me().SetDirection(c.facing);
        messages().clear();
        EXPECT_EQ(ActOnTarget(c.fromUpdate), 1);
        EXPECT_EQ(Sent(), c.expected);
        // A stamped approach sets g_dwLastApproach to the current time, kStart + 5000.
        EXPECT_EQ(g_dwLastApproach == kStart + 5000, c.approachStamped);
        EXPECT_EQ(g_bApproachTarget, 1);
        // After a walk request, the local state must show the walk: the moving flag, action 3 and
        // the click marker on the target's x.
        if (!c.expected.empty() && c.expected.back().first == CS_MOVE) {
            EXPECT_EQ(g_bMyCharMoving, 1);
            EXPECT_EQ(Me().nAction, 3);
            EXPECT_EQ(Me().bMoving, 1);
            EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fX, kOwnPos.x + c.distance);
        }
        EXPECT_EQ(WorldRegistry::Check(), "");
    }
}

TEST_F(TargetInteractionTest, AMonsterIsAttackedOncePerHitAndADyingOneEndsTheApproach)
{
    // At 20 the monster is beyond reach 9, so the first call walks toward cell 120 and nothing is
    // attacked.
    AddAt(kMonster, OBJ_MONSTER, 20.0f);
    CCharacter& me = Me();
    // A click on the monster, as player control makes it.
    g_dwTargetId = kMonster;
    g_nTargetKind = OBJ_MONSTER;
    g_bApproachTarget = g_bAutoAttack = g_bHoldRepeat = 1;
    ActOnTarget(0);
    ASSERT_EQ(Sent(), Want({{CS_MOVE, "54 53 52 51 64 00 64 00 00 78 00 64 00 00 00 00 00 2A"}}));
    messages().clear();
    // The monster comes to the own character: the walk ends in reach with a stop and a begin.
    Object(kMonster, OBJ_MONSTER).vPos.x = kOwnPos.x + 4.0f;
    std::vector<DWORD> begins;
    DWORD hitAt = 0;
    // Frames of 16 ms, as the update loop would run them, up to 1200 ms.
    for (DWORD t = 16; t <= 1200; t += 16) {
        At(t);
        // The moving flag follows the character's own state, walk action 3 while moving, the same
        // way the frame keeps it.
        g_bMyCharMoving = me.bMoving != 0 && me.nAction == 3 ? 1 : 0;
        const std::size_t before = messages().size();
        ActOnTarget(1);
        for (std::size_t i = before; i < messages().size(); ++i) {
            if (messages()[i].opcode == CS_ATTACK_BEGIN)
                begins.push_back(t);
        }
        // The server answers the first begin; the hit moment comes 200 ms later.
        if (hitAt == 0 && !begins.empty() && t >= begins[0] + 200) {
            me.bAttacking = 1;
            me.byActKind = 0;
            MyCharAttackHook(0);
            hitAt = t;
            EXPECT_EQ(g_nPendingAttacks, 0);
        }
    }
    // Exactly two begins: the first on the first frame, and the second only after more than 300 ms
    // from the hit but within one 16 ms frame of that.
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0], 16u);
    EXPECT_GT(begins[1], hitAt + 300);
    EXPECT_LE(begins[1], hitAt + 316);
    EXPECT_EQ(messages()[0].opcode, CS_STOP);
    EXPECT_EQ(g_bApproachTarget, 1);

    // The monster dies: the own character stops and the target goes.
    messages().clear();
    // Action 5 makes the monster count as dying. The own character stops, and the target, approach
    // and auto-attack are all cleared.
    Object(kMonster, OBJ_MONSTER).nAction = 5;
    ActOnTarget(1);
    EXPECT_EQ(Sent(), Want({{CS_STOP, kStopHere}}));
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(g_bApproachTarget, 0);
    EXPECT_EQ(g_bAutoAttack, 0);
    EXPECT_EQ(me.nAction, 0);
    // A vanished target likewise.
    Reset();
    g_dwTargetId = kMonster;
    g_nTargetKind = OBJ_MONSTER;
    g_bApproachTarget = 1;
    ActOnTarget(1);
    EXPECT_EQ(Sent(), Want({{CS_STOP, kStopHere}}));
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(WorldRegistry::Check(), "");
}

// --- The acts by kind ----------------------------------------------------------------------

const Menu kStoreMenu{WND_MENU_PLAYER, {{false, 455, "Dialogue"}, {false, 463, "Relation"}, {true, 459, "Trade"}}};
// The player ring menu. Fight is enabled only when the case's rules allow it; Relation and Trade
// are always enabled.
Menu PlayerMenu(bool fight)
{
    return {WND_MENU_PLAYER, {{fight, 1101, "Fight"}, {true, 463, "Relation"}, {true, 459, "Trade"}}};
}
const Menu kPetMenu{WND_MENU_PET, {{true, 837, "Status"}, {true, 861, "AI"}, {true, 841, "Manage"}}};
const Menu kMonumentMenu{WND_MENU_GUILD_NPC, {{true, 1194, "Admin"}, {true, 459, "Economy"}, {true, 483, "Join"}}};
TEST_F(TargetInteractionTest, EachKindActsByItsStateKeysAndHeldItem)
{
    struct Case {
        const char* name;
        std::function<void(TargetInteractionTest&)> prepare;
        DWORD id;
        BYTE kind;
        // Mode 0 is used where the case name says the approach reached the target; 1 and 2 are
        // used for direct acts.
        int mode;
        Expected expected;
        Menu menu;
        std::vector<std::string> shown; // system messages
        std::function<void(TargetInteractionTest&)> check;
    };
    // Returns a prepare step that registers "Bob" at the given distance east, then applies the
    // optional setter to him.
    const auto player = [](float distance, std::function<void(CCharacter&)> set = {}) {
        return [distance, set](TargetInteractionTest& t) {
            t.AddAt(kPlayer, OBJ_PLAYER, distance);
            CCharacter& other = Object(kPlayer, OBJ_PLAYER);
            other.strName = "Bob";
            if (set)
                set(other);
        };
    };
    // Holds Ctrl down before the inner prepare. The case loop and TearDown release it.
    const auto ctrl = [](std::function<void(TargetInteractionTest&)> then) {
        return [then](TargetInteractionTest& t) {
            Win32_SetKeyDown(VK_CONTROL, true);
            then(t);
        };
    };
    const auto storeOpen = [](CCharacter& c) { c.bStoreOpen = 1; };
    const Case cases[] = {
        // Players.
        {"Ctrl on a store player: the store menu",
         ctrl(player(5.0f, storeOpen)),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         kStoreMenu,
         {},
         [](TargetInteractionTest&) {
             // The store menu records its target, and bStoreMenu marks it as the store variant.
             EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kPlayer);
             EXPECT_EQ(g_LocalPlayer.bStoreMenu, 1);
         }},
        {"Ctrl on a store player with the NPC window shown: nothing",
         ctrl([player, storeOpen](TargetInteractionTest& t) {
             player(5.0f, storeOpen)(t);
             // A shown NPC window blocks the store menu, so no menu opens and nothing is sent.
             t.ui->Show(WND_NPC_TRADE, -1);
         }),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         {},
         {},
         {}},
        {"Ctrl on a player, whispering: the name and the menu, no fight",
         ctrl([player](TargetInteractionTest& t) {
             player(5.0f)(t);
             g_LocalPlayer.byChatChannel = 1;
         }),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         PlayerMenu(false),
         {},
         [](TargetInteractionTest& t) {
             // Channel 1 makes the target's name the whisper target and writes it into the chat
             // input.
             EXPECT_EQ(g_LocalPlayer.strWhisperTarget, "Bob");
             EXPECT_EQ(t.Text(WND_CHAT_INPUT, 0), "Bob");
             EXPECT_EQ(g_LocalPlayer.dwFightMenuTargetId, kPlayer);
             EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kPlayer);
             EXPECT_EQ(g_LocalPlayer.bStoreMenu, 0);
         }},
        {"Ctrl on a party leader while leading a party: Fight enabled",
         ctrl([player](TargetInteractionTest& t) {
             player(5.0f, [](CCharacter& c) { c.dwPartyLeaderId = kPlayer; })(t);
             // Fight is enabled only when Bob leads a party and the own character leads one too
             // (its party leader id is its own).
             g_LocalPlayer.pCommunity->dwPartyLeaderId = kOwnId;
         }),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         PlayerMenu(true),
         {},
         {}},
        {"Ctrl on a party leader without leading one: Fight disabled",
         ctrl(player(5.0f, [](CCharacter& c) { c.dwPartyLeaderId = kPlayer; })),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         PlayerMenu(false),
         {},
         {}},
        {"Ctrl on a player with the trade window shown: no menu",
         ctrl([player](TargetInteractionTest& t) {
             player(5.0f)(t);
             t.ui->Show(WND_TRADE, -1);
         }),
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         {},
         {},
         {}},
        {"Shift on a walking own character: stop and attack",
         [player](TargetInteractionTest& t) {
             player(5.0f)(t);
             Win32_SetKeyDown(VK_SHIFT, true);
             // The own character walks (action 3), so the attack is preceded by a stop and one
             // attack is left pending.
             Me().SetAction(3, 1, 1.0f);
         },
         kPlayer,
         OBJ_PLAYER,
         1,
         Want({{CS_STOP, kStopHere}, {CS_ATTACK_BEGIN, kBeginOnPlayer}}),
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_nPendingAttacks, 1); }},
        {"a PK map attacks without Shift",
         [player](TargetInteractionTest& t) {
             player(5.0f)(t);
             g_LocalPlayer.bPkMap = 1;
         },
         kPlayer,
         OBJ_PLAYER,
         1,
         Want({{CS_ATTACK_BEGIN, kBeginOnPlayer}}),
         {},
         {},
         {}},
        {"Shift out of reach: nothing",
         [player](TargetInteractionTest& t) {
             player(9.5f)(t);
             Win32_SetKeyDown(VK_SHIFT, true);
         },
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         {},
         {},
         {}},
        {"a player reached by the approach: nothing", player(5.0f), kPlayer, OBJ_PLAYER, 0, {}, {}, {}, {}},
        {"the three rules hold at once: three attacks",
         [player](TargetInteractionTest& t) {
             // Three separate matches hold here: the alliance 77 equals Bob's party, the own enemy
             // guild 55 is Bob's guild with war state 2, and on map 12 a war entrant of guild 44
             // faces guild 55. Each match sends its own begin.
             player(5.0f, [](CCharacter& c) {
                 c.dwPartyId = 77;
                 c.dwGuildId = 55;
             })(t);
             Me().dwAllianceId = 77;
             Me().byGuildWarState = 2;
             Me().dwEnemyGuildId = 55;
             Me().dwGuildId = 44;
             g_MapManager.nMapId = 12;
             g_LocalPlayer.bGuildWarEntrant = 1;
         },
         kPlayer,
         OBJ_PLAYER,
         1,
         Want(
             {{CS_ATTACK_BEGIN, kBeginOnPlayer}, {CS_ATTACK_BEGIN, kBeginOnPlayer}, {CS_ATTACK_BEGIN, kBeginOnPlayer}}),
         {},
         {},
         {}},
        {"an alliance of 0 against a party of 0, the same guild on map 12: no attack",
         [player](TargetInteractionTest& t) {
             // Zero alliance and party ids do not count as a match, and the same guild on map 12
             // does not count as an enemy, so nothing is attacked.
             player(5.0f, [](CCharacter& c) { c.dwGuildId = 44; })(t);
             Me().dwGuildId = 44;
             g_MapManager.nMapId = 12;
             g_LocalPlayer.bGuildWarEntrant = 1;
         },
         kPlayer,
         OBJ_PLAYER,
         1,
         {},
         {},
         {},
         {}},
        // Ground items.
        {"a ground item with its record: picked up, however far",
         [](TargetInteractionTest& t) {
             auto* item = new sItem();
             item->dwMapId = 0x0B0C0D0E;
             item->dwObjectId = kItem;
             item->dwUid = 0xC1C2C3C4;
             item->nCount = 3;
             // At 30, far beyond reach, the item is still picked up: pickup does not check
             // distance.
             t.AddAt(kItem, OBJ_ITEM, 30.0f, item, FreeItemData);
         },
         kItem,
         OBJ_ITEM,
         1,
         Want({{CS_ITEM_PICKUP, "56 34 00 00 C4 C3 C2 C1 82 00 64 00 FF 0E 0D 0C 0B 03 00 00 00"}}),
         {},
         {},
         {}},
        {"a ground item without its record: nothing",
         [](TargetInteractionTest& t) { t.AddAt(kItem, OBJ_ITEM, 3.0f); },
         kItem,
         OBJ_ITEM,
         1,
         {},
         {},
         {},
         {}},
        // An object whose record is of another kind (re-keyed by a hostile message) is not
        // read as its own kind's record.
        {"a ground item carrying an NPC's record: nothing",
         [](TargetInteractionTest& t) { t.AddAt(kItem, OBJ_ITEM, 3.0f, new sNpcInfo(), FreeNpcInfo); },
         kItem,
         OBJ_ITEM,
         1,
         {},
         {},
         {},
         {}},
        {"an NPC carrying an item's record: no menu",
         [](TargetInteractionTest& t) {
             auto* item = new sItem();
             item->strName = "Smith";
             // The NPC carries an item record, so it is not read as an NPC: no menu opens and no
             // menu target is recorded.
             t.AddAt(kNpc, OBJ_NPC, 5.0f, item, FreeItemData);
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, 0u); }},
        // Monsters.
        {"a monster: attacked",
         [](TargetInteractionTest& t) { t.AddAt(kMonster, OBJ_MONSTER, 5.0f); },
         kMonster,
         OBJ_MONSTER,
         2,
         Want({{CS_ATTACK_BEGIN, kBeginOnMonster}}),
         {},
         {},
         {}},
        {"a monster under effect 98: no begin",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 5.0f);
             // With effect 98 in the own effect table, no begin is sent and nothing is left
             // pending.
             Me().effectTable[98] = {1, 1000};
         },
         kMonster,
         OBJ_MONSTER,
         1,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_nPendingAttacks, 0); }},
        {"a monster 250 ms after the last hit: not yet",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 5.0f);
             // The last attack was 250 ms ago, so g_bCanAttackNow stays 0 and nothing is sent.
             g_dwLastAttackTime = kStart - 250;
         },
         kMonster,
         OBJ_MONSTER,
         1,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_bCanAttackNow, 0); }},
        {"a gathering spot: faced and gathered",
         [](TargetInteractionTest& t) {
             // The spot lies 5 toward -z while the character faces +x, so it must turn. Gathering
             // clears auto-attack and leaves one action pending.
             t.Add(kMonster, OBJ_MONSTER, {kOwnPos.x, 0.0f, kOwnPos.z - 5.0f});
             Object(kMonster, OBJ_MONSTER).bySubKind2 = 3;
             g_bAutoAttack = 1;
         },
         kMonster,
         OBJ_MONSTER,
         1,
         Want({{CS_ACTION, "11 00 5A 00 34 12 00 00"}}),
         {},
         {},
         [](TargetInteractionTest&) {
             EXPECT_EQ(g_bAutoAttack, 0);
             EXPECT_EQ(g_nPendingAttacks, 1);
         }},
        {"bait in reach: used, the click consumed",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 5.0f);
             Hold(16, 5);
             // All three button flags are set and the menu cursor is shown. Using the bait clears
             // the flags and restores the general cursor, so the click does nothing more this
             // frame.
             QuorInput::g_bLButtonDown = QuorInput::g_bLButtonOn = QuorInput::g_Attack_Button_On = 1;
             g_nCursorKind = CURSOR_MENU;
         },
         kMonster,
         OBJ_MONSTER,
         1,
         Want({{CS_ITEM_USE_ON, "02 07 A4 A3 A2 A1 03 34 12 00 00"}}),
         {},
         {"The Bait is Taken/0"},
         [](TargetInteractionTest&) {
             EXPECT_EQ(QuorInput::g_bLButtonDown + QuorInput::g_bLButtonOn + QuorInput::g_Attack_Button_On, 0);
             EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
         }},
        {"bait out of reach: nothing",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 9.5f);
             // Held bait at 9.5, out of reach 9, sends nothing and shows nothing.
             Hold(16, 0);
         },
         kMonster,
         OBJ_MONSTER,
         1,
         {},
         {},
         {},
         {}},
        {"food on a monster",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 5.0f);
             Hold(16, 2);
         },
         kMonster,
         OBJ_MONSTER,
         1,
         {},
         {},
         {"This is not a tamed pet monster./0"},
         {}},
        {"another inventory item held over a monster: no attack",
         [](TargetInteractionTest& t) {
             t.AddAt(kMonster, OBJ_MONSTER, 5.0f);
             // An inventory item of class 1 is held, so the monster is not attacked and nothing is
             // shown.
             Hold(1, 0);
         },
         kMonster,
         OBJ_MONSTER,
         1,
         {},
         {},
         {},
         {}},
        // Pets.
        {"an own pet far away, nothing held: selected only",
         [](TargetInteractionTest& t) {
             // The own pet is out of reach and nothing is held, so even with Ctrl it is only
             // selected and no menu opens.
             t.AddOwnPet(20.0f);
             Win32_SetKeyDown(VK_CONTROL, true);
         },
         kPet,
         OBJ_PET,
         1,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_PetManager.GetPetInfo(kPet)->bSelected, 1); }},
        {"Ctrl on an own pet in reach: the pet menu",
         [](TargetInteractionTest& t) {
             t.AddOwnPet(5.0f);
             Win32_SetKeyDown(VK_CONTROL, true);
         },
         kPet,
         OBJ_PET,
         1,
         {},
         kPetMenu,
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kPet); }},
        {"Ctrl on another player's pet: nothing",
         [](TargetInteractionTest& t) {
             // This pet is not in the pet manager, so Ctrl on it opens nothing.
             t.AddAt(kOtherPet, OBJ_PET, 5.0f);
             Win32_SetKeyDown(VK_CONTROL, true);
         },
         kOtherPet,
         OBJ_PET,
         1,
         {},
         {},
         {},
         {}},
        {"a pet reached by the approach: nothing",
         [](TargetInteractionTest& t) { t.AddOwnPet(5.0f); },
         kPet,
         OBJ_PET,
         0,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_PetManager.GetPetInfo(kPet)->bSelected, 0); }},
        {"taming food on a wild own pet: given",
         [](TargetInteractionTest& t) {
             // Wildness 10 lets the taming food be given. A pet with the default wildness refuses
             // it in the next case.
             t.AddOwnPet(5.0f)->byWildness = 10;
             Hold(16, 1);
         },
         kPet,
         OBJ_PET,
         1,
         Want({{CS_ITEM_USE_ON, "02 07 A4 A3 A2 A1 04 45 23 00 00"}}),
         {},
         {"Food is Provided/0"},
         {}},
        {"taming food on a tame pet: refused and let go",
         [](TargetInteractionTest& t) {
             t.AddOwnPet(5.0f);
             Hold(16, 1);
             // On refusal the held item is let go and the cursor returns to general.
             g_nCursorKind = CURSOR_MENU;
         },
         kPet,
         OBJ_PET,
         1,
         {},
         {},
         {"Cannot reduce anymore./0"},
         [](TargetInteractionTest&) { EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL); }},
        {"healing food on a pet at full life: refused",
         [](TargetInteractionTest& t) {
             t.AddOwnPet(5.0f);
             Hold(16, 2);
         },
         kPet,
         OBJ_PET,
         1,
         {},
         {},
         {"You do not have to regenerate anymore./0"},
         {}},
        {"healing food on a hurt pet: given",
         [](TargetInteractionTest& t) {
             // Life 40 of 100 lets the healing food be given. At 100 of 100 it is refused.
             t.AddOwnPet(5.0f)->wLife = 40;
             Hold(16, 2);
         },
         kPet,
         OBJ_PET,
         1,
         Want({{CS_ITEM_USE_ON, "02 07 A4 A3 A2 A1 04 45 23 00 00"}}),
         {},
         {"Food is Provided/0"},
         {}},
        {"bait on an own pet: it stays held",
         [](TargetInteractionTest& t) {
             t.AddOwnPet(5.0f);
             Hold(16, 0);
         },
         kPet,
         OBJ_PET,
         1,
         {},
         {},
         {"This is a tamed pet monste./0"},
         [](TargetInteractionTest&) {
             // Bait on an own pet is refused without using the item: it stays held and the pet is
             // not selected.
             EXPECT_NE(g_LocalPlayer.pHeldItem->pItem, nullptr);
             EXPECT_EQ(g_PetManager.GetPetInfo(kPet)->bSelected, 0);
         }},
        // Monuments.
        {"a war monument without an owner: the bet notice",
         [](TargetInteractionTest& t) { t.AddNpc(12, 5.0f, {.byMonumentFlag = 1}); },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {},
         {},
         [](TargetInteractionTest& t) {
             EXPECT_TRUE(t.ui->IsNotice());
             EXPECT_EQ(t.Text(WND_NOTICE, 3),
                       "Pay the betting money|for the guild war|to own a guild monument.|Pay?|Amount: 30,000,000 Jeon");
             EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_MONUMENT_BET);
             EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kNpc);
         }},
        {"an owned war monument, war state 1: its menu",
         [](TargetInteractionTest& t) {
             t.AddNpc(15, 5.0f, {.dwOwnerGuildId = 9, .byMonumentFlag = 1, .byWarState = 1});
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         kMonumentMenu,
         {},
         {}},
        {"at war, a member of the owner guild: nothing",
         [](TargetInteractionTest& t) {
             // At war, a member of the owner guild neither attacks nor gets a menu.
             t.AddNpc(12, 5.0f, {.dwOwnerGuildId = 9, .byMonumentFlag = 1, .byWarState = 2, .dwAttackerGuildId = 8});
             Me().dwGuildId = 9;
             Me().byGuildWarState = 2;
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {},
         {},
         {}},
        {"at war, the attacker: attacks without a stop",
         [](TargetInteractionTest& t) {
             t.AddNpc(12, 5.0f, {.dwOwnerGuildId = 9, .byMonumentFlag = 1, .byWarState = 2, .dwAttackerGuildId = 8});
             Me().dwGuildId = 8;
             Me().byGuildWarState = 2;
             // The attacker is walking, yet the expected requests hold only the begin and no stop.
             Me().SetAction(3, 1, 1.0f);
         },
         kNpc,
         OBJ_NPC,
         0,
         Want({{CS_ATTACK_BEGIN, "01 54 53 52 51 69 00 64 00 00 05 67 45 00 00 00"}}),
         {},
         {},
         {}},
        {"a plain monument: its attacker attacks",
         [](TargetInteractionTest& t) {
             // Without the monument flag, a member of the attacking guild attacks only while its
             // war state is 2; the next case, not at war, does nothing.
             t.AddNpc(15, 5.0f, {.dwOwnerGuildId = 9, .dwAttackerGuildId = 8});
             Me().dwGuildId = 8;
             Me().byGuildWarState = 2;
         },
         kNpc,
         OBJ_NPC,
         0,
         Want({{CS_ATTACK_BEGIN, "01 54 53 52 51 69 00 64 00 00 05 67 45 00 00 00"}}),
         {},
         {},
         {}},
        {"a plain monument: a member of the attacking guild not at war does nothing",
         [](TargetInteractionTest& t) {
             t.AddNpc(15, 5.0f, {.dwOwnerGuildId = 9, .dwAttackerGuildId = 8});
             Me().dwGuildId = 8;
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {},
         {},
         {}},
        {"an NPC while a menu is open: nothing",
         [](TargetInteractionTest& t) {
             t.AddNpc(1, 5.0f);
             // The menu already open is left as it is. Its frame is not in the layout, so OpenMenu
             // reads no entries.
             t.ui->MakePopMenu(100, 100, WND_MENU_PET, 0);
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {WND_MENU_PET, {}},
         {},
         {}},
        {"an NPC without a camera: no menu, the rest done",
         [](TargetInteractionTest& t) {
             t.AddNpc(1, 5.0f);
             // Without a camera no menu opens, but the NPC is still recorded as the menu target.
             QuorGameEngine::g_pCurrentCamera = nullptr;
         },
         kNpc,
         OBJ_NPC,
         0,
         {},
         {},
         {},
         [](TargetInteractionTest&) { EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kNpc); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.prepare(*this);
        // The camera looks straight down on the target's head point.
        if (const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(c.id, c.kind))) {
            const Vector3 at = entry->pObject->vPos;
            camera.SetView({at.x, 300.0f, at.z}, {at.x, 0.0f, at.z}, {0.0f, 0.0f, 1.0f});
        }
        messages().clear();
        EXPECT_EQ(InteractWithTarget(c.id, c.kind, c.mode), 1);
        EXPECT_EQ(Sent(), c.expected);
        const Menu menu = OpenMenu();
        EXPECT_EQ(menu, c.menu) << Describe(menu);
        // Centring is checked only when a menu with entries opened.
        if (menu.id != 0 && !menu.entries.empty()) {
            // Centred on the head point, which lies under the screen centre.
            const QuorGameEngine::sRect rect = ui->FindFrame(menu.id)->GetFrame()->GetBackground()->GetRect();
            EXPECT_NEAR((rect.left + rect.right) / 2, 512, 1);
            EXPECT_NEAR((rect.top + rect.bottom) / 2, 384, 1);
        }
        EXPECT_EQ(g_messages, c.shown);
        if (c.check)
            c.check(*this);
        // Keys are released on each pass, so the next case's prepare starts with neither key down.
        Win32_SetKeyDown(VK_CONTROL, false);
        Win32_SetKeyDown(VK_SHIFT, false);
        EXPECT_EQ(WorldRegistry::Check(), "");
    }
}

TEST_F(TargetInteractionTest, EveryNpcTypeOpensItsRowOfTheMenuTableAndGreets)
{
    struct Case {
        BYTE type;
        Menu menu;
    };
    // Types 1, 2, 3, 4 and 8 share the shop row. 0, 5 and 99 fall to a row where only Trade is
    // enabled.
    const Menu shop{WND_MENU_NPC, {{true, 467, "Repair"}, {true, 857, "Imbue"}, {true, 459, "Trade"}}};
    const Menu other{WND_MENU_NPC, {{false, 467, "Repair"}, {false, 857, "Imbue"}, {true, 459, "Trade"}}};
    const Case cases[] = {
        {1, shop},
        {2, shop},
        {3, shop},
        {4, shop},
        {8, shop},
        {6, {WND_MENU_NPC, {{false, 467, "Repair"}, {true, 1278, "Lucky tag."}, {true, 459, "Trade"}}}},
        {7, {WND_MENU_NPC, {{true, 467, "Recover"}, {true, 1086, "Item Mall"}, {true, 459, "Trade"}}}},
        {9, {WND_MENU_NPC, {{false, 459, "Trade"}, {false, 1101, "Fight"}, {true, 1097, "Dialogue"}}}},
        {10, {WND_MENU_NPC, {{false, 459, "Trade"}, {false, 1101, "Fight"}, {true, 1097, "Dialogue"}}}},
        {31, {WND_MENU_NPC, {{false, 467, "Repair"}, {false, 455, "Dialogue"}, {true, 459, "Trade"}}}},
        {11, {WND_MENU_FAME_NPC, {{false, 455, "Dialogue"}, {true, 1190, "Pay"}, {false, 1186, "Pardon"}}}},
        {18, {WND_MENU_REFINE_NPC, {{false, 467, "Dialogue"}, {true, 1296, "Refine"}, {true, 1292, "Combine"}}}},
        {23, {WND_MENU_IMBUE_NPC, {{true, 1097, "Dialogue"}, {false, 857, "Imbue"}, {false, 459, "Trade"}}}},
        {25, {WND_MENU_WARP_NPC, {{false, 455, "Dialogue"}, {true, 1097, "Moving"}, {false, 857, "Imbue"}}}},
        {40, {WND_MENU_REPAIR_NPC, {{true, 1097, "Dialogue"}, {false, 467, "Repair"}, {false, 459, "Trade"}}}},
        {30, {WND_MENU_GUILD_WAR_NPC, {{true, 1097, "Dialogue"}, {true, 459, "Award"}, {true, 1101, "Join"}}}},
        {0, other},
        {5, other},
        {99, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Reset();
        AddNpc(c.type, 5.0f);
        CCharacter& npc = Object(kNpc, OBJ_NPC);
        // The camera is placed over the NPC so that its menu can open at the screen centre.
        camera.SetView({npc.vPos.x, 300.0f, npc.vPos.z}, {npc.vPos.x, 0.0f, npc.vPos.z}, {0.0f, 0.0f, 1.0f});
        EXPECT_EQ(InteractWithTarget(kNpc, OBJ_NPC, 0), 1);
        const Menu menu = OpenMenu();
        EXPECT_EQ(menu, c.menu) << Describe(menu);
        EXPECT_EQ(Text(WND_NPC_TRADE, 0), "Smith");
        EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kNpc);
        // Greeting puts the NPC in action 8 and turns the two to face each other, without sending
        // any request.
        EXPECT_EQ(npc.nAction, 8);
        // Facing each other: the own character east (0), the NPC west (180).
        short facing = 0;
        Me().GetDirection(&facing);
        EXPECT_EQ(facing, 0);
        npc.GetDirection(&facing);
        EXPECT_EQ(facing, 180);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(WorldRegistry::Check(), "");
    }
}

} // namespace

// Player control on a writer-built world: a sector flat at height 20 with a slope in one
// corner, the own character made as on entering a map, the real UI manager over a small layout
// and the mouse driven through the window layer; requests are compared byte for byte with
// values worked out by hand. Each case ends with the registry check.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "WorldRegistryCheck.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "net/Opcodes.h"
#include "scenes/PlayerControl.h"
#include "scenes/TargetInteraction.h"
#include "win32/Window.h"
#include "world/EquipmentLook.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpcWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
namespace QuorInput = QuorGameEngine::QuorInput;
using QuorGameEngine::Vector3;
using requests_test::Hex;
using requests_test::HexText;

// Half of the 1024 x 768 screen set in SetUp, so the default mouse point is the screen centre,
// which AimAt puts under the aimed point.
constexpr int kMouseX = 512;
constexpr int kMouseY = 384;
// The flat sector height. It is cast to a byte for the sector cells and appears as 14 (20) in the
// expected request bodies.
constexpr float kGround = 20.0f;
// The base clock. At offsets from it, and ResetWorld winds the clock back here so that each case's
// times read the same.
constexpr DWORD kStart = 100000;
// Sent as the last byte, 07, of every stop and move body below. The walk's animation rate also
// adds it to byMoveSpeed 11.
constexpr BYTE kBonus = 7;
// Expected as g_fActRange after a monster is clicked. Other kinds keep the 9.0 that ClearWorld
// sets.
constexpr WORD kAttackRange = 12;
// The third column of art 130's template row. The stance walk is expected to play action 11 with
// this variant.
constexpr int kStanceVariant = 1;

// Ids for the other world objects. Each is added under its kind's key, and request bodies show
// them little-endian, as 34 12 00 00 for the monster.
constexpr DWORD kMonsterId = 0x1234;
constexpr DWORD kPlayerId = 0x18000001;
constexpr DWORD kPetId = 0x2345;
constexpr DWORD kItemId = 0x3456;
constexpr DWORD kNpcId = 0x4567;

// Where the own character stands: cell (130, 100) on the flat part.
constexpr WORD kOwnX = 130;
// A cell's world z is its negative, as the -100 in kSlope and kEast and the checks on vPos.z show.
constexpr WORD kOwnZ = 100;
// A point on the slope due west of it (terrain 26.875 there) and one on the flat part east.
const Vector3 kSlope{100.5f, 0.0f, -100.0f};
// Its cell (160, 100) is the A0 00 64 00 in the east move bodies. The slope point falls in cell
// 100 (64 00), and its height of 26.875 is sent as 1A, the whole part.
const Vector3 kEast{160.5f, 0.0f, -100.5f};

// The own id, cell and height, and a stop there (mode 0, then the moving-speed byte).
constexpr const char* kStopHere = "54 53 52 51 82 00 64 00 14 00 07";
// From the own cell to (100, 100) at height 26 facing 180, mode 0, moving-speed byte.
constexpr const char* kMoveToSlope = "54 53 52 51 82 00 64 00 14 64 00 64 00 1A B4 00 00 07";
// The same walk east with the old facing 180 kept. It is sent when a new click interrupts a walk
// toward the slope.
constexpr const char* kMoveEastFacing180 = "54 53 52 51 82 00 64 00 14 A0 00 64 00 14 B4 00 00 07";
// The same walk east once the character has turned to face it (facing 0).
constexpr const char* kMoveEastFacing0 = "54 53 52 51 82 00 64 00 14 A0 00 64 00 14 00 00 00 07";

// Frame 17 (a window CloseAllWindows closes) lies over the screen's top-left corner.
constexpr const char* kLayout = "frame 17 200 100 255 0\n"
                                "frame 39 100 40 255 0\n"
                                "frame 54 100 40 255 0\n"
                                "frame 96 100 40 255 0\n";

// Filled by the act-on-target hook set in SetUp, one entry per call, holding its bFromUpdate
// argument.
std::vector<int> g_acts;
// Filled by the interact hook as (id, kind x 10 + mode), so one int checks both small values.
std::vector<std::pair<DWORD, int>> g_interactions;

using Expected = std::vector<std::pair<WORD, const char*>>;

// The fixture's characters, with an attack of two hit moments (at 300 and 600 ms).
std::vector<QuorTools::QpcCharacter> Characters()
{
    // Starts from the shared fixture list and edits only animations with the attack id. Every
    // other animation keeps its own triggers.
    std::vector<QuorTools::QpcCharacter> list = CharFixture::Characters();
    for (QuorTools::QpcCharacter& character : list) {
        for (QuorTools::QpcAnimation& animation : character.animations) {
            if (animation.id == CharFixture::kAttack)
                animation.timerTriggers = {{0, 300}, {0, 600}};
        }
    }
    return list;
}

// Builds the whole scene once per test. Cases inside a test call ResetWorld first, so the own
// character, captured requests and hook records start fresh each time.
class PlayerControlTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        // The base setup runs before anything here is touched, and TearDown ends with the base
        // teardown, undoing this setup in reverse.
        RequestTest::SetUp();
        // The engine info and current camera are globals. They are saved here and restored in
        // TearDown, so the 1024 x 768 size and the test camera do not reach other tests.
        savedInfo = QuorGameEngine::g_EngineInfo;
        savedCamera = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        // The sine table is built up front. The clock starts at kStart and the frame scale at 1,
        // so the timings in the cases add up as written.
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_dwCurTime = kStart;
        QuorGameEngine::g_fFrameScale = 1.0f;

        std::string error;
        // The layout text holds frame 17 and three more windows. The harness owns the manager, and
        // the ASSERT ends SetUp if the text fails to load.
        ui = harness.Load(kLayout, error);
        ASSERT_NE(ui, nullptr) << error;
        // Everything is closed, then only the main bar and game time are shown. The gauge test
        // relies on the main bar being visible.
        ui->CloseAll();
        ui->Show(WND_MAIN_BAR, -1);
        ui->Show(WND_GAME_TIME, -1);
        // The global manager points at the harness before CreateWindows. TearDown calls
        // DestroyWindows before clearing it again.
        g_pUIManager = ui;
        g_LocalPlayer.CreateWindows();

        // Characters and index tables come first, then the map. CreateMyCharacter in ResetWorld
        // needs both, plus the player fields set next.
        LoadCharacters();
        LoadMap();

        CLocalPlayer& player = g_LocalPlayer;
        // Class 1 picks the 790 model row. Speed 11 with bonus 7 gives the (11 + 7) / 9 = 2
        // animation rate, and the entry cell (130, 100) is where the own character is placed.
        // bPortalAllowed 1 and bStoreOpen 0 leave the portal and click paths open.
        player.byClass = 1;
        player.byMoveSpeed = 11;
        player.byMoveSpeedBonus = kBonus;
        player.wAttackRange = kAttackRange;
        player.fEntryCellX = kOwnX;
        player.fEntryCellZ = kOwnZ;
        player.strName = "Me";
        player.dwFame = 127;
        player.bPortalAllowed = 1;
        player.bStoreOpen = 0;
        player.bMoveArt = 0;
        player.nMoveArtAnim = 1;

        // A 45-degree field of view (0.7853982 rad) at the 4:3 screen aspect, used for the pick
        // ray from the mouse.
        camera.SetProjection(0.7853982f, 1024.0f / 768.0f, 1.0f, 3000.0f);
        // The hooks are made before ResetWorld, because the own character stores pointers into the
        // hook table.
        CreateCharacterHooks();
        // These recording lambdas capture nothing and write into g_acts and g_interactions, which
        // ResetWorld clears.
        g_pfnActOnTargetHook = [](int bFromUpdate) { g_acts.push_back(bFromUpdate); };
        g_pfnInteractWithTargetHook = [](DWORD id, BYTE kind, int mode) {
            g_interactions.emplace_back(id, kind * 10 + mode);
        };
        // This runs last, because it needs the hooks, tables, map and player fields set above.
        ResetWorld();
    }

    void TearDown() override
    {
        // The keys are released first, so a case that stopped with Alt or the right button down
        // does not pass them to the next test.
        Win32_SetKeyDown(VK_MENU, false);
        Win32_SetKeyDown(VK_RBUTTON, false);
        g_pfnActOnTargetHook = nullptr;
        g_pfnInteractWithTargetHook = nullptr;
        // ClearWorld runs while the hooks and player windows still exist. It removes the
        // characters that point at the hooks and uses the held item and quick bar that
        // DestroyWindows tears down.
        ClearWorld();
        DeleteCharacterHooks();
        g_LocalPlayer.DestroyWindows();
        g_pUIManager = nullptr;
        g_nCursorKind = CURSOR_GENERAL;
        // Then the loaded resources go: the map, the characters, the pak files and every index
        // table that LoadCharacters filled.
        Map::g_MapRes.Release();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        for (CIndexTable* table :
             {&g_idxItemType, &g_idxItemLength, &g_idxMainCharType, &g_idxMugongTemplate, &g_idxRebirthMugong})
            table->Clear();
        g_AniTypeMainChar.Clear();
        QuorGameEngine::g_pCurrentCamera = savedCamera;
        QuorGameEngine::g_EngineInfo = savedInfo;
        RequestTest::TearDown();
    }

    void LoadCharacters()
    {
        // Written into the per-test temp dir and loaded as the only character file.
        // InitializeCharacter must report exactly one.
        const std::string path = dir.Str() + "/chars.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, Characters()));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        Load(g_idxItemType, CharFixture::ItemTypeTable());
        Load(g_idxItemLength, CharFixture::ItemLengthTable());
        IndexFileWriter classes(5, 0);
        // In the class rows, the third column is the model and the fourth the mesh type, as
        // TheOwnCharacterIsMadeFromItsClassRow checks (class 4 gives 906 and 3). Class 5 is left
        // without a row.
        classes.AddRow({{1, 0, 790, 1, 0}}).AddRow({{2, 0, 867, 1, 0}}).AddRow({{3, 0, 891, 1, 0}});
        classes.AddRow({{4, 0, 906, 3, 0}});
        Load(g_idxMainCharType, classes.Bytes());
        // Every normal art has a template row (with an icon, so that the quick bar keeps it); the
        // rebirth art 172 a level-1 row.
        IndexFileWriter arts(3, 0);
        // The second column, 1000 + id, is the icon, so no art row has a zero icon.
        for (std::int32_t id = 1; id <= 131; ++id)
            arts.AddRow({{id, 1000 + id, id == 130 ? kStanceVariant : 0}});
        Load(g_idxMugongTemplate, arts.Bytes());
        IndexFileWriter rebirth(3, 0);
        rebirth.AddRow({{172, 1, 3172}});
        Load(g_idxRebirthMugong, rebirth.Bytes());
        // Actions 0 idle, 3 walk (two variants), 4 attack, 9 appearing, 11 the move art.
        IndexFileWriter actions(2, 0);
        using CharFixture::kAttack;
        using CharFixture::kIdle;
        using CharFixture::kWalk;
        // Rows are (action, animation). An action listed twice gets two variants, so actions 3 and
        // 11 each have two.
        for (auto [action, animation] :
             {std::pair{0, kIdle}, {3, kWalk}, {3, kWalk}, {4, kAttack}, {9, kIdle}, {11, kWalk}, {11, kWalk}})
            actions.AddRow({{action, animation}});
        // The action table is a fixture member, so it lives as long as the test. g_AniTypeMainChar
        // is built from its address.
        Load(actionIndex, actions.Bytes());
        g_AniTypeMainChar.Build(&actionIndex);
    }

    // Flat at 20; in the corner below x 128 and depth 128 the ground rises one unit every four
    // toward x 0.
    void LoadMap()
    {
        // Every height byte starts at 20. The loop then overwrites the top-left 32 x 32 heights of
        // the 65-wide grid with 52 - column, so column 31 is 21 and column 32 is flat again.
        QuorTools::SectorCellDesc cell = QuorTools::MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround));
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 32; ++column)
                cell.heights[static_cast<std::size_t>(row * 65 + column)] = static_cast<std::uint8_t>(52 - column);
        }
        const std::string path = dir.Str() + "/sec.qmp";
        ASSERT_TRUE(QuorTools::WriteSector(path, {cell}));
        // LoadMapFile returns 1 on success. The two height checks pin the slope and flat values
        // that every expected body depends on.
        ASSERT_EQ(Map::g_MapRes.LoadMapFile(path.c_str()), 1);
        ASSERT_FLOAT_EQ(Map::g_MapRes.GetHeight(100.5f, -100.0f), 26.875f);
        ASSERT_FLOAT_EQ(Map::g_MapRes.GetHeight(130.0f, -100.0f), kGround);
    }

    static void Load(CIndexTable& table, const std::vector<std::uint8_t>& bytes)
    {
        // The whole byte vector is handed over. A table that fails to parse stops this helper at
        // the ASSERT.
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    // Everything a case leaves behind: objects, control state, fades, portals, requests.
    void ClearWorld()
    {
        // Pets are cleared and the table emptied, then the own, hover and skill-target pointers
        // into the table are nulled so none of them outlives its entry.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = g_pHoverEntry = g_pSkillTargetEntry = nullptr;
        ClearTarget();
        g_nPendingSkill = 0;
        // 9.0 is the act range that every non-monster click case expects.
        g_fActRange = 9.0f;
        g_bMyCharMoving = 0;
        g_dwLastMoveReport = g_dwLastWorldClick = g_dwLastMartialArt = 0;
        g_vClickPoint = Vector3{};
        g_pHoverObject = nullptr;
        g_byHoverKind = HOVER_NONE;
        g_bPetTargetPending = g_nPetTargetCommand = 0;
        // The marker is released and marked as never built at (0, 0). Cases read m_bNeverBuilt and
        // m_fX to tell whether a click made one.
        g_ClickMarkerDecal.Release();
        g_ClickMarkerDecal.m_bNeverBuilt = true;
        g_ClickMarkerDecal.m_fX = g_ClickMarkerDecal.m_fZ = 0.0f;
        g_dwLastAttackTime = 0;
        g_nPendingAttacks = 0;
        g_bFadeActive = 0;
        g_Fade.pfnCallback = nullptr;
        g_MapManager.PortalRegions.clear();
        Map::g_MapRender.ClearVisibleMapDecalList();
        CLocalPlayer& player = g_LocalPlayer;
        player.bDead = player.bWarping = 0;
        // The held sItem was allocated by the test in HoldItemOfClass, so it is deleted here
        // before ReleaseItem drops the pointer.
        if (player.pHeldItem) {
            player.pHeldItem->HoldSkill(0);
            delete player.pHeldItem->pItem;
            player.pHeldItem->ReleaseItem();
        }
        if (player.pQuickSlotBar)
            player.pQuickSlotBar->Reset();
    }

    // A fresh own character at its cell, standing, with nothing sent yet.
    void ResetWorld()
    {
        // The world is cleared first so CreateMyCharacter starts from an empty table. Then the
        // clock is reset, the character stands idle, and every record is emptied so only the
        // case's own requests are seen.
        ClearWorld();
        QuorGameEngine::g_dwCurTime = kStart;
        ASSERT_EQ(CreateMyCharacter(), 1);
        Me().SetAction(0, 0, 1.0f);
        messages().clear();
        windows().clear();
        g_acts.clear();
        g_interactions.clear();
        g_nCursorKind = CURSOR_GENERAL;
        // The default aim is the slope point, so a plain LeftClick walks west to (100, 100).
        AimAt(kSlope);
    }

    // Valid only while g_pMyCharEntry is set, which ResetWorld ensures. After a bare ClearWorld it
    // must not be called.
    static CCharacter& Me() { return *g_pMyCharEntry->pObject; }

    // The pick camera looks straight down on the point, which lies under the screen centre.
    void AimAt(const Vector3& point)
    {
        // The eye sits 300 above the point looking down, with +z as screen up, so the centre
        // pixel's ray meets the ground at the point's x and z.
        camera.SetView({point.x, 300.0f, point.z}, {point.x, 0.0f, point.z}, {0.0f, 0.0f, 1.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
    }
    // The camera looks up: the ray meets no ground.
    void AimAtSky()
    {
        // Looking from height 300 toward 600, the ray from the centre points away from the ground
        // and meets nothing.
        camera.SetView({130.0f, 300.0f, -100.0f}, {130.0f, 600.0f, -100.0f}, {0.0f, 0.0f, 1.0f});
        QuorGameEngine::g_pCurrentCamera = &camera;
    }

    // One frame of player control with the mouse at (x, y) and the left button as given.
    void Frame(bool left = false, int x = kMouseX, int y = kMouseY)
    {
        // The harness moves the mouse and sets the button first, so UpdatePlayerControl sees this
        // frame's input.
        harness.Step(x, y, left);
        UpdatePlayerControl();
    }
    // A press frame, then a release frame at the same spot. Tests that need only the press call
    // Frame(true).
    void LeftClick(int x = kMouseX, int y = kMouseY)
    {
        Frame(true, x, y);
        Frame(false, x, y);
    }
    // The right button is a key state, not part of the harness step. It is down for one frame and
    // up for the next.
    void RightClick()
    {
        Win32_SetKeyDown(VK_RBUTTON, true);
        Frame();
        Win32_SetKeyDown(VK_RBUTTON, false);
        Frame();
    }
    // Sets the absolute engine time to kStart + offset. It runs no frame.
    void At(DWORD offset) { QuorGameEngine::g_dwCurTime = kStart + offset; }

    // A registered character with the fixture body at the cell.
    static CWorldObjectEntry* AddObject(DWORD id, BYTE kind, WORD x, WORD z, void* userData = nullptr,
                                        CWorldObject::FreeUserData freeData = nullptr)
    {
        // Each object gets the fixture body (model 790, idle) at the given cell. The user data and
        // its free function go on the object.
        auto* object = new CCharacter();
        object->byKind = kind;
        object->SetModel(790, 1, 0, CharFixture::kIdle);
        object->SetCell(x, z);
        object->pUserData = userData;
        object->pfnFreeUserData = freeData;
        // On success the table owns the object. On failure it is deleted here and the null entry
        // is returned.
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, kind, object);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr)
            delete object;
        return entry;
    }
    static CPetInfo* AddOwnPet()
    {
        // The pet record is the entry's user data, freed through FreePetInfo together with the
        // object.
        auto* record = new CPetInfo();
        record->dwPetId = kPetId;
        record->bAIEnabled = 1;
        record->nAIMode = PETAI_ATTACK_TOGETHER;
        record->strName = "Pet";
        CWorldObjectEntry* entry = AddObject(kPetId, OBJ_PET, 135, 100, record, FreePetInfo);
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        // Its AI makes no decision here; the pet AI's own tests hold that.
        record->dwLastThinkTime = QuorGameEngine::g_dwCurTime;
        record->dwThinkInterval = 0xFFFFFFFFu;
        return record;
    }
    // Sets what the mouse counts as being over, bypassing picking. Null means the ground.
    static void Hover(CWorldObjectEntry* entry) { g_pHoverEntry = entry; }

    static void Select(DWORD art)
    {
        // The art is put in slot 0 and selected, and RightClick then begins it.
        g_LocalPlayer.pQuickSlotBar->SetSlot(0, art);
        g_LocalPlayer.pQuickSlotBar->SetSelected(1, art);
    }

    // The held item: an inventory item of the class, or nothing.
    static void HoldItemOfClass(BYTE itemClass)
    {
        // Replaces any held sItem and deletes the old one. Class 16 is what the hover test holds
        // as food.
        auto* item = new sItem();
        item->byClass = itemClass;
        item->byContainerType = 1;
        delete g_LocalPlayer.pHeldItem->pItem;
        g_LocalPlayer.pHeldItem->pItem = item;
    }
    static void DropHeldItem()
    {
        // Deletes the test's sItem before releasing it, the same way ClearWorld does. On a null
        // pItem the delete does nothing.
        delete g_LocalPlayer.pHeldItem->pItem;
        g_LocalPlayer.pHeldItem->ReleaseItem();
    }

    static void ExpectMessages(const Expected& expected, const std::string& what)
    {
        // Both sides go through HexText, the expected strings after Hex, so they share one text
        // form and a mismatch prints opcodes with readable hex.
        std::vector<std::pair<WORD, std::string>> got;
        for (const requests_test::Captured& message : messages())
            got.emplace_back(message.opcode, HexText(message.body));
        std::vector<std::pair<WORD, std::string>> want;
        for (const auto& [opcode, body] : expected)
            want.emplace_back(opcode, HexText(Hex(body)));
        EXPECT_EQ(got, want) << what;
    }
    // WorldRegistry::Check returns an empty string when it has nothing to report.
    static void ExpectRegistry(const std::string& what) { EXPECT_EQ(WorldRegistry::Check(), "") << what; }

    // The harness owns the UI manager that ui points at. The temp dir holds the written character
    // and map files.
    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
    ScopedTempDir dir;
    CIndexTable actionIndex;
    QuorGameEngine::CCamera camera;
    // Copies taken in SetUp and written back in TearDown.
    sQuorGameEngine_CreateInfo savedInfo{};
    QuorGameEngine::CCamera* savedCamera = nullptr;
};

// --- Walking ------------------------------------------------------------------------------

TEST_F(PlayerControlTest, WalkingByClickTimeAndState)
{
    // Each case rebuilds the world, sets the click point to a sentinel and runs its prepare step.
    // It then clicks at the given times, aiming at each point or at the sky.
    struct Click {
        DWORD at;
        const Vector3* point; // null: the sky
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<Click> clicks;
        Expected expected;
        float markerX; // 0: no marker made
        bool walking;
    };
    // The sentinel click point. Cases that make no marker must leave g_vClickPoint.x at 7.5.
    const Vector3 unset{7.5f, 1.0f, -7.5f};
    const Case cases[] = {
        {"a click on the slope from standing", [] {}, {{1000, &kSlope}}, {{CS_MOVE, kMoveToSlope}}, 100.5f, true},
        {"a second click 250 ms later is dropped, marker and all",
         [] {},
         {{1000, &kSlope}, {1250, &kEast}},
         {{CS_MOVE, kMoveToSlope}},
         100.5f,
         true},
        {"a second click 300 ms later while walking: two stop-and-move pairs, the first with the old facing",
         [] {},
         {{1000, &kSlope}, {1300, &kEast}},
         {{CS_MOVE, kMoveToSlope},
          {CS_STOP, kStopHere},
          {CS_MOVE, kMoveEastFacing180},
          {CS_STOP, kStopHere},
          {CS_MOVE, kMoveEastFacing0}},
         160.5f,
         true},
        {"a click on the sky", [] {}, {{1000, nullptr}}, {}, 0.0f, false},
        {"dead", [] { g_LocalPlayer.bDead = 1; }, {{1000, &kSlope}}, {}, 0.0f, false},
        {"warping", [] { g_LocalPlayer.bWarping = 1; }, {{1000, &kSlope}}, {}, 0.0f, false},
        {"under effect 100",
         [] {
             Me().effectTable[100] = {1, 0};
         },
         {{1000, &kSlope}},
         {},
         0.0f,
         false},
        {"under effect 169",
         [] {
             Me().effectTable[169] = {1, 0};
         },
         {{1000, &kSlope}},
         {},
         0.0f,
         false},
    };
    for (const Case& c : cases) {
        ResetWorld();
        g_vClickPoint = unset;
        c.prepare();
        for (const Click& click : c.clicks) {
            At(click.at);
            if (click.point != nullptr)
                AimAt(*click.point);
            else
                AimAtSky();
            LeftClick();
        }
        ExpectMessages(c.expected, c.name);
        // A non-zero markerX means a marker is expected at that x. The 160.5 in the two-click case
        // shows the second click moved it east.
        if (c.markerX != 0.0f) {
            EXPECT_FALSE(g_ClickMarkerDecal.m_bNeverBuilt) << c.name;
            EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fX, c.markerX) << c.name;
        } else {
            EXPECT_TRUE(g_ClickMarkerDecal.m_bNeverBuilt) << c.name;
            EXPECT_FLOAT_EQ(g_vClickPoint.x, unset.x) << c.name << ": the old point stays";
        }
        // The global moving flag and the character's own flag must both agree with the case.
        EXPECT_EQ(g_bMyCharMoving, c.walking ? 1 : 0) << c.name;
        EXPECT_EQ(Me().bMoving, c.walking ? 1 : 0) << c.name;
        ExpectRegistry(c.name);
    }
}

TEST_F(PlayerControlTest, AWalkPlaysTheWalkAtTheMoveSpeedAndShowsTheMarker)
{
    // Uses the default slope aim: a walk to (100, 100) at 1000.
    At(1000);
    LeftClick();
    CCharacter& me = Me();
    EXPECT_EQ(me.nAction, 3);
    EXPECT_EQ(me.nAnim, CharFixture::kWalk);
    // (11 + 7) / 9: two animation milliseconds for every millisecond.
    const float before = me.model.GetCurrentTime();
    // 90 ms at a rate of (11 + 7) / 9 = 2 gives 180 animation ms. The 0.5 tolerance absorbs float
    // steps.
    At(1090);
    me.Update(1);
    EXPECT_NEAR(me.model.GetCurrentTime() - before, 180.0f, 0.5f);

    // The marker is drawn while the walk lasts, beside whatever the character draws itself.
    Map::g_MapRender.ClearVisibleMapDecalList();
    Frame();
    const std::size_t walking = Map::g_MapRender.GetVisibleDecalCount();
    me.bMoving = 0;
    Map::g_MapRender.ClearVisibleMapDecalList();
    Frame();
    // The walking frame shows exactly one decal more than the standing frame: the marker, whatever
    // the body draws.
    EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount() + 1, walking);
    Map::g_MapRender.ClearVisibleMapDecalList();
}

TEST_F(PlayerControlTest, TheWalkIsReportedAgainAfter1400MsExceptInTheMoveArt)
{
    // The walk is reported again only when the move art is off. With it on, the action is 11 and
    // no update follows.
    for (int moveArt : {0, 1}) {
        ResetWorld();
        g_LocalPlayer.bMoveArt = static_cast<BYTE>(moveArt);
        At(1000);
        LeftClick();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(Me().nAction, moveArt != 0 ? 11 : 3);
        // Exactly 1400 ms after the click nothing is sent, and one millisecond later the update
        // goes out, so the interval must be exceeded, not just reached.
        At(2400);
        Frame();
        EXPECT_EQ(messages().size(), 1u) << "not at 1400 ms";
        At(2401);
        Frame();
        if (moveArt != 0) {
            EXPECT_EQ(messages().size(), 1u) << "none in the move art";
        } else {
            ASSERT_EQ(messages().size(), 2u);
            // The update repeats the original move body under the update opcode.
            EXPECT_EQ(messages()[1].opcode, CS_MOVE_UPDATE);
            EXPECT_EQ(HexText(messages()[1].body), HexText(Hex(kMoveToSlope)));
        }
    }
    // bMoveArt is a global player field that the loop leaves at 1, so it is put back.
    g_LocalPlayer.bMoveArt = 0;
}

TEST_F(PlayerControlTest, WalkingIntoAPortalStopsFadesAndEnters)
{
    // With nothing in the way the portal is taken. A running fade or disallowed portals skip the
    // check, and the walk goes on.
    enum class Gate { None, FadeRunning, PortalsNotAllowed };
    for (Gate gate : {Gate::None, Gate::FadeRunning, Gate::PortalsNotAllowed}) {
        ResetWorld();
        At(1000);
        AimAt(kEast);
        LeftClick();
        messages().clear();
        // The own cell lies in the region.
        g_MapManager.PortalRegions = {{.dwPortalId = 5, .x = 128, .z = 98, .wWidth = 4, .wHeight = 4, .byType = 0}};
        if (gate == Gate::FadeRunning)
            StartFade(0, 0, nullptr, 1000, 1);
        if (gate == Gate::PortalsNotAllowed)
            g_LocalPlayer.bPortalAllowed = 0;
        At(1100);
        Frame();
        if (gate != Gate::None) {
            ExpectMessages({}, "no portal check");
            EXPECT_EQ(g_bMyCharMoving, 1);
            // Restored before continue, so later runs and later tests see portals allowed.
            g_LocalPlayer.bPortalAllowed = 1;
            continue;
        }
        ExpectMessages({{CS_STOP, kStopHere}}, "the stop at the portal");
        EXPECT_EQ(Me().nAction, 0);
        EXPECT_EQ(Me().bMoving, 0);
        EXPECT_EQ(g_bMyCharMoving, 0);
        ASSERT_EQ(g_bFadeActive, 1);
        // A black fade-out of 300 ms. UpdateFade at 1400, exactly 300 ms after 1100, does nothing,
        // and at 1401 it finishes and enters the portal.
        EXPECT_EQ(g_Fade.dwDuration, 300u);
        EXPECT_EQ(g_Fade.bFadeOut, 1);
        EXPECT_EQ(g_Fade.dwColor, 0u);
        At(1400);
        UpdateFade();
        EXPECT_EQ(messages().size(), 1u) << "not before the fade is over";
        At(1401);
        UpdateFade();
        ExpectMessages({{CS_STOP, kStopHere}, {CS_PORTAL_ENTER, "34 33 32 31 00 00 00 00 00 00 00 00"}},
                       "the portal entered");
        // The loading window is the only window event recorded.
        EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{WND_LOADING, 0}}));
        ExpectRegistry("portal");
    }
}

TEST_F(PlayerControlTest, AWalkInTheLockedMoveArtIsStoppedTwice)
{
    // Action 11 with animation 305: a stop first, then the stop-and-move, then the new walk.
    CCharacter& me = Me();
    // Action 11 at speed 0.7 with animation 305 forced in is the locked state. The move to cell
    // (120, 100) and facing 90 explain why the first move body carries 5A (90) and only the second
    // carries the east facing 0.
    me.SetAction(11, 0, 0.7f);
    me.nAnim = 305;
    me.MoveToCell(120, 100, 0, 0);
    me.SetDirection(90);
    At(1000);
    AimAt(kEast);
    LeftClick();
    ExpectMessages({{CS_STOP, kStopHere},
                    {CS_STOP, kStopHere},
                    {CS_MOVE, "54 53 52 51 82 00 64 00 14 A0 00 64 00 14 5A 00 00 07"},
                    {CS_MOVE, kMoveEastFacing0}},
                   "locked move art");
    EXPECT_EQ(me.nAction, 3);
    // A click on an object is dropped while the locked art plays.
    ResetWorld();
    Me().SetAction(11, 0, 0.7f);
    Me().nAnim = 305;
    Hover(AddObject(kMonsterId, OBJ_MONSTER, 140, 104));
    At(1000);
    LeftClick();
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_TRUE(g_acts.empty());
}

TEST_F(PlayerControlTest, AThrottledClickStillDropsTheTarget)
{
    // The first click at 1000 walks. The second, 100 ms later, falls inside the click throttle.
    At(1000);
    LeftClick();
    g_dwTargetId = kMonsterId;
    g_nTargetKind = OBJ_MONSTER;
    g_bAutoAttack = g_bApproachTarget = 1;
    g_nPendingAttacks = 1;
    // Attack state set by hand, all of which the dropped click must clear.
    g_dwLastAttackTime = 5;
    messages().clear();
    At(1100);
    LeftClick();
    ExpectMessages({}, "throttled");
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(g_bAutoAttack, 0);
    EXPECT_EQ(g_bApproachTarget, 0);
    EXPECT_EQ(g_nPendingAttacks, 0);
    EXPECT_EQ(g_dwLastAttackTime, 0u);
    // The marker stays where the first click put it.
    EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fX, kSlope.x) << "no marker for the dropped click";
}

TEST_F(PlayerControlTest, TheClassFourStanceAndPulse)
{
    struct Case {
        const char* name;
        int pulse;
        int holdPose;
        bool stance; // effect 130 held
        bool onMonster;
        bool sent;
    };
    // pulse and holdPose are the character's flags, stance means effect 130 is held, and sent says
    // whether the press alone sends one request.
    const Case cases[] = {
        {"the pulse ends without effect 131", 1, 0, false, false, true},
        {"a held pose without its effect drops the click", 0, 1, false, false, false},
        {"the walk leaves the stance", 0, 1, true, false, true},
        {"no object is taken in the stance", 0, 1, true, true, false},
    };
    // Class 4 for every case; it is set back to 1 at the end.
    g_LocalPlayer.byClass = 4;
    for (const Case& c : cases) {
        ResetWorld();
        CCharacter& me = Me();
        me.bPulse = static_cast<BYTE>(c.pulse);
        me.bHoldPose = static_cast<BYTE>(c.holdPose);
        if (c.stance)
            me.effectTable[130] = {1, 0};
        if (c.onMonster)
            Hover(AddObject(kMonsterId, OBJ_MONSTER, 140, 104));
        At(1000);
        // Only the press frame runs before the checks, so the release cannot change what is seen.
        // The release frame follows afterward.
        Frame(true);
        EXPECT_EQ(messages().size(), c.sent ? 1u : 0u) << c.name;
        EXPECT_EQ(me.bPulse, 0) << c.name;
        // Leaving the stance by walking drops effect 130 and the hold. It plays action 11 with art
        // 130's variant and queues the walk, action 3 variant 1, after it.
        if (c.stance && !c.onMonster) {
            EXPECT_FALSE(me.effectTable.contains(130)) << c.name;
            EXPECT_EQ(me.bHoldPose, 0) << c.name;
            EXPECT_EQ(me.nAction, 11) << c.name;
            EXPECT_EQ(me.nNextAction, 3) << c.name;
            EXPECT_EQ(me.nActionSub, kStanceVariant) << c.name;
            EXPECT_EQ(me.nNextActionSub, 1) << c.name;
        }
        if (c.onMonster) {
            EXPECT_EQ(g_dwTargetId, 0u) << c.name;
        }
        Frame(false);
        ExpectRegistry(c.name);
    }
    g_LocalPlayer.byClass = 1;
}

// --- Objects ------------------------------------------------------------------------------

TEST_F(PlayerControlTest, ClicksOnObjects)
{
    struct Case {
        const char* name;
        BYTE kind;
        DWORD id;
        bool alt;
        bool pet;
        std::vector<int> acts; // the click's, then one each frame while approaching
        std::vector<std::pair<DWORD, int>> interactions; // (id, kind x 10 + mode)
        int flags[3]; // approach, auto-attack, hold repeat
        float range;
        int petMode; // the pet's AI mode afterwards (1: unchanged)
    };
    // Only the monster click turns on auto-attack and the hold and uses kAttackRange. Player and
    // pet clicks also call the interact hook with mode 1. Alt clicks set the target without
    // approaching, and with a pet they set its AI to attack or to collect.
    const Case cases[] = {
        {"a monster", OBJ_MONSTER, kMonsterId, false, false, {0, 1, 1}, {}, {1, 1, 1}, kAttackRange, 1},
        {"a player", OBJ_PLAYER, kPlayerId, false, false, {0, 1, 1}, {{kPlayerId, 11}}, {1, 0, 0}, 9.0f, 1},
        {"an own pet", OBJ_PET, kPetId, false, true, {0, 1, 1}, {{kPetId, 41}}, {1, 0, 0}, 9.0f, 1},
        {"a ground item", OBJ_ITEM, kItemId, false, false, {0, 1, 1}, {}, {1, 0, 0}, 9.0f, 1},
        {"Alt on a monster without a pet", OBJ_MONSTER, kMonsterId, true, false, {}, {}, {0, 0, 0}, kAttackRange, 1},
        {"Alt on a monster with a pet",
         OBJ_MONSTER,
         kMonsterId,
         true,
         true,
         {},
         {},
         {0, 0, 0},
         kAttackRange,
         PETAI_ATTACK},
        {"Alt on a ground item with a pet",
         OBJ_ITEM,
         kItemId,
         true,
         true,
         {},
         {},
         {0, 0, 0},
         9.0f,
         PETAI_COLLECT_ITEMS},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // The pet is added first when the case needs one. In the own-pet case the hovered entry is
        // that pet, found through the manager.
        CPetInfo* pet = c.pet ? AddOwnPet() : nullptr;
        CWorldObjectEntry* target =
            c.kind == OBJ_PET ? g_PetManager.FindPet(kPetId) : AddObject(c.id, c.kind, 140, 104);
        ASSERT_NE(target, nullptr);
        Hover(target);
        // Alt is held only around the click and released before the checks, so it cannot reach the
        // next case.
        Win32_SetKeyDown(VK_MENU, c.alt);
        At(1000);
        LeftClick();
        Win32_SetKeyDown(VK_MENU, false);
        // No object click sends a request here. Everything goes through the target globals and the
        // two hooks.
        ExpectMessages({}, c.name);
        EXPECT_EQ(g_dwTargetId, c.id) << c.name;
        EXPECT_EQ(g_nTargetKind, c.kind) << c.name;
        EXPECT_EQ(g_bApproachTarget, c.flags[0]) << c.name;
        EXPECT_EQ(g_bAutoAttack, c.flags[1]) << c.name;
        // The release ends the hold.
        EXPECT_EQ(g_bHoldRepeat, 0) << c.name;
        EXPECT_FLOAT_EQ(g_fActRange, c.range) << c.name;
        EXPECT_EQ(g_acts, c.acts) << c.name;
        EXPECT_EQ(g_interactions, c.interactions) << c.name;
        EXPECT_EQ(Me().bMoving, 0) << c.name << ": the own character stays";
        // A case with acts made a marker, placed at the clicked object's position. Alt clicks make
        // none.
        if (!c.acts.empty()) {
            EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fX, target->pObject->vPos.x) << c.name;
            EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fZ, target->pObject->vPos.z) << c.name;
        } else {
            EXPECT_TRUE(g_ClickMarkerDecal.m_bNeverBuilt) << c.name;
        }
        if (pet != nullptr) {
            EXPECT_EQ(pet->nAIMode, c.petMode) << c.name;
            if (c.petMode == PETAI_ATTACK) {
                EXPECT_EQ(pet->dwTargetId, c.id) << c.name;
                EXPECT_EQ(pet->nTargetKind, c.kind) << c.name;
            }
        }
        // No click leaves a pet command armed.
        EXPECT_EQ(g_bPetTargetPending, 0) << c.name;
        ExpectRegistry(c.name);
    }
}

// The press over a monster arms the hold repeat. While auto-attack is on, held frames do nothing;
// once it is off, the next held frame interacts with the monster, recorded as 32 (kind 3, mode 2).
TEST_F(PlayerControlTest, AMonsterClickSetsTheHoldWhileTheButtonIsDown)
{
    CWorldObjectEntry* monster = AddObject(kMonsterId, OBJ_MONSTER, 140, 104);
    Hover(monster);
    At(1000);
    Frame(true);
    EXPECT_EQ(g_bHoldRepeat, 1);
    // Auto-attack keeps the held button from acting again.
    Frame(true);
    EXPECT_TRUE(g_interactions.empty());
    g_bAutoAttack = 0;
    Frame(true);
    EXPECT_EQ(g_interactions, (std::vector<std::pair<DWORD, int>>{{kMonsterId, 32}}));
    Frame(false);
    EXPECT_EQ(g_bHoldRepeat, 0);
}

TEST_F(PlayerControlTest, AltOnTheGroundWithAPetCallsThePets)
{
    struct Case {
        const char* name;
        bool walking;
        Expected expected;
    };
    const Case cases[] = {
        {"standing: the pets come, the character stays", false, {}},
        {"walking: the walk is re-aimed",
         true,
         {{CS_MOVE, kMoveToSlope},
          {CS_STOP, kStopHere},
          {CS_MOVE, kMoveEastFacing180},
          {CS_STOP, kStopHere},
          {CS_MOVE, kMoveEastFacing0}}},
    };
    // In the walking case the Alt click re-aims the walk exactly as a plain second click would,
    // giving the same five requests.
    for (const Case& c : cases) {
        ResetWorld();
        CPetInfo* pet = AddOwnPet();
        if (c.walking) {
            At(1000);
            LeftClick();
        }
        Win32_SetKeyDown(VK_MENU, true);
        // 2000 is 1000 ms after the walking click, well past the click throttle.
        At(2000);
        AimAt(kEast);
        LeftClick();
        Win32_SetKeyDown(VK_MENU, false);
        ExpectMessages(c.expected, c.name);
        EXPECT_EQ(pet->nAIMode, PETAI_CALL) << c.name;
        EXPECT_EQ(Me().bMoving, c.walking ? 1 : 0) << c.name;
        ExpectRegistry(c.name);
    }
}

TEST_F(PlayerControlTest, AGroundClickCancelsAnArmedPetCommand)
{
    CPetInfo* pet = AddOwnPet();
    // An armed command with the attack cursor. A plain ground press must disarm it, set the
    // command to 1 and restore the general cursor, without walking or changing the pet.
    g_bPetTargetPending = 1;
    g_nPetTargetCommand = 2;
    g_nCursorKind = CURSOR_ATTACK_OVER;
    At(1000);
    Frame(true);
    ExpectMessages({}, "no walk");
    EXPECT_EQ(g_bPetTargetPending, 0);
    EXPECT_EQ(g_nPetTargetCommand, 1);
    EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
    EXPECT_EQ(pet->nAIMode, PETAI_ATTACK_TOGETHER);
    EXPECT_EQ(Me().bMoving, 0);

    // An armed command given a monster sends the pets at it.
    CWorldObjectEntry* monster = AddObject(kMonsterId, OBJ_MONSTER, 140, 104);
    g_bPetTargetPending = 1;
    g_nPetTargetCommand = 2;
    // Called directly with a command armed, it returns 1 and sends the pets at the monster. Called
    // again with nothing armed, it returns 0.
    EXPECT_EQ(ApplyPetTargetCommand(kMonsterId, OBJ_MONSTER), 1);
    EXPECT_EQ(pet->nAIMode, PETAI_ATTACK);
    EXPECT_EQ(pet->dwTargetId, kMonsterId);
    EXPECT_EQ(g_nPetTargetCommand, 0);
    EXPECT_EQ(ApplyPetTargetCommand(kMonsterId, OBJ_MONSTER), 0) << "nothing armed";
    // The entry only needs to be in the table; the cast marks the variable as used.
    static_cast<void>(monster);
    ExpectRegistry("pet command");
}

TEST_F(PlayerControlTest, TheHoverCursorFollowsWhatIsUnderTheMouse)
{
    struct Case {
        const char* name;
        BYTE kind; // 0: nothing hovered
        bool food;
        bool stance;
        bool petCommand;
        int start;
        int expected;
    };
    // start differs from expected where the cursor should change. In the stance, own-pet and
    // player cases both are CURSOR_PICKUP, so those cases only check that the frame leaves it as
    // it was.
    const Case cases[] = {
        {"nothing", 0, false, false, false, CURSOR_PICKUP, CURSOR_GENERAL},
        {"a ground item", OBJ_ITEM, false, false, false, CURSOR_GENERAL, CURSOR_PICKUP},
        {"a monster", OBJ_MONSTER, false, false, false, CURSOR_GENERAL, CURSOR_ATTACK_OVER},
        {"a monster with food held", OBJ_MONSTER, true, false, false, CURSOR_GENERAL, CURSOR_MENU},
        {"a monster in the class-4 stance", OBJ_MONSTER, false, true, false, CURSOR_PICKUP, CURSOR_PICKUP},
        {"an own pet", OBJ_PET, false, false, false, CURSOR_PICKUP, CURSOR_PICKUP},
        {"an own pet with food held", OBJ_PET, true, false, false, CURSOR_GENERAL, CURSOR_MENU},
        {"a player", OBJ_PLAYER, false, false, false, CURSOR_PICKUP, CURSOR_PICKUP},
        {"an armed pet command", OBJ_PLAYER, false, false, true, CURSOR_GENERAL, CURSOR_ATTACK_OVER},
    };
    for (const Case& c : cases) {
        ResetWorld();
        CWorldObjectEntry* entry = nullptr;
        if (c.kind == OBJ_PET) {
            AddOwnPet();
            entry = g_PetManager.FindPet(kPetId);
        } else if (c.kind != 0) {
            // 0x777 is an id no other object here uses.
            entry = AddObject(0x777, c.kind, 140, 104);
        }
        Hover(entry);
        if (c.food)
            HoldItemOfClass(16);
        if (c.stance) {
            g_LocalPlayer.byClass = 4;
            Me().effectTable[130] = {1, 0};
        }
        if (c.petCommand) {
            g_bPetTargetPending = 1;
            g_nPetTargetCommand = 2;
        }
        g_nCursorKind = c.start;
        Frame();
        EXPECT_EQ(g_nCursorKind, c.expected) << c.name;
        // Food held over a monster or pet still leaves the world to the mouse.
        if (c.food) {
            // With food over a monster or pet, the cursor becomes the menu cursor and
            // g_bWorldInputFree is expected to be 1.
            EXPECT_EQ(g_bWorldInputFree, c.expected == CURSOR_MENU ? 1 : 0) << c.name;
        }
        DropHeldItem();
        g_LocalPlayer.byClass = 1;
        ExpectRegistry(c.name);
    }
}

TEST_F(PlayerControlTest, TheMouseOverAWindowOrTheRepairCursorKeepsTheWorldFromTheClick)
{
    // Over frame 17: no walk, and a turning cursor becomes the normal one.
    ui->Show(17, -1);
    // A turning cursor over a window is reset to the general cursor, and the world input flag
    // stays 0.
    g_nCursorKind = CURSOR_TURN_LEFT;
    At(1000);
    // (50, 50) lies inside frame 17 at the top-left.
    LeftClick(50, 50);
    ExpectMessages({}, "over a window");
    EXPECT_EQ(g_bWorldInputFree, 0);
    EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
    ui->Hide(17, -1);

    // The repair cursor's release is used up by ending the repair cursor.
    g_nCursorKind = CURSOR_REPAIR;
    // 2000 is clear of the first click's throttle.
    At(2000);
    Frame(true);
    EXPECT_EQ(messages().size(), 1u) << "the press walks";
    Frame(false);
    EXPECT_EQ(g_nCursorKind, CURSOR_GENERAL);
    EXPECT_EQ(g_bWorldInputFree, 0);
}

// --- Martial arts -----------------------------------------------------------------------

TEST_F(PlayerControlTest, AnEmptySelectionDoesNothingAtAll)
{
    // Frame 17 is shown to see whether the right click closes windows.
    ui->Show(17, -1);
    At(1000);
    RightClick();
    ExpectMessages({}, "no art");
    EXPECT_TRUE(ui->IsShow(17, -1)) << "not even the windows close";
    // With an art selected the windows close first.
    Select(5);
    At(2000);
    RightClick();
    EXPECT_FALSE(ui->IsShow(17, -1));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(PlayerControlTest, RightClicksBeginTheSelectedArtAt500MsAtTheMost)
{
    // The right click at 1000 begins art 5. The one at 1400, 400 ms later, is dropped, and the one
    // at 1500 is accepted, so the 500 ms bound is inclusive.
    Select(5);
    At(1000);
    RightClick();
    At(1400);
    RightClick();
    // The ground point at (100, 100), kind 0 and id 0, at the own height.
    ExpectMessages({{CS_SKILL_BEGIN, "05 00 00 00 01 54 53 52 51 82 00 64 00 14 00 00 00 00 00 64 00 64 00 14"}},
                   "one art");
    // The art moves the marker to the slope point but leaves g_vClickPoint at the zero ClearWorld
    // set.
    EXPECT_FLOAT_EQ(g_ClickMarkerDecal.m_fX, kSlope.x);
    EXPECT_FLOAT_EQ(g_vClickPoint.x, 0.0f) << "the click point is not the art's";
    At(1500);
    RightClick();
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(PlayerControlTest, TheArtsTarget)
{
    struct Case {
        const char* name;
        DWORD art;
        std::function<CWorldObjectEntry*()> hover;
        bool sky;
        const char* target; // kind, id, cell x, z, height
        int facing; // -1: not turned
    };
    // Each hover maker adds its object at cell (140, 104), which the monster and NPC targets show
    // as 8C 00 68 00.
    const auto monster = [] { return AddObject(kMonsterId, OBJ_MONSTER, 140, 104); };
    const auto npc = [](BYTE flag) {
        auto* record = new sNpcInfo();
        record->byNpcFlag = flag;
        return AddObject(kNpcId, OBJ_NPC, 140, 104, record, FreeNpcInfo);
    };
    // Every byte of it reads as the destructible mark.
    using Strange = std::array<BYTE, sizeof(sNpcInfo)>;
    const auto strange = [] {
        auto* record = new Strange;
        record->fill(NPCFLAG_DESTRUCTIBLE);
        // Its own free function deletes the record as the array type it is.
        return AddObject(kNpcId, OBJ_NPC, 140, 104, record, [](void* data) {
            delete static_cast<Strange*>(data);
            return 1;
        });
    };
    const Case cases[] = {
        {"the ground", 5, [] { return nullptr; }, false, "00 00 00 00 00 64 00 64 00 14", 180},
        {"a monster", 5, monster, false, "03 34 12 00 00 8C 00 68 00 14", 21},
        {"an NPC marked 100", 5, [&] { return npc(NPCFLAG_DESTRUCTIBLE); }, false, "05 67 45 00 00 8C 00 68 00 14", 21},
        {"an NPC without the mark: the ground", 5, [&] { return npc(0); }, false, "00 00 00 00 00 64 00 64 00 14", 180},
        // A record of another kind is not read as the NPC's, whatever its bytes say.
        {"an NPC carrying another kind's record: the ground", 5, strange, false, "00 00 00 00 00 64 00 64 00 14", 180},
        {"a ground item: the ground", 5, [] { return AddObject(kItemId, OBJ_ITEM, 140, 104); }, false,
         "00 00 00 00 00 64 00 64 00 14", 180},
        {"art 30 on the own character", 30, monster, false, "01 54 53 52 51 00 00 00 00 00", 21},
        {"art 60", 60, [] { return nullptr; }, false, "01 54 53 52 51 00 00 00 00 00", 180},
        {"art 71", 71, [] { return nullptr; }, false, "01 54 53 52 51 00 00 00 00 00", 180},
        {"art 90", 90, [] { return nullptr; }, false, "01 54 53 52 51 00 00 00 00 00", 180},
        {"art 34 does not turn", 34, monster, false, "03 34 12 00 00 8C 00 68 00 14", -1},
        {"no ground: the own cell", 5, [] { return nullptr; }, true, "00 00 00 00 00 82 00 64 00 14", -1},
    };
    for (const Case& c : cases) {
        ResetWorld();
        // The character starts facing 300, so a case that does not turn keeps 300.
        Me().SetDirection(300);
        Hover(c.hover());
        if (c.sky)
            AimAtSky();
        Select(c.art);
        At(1000);
        RightClick();
        // The art id as four little-endian bytes. The own part and the case's target follow it in
        // the body.
        const std::string art = HexText({static_cast<BYTE>(c.art), 0, 0, 0});
        ASSERT_EQ(messages().size(), 1u) << c.name;
        EXPECT_EQ(messages()[0].opcode, CS_SKILL_BEGIN) << c.name;
        EXPECT_EQ(HexText(messages()[0].body), art + " 01 54 53 52 51 82 00 64 00 14 " + c.target) << c.name;
        short facing = 0;
        Me().GetDirection(&facing);
        // From (130, 100), an object at (140, 104) is 10 cells east and 4 along z. atan(4 / 10) is
        // about 21.8 degrees, expected as 21. The ground point due west gives 180.
        EXPECT_EQ(facing, c.facing >= 0 ? c.facing : 300) << c.name;
        EXPECT_EQ(g_dwTargetId, 0u) << c.name << ": the target is cleared";
        ExpectRegistry(c.name);
    }
}

TEST_F(PlayerControlTest, EffectsThatBlockAnArt)
{
    struct Case {
        int effect;
        DWORD art;
        bool sent;
    };
    // Effects 98 and 130 block art 5. Effect 131 blocks only art 131, and art 131 goes out when no
    // effect is held.
    const Case cases[] = {{98, 5, false}, {130, 5, false}, {131, 131, false}, {131, 5, true}, {0, 131, true}};
    for (const Case& c : cases) {
        ResetWorld();
        if (c.effect != 0)
            Me().effectTable[c.effect] = {1, 0};
        Select(c.art);
        At(1000);
        RightClick();
        EXPECT_EQ(messages().size(), c.sent ? 1u : 0u) << "effect " << c.effect << ", art " << c.art;
    }
}

TEST_F(PlayerControlTest, Art172OnAMonsterArmsThePendingSkill)
{
    // Art 172 has only its rebirth-table row. On a monster it sends nothing yet: it sets the
    // monster as target, approaches, and first calls the act hook with 0.
    CWorldObjectEntry* monster = AddObject(kMonsterId, OBJ_MONSTER, 140, 104);
    Hover(monster);
    Select(172);
    At(1000);
    RightClick();
    ExpectMessages({}, "nothing sent yet");
    EXPECT_EQ(g_pSkillTargetEntry, monster);
    EXPECT_EQ(g_dwTargetId, kMonsterId);
    EXPECT_EQ(g_nTargetKind, OBJ_MONSTER);
    EXPECT_EQ(g_nPendingSkill, 172);
    EXPECT_EQ(g_bApproachTarget, 1);
    ASSERT_FALSE(g_acts.empty());
    EXPECT_EQ(g_acts.front(), 0);
    ExpectRegistry("art 172");
}

// --- Hooks -----------------------------------------------------------------------------

TEST_F(PlayerControlTest, TheHitHookSendsThePendingHitAtEachHitMoment)
{
    // The pending hit records are set field by field. The expected bodies show them in order,
    // multibyte fields little-endian (0x0102 as 02 01).
    g_PendingAttackHit = {1, 0x51525354, 0x0102, 0x0304, 5, 3, 0x1234, 9};
    g_PendingSkillHit = {30, 1, 0x51525354, 0x0102, 0x0304, 5, 3, 0x1234, 0x0506, 0x0708, 6};
    const char* attackHit = "01 54 53 52 51 02 01 04 03 05 03 34 12 00 00 09";
    const char* skillHit = "1E 00 00 00 01 54 53 52 51 02 01 04 03 05 03 34 12 00 00 06 05 08 07 06";
    struct Case {
        const char* name;
        BYTE actKind;
        int attacking;
        Expected expected;
    };
    const Case cases[] = {
        {"an attack", 0, 1, {{CS_ATTACK_HIT, attackHit}, {CS_ATTACK_HIT, attackHit}}},
        {"a martial art", 1, 1, {{CS_SKILL_HIT, skillHit}, {CS_SKILL_HIT, skillHit}}},
        {"not attacking", 0, 0, {}},
    };
    for (const Case& c : cases) {
        ResetWorld();
        CCharacter& me = Me();
        // Updated at 1000 first, so the attack chain starts from a known time.
        At(1000);
        me.Update(1);
        // Action 4 maps to the attack animation, which Characters() gave hit triggers at 300 and
        // 600 ms.
        me.SetActionChain(4, 0, 0, 0, 1.0f);
        me.bAttacking = c.attacking;
        me.byActKind = c.actKind;
        g_nPendingAttacks = 1;
        // The engine fires the two hit marks as the animation passes them.
        for (DWORD t = 1100; t <= 1900; t += 100) {
            At(t);
            me.Update(1);
        }
        ExpectMessages(c.expected, c.name);
        if (c.actKind == 0 && c.attacking != 0) {
            EXPECT_EQ(g_nPendingAttacks, 0) << "never below 0";
            // Stamped at the second hit's frame.
            EXPECT_GT(g_dwLastAttackTime, kStart + 1400);
            EXPECT_LE(g_dwLastAttackTime, kStart + 1900);
        }
    }
}

TEST_F(PlayerControlTest, AStepRefusedOnABlockedCellReportsTheStop)
{
    // A 256 x 256 attribute grid, marked loaded, with only cell (131, 100) blocked, at index 131 +
    // 100 * 256. Every change is undone below.
    g_MapAttribute.nWidth = g_MapAttribute.nHeight = 256;
    g_MapAttribute.bLoaded = 1;
    g_MapAttribute.Grid[131 + 100 * 256] = MAPATTR_BLOCKED;
    At(1000);
    AimAt(kEast);
    LeftClick();
    messages().clear();
    g_dwTargetId = kMonsterId;
    g_nTargetKind = OBJ_MONSTER;
    g_bApproachTarget = g_bAutoAttack = 1;
    g_nPendingAttacks = 1;
    // One unit toward the blocked cell east of the own cell.
    Matrix4x4 step;
    // The step moves one unit along x. From 130.5 it ends at 131.5, inside the blocked cell.
    step.m[3][0] = 1.0f;
    Me().matWorld.SetRotationY(0.0f);
    Me().matWorld.m[3][0] = Me().vPos.x + 0.5f;
    Me().matWorld.m[3][1] = Me().vPos.y;
    Me().matWorld.m[3][2] = Me().vPos.z;
    // The refused step returns 1, reports the stop at the own cell, and drops the target,
    // approach, auto-attack and pending attacks.
    EXPECT_EQ(Me().OnStepTrigger(&step), 1);
    ExpectMessages({{CS_STOP, kStopHere}}, "the stop");
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(g_bApproachTarget, 0);
    EXPECT_EQ(g_bAutoAttack, 0);
    EXPECT_EQ(g_nPendingAttacks, 0);
    EXPECT_EQ(Me().nAction, 0);
    g_MapAttribute.Grid[131 + 100 * 256] = 0;
    g_MapAttribute.nWidth = g_MapAttribute.nHeight = 0;
    g_MapAttribute.bLoaded = 0;

    // The step hook reports the stop when the walk arrives.
    messages().clear();
    // With the target already cleared, the step hook returns 0 and still sends the stop.
    EXPECT_EQ(MyCharStepHook(0), 0);
    ExpectMessages({{CS_STOP, kStopHere}}, "arrival");
}

TEST_F(PlayerControlTest, TheHooksWithoutAnOwnCharacterDoNothing)
{
    // ClearWorld leaves g_pMyCharEntry null. Each hook returns 0, the control update still returns
    // 1, and nothing is sent.
    ClearWorld();
    EXPECT_EQ(MyCharStopHook(0), 0);
    EXPECT_EQ(MyCharAttackHook(0), 0);
    EXPECT_EQ(MyCharStepHook(0), 0);
    EXPECT_EQ(UpdatePlayerControl(), 1);
    ExpectMessages({}, "nothing");
}

// --- Fades --------------------------------------------------------------------------------

TEST_F(PlayerControlTest, TheDeathFadeEntersTheMapAtTheDeathCell)
{
    // The death cell follows four leading bytes, little-endian (0x0102 as 02 01), and the loading
    // window opens.
    g_wDeathCellX = 0x0102;
    g_wDeathCellZ = 0x0304;
    EXPECT_EQ(OnDeathFadeDone(0), 1);
    ExpectMessages({{CS_PORTAL_ENTER, "34 33 32 31 02 01 04 03"}}, "death cell");
    EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{WND_LOADING, 0}}));
    messages().clear();
    // x 2048 lies outside the map, so the fade still returns 1 but sends nothing.
    g_wDeathCellX = 2048;
    EXPECT_EQ(OnDeathFadeDone(0), 1);
    ExpectMessages({}, "a cell outside the map");
}

TEST_F(PlayerControlTest, TheMapChangeFadeKeepsOnlyTheOwnCharacterAndPets)
{
    AddOwnPet();
    AddObject(kMonsterId, OBJ_MONSTER, 140, 104);
    AddObject(kPlayerId, OBJ_PLAYER, 141, 104);
    // Rain or snow is started so the check below can see the map change stop it.
    QuorGameEngine::g_RainSnow.Start(1);
    EXPECT_EQ(OnMapChangeFadeDone(0), 1);
    ExpectMessages({{CS_MAP_INFO, "34 33 32 31"}}, "map info");
    EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{WND_LOADING, 0}}));
    // Of the four objects, only the own character and the pet remain.
    EXPECT_EQ(g_WorldObjectTable.GetCount(), 2u);
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(requests_test::kOwnId, OBJ_PLAYER)), nullptr);
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(kPetId, OBJ_PET)), nullptr);
    EXPECT_EQ(QuorGameEngine::g_RainSnow.GetType(), 0);
    ExpectRegistry("map change");
}

// --- The own character ------------------------------------------------------------------

TEST_F(PlayerControlTest, TheOwnCharacterIsMadeFromItsClassRow)
{
    struct Case {
        BYTE playerClass;
        int model;
        int mesh;
    };
    // Class 5 has no row: the select screen's stand-in. The body slot holds an item without a
    // worn model, so that the body stays as the row made it.
    const Case cases[] = {{1, 790, 1}, {2, 867, 1}, {4, 906, 3}, {5, 790, 1}};
    // 9999 in the body slot is the item without a worn model described above. It is set back to 0
    // at the end.
    g_LocalPlayer.wEquipType[LOOK_SLOT_BODY] = 9999;
    for (const Case& c : cases) {
        // The class is set before ResetWorld, because CreateMyCharacter is expected to read it.
        g_LocalPlayer.byClass = c.playerClass;
        ResetWorld();
        CCharacter& me = Me();
        EXPECT_EQ(me.model.GetCharID(), c.model) << int{c.playerClass};
        EXPECT_EQ(me.model.GetMeshType(), c.mesh) << int{c.playerClass};
        EXPECT_EQ(me.bySubKind, c.playerClass);
        EXPECT_EQ(me.byKind, OBJ_PLAYER);
        EXPECT_EQ(me.pAniTypeTable, &g_AniTypeMainChar);
        EXPECT_EQ(me.bCollisionCheck, 1);
        EXPECT_EQ(me.strName, "Me");
        // Each hook pointer must be the one held in the global hook table.
        EXPECT_EQ(me.pStopHook, g_CharacterHooks[HOOK_MY_STOP].get());
        EXPECT_EQ(me.pHitHook, g_CharacterHooks[HOOK_MY_HIT].get());
        EXPECT_EQ(me.pStepHook, g_CharacterHooks[HOOK_MY_STEP].get());
        // The entry cell becomes the position, with z negated and y at the ground height of 20.
        EXPECT_FLOAT_EQ(me.vPos.x, kOwnX);
        EXPECT_FLOAT_EQ(me.vPos.z, -static_cast<float>(kOwnZ));
        EXPECT_FLOAT_EQ(me.vPos.y, kGround);
        ExpectRegistry("class row");
    }
    g_LocalPlayer.byClass = 1;
    g_LocalPlayer.wEquipType[LOOK_SLOT_BODY] = 0;
}

TEST_F(PlayerControlTest, TheOwnCharacterTakesTheOwnKeyFromAnEarlierSpawn)
{
    ClearWorld();
    // A plain character already holds the own id under the player key. CreateMyCharacter must take
    // that key over instead of adding a second entry.
    AddObject(requests_test::kOwnId, OBJ_PLAYER, 10, 10);
    ASSERT_EQ(CreateMyCharacter(), 1);
    CWorldObjectEntry* found = g_WorldObjectTable.Find(MakeObjectKey(requests_test::kOwnId, OBJ_PLAYER));
    EXPECT_EQ(found, g_pMyCharEntry);
    EXPECT_FLOAT_EQ(found->pObject->vPos.x, kOwnX);
    // Counts the entries holding the own id; exactly one must exist.
    int mapped = 0;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        mapped += entry->dwId == requests_test::kOwnId ? 1 : 0;
    EXPECT_EQ(mapped, 1);
    ExpectRegistry("own key");
}

TEST_F(PlayerControlTest, TheOwnCharacterCarriesACopyOfItsLookAndAsksForItsGuild)
{
    CLocalPlayer& player = g_LocalPlayer;
    for (bool guild : {false, true}) {
        // The weapon look is set on the player before each build. The character's user data must
        // be a separate copy of these arrays, freed by FreePlayerLook.
        player.wEquipType[LOOK_SLOT_WEAPON] = 1750;
        player.byEquipGrade[LOOK_SLOT_WEAPON] = 3;
        player.byEquipLook[LOOK_SLOT_WEAPON] = 2;
        // Guild id 0 means no guild and no detail request. A non-zero id is sent after a 00 byte,
        // little-endian, and copied with the name onto the character.
        player.pCommunity->dwGuildId = guild ? 0x0A0B0C0D : 0;
        player.pCommunity->strGuildName = guild ? "Guild" : "";
        ClearWorld();
        messages().clear();
        ASSERT_EQ(CreateMyCharacter(), 1);
        const auto* look = static_cast<const sPlayerLook*>(Me().pUserData);
        ASSERT_NE(look, nullptr);
        EXPECT_NE(static_cast<const void*>(look->wEquipType), static_cast<const void*>(player.wEquipType));
        EXPECT_EQ(look->wEquipType[LOOK_SLOT_WEAPON], 1750);
        EXPECT_EQ(look->byEquipGrade[LOOK_SLOT_WEAPON], 3);
        EXPECT_EQ(look->byEquipLook[LOOK_SLOT_WEAPON], 2);
        // The default body item was written back and copied with the rest.
        EXPECT_EQ(look->wEquipType[LOOK_SLOT_BODY], player.wEquipType[LOOK_SLOT_BODY]);
        EXPECT_EQ(Me().pfnFreeUserData, &FreePlayerLook);
        if (guild) {
            ExpectMessages({{CS_GUILD_DETAIL, "00 0D 0C 0B 0A"}}, "with a guild");
            EXPECT_EQ(Me().dwGuildId, 0x0A0B0C0Du);
            EXPECT_EQ(Me().strGuildName, "Guild");
        } else {
            ExpectMessages({}, "without a guild");
            EXPECT_EQ(Me().dwGuildId, 0u);
        }
    }
    // The player is global, so the guild and every equip type are reset for later tests.
    player.pCommunity->dwGuildId = 0;
    for (WORD& type : player.wEquipType)
        type = 0;
}

TEST_F(PlayerControlTest, TheHookTableHoldsTheThreeHooksWhileTheSceneLives)
{
    // After the delete every slot is empty; after the create exactly the first three are filled.
    DeleteCharacterHooks();
    for (const auto& hook : g_CharacterHooks)
        EXPECT_EQ(hook, nullptr);
    CreateCharacterHooks();
    for (int slot = 0; slot < kCharacterHookSlots; ++slot)
        EXPECT_EQ(g_CharacterHooks[static_cast<std::size_t>(slot)] != nullptr, slot < 3) << slot;
    // The stop hook through its trigger, as the engine calls it.
    g_dwTargetId = kMonsterId;
    // Invoke calls the stop hook as the engine would. It returns 1, drops the target and sends the
    // stop.
    EXPECT_EQ(g_CharacterHooks[HOOK_MY_STOP]->Invoke(), 1);
    EXPECT_EQ(g_dwTargetId, 0u);
    ExpectMessages({{CS_STOP, kStopHere}}, "stop hook");
    // ResetWorld rebuilds the own character, whose hook pointers came from the table that was
    // deleted and made again above.
    ResetWorld();
}

// --- Per frame ----------------------------------------------------------------------------

TEST_F(PlayerControlTest, TheFrameKeepsTheGaugesTheTargetAndTheStoreRules)
{
    CCharacter& me = Me();
    // The gauge stays hidden while the main bar shows. It shows, with the own gauges, once the bar
    // is hidden.
    Frame();
    EXPECT_EQ(me.bShowGauge, 0) << "the main bar is shown";
    ui->Hide(WND_MAIN_BAR, -1);
    Frame();
    EXPECT_EQ(me.bShowGauge, 1);
    EXPECT_EQ(me.bOwnGauges, 1);

    // A target that left the registry is dropped with its flags.
    g_dwTargetId = kMonsterId;
    g_nTargetKind = OBJ_MONSTER;
    g_bApproachTarget = 1;
    Frame();
    EXPECT_EQ(g_dwTargetId, 0u);
    EXPECT_EQ(g_bApproachTarget, 0);
    EXPECT_TRUE(g_acts.empty());

    // An open store runs only the character's update: no click is taken.
    g_LocalPlayer.bStoreOpen = 1;
    At(1000);
    LeftClick();
    ExpectMessages({}, "store open");
    g_LocalPlayer.bStoreOpen = 0;
}

TEST_F(PlayerControlTest, ShowTargetRingsLaysThreeTurningRingsUnderTheCharacter)
{
    CWorldObjectEntry* monster = AddObject(kMonsterId, OBJ_MONSTER, 140, 104);
    Map::g_MapRender.ClearVisibleMapDecalList();
    // Three decals at the monster's x and z, all white. ShowTargetRings returns 0 here.
    EXPECT_EQ(ShowTargetRings(monster->pObject), 0);
    EXPECT_EQ(Map::g_MapRender.GetVisibleDecalCount(), 3u);
    // The fixture body is 2 x 3 x 2.
    const float size = 0.7f * std::sqrt(17.0f);
    // Turn speeds of half a degree, minus one degree and two degrees, in radians (pi / 360, pi /
    // 180, pi / 90).
    const float turns[] = {0.008726646f, -0.01745329f, 0.03490658f};
    for (int i = 0; i < kTargetRingCount; ++i) {
        EXPECT_FLOAT_EQ(g_TargetRingDecal[i].m_fX, 140.0f) << i;
        EXPECT_FLOAT_EQ(g_TargetRingDecal[i].m_fZ, -104.0f) << i;
        EXPECT_NEAR(g_TargetRingDecal[i].m_fSize, size, 1e-4f) << i;
        EXPECT_EQ(g_TargetRingDecal[i].m_dwColor, 0xFFFFFFFFu) << i;
        EXPECT_FLOAT_EQ(g_TargetRingDecal[i].m_fRotateSpeed, turns[i]) << i;
    }
    // Cleared so the three decals do not reach later tests.
    Map::g_MapRender.ClearVisibleMapDecalList();
}

} // namespace

// The pet manager over a writer-built world: the pet map in id order, a pet's AI fields as it is
// mapped, the mode commands and their messages, the pet windows closed on selection and removal,
// the placing after a jump with its requests, the two hooks, and the wildness icon on the
// recording device.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PetWorldFixture.h"
#include "QuorGameEngine/QuorPak.h"
#include "UIManagerHarness.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace PetWorld;
using requests_test::kMapId;

// A fixture with nothing of its own, so these tests run without the UI manager that PetWindowsTest
// starts.
class PetManagerTest : public PetWorldTest {};

// The pet windows over a UI manager: WND_PET and WND_PET_INVENTORY; the system messages seen.
class PetWindowsTest : public PetWorldTest {
protected:
    void SetUp() override
    {
        PetWorldTest::SetUp();
        // A fatal failure in the base SetUp ends this one too, before any interface is started
        // over a broken world.
        if (HasFatalFailure())
            return;
        std::string error;
        // If the harness cannot start the interface, ui stays null and the error text it gave is
        // printed with the failed assertion.
        ui = harness.StartInterface("frame 81 100 100 255 0\nframe 89 100 100 255 0\n", error);
        ASSERT_NE(ui, nullptr) << error;
        // The list is static and outlives each test, so it is emptied here; otherwise the last
        // test's messages would still be in it.
        said().clear();
        // Each system message is appended as its text and colour in call order, so tests can
        // compare the whole list at once.
        g_pfnSystemMessageHook = [](const char* text, int colour) { said().emplace_back(text, colour); };
    }
    void TearDown() override
    {
        // The hook is unset first, so messages sent while the interface shuts down never reach the
        // list.
        g_pfnSystemMessageHook = nullptr;
        // Before the request fixture forgets the controller's containers.
        harness.StopInterface();
        PetWorldTest::TearDown();
    }

    // One function-local list is shared by every test of this fixture and by the hook, which
    // captures nothing.
    static std::vector<std::pair<std::string, int>>& said()
    {
        static std::vector<std::pair<std::string, int>> list;
        return list;
    }

    // Asks the UI manager started in SetUp; ui is non-null here because SetUp asserts it.
    bool Shown(int wnd) const { return ui->IsShow(wnd, -1); }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
};

TEST_F(PetManagerTest, ThePetMapGoesByIdAndKnowsOnlyPetsWithObjectAndRecord)
{
    CCharacter* seven = AddPet(7, 2);
    // Pet 7 was added first, yet pet 3 takes slot 0: the map is ordered by id, not by the order
    // pets are added.
    CCharacter* three = AddPet(3, 2);
    EXPECT_EQ(g_PetManager.GetActivePetInfo(), &Info(three));
    EXPECT_EQ(g_PetManager.GetPetInfoAt(0), &Info(three));
    EXPECT_EQ(g_PetManager.GetPetInfoAt(1), &Info(seven));
    // Indexes past either end give null rather than a pet.
    EXPECT_EQ(g_PetManager.GetPetInfoAt(2), nullptr);
    EXPECT_EQ(g_PetManager.GetPetInfoAt(-1), nullptr);

    EXPECT_EQ(g_PetManager.AddPet(g_PetManager.FindPet(7)), 0) << "mapped already";
    // The entry has an object but no user-data record, so it is refused.
    CWorldObjectEntry* bare = g_WorldObjectTable.Add(9, OBJ_PET, new CCharacter);
    EXPECT_EQ(g_PetManager.AddPet(bare), 0) << "no record";
    CWorldObjectEntry empty;
    empty.dwId = 10;
    EXPECT_EQ(g_PetManager.AddPet(&empty), 0) << "no object";
    // None of the three refused entries was added, so the count is still the two pets.
    EXPECT_EQ(g_PetManager.GetPetCount(), 2u);

    // Pet 3 loses its record: the next pet in id order is the one shown.
    three->pfnFreeUserData(three->pUserData);
    // Both the record and its free function are cleared, as a character with no record has them.
    three->pUserData = nullptr;
    three->pfnFreeUserData = nullptr;
    EXPECT_EQ(g_PetManager.GetActivePetInfo(), &Info(seven));
    // The active pet skips a pet without a record, but the index does not: slot 0 still belongs to
    // pet 3 and gives null.
    EXPECT_EQ(g_PetManager.GetPetInfoAt(0), nullptr);
}

TEST_F(PetManagerTest, MappingAPetSetsItsAiFieldsFromItsBodyAndBindsItsHooks)
{
    struct Case {
        const char* what;
        int model;
        int state;
        int draw;
        DWORD interval;
        float size;
        float reach;
        DWORD hitDelay;
    };
    // The big model's size of 60 is held at 20, and state 1 multiplies it by 3.5, giving a reach
    // of 70.
    const float bigReach = 20.0f * 3.5f;
    // The expected intervals fit 600 + draw % 600: 1234 gives 634, 599 gives 1199, 600 and 0 give
    // 600.
    const Case cases[] = {
        {"size 3 in state 0", kPetModel, 0, 1234, 634, 3.0f, 3.0f * 3.9f, 1000},
        {"size 3 in state 1", kPetModel, 1, 599, 1199, 3.0f, 3.0f * 3.5f, 1000},
        {"a size of 60 is held at 20", kBigPetModel, 1, 600, 600, 20.0f, bigReach, 1000},
        {"no model: size 0, the length without an animation", -1, 0, 0, 600, 0.0f, 0.0f, 666},
    };
    DWORD id = 20;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a new character, so no state carries over from the case before.
        auto* pet = new CCharacter;
        pet->pAniTypeTable = &actions;
        if (k.model != -1)
            pet->SetModel(k.model, 0, 0, CharFixture::kIdle);
        auto* record = new CPetInfo;
        // These fields start non-zero so the test can see AddPet reset them to zero.
        record->nState = k.state;
        record->bIdle = 1;
        record->bFar = 1;
        record->dwLastAttackTime = 5;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        // The pre-increment gives each case a new id (21, 22, …), so no case is refused as mapped
        // already.
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(++id, OBJ_PET, pet);
        // Queues the single random value that the mapping draws.
        Draws({k.draw});
        ASSERT_EQ(g_PetManager.AddPet(entry), 1);
        EXPECT_EQ(record->dwThinkInterval, k.interval);
        EXPECT_NEAR(record->fSize, k.size, 1e-4f);
        EXPECT_NEAR(record->fReach, k.reach, 1e-3f);
        EXPECT_EQ(record->dwHitDelay, k.hitDelay);
        EXPECT_EQ(record->dwLastAttackTime, 0u);
        EXPECT_EQ(record->bIdle, 0);
        EXPECT_EQ(record->bFar, 0);
        EXPECT_EQ(pet->nAction, 0) << "standing after the measured attack";
        // The character holds plain pointers to the two triggers, which the record owns.
        EXPECT_EQ(pet->pStepHook, record->pMoveTrigger.get());
        EXPECT_EQ(pet->pHitHook, record->pAttackTrigger.get());
    }
}

TEST_F(PetManagerTest, ARecordHoldsItsContainersAndStartsEmptyWithItsAiOff)
{
    const CPetInfo record;
    ASSERT_NE(record.pEquip, nullptr);
    EXPECT_EQ(record.pEquip->byType, ITEMBOX_PET);
    // The equipment box has 6 slots and each sack page has 36.
    EXPECT_EQ(record.pEquip->bySlotCount, 6);
    for (const auto& page : record.pSack) {
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->byType, ITEMBOX_PET_INVENTORY);
        EXPECT_EQ(page->bySlotCount, 36);
    }
    EXPECT_EQ(record.bAIEnabled, 0);
    EXPECT_TRUE(record.strName.empty());
    // A null record is accepted and reported as freed.
    EXPECT_EQ(FreePetInfo(nullptr), 1);
}

TEST_F(PetManagerTest, TheStepHookStopsAMappedPetAndTheHitHookSendsTheStoredHit)
{
    CCharacter* pet = AddPet(5, 2);
    // The stop below sends id 5, x 150, then 120 for z -120.2, y 20, direction 45 and 0, with
    // every fraction dropped.
    pet->vPos = {150.7f, 20.9f, -120.2f};
    pet->SetDirection(45);
    // Calls the step hook directly, as a step of the pet would.
    pet->pStepHook->Invoke();
    ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_PET_STOP});
    EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{5, 150, 120, 20, 45, 0}));

    CPetInfo& info = Info(pet);
    // The stored hit's eight values are sent reordered: the first two, then the three position
    // values, then the third and fourth, then the last.
    info.attackHit = {4, 5, 3, 0x1234, 150, 120, 20, 9};
    pet->OnHitTrigger(1);
    // Index 0 is still the stop sent above, so the hit is the second message.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].opcode, CS_ATTACK_HIT);
    EXPECT_EQ(FieldsOf(1), (std::vector<DWORD>{4, 5, 150, 120, 20, 3, 0x1234, 9}));

    messages().clear();
    EXPECT_EQ(g_PetManager.RemovePet(5), 1);
    // The hook is still attached to the object, but an unmapped pet sends nothing.
    pet->pStepHook->Invoke();
    EXPECT_TRUE(messages().empty()) << "no longer mapped";
}

TEST_F(PetManagerTest, AReplacedRecordTakesOverTheHooksWhenThePetIsMappedAgain)
{
    CCharacter* pet = AddPet(5, 2);
    // As the taming reply does: the object's record freed and a new one attached.
    pet->pfnFreeUserData(pet->pUserData);
    auto* fresh = new CPetInfo;
    fresh->dwPetId = 5;
    pet->pUserData = fresh;
    // The call returns 0 because the pet is mapped already, yet it still binds the hooks to the
    // fresh record's triggers.
    EXPECT_EQ(g_PetManager.AddPet(g_PetManager.FindPet(5)), 0);
    EXPECT_EQ(pet->pStepHook, fresh->pMoveTrigger.get());
    EXPECT_EQ(pet->pHitHook, fresh->pAttackTrigger.get());
    pet->pStepHook->Invoke();
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_PET_STOP});
}

TEST_F(PetManagerTest, AfterAJumpEachPetStandsNearTheOwnerAndTellsTheServerTwice)
{
    CCharacter* three = AddPet(3, 20);
    CCharacter* seven = AddPet(7, 20);
    // Both pets are set moving, so the test can see the placing stand them (nAction back to 0).
    three->nAction = seven->nAction = 2;
    // Pet 3: draws 0 and 11 (+6, -5); pet 7: 5 and 6 (+1, 0).
    Draws({0, 11, 5, 6});
    g_PetManager.PlacePetsAroundMe();
    EXPECT_TRUE(draws.empty());
    // For each pet in id order there is a stop at its new cell, a warp carrying the map id, and
    // then the same stop again.
    const std::vector<WORD> order = {CS_PET_STOP, CS_PET_WARP, CS_PET_STOP, CS_PET_STOP, CS_PET_WARP, CS_PET_STOP};
    ASSERT_EQ(Opcodes(), order);
    const std::vector<DWORD> stopThree = {3, 206, 195, 20, 90, 0};
    EXPECT_EQ(FieldsOf(0), stopThree);
    EXPECT_EQ(FieldsOf(1), (std::vector<DWORD>{3, kMapId}));
    EXPECT_EQ(FieldsOf(2), stopThree);
    EXPECT_EQ(FieldsOf(3), (std::vector<DWORD>{7, 201, 200, 20, 90, 0}));
    // Only the id of pet 7's second stop is checked.
    EXPECT_EQ(FieldsOf(5)[0], 7u);
    EXPECT_EQ(three->nAction, 0);
    EXPECT_FLOAT_EQ(three->vPos.y, kGround);

    // By the map's corner the cells stay on the map.
    messages().clear();
    me->vPos = {2.0f, kGround, -2045.0f};
    // Pet 3 now draws the opposite offsets: x 2 - 5 = -3 is held at 0, and 2045 + 6 = 2051 is held
    // at 2047.
    Draws({11, 0, 11, 0});
    g_PetManager.PlacePetsAroundMe();
    // Clamping drops no message: there are still three for each pet.
    ASSERT_EQ(messages().size(), 6u);
    EXPECT_EQ(FieldsOf(0)[1], 0u);
    EXPECT_EQ(FieldsOf(0)[2], 2047u);

    // Without an own character nothing happens.
    messages().clear();
    g_WorldObjectTable.Remove(g_pMyCharEntry);
    // The pointer is cleared along with the table entry, so the placing finds no own character.
    g_pMyCharEntry = nullptr;
    g_PetManager.PlacePetsAroundMe();
    EXPECT_TRUE(messages().empty());
}

TEST_F(PetWindowsTest, APlainCommandIsToldOncePerPetWhoseAiIsOn)
{
    CCharacter* three = AddPet(3, 2);
    CCharacter* seven = AddPet(7, 2);
    CCharacter* off = AddPet(9, 2);
    Info(off).bAIEnabled = 0;
    struct Case {
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {PETAI_ATTACK_TOGETHER, "Attack Together"},  {PETAI_ATTACK, "Attack"}, {PETAI_COLLECT_ITEMS, "Collect Items"},
        {PETAI_MARTIAL_ARTS, "Martial Arts Attack"}, {PETAI_CALL, "Call"},     {9, "?"}};
    for (const Case& k : cases) {
        said().clear();
        // With every target argument zero, this is a plain command: one message for each pet whose
        // AI is on, in id order.
        g_PetManager.SetAIModeAll(k.mode, 0, 0, 0, 0);
        const std::vector<std::pair<std::string, int>> expected = {
            {std::string("Pet3's AI has changed : ") + k.text, 0},
            {std::string("Pet7's AI has changed : ") + k.text, 0}};
        EXPECT_EQ(said(), expected);
        EXPECT_EQ(Info(seven).nAIMode, k.mode);
    }
    // Pet 9 never followed the commands: after the last mode, 9, it still holds
    // PETAI_ATTACK_TOGETHER.
    EXPECT_EQ(Info(off).nAIMode, PETAI_ATTACK_TOGETHER);

    // A command with a target says nothing; the arguments land in their fields.
    said().clear();
    // Argument order: mode, target id, first extra, target kind, second extra.
    g_PetManager.SetAIModeAll(PETAI_ATTACK, 0x4444, 5, OBJ_MONSTER, 6);
    EXPECT_TRUE(said().empty());
    const CPetInfo& info = Info(three);
    EXPECT_EQ(info.nAIMode, PETAI_ATTACK);
    EXPECT_EQ(info.dwTargetId, 0x4444u);
    EXPECT_EQ(info.nModeExtra1, 5);
    EXPECT_EQ(info.nTargetKind, OBJ_MONSTER);
    EXPECT_EQ(info.nModeExtra2, 6);

    // The one pet's mode, its AI on or off, without a message.
    g_PetManager.SetAIMode(9, PETAI_COLLECT_ITEMS, 0, 0, 0, 0);
    EXPECT_EQ(Info(off).nAIMode, PETAI_COLLECT_ITEMS);
    EXPECT_TRUE(said().empty());
}

TEST_F(PetWindowsTest, SelectingAPetClosesThePetWindowsAndSelectsOnlyAFreePet)
{
    CCharacter* free = AddPet(3, 2);
    CCharacter* bound = AddPet(7, 2, 1);
    CPetInfo& shown = Info(free);
    // With page 2 as the shown sack page, opening the inventory window activates that page.
    shown.bySackPage = 2;
    struct Case {
        const char* what;
        DWORD id;
        int result;
        int selected3;
        int selected7;
    };
    const Case cases[] = {
        {"a free pet is selected", 3, 1, 1, 0},
        {"a pet in state 1 is not", 7, 1, 0, 0},
        {"an unknown pet", 99, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The flag is set again on each pass, so every case shows whether SelectPet clears it.
        Info(bound).bSelected = 1;
        // The windows are opened again on each pass because every SelectPet, even for an unknown
        // id, closes them.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_PET);
        g_LocalPlayer.OpenItemWindow(ITEMBOX_PET_INVENTORY);
        ASSERT_TRUE(Shown(WND_PET));
        ASSERT_TRUE(Shown(WND_PET_INVENTORY));
        ASSERT_EQ(shown.pSack[2]->bActive, 1);
        // A known pet gives 1 even when it is not selected; only an unknown id gives 0.
        EXPECT_EQ(g_PetManager.SelectPet(k.id), k.result);
        EXPECT_FALSE(Shown(WND_PET));
        EXPECT_FALSE(Shown(WND_PET_INVENTORY));
        EXPECT_EQ(shown.pEquip->bActive, 0);
        EXPECT_EQ(shown.pSack[2]->bActive, 0);
        // The cases run in order: selecting pet 7 clears pet 3's flag even though pet 7 is not
        // selected itself.
        EXPECT_EQ(shown.bSelected, k.selected3);
        EXPECT_EQ(Info(bound).bSelected, k.selected7);
    }
}

TEST_F(PetWindowsTest, RemovingAPetClosesThePetWindow)
{
    AddPet(3, 2);
    ui->Show(WND_PET, -1);
    EXPECT_EQ(g_PetManager.RemovePet(3), 1);
    EXPECT_FALSE(Shown(WND_PET));
    // Removal only unmaps the pet; its world object is kept.
    EXPECT_NE(g_WorldObjectTable.Find(MakeObjectKey(3, OBJ_PET)), nullptr) << "the object stays";
    ui->Show(WND_PET, -1);
    // A second removal finds nothing, returns 0 and leaves the shown window alone.
    EXPECT_EQ(g_PetManager.RemovePet(3), 0);
    EXPECT_TRUE(Shown(WND_PET));
}

TEST_F(PetManagerTest, TheWildnessIconTakesTheTextureOfItsRangeAndKeepsTheLastOneAbove999)
{
    std::vector<QuorTools::QpkEntry> textures;
    for (int id : kPetIconTextureIds) {
        // Each texture takes a colour from the low bits of its id, so the icons differ from one
        // another.
        const auto colour = 0xFF000000u | static_cast<std::uint32_t>(id & 0xFFFF);
        textures.push_back({static_cast<std::uint32_t>(id),
                            QuorTools::kQpkTexture,
                            QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, colour), 24),
                            {},
                            {}});
    }
    const std::string pak = dir.Str() + "/icons.qpk";
    ASSERT_TRUE(QuorTools::WriteQpk(pak, textures));
    const char* paks[] = {pak.c_str()};
    // The pak must be open before CreateIcons loads the icon textures from it.
    ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1), 1);
    CPetManager manager;
    manager.CreateIcons();
    ASSERT_NE(manager.pIconBuffer, nullptr);
    for (IDirect3DTexture9* icon : manager.pIcons)
        ASSERT_NE(icon, nullptr);
    manager.mapResurrectList[0] = {5, "Rex"};

    struct Case {
        int wildness;
        int icon;
    };
    // 0–50 draws icon 0, 51–80 icon 1, 81–999 icon 2; 1000 and -1 keep the last icon, so 1000
    // after 0 gives 0, -1 after 999 gives 2, and 1000 after 51 gives 1.
    const Case cases[] = {{0, 0}, {1000, 0}, {50, 0}, {51, 1}, {80, 1}, {81, 2}, {999, 2}, {-1, 2}, {51, 1}, {1000, 1}};
    const void* bound = nullptr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wildness);
        device.ClearCalls();
        manager.DrawPetIcon(300, 200, k.wildness);
        bool drawn = false;
        for (const RecordedCall& call : device.Calls()) {
            // Records the texture most recently set on stage 0, which is the one the next draw
            // uses.
            if (call.call == D3DCall::SetTexture && call.args[0] == 0)
                bound = call.object;
            if (call.call == D3DCall::DrawPrimitive) {
                drawn = true;
                EXPECT_EQ(call.args[0], static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
                // Two primitives of a triangle strip make the four-vertex quad.
                EXPECT_EQ(call.args[2], 2u);
                EXPECT_EQ(bound, manager.pIcons[k.icon]);
            }
        }
        EXPECT_TRUE(drawn);
    }
    // The quad: 15 x 15 from (x - 0.5, y - 0.5), alpha 100.
    void* data = nullptr;
    ASSERT_EQ(manager.pIconBuffer->Lock(0, 0, &data, 0), D3D_OK);
    // This layout must match the buffer's vertices byte for byte for the copy below to read them.
    struct Vertex {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    } quad[4];
    std::memcpy(quad, data, sizeof quad);
    manager.pIconBuffer->Unlock();
    EXPECT_FLOAT_EQ(quad[0].x, 299.5f);
    EXPECT_FLOAT_EQ(quad[0].y, 199.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 314.5f);
    EXPECT_FLOAT_EQ(quad[3].y, 214.5f);
    // An alpha of 0x64 is 100, over white.
    EXPECT_EQ(quad[0].colour, 0x64FFFFFFu);
    EXPECT_FLOAT_EQ(quad[1].u, 1.0f);
    EXPECT_FLOAT_EQ(quad[2].v, 1.0f);
    manager.ReleaseIcons();
    // Releasing the icons also clears the buffer pointer.
    EXPECT_EQ(manager.pIconBuffer, nullptr);
    QuorGameEngine::QuorPak::UninitializeQuorPak();
}

} // namespace

// The own character's messages as bytes: the status block, life and mana with their effects,
// experience, money and gains, and the own pets placed after a map entry, with the effects,
// sounds, requests and window refreshes they cause and the registry checked after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/FastMath.h"
#include "RoleEffects.h"
#include "ScopedTempDir.h"
#include "StatusBodies.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/StatusHandlers.h"
#include "handlers/StatusMessages.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MainBarWindow.h"
#include "net/Opcodes.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "world/CharacterPool.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"

namespace {

using namespace CharFixture;
using quortest::ExpGainBody;
using quortest::MessageBuilder;
using quortest::PetSpawnBody;
using quortest::StatusBody;
using requests_test::kOwnId;

// Drives the own character's status, life and mana, experience, money, gain and pet-spawn handlers
// with hand-built bodies, then checks the player record, the window-refresh steps, system texts,
// sounds, bound effects and outgoing requests. The fixture swaps in a recording Direct3D device
// and works inside a temporary directory that holds tone sounds and role effects. It also loads a
// three-row NPC type index and a ten-slot pet pool, and registers the own character under kOwnId;
// TearDown undoes each of these. Two hooks collect refresh steps and system texts into globals,
// which SetUp and Reset clear. The last test cuts every body at every length and checks the
// registry after each dispatch.
constexpr int kRecoverLife = 50001217;
constexpr int kRecoverMana = 50001218;
constexpr int kLevelUpSound = 50000557;
constexpr int kTrainingUpSound = 50000553;
constexpr int kGainMoneySound = 50000559;
// Every sound id a handler may play; SetUp loads them all as tones so that each play lands in
// sounds.played.
constexpr int kSounds[] = {kRecoverLife, kRecoverMana, kLevelUpSound, kTrainingUpSound, kGainMoneySound};
// Effect records by role: appear 4, 5, 6; level-up 0, 1; persistent 4, 5.
constexpr DWORD kAppear4 = 701, kAppear5 = 702, kAppear6 = 703, kLevel0 = 704, kLevel1 = 705, kPersist4 = 706,
                kPersist5 = 707;
// Its index row gives model 867, the model every default pet is expected to wear.
constexpr BYTE kPetType = 7;
// Its index row names model 4321, which the skip test expects placing to refuse.
constexpr BYTE kNoPackageType = 8;

// The hooks installed in SetUp are captureless lambdas, so they record into these namespace
// globals and not into fixture members.
std::vector<std::string> g_steps;
std::vector<std::pair<std::string, int>> g_messages;

// Runs on top of the request capture, so messages() holds every request a handler sends.
class StatusTest : public requests_test::RequestTest {
protected:
    // Each global is saved before it is replaced, and TearDown restores them in roughly the
    // reverse order.
    void SetUp() override
    {
        requests_test::RequestTest::SetUp();
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        // Built before any model or effect is made.
        QuorGameEngine::BuildSinTable();
        install.Load();
        savedPath = std::filesystem::current_path();
        // The working directory moves into the temporary directory before the sounds are loaded;
        // TearDown moves it back.
        std::filesystem::current_path(dir.Path());
        sounds.Load(dir.Path(), {std::begin(kSounds), std::end(kSounds)});
        savedOption = g_GameOption;
        g_GameOption.dwEffectVolume = 10;
        // kAppear4 is passed as the first record id of the role effects.
        quortest::LoadRoleEffects(&device, dir.Str(), kAppear4);
        // Three rows: type 7 maps to model 867, type 8 to 4321, and type 0 to 1024, which the
        // dressed-pet cases use.
        const std::vector<std::uint8_t> rows = IndexFileWriter(4, 0)
                                                   .AddRow({{kPetType, 867, 1, 0}})
                                                   .AddRow({{kNoPackageType, 4321, 1, 0}})
                                                   .AddRow({{0, 1024, 0, 0}})
                                                   .Bytes();
        ASSERT_EQ(g_idxNpcType.LoadFromMemory(rows.data(), rows.size()), 1);
        // Ten free pets, which PetSpawnOutsideThePoolOrTheRegistry drains.
        ASSERT_TRUE(g_PetPool.Create(10));
        own = new CCharacter;
        own->byKind = OBJ_PLAYER;
        own->pAniTypeTable = &install.actions;
        // The own model gives OwnEffects the transform that every bound effect pair must follow.
        own->SetModel(kThrower, 1, 0, kIdle);
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, own);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        // Cleared before the hooks are set, so output from an earlier test never leaks in.
        g_steps.clear();
        g_messages.clear();
        g_pfnStatusStepHook = [](const char* step) { g_steps.emplace_back(step); };
        g_pfnSystemMessageHook = [](const char* text, int colour) { g_messages.emplace_back(text, colour); };
        g_LocalPlayer.pQuickSlotBar = std::make_unique<CQuickSlotBar>();
    }
    void TearDown() override
    {
        // The hooks are removed first, so nothing the teardown triggers is recorded.
        g_pfnStatusStepHook = nullptr;
        g_pfnSystemMessageHook = nullptr;
        g_LocalPlayer.pQuickSlotBar.reset();
        // Only the fields the tests raise are put back to zero, because g_LocalPlayer outlives
        // each test.
        CLocalPlayer& p = g_LocalPlayer;
        p.wLevel = 0;
        p.wSkillPoints = 0;
        p.dwMoney = 0;
        p.dwFame = 0;
        p.byRebirthCount = 0;
        for (std::uint64_t& e : p.qwExp)
            e = 0;
        // Pets leave the manager before the registry is emptied, the reverse of the order in which
        // they were added.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_PetPool.Destroy();
        g_idxNpcType.Clear();
        QuorGameEngine::g_EffectManager.Release();
        sounds.Unload();
        g_GameOption = savedOption;
        // The directory is restored before the installation unloads, and the device last, before
        // the base teardown.
        std::filesystem::current_path(savedPath);
        install.Unload();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        requests_test::RequestTest::TearDown();
    }

    // The effect records bound to the own character, in order; each follows its model.
    std::vector<DWORD> OwnEffects() const
    {
        std::vector<DWORD> ids;
        for (const QuorGameEngine::sEffectPairHandle& handle : own->extraEffects) {
            QuorGameEngine::EFFECTPACKAGEPAIR* pair = handle.Get();
            // Handles whose pair is gone are skipped rather than counted.
            if (pair == nullptr)
                continue;
            // Every pair must be parented to the own model's transform.
            EXPECT_EQ(pair->pParentTM, own->model.GetCharTM());
            // Collects every package's record id, pair by pair, so the order of effects is checked
            // too.
            for (const QuorGameEngine::EFFECTPACKAGE* package : pair->PackageList)
                ids.push_back(package->dwRecordId);
        }
        return ids;
    }

    // Calls the handler directly; only ReadersStopAtTheBodysEnd goes through packet dispatch.
    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }
    // Clears every recorder between table cases. The player record and the registry are not reset,
    // so their values carry over from one case to the next.
    void Reset()
    {
        sounds.played.clear();
        g_steps.clear();
        g_messages.clear();
        own->extraEffects.clear();
        messages().clear();
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
    ScopedTempDir dir;
    std::filesystem::path savedPath;
    sQuorGameEngine_CreateInfo savedOption{};
    quortest::ToneSounds sounds;
    CCharacter* own = nullptr;
};

TEST_F(StatusTest, StatusStoresEachFieldAndRefreshesTheWindowsInOrder)
{
    // A pet in state 2 takes the moving speed.
    auto* record = new CPetInfo;
    record->nState = 2;
    auto* pet = new CCharacter;
    pet->byKind = OBJ_PET;
    pet->pUserData = record;
    pet->pfnFreeUserData = FreePetInfo;
    // AddPet is expected to return 1 for a newly tracked pet.
    ASSERT_EQ(g_PetManager.AddPet(g_WorldObjectTable.Add(77, OBJ_PET, pet)), 1);

    Send(SC_STATUS, StatusBody());
    const CLocalPlayer& p = g_LocalPlayer;
    EXPECT_EQ(p.wLevel, 12);
    // StatusBody's four stat values land in wStat[1], [2], [3] and only then in [0].
    EXPECT_EQ((std::vector<int>{p.wStat[1], p.wStat[2], p.wStat[3], p.wStat[0]}), (std::vector<int>{21, 22, 23, 24}));
    EXPECT_EQ(p.wStatPoints, 25);
    EXPECT_EQ(p.dwStatusValue1, 26u);
    EXPECT_EQ(p.dwDamageTotal, 150u);
    EXPECT_EQ(p.dwDefenseTotal, 160u);
    EXPECT_EQ(p.dwAttackRatingTotal, 170u);
    EXPECT_EQ(p.byEntryState, 2);
    EXPECT_EQ(p.byMoveSpeed, 33);
    EXPECT_EQ((std::vector<int>{p.wLife, p.wMaxLife, p.wMana, p.wMaxMana}), (std::vector<int>{300, 400, 50, 200}));
    EXPECT_EQ(p.wCriticalHit, 41);
    EXPECT_EQ((std::vector<int>{p.wDamage, p.wDefense, p.wAttackRating}), (std::vector<int>{120, 130, 140}));
    EXPECT_EQ(p.byStatusByte3, 3);
    EXPECT_EQ(p.wAttackRange, 45);
    EXPECT_EQ(p.byMoveSpeedBonus, 6);
    EXPECT_EQ(p.wSkillPoints, 7);
    EXPECT_EQ(p.dwStatusValue2, 48u);
    EXPECT_EQ(p.dwFame, 130u);
    EXPECT_EQ(p.byRebirthCount, 2);
    EXPECT_EQ(p.dwStatusValue4, 51u);
    EXPECT_EQ(p.dwStatusValue5, 52u);
    // The four refreshes must come in this order.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateCharacterWindow", "UpdateMainBar", "UpdateSkillPoints",
                                                 "UpdateSlotToolTip"}));
    // The pet's speed takes the same 33 as byMoveSpeed.
    EXPECT_EQ(record->bySpeedValue, 33);
    // The own character copies the name mark, takes the fame of 130 as its notoriety, and copies
    // the rebirth count.
    EXPECT_EQ(own->byNameMark, 9);
    EXPECT_EQ(own->nNotoriety, 130);
    EXPECT_EQ(own->byRebirthCount, 2);

    // A block cut after its twelfth field stores those and keeps the rest.
    MessageBuilder cut;
    // Twelve fields: six u16, four u32 and two u8, with level 13 first and move speed 40 last.
    cut.u16(13).u16(1).u16(1).u16(1).u16(1).u16(1).u32(1).u32(1).u32(1).u32(1).u8(1).u8(40);
    // This lone byte cannot fill the next field, so reading stops, and life 300 and fame 130 stay
    // as the first message left them.
    cut.u8(7);
    Send(SC_STATUS, cut);
    EXPECT_EQ(p.wLevel, 13);
    EXPECT_EQ(p.byMoveSpeed, 40);
    EXPECT_EQ(p.wLife, 300);
    EXPECT_EQ(p.dwFame, 130u);
    EXPECT_EQ(own->byNameMark, 9);

    // Without the own character the record still changes.
    g_pMyCharEntry = nullptr;
    Send(SC_STATUS, StatusBody());
    EXPECT_EQ(p.wLevel, 12);
}

TEST_F(StatusTest, LifeAndManaPlayTheirEffectKindOnTheOwnCharacter)
{
    struct Case {
        BYTE kind;
        std::vector<DWORD> effects;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {0, {}, {}},
        {1, {kAppear4}, {kRecoverLife}},
        {2, {kAppear5}, {kRecoverMana}},
        {3, {kAppear6}, {kRecoverLife, kRecoverMana}},
        {11, {kPersist5}, {}},
        {12, {kPersist4}, {}},
        {13, {}, {}},
    };
    // Every kind runs once with the own entry and once without it.
    for (bool withOwn : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int{c.kind} << (withOwn ? " own" : " none"));
            Reset();
            // The entry is looked up again because the previous pass may have set it to null.
            g_pMyCharEntry = withOwn ? g_WorldObjectTable.Find(MakeObjectKey(kOwnId, OBJ_PLAYER)) : nullptr;
            // The body holds max life, life, max mana, mana and then the effect kind.
            Send(SC_LIFE_MANA, MessageBuilder().u16(400).u16(300).u16(200).u16(50).u8(c.kind));
            EXPECT_EQ(g_LocalPlayer.wMaxLife, 400);
            EXPECT_EQ(g_LocalPlayer.wLife, 300);
            EXPECT_EQ(g_LocalPlayer.wMaxMana, 200);
            EXPECT_EQ(g_LocalPlayer.wMana, 50);
            EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateMainBar", "UpdateCharacterWindow"}));
            // Without the own character, no effect is bound and no sound plays, yet the values and
            // refreshes above still happen.
            EXPECT_EQ(OwnEffects(), withOwn ? c.effects : std::vector<DWORD>{});
            EXPECT_EQ(sounds.played, withOwn ? c.sounds : std::vector<int>{});
        }
    }
    // A message cut short changes nothing.
    Reset();
    // Four u16 without the kind byte: nothing is stored, no window refreshes, and wLife keeps the
    // 300 from the loop.
    Send(SC_LIFE_MANA, MessageBuilder().u16(1).u16(1).u16(1).u16(1));
    EXPECT_EQ(g_LocalPlayer.wLife, 300);
    EXPECT_TRUE(g_steps.empty());
}

TEST_F(StatusTest, ExperienceTextsComeBeforeTheLevelChanges)
{
    struct Case {
        const char* name;
        WORD level;
        DWORD gained, bonus;
        BYTE levelUp, trainingUp;
        WORD fiveElements;
        std::vector<std::string> texts;
        WORD levelAfter;
        std::uint64_t start, end; // the first gauge's thresholds after
        std::vector<DWORD> effects;
        std::vector<int> sounds;
    };
    // A level-up at 12 moves the old end, 2000, into the start and takes 9000 as the new end. The
    // cases at 79 and 80 keep 1000 and 2000, and at 80 the level stays put with no text.
    const Case cases[] = {
        {"plain gain", 12, 500, 0, 0, 0, 0, {"Gain Experience [ 500 ]"}, 12, 1000, 2000, {}, {}},
        {"bonus", 12, 500, 50, 0, 0, 0, {"Gain Experience [500 + 50]"}, 12, 1000, 2000, {}, {}},
        {"level up at 12",
         12,
         500,
         0,
         1,
         0,
         0,
         {"Gain Experience [ 500 ]"},
         13,
         2000,
         9000,
         {kLevel0},
         {kLevelUpSound}},
        {"level up at 79",
         79,
         500,
         0,
         1,
         0,
         0,
         {"Gain Experience [ 500 ]"},
         80,
         1000,
         2000,
         {kLevel0},
         {kLevelUpSound}},
        {"level up at 80", 80, 500, 0, 1, 0, 0, {}, 80, 1000, 2000, {kLevel0}, {kLevelUpSound}},
        {"training up", 12, 0, 0, 0, 1, 0, {}, 12, 1000, 2000, {kLevel1}, {kTrainingUpSound}},
        {"five elements", 12, 0, 0, 0, 0, 3, {"Achieve Five Elements [3]"}, 12, 1000, 2000, {}, {}},
    };
    CLocalPlayer& p = g_LocalPlayer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // The first gauge is seeded at 1000 to 2000 and the second at 300 to 600, so any shift
        // becomes visible.
        p.wLevel = c.level;
        p.wSkillPoints = 4;
        p.qwExp[1] = 1000;
        p.qwExp[2] = 2000;
        p.qwExp[3] = 300;
        p.qwExp[4] = 600;
        // The second argument, 1500, is the current experience that every case expects in
        // qwExp[0].
        Send(SC_EXP_GAIN, ExpGainBody(c.gained, 1500, c.levelUp, c.trainingUp, c.bonus, c.fiveElements));
        std::vector<std::string> texts;
        // Every text must come in colour 1.
        for (const auto& [text, colour] : g_messages) {
            texts.push_back(text);
            EXPECT_EQ(colour, 1) << text;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(p.wLevel, c.levelAfter);
        EXPECT_EQ(p.qwExp[0], 1500u);
        EXPECT_EQ(p.qwExp[1], c.start);
        EXPECT_EQ(p.qwExp[2], c.end);
        // A training-up adds one skill point, moves the old end, 600, into qwExp[3] and takes 7000
        // as the new end.
        EXPECT_EQ(p.wSkillPoints, c.trainingUp != 0 ? 5 : 4);
        EXPECT_EQ(p.qwExp[3], c.trainingUp != 0 ? 600u : 300u);
        EXPECT_EQ(p.qwExp[4], c.trainingUp != 0 ? 7000u : 600u);
        EXPECT_EQ(OwnEffects(), c.effects);
        EXPECT_EQ(sounds.played, c.sounds);
        // The five-element values come from ExpGainBody and are stored whatever the case.
        EXPECT_EQ(p.wFiveElementSkill, 15);
        EXPECT_EQ(p.dwFiveElementValue, 16u);
        EXPECT_EQ(p.dwFiveElementMax, 17u);
        EXPECT_EQ(p.dwFiveElementCharge, 18u);
        // The same four refreshes follow every case, even one that says nothing.
        EXPECT_EQ(g_steps, (std::vector<std::string>{"UpdateCharacterWindow", "UpdateMainBar", "UpdateSkillPoints",
                                                     "UpdateFiveElementsWindow"}));
    }
}

TEST_F(StatusTest, MoneyKeepsItsLowHalfAndGainsSayWhatCame)
{
    // The 64-bit amount 0x0000000700012345 leaves dwMoney with only its low 32 bits, 0x12345; the
    // 7 above them is dropped.
    Send(SC_MONEY, MessageBuilder().u64(0x0000000700012345ull).u8(0));
    EXPECT_EQ(g_LocalPlayer.dwMoney, 0x12345u);
    EXPECT_EQ(g_steps, std::vector<std::string>{"UpdateMoneyText"});

    struct Case {
        MessageBuilder body;
        std::vector<std::pair<std::string, int>> texts;
        std::vector<int> sounds;
    };
    // Kind 1 reports money only when the name is exactly "Jeon"; any other name prints "Gain
    // <name>" without the amount. Only kind 1 plays the gain sound, kinds 5 and 6 use colour 0,
    // kind 9 stays silent, and a body cut short says nothing.
    const Case cases[] = {
        {MessageBuilder().u16(1).str("Jeon").u32(500), {{"Gain Money [ 500 Jeon ]", 1}}, {kGainMoneySound}},
        {MessageBuilder().u16(1).str("Potion").u32(500), {{"Gain Potion", 1}}, {kGainMoneySound}},
        // A name that only begins with the word is an item.
        {MessageBuilder().u16(1).str("Jeon Bag").u32(500), {{"Gain Jeon Bag", 1}}, {kGainMoneySound}},
        {MessageBuilder().u16(2).u32(3), {{"Notoriety level has decreased by 3", 1}}, {}},
        {MessageBuilder().u16(3).str("Sword").u32(1), {{"Sword item has been lost.", 1}}, {}},
        {MessageBuilder().u16(4).u32(900),
         {{"Retrieving the betting money because the party fight is cancelled.", 1}, {"Retrieved 900 Jeon.", 1}},
         {}},
        {MessageBuilder().u16(5), {{"Activate Function of an item", 0}}, {}},
        {MessageBuilder().u16(6), {{"deactivate Function of an item", 0}}, {}},
        {MessageBuilder().u16(9).u32(1), {}, {}},
        {MessageBuilder().u16(1).str("Jeon"), {}, {}}, // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.empty() ? std::string("none") : c.texts[0].first);
        Reset();
        Send(SC_GAIN, c.body);
        EXPECT_EQ(g_messages, c.texts);
        EXPECT_EQ(sounds.played, c.sounds);
    }
}

TEST_F(StatusTest, PetSpawnPlacesNewPetsWithTheirRecordAndAsksForTheirSacks)
{
    // Only the id is set; every other field keeps PetSpawnBody's default.
    Send(SC_PET_SPAWN, PetSpawnBody({{.id = 900}}));
    CPetInfo* info = g_PetManager.GetPetInfo(900);
    ASSERT_NE(info, nullptr);
    CCharacter* pet = g_PetManager.FindPet(900)->pObject;
    // A pet taken from the pool is marked as pooled and kept, unlike the pet made new when the
    // pool is empty.
    EXPECT_EQ(pet->bPooled, 1);
    EXPECT_EQ(pet->bKeep, 1);
    // Model 867 comes from the index row of kPetType.
    EXPECT_EQ(pet->model.GetCharID(), 867);
    EXPECT_EQ(pet->strName, "pet900");
    EXPECT_EQ(pet->byKind, OBJ_PET);
    EXPECT_EQ(pet->wGauge, 100);
    EXPECT_EQ(pet->wGaugeMax, 120);
    // The record keeps the cell it came with; the placing then stands the pet by its owner.
    EXPECT_EQ(info->wCellX, 500);
    EXPECT_EQ(info->wCellZ, 600);
    EXPECT_EQ(info->dwOwnerId, 0xAABB0000u + 900);
    EXPECT_EQ(info->byDataFlag, kPetType);
    EXPECT_EQ(info->wLevel, 9);
    EXPECT_EQ(info->wDirection, 90);
    EXPECT_EQ((std::vector<int>{info->wDamage, info->wDefense, info->wAttackRating}), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(info->bySpeedValue, 15);
    EXPECT_EQ(info->dwKept9, 19u);
    EXPECT_EQ(info->qwExp, 0x150u);
    EXPECT_EQ(info->qwExpBase, 0x100u);
    EXPECT_EQ(info->qwExpNext, 0x300u);
    EXPECT_EQ(info->byPetType, 1);
    EXPECT_EQ(info->byWildness, 60);
    EXPECT_EQ(info->bAIEnabled, 1);
    EXPECT_EQ(info->nAIMode, PETAI_ATTACK_TOGETHER);
    EXPECT_EQ(info->nState, 0);
    // The four sack pages asked for, then the placing's stop, warp and stop.
    ASSERT_EQ(messages().size(), 7u);
    for (BYTE page = 0; page < 4; ++page) {
        EXPECT_EQ(messages()[page].opcode, CS_PET_SACK_LIST);
        // The first four bytes equal the owner id 0xAABB0000 + 900 = 0xAABB0384 in little-endian
        // order (84 03 BB AA), the next four are the pet id 900 (84 03 00 00), and the last byte
        // is the page.
        EXPECT_EQ(messages()[page].body, (requests_test::Bytes{0x84, 0x03, 0xBB, 0xAA, 0x84, 0x03, 0, 0, page}));
    }
    EXPECT_EQ(messages()[4].opcode, CS_PET_STOP);
    EXPECT_EQ(messages()[5].opcode, CS_PET_WARP);
    EXPECT_EQ(messages()[6].opcode, CS_PET_STOP);
    EXPECT_EQ(g_steps, std::vector<std::string>{"PlacePetsAroundMe"});

    // Sent again: the pet is known, forgotten by the pet manager and taken back, and only its
    // look may change; no sack is asked for, the pet is placed again.
    Reset();
    // The same record and the same object are reused, and only the placing's three requests go
    // out.
    Send(SC_PET_SPAWN, PetSpawnBody({{.id = 900}}));
    EXPECT_EQ(g_PetManager.GetPetInfo(900), info);
    EXPECT_EQ(g_PetManager.FindPet(900)->pObject, pet);
    EXPECT_EQ(messages().size(), 3u);
    EXPECT_EQ(g_steps, std::vector<std::string>{"PlacePetsAroundMe"});
}

TEST_F(StatusTest, PetSpawnSkipsWhatItCannotPlaceAndReadsOn)
{
    struct Case {
        const char* name;
        MessageBuilder body;
        std::vector<DWORD> placed;
        std::vector<int> models; // character, mesh, texture of the last placed pet
    };
    // In each case, the records after a skipped one must still be read and placed.
    const Case cases[] = {
        {"an unknown type, then a good one",
         PetSpawnBody({{.id = 901, .dataFlag = 99}, {.id = 902}}),
         {902},
         {867, 1, 0}},
        {"a type without its package, then a good one",
         PetSpawnBody({{.id = 903, .dataFlag = kNoPackageType}, {.id = 904}}),
         {904},
         {867, 1, 0}},
        // The look without a body dresses the pet in the bare model.
        {"dressed without a sixth look value",
         PetSpawnBody({{.id = 905, .dataFlag = 0, .petType = 4}}),
         {905},
         {1024, 0, 0}},
        {"dressed with a sixth look value",
         PetSpawnBody({{.id = 906, .dataFlag = 0, .petType = 4, .look6 = 27702}}),
         {906},
         {1133, 1, 2}},
        {"a count of three with two records", PetSpawnBody({{.id = 907}, {.id = 908}}, 3), {907, 908}, {867, 1, 0}},
        {"a record cut short", PetSpawnBody({{.id = 909}}).Cut(60), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Send(SC_PET_SPAWN, c.body);
        std::vector<DWORD> placed;
        // The ids come in the order GetPets gives them.
        for (const auto& [id, entry] : g_PetManager.GetPets())
            placed.push_back(id);
        EXPECT_EQ(placed, c.placed);
        // Four sack pages and the placing's three requests a pet.
        EXPECT_EQ(messages().size(), 7 * c.placed.size());
        // The placing step runs even when no pet was placed.
        EXPECT_EQ(g_steps, std::vector<std::string>{"PlacePetsAroundMe"});
        if (!c.models.empty()) {
            const CCharacter* last = g_PetManager.FindPet(c.placed.back())->pObject;
            EXPECT_EQ(
                (std::vector<int>{last->model.GetCharID(), last->model.GetMeshType(), last->model.GetTextureType()}),
                c.models);
        }
    }
}

TEST_F(StatusTest, PetSpawnOutsideThePoolOrTheRegistry)
{
    // The pool has none free: the pet is made new and is not marked as the pool's.
    while (g_PetPool.Acquire() != nullptr) {}
    Send(SC_PET_SPAWN, PetSpawnBody({{.id = 910}}));
    ASSERT_NE(g_PetManager.FindPet(910), nullptr);
    EXPECT_EQ(g_PetManager.FindPet(910)->pObject->bPooled, 0);
    EXPECT_EQ(g_PetManager.FindPet(910)->pObject->bKeep, 0);

    // A full registry refuses the pet: no record, no sack requests, and the next is still read.
    std::vector<CWorldObjectEntry*> fillers;
    // Adds fillers until the registry refuses one. The unique_ptr gives up ownership only after
    // Add succeeds, so the refused filler is freed.
    while (true) {
        auto filler = std::make_unique<CCharacter>();
        CWorldObjectEntry* entry =
            g_WorldObjectTable.Add(static_cast<DWORD>(5000 + fillers.size()), OBJ_NPC, filler.get());
        if (entry == nullptr)
            break;
        filler.release();
        fillers.push_back(entry);
    }
    Reset();
    // Both pets are refused, which shows that the second record is still read after the first
    // fails.
    Send(SC_PET_SPAWN, PetSpawnBody({{.id = 911}, {.id = 912}}));
    EXPECT_EQ(g_PetManager.GetPetCount(), 0u);
    EXPECT_TRUE(messages().empty());
    // The refused pet must leave no entry behind in the registry.
    EXPECT_FALSE(g_WorldObjectTable.GetEntries().contains(MakeObjectKey(911, OBJ_PET)));
}

TEST_F(StatusTest, ReadersStopAtTheBodysEnd)
{
    // Every cut of every message reads no further than the body and keeps the registry sound.
    const std::pair<WORD, MessageBuilder> bodies[] = {
        {SC_STATUS, StatusBody()},
        {SC_LIFE_MANA, MessageBuilder().u16(400).u16(300).u16(200).u16(50).u8(1)},
        {SC_EXP_GAIN, ExpGainBody(5, 6, 1, 1, 7, 8)},
        {SC_MONEY, MessageBuilder().u64(5).u8(0)},
        {SC_GAIN, MessageBuilder().u16(1).str("Jeon").u32(5)},
        {SC_PET_SPAWN, PetSpawnBody({{.id = 920}})},
    };
    // Registered so that DispatchPacket reaches the handlers.
    RegisterPacketHandlers();
    for (const auto& [opcode, body] : bodies) {
        // Runs from the empty body up to the full one, inclusive.
        for (std::size_t size = 0; size <= body.Size(); ++size) {
            SCOPED_TRACE(testing::Message() << ServerMessageName(opcode) << " " << size);
            CPacket packet;
            // Cut keeps the first size bytes, and Frame wraps them in a packet under the opcode.
            body.Cut(size).Frame(packet, opcode);
            EXPECT_EQ(DispatchPacket(&packet), 1);
            // The read position may reach the body's end but never pass it.
            EXPECT_LE(packet.GetReadPos(), packet.GetBodyLength());
            EXPECT_EQ(WorldRegistry::Check(), "");
        }
    }
}

} // namespace

// The own pets' objects as the pet messages make and change them: release from a seal,
// rejuvenation and adding (with the owner's likeness), taming, the full record, life with its
// effects and evolution, against writer-built models, the NPC type rows, the pet pool, the own
// character and another player with a look record; the registry checked after each message.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "HandlerCalls.h"
#include "MessageBuilder.h"
#include "PetBodies.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "RoleEffects.h"
#include "ScopedTempDir.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "handlers/PetHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/LocalPlayer.h"
#include "net/Opcodes.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/IndexFileWriter.h"

namespace {

using namespace CharFixture;
using quortest::MessageBuilder;
using quortest::PetAddBody;
using quortest::PetDataBody;
using quortest::PetRecordOf;
using quortest::PetResultRecordBody;
using QuorTools::WirePetRecord;
using requests_test::kOwnId;

using Said = std::vector<std::pair<std::string, int>>;

// NPC type rows: an ordinary pet, the dressed pet's row, a model the packages lack, a texture
// the model lacks, and a second ordinary model for evolution.
constexpr BYTE kPetType = 7;
// Row 0 of the NPC type table gives model 867 with mesh 1 and texture 2, the same model the other
// player wears in SetUp. The "add, class 4 with model type 0" case expects exactly that triple.
constexpr BYTE kDressedRow = 0;
// This row names model 4321, which is not among the bodies SetUp writes, so making a pet of this
// type finds no package and fails.
constexpr BYTE kNoPackage = 8;
// This row points at the ordinary pet model but asks for texture 1, which the single-mesh PlainPet
// body does not provide, so the pet is refused.
constexpr BYTE kNoTexture = 9;
constexpr BYTE kOtherType = 5;
constexpr int kPetModel = 5100;
constexpr int kOtherModel = 5101;
// This player is mapped in the world table with a look record. kStrangerId is never added, so it
// stands for an owner who is not in view.
constexpr DWORD kPlayerId = 3000;
constexpr DWORD kStrangerId = 3001;
// A successful tame must play this sound once, and a failed tame must never play it.
constexpr int kTameSound = 50001227;
// Effect records by role: appear 4, 5, 6; persistent 4, 5.
constexpr DWORD kAppear4 = 801, kAppear5 = 802, kAppear6 = 803, kPersist4 = 806, kPersist5 = 807;

// The list is a function-local static so that the captureless hook lambdas installed in SetUp can
// reach it. Tests clear it before each message whose words they check.
Said& said()
{
    static Said list;
    return list;
}

// This list holds every sound id the play-sound hook reports, in order. Like said(), it is reset
// in SetUp.
std::vector<int>& sounds()
{
    static std::vector<int> list;
    return list;
}

// The pet body whose skin is its texture set, with meshes 0 and 1.
QuorTools::QpcCharacter DressedBody()
{
    // Both meshes use the same value, and the id 1133 replaces any body of that id that
    // Characters() already supplies.
    QuorTools::QpcCharacter character;
    character.id = 1133;
    character.meshes = {BodyMesh(0, 61700), BodyMesh(1, 61700)};
    character.animations = Animations();
    return character;
}

// Each plain pet has only mesh 0. Any row asking for another mesh or texture on kPetModel or
// kOtherModel finds nothing.
QuorTools::QpcCharacter PlainPet(std::uint32_t id)
{
    QuorTools::QpcCharacter character;
    character.id = id;
    character.meshes = {BodyMesh(0, 61900)};
    character.animations = Animations();
    return character;
}

// Each test gets a fresh character pack, fresh index tables, a pet pool, the role effects, and two
// mapped players. TearDown undoes all of this, so ids may be reused across tests.
class PetCreationTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        // The previous device is kept so TearDown can put it back. The recording device must be in
        // place before any character or effect is loaded.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        std::vector<QuorTools::QpcCharacter> characters = Characters();
        // Removing the stock 1133 body keeps the pack at exactly one body of that id, the dressed
        // one.
        std::erase_if(characters, [](const QuorTools::QpcCharacter& c) { return c.id == 1133; });
        characters.push_back(DressedBody());
        characters.push_back(PlainPet(kPetModel));
        characters.push_back(PlainPet(kOtherModel));
        const std::string path = dir.Str() + "/chars.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, characters));
        const char* names[] = {path.c_str()};
        // The pack is loaded from the one written file, so the call must report a count of 1.
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        std::vector<std::uint8_t> bytes = ItemTypeTable();
        ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        bytes = ItemLengthTable();
        ASSERT_EQ(g_idxItemLength.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // Each of the five rows has four columns, starting with the type byte and the model id
        // that the constants above name.
        bytes = IndexFileWriter(4, 0)
                    .AddRow({{kPetType, kPetModel, 0, 0}})
                    .AddRow({{kDressedRow, 867, 1, 2}})
                    .AddRow({{kNoPackage, 4321, 0, 0}})
                    .AddRow({{kNoTexture, kPetModel, 0, 1}})
                    .AddRow({{kOtherType, kOtherModel, 0, 0}})
                    .Bytes();
        ASSERT_EQ(g_idxNpcType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        // The pool gets four usable slots beyond kReserved. The refusal test drains it with
        // Acquire to reach the out-of-pool path.
        ASSERT_TRUE(g_PetPool.Create(4 + CCharacterPool::kReserved));
        // The effect records are loaded with ids starting at kAppear4, which gives the role ids
        // that the status test expects.
        quortest::LoadRoleEffects(&device, dir.Str(), kAppear4);

        // The own character is entered under kOwnId and becomes g_pMyCharEntry. Its look record
        // lets the likeness form copy model 790, mesh 1 and texture 0.
        own = new CCharacter;
        own->byKind = OBJ_PLAYER;
        own->strName = "Me";
        own->bySubKind = 1;
        own->SetModel(790, 1, 0, kIdle);
        own->pUserData = new sPlayerLook;
        own->pfnFreeUserData = FreePlayerLook;
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, own);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        // The other player has model 867, mesh 1, texture 2 and sub-kind 2. These are the values a
        // likeness pet of kPlayerId must take on.
        player = new CCharacter;
        player->byKind = OBJ_PLAYER;
        player->strName = "Other";
        player->bySubKind = 2;
        player->SetModel(867, 1, 2, kIdle);
        player->pUserData = new sPlayerLook;
        player->pfnFreeUserData = FreePlayerLook;
        ASSERT_NE(g_WorldObjectTable.Add(kPlayerId, OBJ_PLAYER, player), nullptr);

        said().clear();
        sounds().clear();
        // The hooks are set last, so nothing said or played during setup is recorded.
        g_pfnSystemMessageHook = [](const char* text, int colour) { said().emplace_back(text, colour); };
        g_pfnPlaySoundHook = [](int id) { sounds().push_back(id); };
    }

    void TearDown() override
    {
        // The hooks are dropped first so that teardown reports nothing. The registry, objects,
        // pool, tables, effects and packs then go, and finally the saved device is restored.
        g_pfnSystemMessageHook = nullptr;
        g_pfnPlaySoundHook = nullptr;
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_PetPool.Destroy();
        g_idxNpcType.Clear();
        g_idxItemType.Clear();
        g_idxItemLength.Clear();
        QuorGameEngine::g_EffectManager.Release();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = saved;
        RequestTest::TearDown();
    }

    static void Send(WORD opcode, const MessageBuilder& body) { quortest::CallHandler(opcode, body); }

    // The lookup uses the pet's own kind in the key, so a player with the same id would not match.
    // It returns nullptr when no pet is mapped.
    static CCharacter* PetObject(DWORD id)
    {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_PET));
        return entry != nullptr ? entry->pObject : nullptr;
    }

    // The effect records bound to the object, in order; each follows its model.
    static std::vector<DWORD> Effects(CCharacter* object)
    {
        std::vector<DWORD> ids;
        for (const QuorGameEngine::sEffectPairHandle& handle : object->extraEffects) {
            QuorGameEngine::EFFECTPACKAGEPAIR* pair = handle.Get();
            if (pair == nullptr)
                continue;
            EXPECT_EQ(pair->pParentTM, object->model.GetCharTM());
            for (const QuorGameEngine::EFFECTPACKAGE* package : pair->PackageList)
                ids.push_back(package->dwRecordId);
        }
        return ids;
    }

    // A mapped own pet of the ordinary model with a record.
    CCharacter* AddOwnPet(DWORD id)
    {
        // Rejuvenation with result 0 and an own record of the ordinary type registers a pet with
        // state 0. said is cleared so the caller starts with an empty list.
        Send(SC_PET_REJUVENATE, PetResultRecordBody(0, PetRecordOf(id, kOwnId)));
        said().clear();
        EXPECT_NE(g_PetManager.GetPetInfo(id), nullptr);
        return PetObject(id);
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    ScopedTempDir dir;
    CCharacter* own = nullptr;
    CCharacter* player = nullptr;
};

// This holds the model triple read back from a pet object, compared with the defaulted equality.
struct Model {
    int charId;
    int mesh;
    int texture;
    bool operator==(const Model&) const = default;
};

struct CreationCase {
    const char* name;
    WORD opcode;
    DWORD owner;
    BYTE modelType;
    BYTE petClass;
    WORD skin;
    // Expected: registered at all, its model, sub-kind, a record in the state (-1 none).
    bool registered;
    Model model;
    // Unseal leaves sub-kind 0. Rejuvenate and add copy the record's model type into the sub-kind.
    BYTE subKind;
    // Own pets get state 0 from unseal or rejuvenate, and state 1 from add. Another owner's pet
    // gets a record only from unseal.
    int state;
    Said said;
};

TEST_F(PetCreationTest, EachMessageMakesItsPetWithItsModelLookAndRecord)
{
    const Said released = {{"Your pet monster is released.", 0}};
    const CreationCase cases[] = {
        {"unseal, own", SC_PET_UNSEAL, kOwnId, kPetType, 1, 0, true, {kPetModel, 0, 0}, 0, 0, released},
        {"unseal, another owner: a record all the same",
         SC_PET_UNSEAL,
         kStrangerId,
         kPetType,
         1,
         0,
         true,
         {kPetModel, 0, 0},
         0,
         0,
         released},
        {"unseal, dressed with a skin",
         SC_PET_UNSEAL,
         kOwnId,
         kDressedRow,
         4,
         27702,
         true,
         {1133, 1, 2},
         0,
         0,
         released},
        {"unseal, dressed without a skin: the bare body its look gives",
         SC_PET_UNSEAL,
         kOwnId,
         kDressedRow,
         4,
         0,
         true,
         {1024, 0, 0},
         0,
         0,
         released},
        {"unseal, a skin the model lacks", SC_PET_UNSEAL, kOwnId, kDressedRow, 4, 27701, false, {}, 0, -1, {}},
        {"unseal, no package", SC_PET_UNSEAL, kOwnId, kNoPackage, 1, 0, false, {}, 0, -1, {}},
        {"rejuvenate, own", SC_PET_REJUVENATE, kOwnId, kPetType, 1, 0, true, {kPetModel, 0, 0}, kPetType, 0, {}},
        {"rejuvenate, another owner",
         SC_PET_REJUVENATE,
         kStrangerId,
         kPetType,
         1,
         0,
         true,
         {kPetModel, 0, 0},
         kPetType,
         -1,
         {}},
        {"rejuvenate, dressed: mesh 0",
         SC_PET_REJUVENATE,
         kOwnId,
         kDressedRow,
         4,
         27702,
         true,
         {1133, 0, 2},
         kDressedRow,
         0,
         {}},
        {"rejuvenate, a texture the model lacks", SC_PET_REJUVENATE, kOwnId, kNoTexture, 1, 0, false, {}, 0, -1, {}},
        {"add, own", SC_PET_ADD, kOwnId, kPetType, 1, 0, true, {kPetModel, 0, 0}, kPetType, 1, {}},
        {"add, another owner", SC_PET_ADD, kStrangerId, kPetType, 1, 0, true, {kPetModel, 0, 0}, kPetType, -1, {}},
        {"add, class 4 with model type 0 takes the row",
         SC_PET_ADD,
         kOwnId,
         kDressedRow,
         4,
         0,
         true,
         {867, 1, 2},
         kDressedRow,
         1,
         {}},
    };
    // ++id starts the cases at 701 and gives each one a new pet id, so no case meets an earlier
    // case's object.
    DWORD id = 700;
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        said().clear();
        WirePetRecord pet = PetRecordOf(++id, c.owner);
        pet.modelType = c.modelType;
        pet.petClass = c.petClass;
        // The skin rides in look[5]. 27702 dresses the 1133 body, with mesh 1 on unseal and mesh 0
        // on rejuvenate, while 27701 is a skin the model lacks and refuses the pet.
        pet.look[5] = c.skin;
        // Add has its own body shape. The other two messages carry result 0 ahead of the record.
        Send(c.opcode, c.opcode == SC_PET_ADD ? PetAddBody(pet) : PetResultRecordBody(0, pet));
        EXPECT_EQ(said(), c.said);
        CCharacter* object = PetObject(id);
        // ASSERT ends the loop on a registration mismatch, since later checks would read a missing
        // object.
        ASSERT_EQ(object != nullptr, c.registered);
        if (object == nullptr) {
            EXPECT_EQ(g_PetManager.FindPet(id), nullptr);
            continue;
        }
        EXPECT_EQ((Model{object->model.GetCharID(), object->model.GetMeshType(), object->model.GetTextureType()}),
                  c.model);
        EXPECT_EQ(object->strName, pet.name);
        EXPECT_EQ(object->byKind, OBJ_PET);
        EXPECT_EQ(object->bySubKind, c.subKind);
        // Every registered case expects a gauge of 100 of 120 and an object taken from the pool.
        EXPECT_EQ(object->wGauge, 100);
        EXPECT_EQ(object->wGaugeMax, 120);
        EXPECT_EQ(object->bPooled, 1);
        CPetInfo* record = PetInfoOf(object);
        // A pet without a record is left unkept and is absent from the manager.
        if (c.state < 0) {
            EXPECT_EQ(record, nullptr);
            EXPECT_EQ(g_PetManager.FindPet(id), nullptr);
            EXPECT_EQ(object->bKeep, 0);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->nState, c.state);
        EXPECT_EQ(record->strName, pet.name);
        EXPECT_EQ(g_PetManager.GetPetInfo(id), record);
        // Only a pet with a record is marked kept.
        EXPECT_EQ(object->bKeep, 1) << "spared by the pool's reset";
        // Registry and table are emptied so the next case starts clean.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(id, OBJ_PET));
    }
}

TEST_F(PetCreationTest, AReleasedPetStillRegisteredIsLeftAloneWithoutAWord)
{
    CCharacter* pet = AddOwnPet(710);
    CPetInfo* record = PetInfoOf(pet);
    WirePetRecord again = PetRecordOf(710, kOwnId);
    again.name = "other";
    Send(SC_PET_UNSEAL, PetResultRecordBody(0, again));
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(PetObject(710), pet);
    EXPECT_EQ(PetInfoOf(pet), record);
    // The existing record keeps its first name, so the second release changed nothing.
    EXPECT_EQ(record->strName, "pet710");
}

TEST_F(PetCreationTest, APetTheRegistryRefusesGoesBackToItsPoolWithoutARecord)
{
    // This counts the pool slots marked in use. A refused pet that went back to the pool leaves
    // the count unchanged.
    const auto inUse = [] {
        int used = 0;
        for (int i = 0; i < g_PetPool.GetCount(); ++i)
            used += g_PetPool.GetObject(i)->bInUse != 0 ? 1 : 0;
        return used;
    };
    CCharacter* pet = AddOwnPet(720);
    CPetInfo* record = PetInfoOf(pet);
    const int used = inUse();
    // Both messages repeat an id already registered. The registry refuses, the mapped object and
    // its record stay, and the new object returns to the pool.
    for (WORD opcode : {SC_PET_REJUVENATE, SC_PET_ADD}) {
        SCOPED_TRACE(opcode);
        const WirePetRecord again = PetRecordOf(720, kOwnId);
        Send(opcode, opcode == SC_PET_ADD ? PetAddBody(again) : PetResultRecordBody(0, again));
        EXPECT_EQ(PetObject(720), pet);
        EXPECT_EQ(PetInfoOf(pet), record);
        EXPECT_EQ(g_PetManager.GetPetInfo(720), record);
        EXPECT_EQ(inUse(), used);
    }
    // With the pool used up a made object is deleted (the sanitizer sees a leak otherwise).
    std::vector<CCharacter*> taken;
    // Acquire returns nullptr once every slot is taken, which ends the loop.
    while (CCharacter* object = g_PetPool.Acquire())
        taken.push_back(object);
    // With no slot left the pet object is made outside the pool. After the refusal it has to be
    // deleted, and the mapped pet 720 stays.
    Send(SC_PET_REJUVENATE, PetResultRecordBody(0, PetRecordOf(720, kOwnId)));
    EXPECT_EQ(PetObject(720), pet);
    // The drained slots are handed back so the pool is whole before TearDown destroys it.
    for (CCharacter* object : taken)
        object->bInUse = 0;
}

TEST_F(PetCreationTest, TheLikenessFormDressesThePetAsItsOwner)
{
    struct Case {
        const char* name;
        DWORD owner;
        bool registered;
        int state;
    };
    // Another player's likeness gets no record, the own character's gets state 2, and an owner not
    // in view gets no object at all.
    const Case cases[] = {
        {"another player", kPlayerId, true, -1},
        {"the own character", kOwnId, true, 2},
        {"an owner not in view", kStrangerId, false, -1},
    };
    DWORD id = 730;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WirePetRecord pet = PetRecordOf(++id, c.owner);
        // Model type 251 together with kept25 of 2 selects the likeness form on add.
        pet.modelType = 251;
        pet.kept25 = 2;
        Send(SC_PET_ADD, PetAddBody(pet));
        CCharacter* object = PetObject(id);
        ASSERT_EQ(object != nullptr, c.registered);
        if (object == nullptr)
            continue;
        const CCharacter* owner = c.owner == kOwnId ? own : player;
        EXPECT_EQ(object->model.GetCharID(), owner->model.GetCharID());
        EXPECT_EQ(object->model.GetMeshType(), owner->model.GetMeshType());
        EXPECT_EQ(object->model.GetTextureType(), owner->model.GetTextureType());
        EXPECT_EQ(object->strName, owner->strName);
        EXPECT_EQ(object->bySubKind, owner->bySubKind);
        EXPECT_EQ(object->dwOwnerId, c.owner);
        // A likeness pet keeps a gauge maximum of 100 instead of the 120 an ordinary pet shows.
        EXPECT_EQ(object->wGaugeMax, 100) << "no gauge of its own";
        const CPetInfo* record = PetInfoOf(object);
        EXPECT_EQ(record != nullptr ? record->nState : -1, c.state);
        EXPECT_EQ(g_PetManager.FindPet(id) != nullptr, c.state >= 0);
    }
    // An owner without a look record gets no likeness.
    player->pfnFreeUserData(player->pUserData);
    player->pUserData = nullptr;
    player->pfnFreeUserData = nullptr;
    WirePetRecord pet = PetRecordOf(740, kPlayerId);
    pet.modelType = 251;
    pet.kept25 = 2;
    Send(SC_PET_ADD, PetAddBody(pet));
    EXPECT_EQ(PetObject(740), nullptr);
}

TEST_F(PetCreationTest, TamingGivesThePetARecordOfItsIdAndAsksForItsData)
{
    // A pooled monster is mapped as pet 760 with user data that must be released when taming
    // replaces it.
    CCharacter* object = g_PetPool.Acquire();
    ASSERT_NE(object, nullptr);
    object->byKind = OBJ_PET;
    // The monster's old user data goes with its own free function.
    object->pUserData = new sPlayerLook;
    object->pfnFreeUserData = FreePlayerLook;
    ASSERT_NE(g_WorldObjectTable.Add(760, OBJ_PET, object), nullptr);
    // The body is result 0, then pet id 760, then a trailing zero byte.
    Send(SC_PET_TAME, MessageBuilder().u8(0).u32(760).u8(0));
    const CPetInfo* record = PetInfoOf(object);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dwPetId, 760u);
    // AI stays off until the requested data arrives, and SC_PET_DATA turns it on.
    EXPECT_EQ(record->bAIEnabled, 0) << "not before its data";
    EXPECT_EQ(object->bKeep, 1);
    EXPECT_EQ(g_PetManager.GetPetInfo(760), record);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_PET_DATA);
    // The request body is compared byte for byte as given.
    EXPECT_EQ(messages()[0].body, (requests_test::Bytes{0x34, 0x33, 0x32, 0x31, 0xF8, 0x02, 0, 0}));
    EXPECT_EQ(said(), (Said{{"You have sucessfully tamed a pet monster.", 0}}));
    EXPECT_EQ(sounds(), std::vector<int>{kTameSound});

    // Without the object the server has tamed it all the same.
    messages().clear();
    said().clear();
    // Pet 761 is not mapped. The request, the message and the success handling still happen
    // without an object.
    Send(SC_PET_TAME, MessageBuilder().u8(0).u32(761).u8(0));
    EXPECT_EQ(PetObject(761), nullptr);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].opcode, CS_PET_DATA);
    EXPECT_EQ(said(), (Said{{"You have sucessfully tamed a pet monster.", 0}}));
}

TEST_F(PetCreationTest, TamingAMappedPetAgainLeavesItsHooksOnTheNewRecord)
{
    // AddOwnPet leaves step and hit hooks bound to the first record. Taming 770 again replaces
    // that record.
    CCharacter* pet = AddOwnPet(770);
    ASSERT_NE(pet->pStepHook, nullptr);
    Send(SC_PET_TAME, MessageBuilder().u8(0).u32(770).u8(0));
    CPetInfo* record = PetInfoOf(pet);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(pet->pStepHook, record->pMoveTrigger.get());
    EXPECT_EQ(pet->pHitHook, record->pAttackTrigger.get());
    // Under the sanitizer a hook left on the deleted record fails here.
    pet->pStepHook->Invoke();
    pet->pHitHook->Invoke();
}

TEST_F(PetCreationTest, TamingFailuresSayWhy)
{
    // Results 4 and 5 share a text and result 8 says nothing. Every failure text uses colour 2.
    const std::pair<BYTE, Said> cases[] = {
        {1, {{"This monster does not exist.", 2}}},  {2, {{"It's too far.", 2}}},
        {3, {{"Cannot tame anymore.", 2}}},          {4, {{"Failed to tame a pet monster.", 2}}},
        {5, {{"Failed to tame a pet monster.", 2}}}, {6, {{"Untamable Pet", 2}}},
        {7, {{"Can't tame due to low level", 2}}},   {8, {}},
    };
    for (const auto& [result, text] : cases) {
        SCOPED_TRACE(static_cast<int>(result));
        said().clear();
        Send(SC_PET_TAME, MessageBuilder().u8(result).u32(780).u8(0));
        EXPECT_EQ(said(), text);
        // No failure sends a data request or plays the tame sound.
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(std::count(sounds().begin(), sounds().end(), kTameSound), 0);
    }
}

TEST_F(PetCreationTest, PetDataFillsTheOwnPetsRecordFieldByField)
{
    CCharacter* pet = AddOwnPet(790);
    CPetInfo* record = PetInfoOf(pet);
    // The state is set to 1 beforehand so the reset to 0 by the data message can be seen.
    record->nState = 1;
    WirePetRecord data = PetRecordOf(790, kOwnId);
    data.mapId = 31;
    // The wire model type lands in byDataFlag.
    data.modelType = 32;
    data.name = "Bori";
    data.level = 33;
    data.x = 34;
    data.z = 35;
    data.direction = 36;
    data.maxLife = 37;
    data.life = 38;
    data.damage = 39;
    data.defense = 40;
    data.attackRating = 41;
    data.speed = 42;
    data.exp = 0x1234567890ull;
    data.expBase = 0x1111111111ull;
    data.expNext = 0x2222222222ull;
    data.petClass = 43;
    data.wildness = 44;
    // The kept values expected below (1 to 4, 14 and 16 to 20) are not set in this test, so they
    // come from the helpers building the record and body.
    for (WORD i = 0; i < 6; ++i)
        data.look[i] = static_cast<WORD>(5000 + i);
    Send(SC_PET_DATA, PetDataBody(data));
    // The record is filled in place, so the pointer held since AddOwnPet stays valid.
    ASSERT_EQ(PetInfoOf(pet), record) << "filled in place";
    EXPECT_EQ(record->dwOwnerId, kOwnId);
    EXPECT_EQ(record->dwMapId, 31u);
    EXPECT_EQ(record->byDataFlag, 32);
    EXPECT_EQ(record->strName, "Bori");
    EXPECT_EQ((std::vector<int>{record->wLevel,
                                record->wCellX,
                                record->wCellZ,
                                record->byKept1,
                                record->wKept2,
                                record->wKept3,
                                record->byKept4,
                                record->wDirection,
                                record->wMaxLife,
                                record->wLife,
                                record->wDamage,
                                record->wDefense,
                                record->wAttackRating,
                                record->wKept5,
                                record->bySpeedValue,
                                record->wKept6,
                                record->wKept7,
                                record->byKept8,
                                static_cast<int>(record->dwKept9),
                                record->byKept10,
                                record->byPetType,
                                record->byWildness}),
              (std::vector<int>{33, 34, 35, 1, 2, 3, 4, 36, 37, 38, 39, 40, 41, 14, 42, 16, 17, 18, 19, 20, 43, 44}));
    EXPECT_EQ(record->qwExp, 0x1234567890ull);
    EXPECT_EQ(record->qwExpBase, 0x1111111111ull);
    EXPECT_EQ(record->qwExpNext, 0x2222222222ull);
    // Data resets the state to 0, enables AI and sets the attack-together mode.
    EXPECT_EQ(record->nState, 0);
    EXPECT_EQ(record->bAIEnabled, 1);
    EXPECT_EQ(record->nAIMode, PETAI_ATTACK_TOGETHER);

    // Another player's pet with a record is not the own pet's.
    Send(SC_PET_ADD, PetAddBody(PetRecordOf(791, kPlayerId)));
    Send(SC_PET_DATA, PetDataBody(PetRecordOf(791, kPlayerId)));
    EXPECT_EQ(PetInfoOf(PetObject(791)), nullptr);
}

TEST_F(PetCreationTest, StatusSetsLifeAndGaugeAndBindsItsEffectToThePet)
{
    CCharacter* pet = AddOwnPet(800);
    // Effect bytes 1, 2 and 3 bind the appear records for roles 4, 5 and 6. Byte 11 binds persist
    // 5, byte 12 binds persist 4, and byte 13 binds nothing.
    const std::pair<BYTE, std::vector<DWORD>> cases[] = {
        {1, {kAppear4}}, {2, {kAppear5}}, {3, {kAppear6}}, {11, {kPersist5}}, {12, {kPersist4}}, {13, {}},
    };
    for (const auto& [effect, bound] : cases) {
        SCOPED_TRACE(static_cast<int>(effect));
        // Clearing the list leaves only this message's effect to be read.
        pet->extraEffects.clear();
        // The body is pet id 800, then life 55, then maximum 150, then the effect byte.
        Send(SC_PET_STATUS, MessageBuilder().u32(800).u16(55).u16(150).u8(effect));
        EXPECT_EQ(Effects(pet), bound);
    }
    // Each case sent the same life values, so the record and gauge show 55 of 150.
    const CPetInfo* record = PetInfoOf(pet);
    EXPECT_EQ(record->wLife, 55);
    EXPECT_EQ(record->wMaxLife, 150);
    EXPECT_EQ(pet->wGauge, 55);
    EXPECT_EQ(pet->wGaugeMax, 150);
}

TEST_F(PetCreationTest, EvolutionChangesAnyPetsClassAndModelAndTellsOnlyItsOwner)
{
    CCharacter* mine = AddOwnPet(810);
    // Unseal gives a record even to another player's pet. Evolution then has a record to change
    // for theirs.
    Send(SC_PET_UNSEAL, PetResultRecordBody(0, PetRecordOf(811, kPlayerId)));
    CCharacter* theirs = PetObject(811);
    ASSERT_NE(PetInfoOf(theirs), nullptr);
    said().clear();
    struct Case {
        const char* name;
        DWORD owner;
        DWORD pet;
        BYTE modelType;
        BYTE petClass;
        // Flag 0 announces the evolution with the new class. Flag 1 uses the other text.
        BYTE flag;
        Model model;
        Said said;
    };
    // The cases run in order on the same pets. The missing-model case keeps kOtherModel, which the
    // class-4 case before it put on.
    const Case cases[] = {
        {"own, evolved",
         kOwnId,
         810,
         kOtherType,
         2,
         0,
         {kOtherModel, 0, 0},
         {{"Pet Monster pet810 has evolved to 2", 1}}},
        {"own, transformed",
         kOwnId,
         810,
         kPetType,
         3,
         1,
         {kPetModel, 0, 0},
         {{"\xBE\xD6\xBF\xCF \xB8\xF3\xBD\xBA\xC5\xCD\xB0\xA1 "
           "\xB5\xD0\xB0\xA9\xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9. ",
           1}}},
        {"another player's, silently", kPlayerId, 811, kOtherType, 2, 0, {kOtherModel, 0, 0}, {}},
        {"class 4 with model type 0: the look, put on after the model, gives the bare body",
         kOwnId,
         810,
         kDressedRow,
         4,
         0,
         {1024, 0, 0},
         {{"Pet Monster pet810 has evolved to 4", 1}}},
        {"class 4 with a model type",
         kOwnId,
         810,
         kOtherType,
         4,
         0,
         {kOtherModel, 0, 0},
         {{"Pet Monster pet810 has evolved to 4", 1}}},
        {"a missing model: the class only",
         kOwnId,
         810,
         kNoPackage,
         5,
         0,
         {kOtherModel, 0, 0},
         {{"Pet Monster pet810 has evolved to 5", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said().clear();
        // The body is owner, pet id, model type, class, then the flag.
        Send(SC_PET_EVOLVE, MessageBuilder().u32(c.owner).u32(c.pet).u8(c.modelType).u8(c.petClass).u8(c.flag));
        CCharacter* object = c.pet == 810 ? mine : theirs;
        EXPECT_EQ(said(), c.said);
        // The class changes whoever owns the pet, but only the own pet's evolution is announced.
        EXPECT_EQ(PetInfoOf(object)->byPetType, c.petClass);
        // The record's model type stays kPetType even though each message sends another one.
        EXPECT_EQ(PetInfoOf(object)->byDataFlag, kPetType) << "the model type stays";
        EXPECT_EQ((Model{object->model.GetCharID(), object->model.GetMeshType(), object->model.GetTextureType()}),
                  c.model);
    }
}

} // namespace

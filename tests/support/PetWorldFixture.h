// A world for the own pets' tests: the recording device, a flat writer-built map at height 20,
// the AI's pet bodies with animations of known lengths, the own character in its handle (no
// model, so that distances to it are plain), the send gate captured and read back field by
// field, the frame clock and a scripted random sequence: a case names the draws it needs, and
// a draw it did not name fails it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "../client/requests/RequestCapture.h"
#include "CharacterFixture.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "ScopedTempDir.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "interface/Item.h"
#include "net/Opcodes.h"
#include "win32/Random.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/MapWriter.h"
#include "writers/QpcWriter.h"

namespace PetWorld {

using QuorGameEngine::Vector3;

inline constexpr DWORD kStart = 100000;
inline constexpr float kGround = 20.0f;
// The own character stands on cell (200, 200).
inline constexpr float kOwnX = 200.0f;
inline constexpr float kOwnZ = -200.0f;
// Pet bodies: size 3 (sides 1, 2, 2) and one too big (sides 20, 40, 40: capped at 20).
inline constexpr int kPetModel = 3001;
inline constexpr int kBigPetModel = 3002;
inline constexpr float kSize = 3.0f;

// A captured message's fields as numbers, read by the layout of its opcode (widths in bytes).
inline std::vector<DWORD> Fields(const requests_test::Captured& message)
{
    std::vector<int> widths;
    switch (message.opcode) {
    case CS_PET_MOVE:
    case CS_PET_CHASE: widths = {4, 2, 2, 1, 2, 2, 1, 2, 1, 1}; break;
    case CS_PET_STOP: widths = {4, 2, 2, 1, 2, 1}; break;
    case CS_PET_WARP: widths = {4, 4}; break;
    case CS_PET_ACTION: widths = {1, 4, 1, 2}; break;
    case CS_PET_PICKUP: widths = {4, 4, 4, 2, 2, 1, 1, 4, 4}; break;
    case CS_ATTACK_BEGIN:
    case CS_ATTACK_HIT: widths = {1, 4, 2, 2, 1, 1, 4, 1}; break;
    default: ADD_FAILURE() << "no layout for opcode " << message.opcode; return {};
    }
    std::vector<DWORD> fields;
    std::size_t at = 0;
    for (int width : widths) {
        DWORD value = 0;
        for (int i = 0; i < width && at + static_cast<std::size_t>(i) < message.body.size(); ++i)
            value |= static_cast<DWORD>(message.body[at + static_cast<std::size_t>(i)]) << (8 * i);
        at += static_cast<std::size_t>(width);
        fields.push_back(value);
    }
    EXPECT_EQ(at, message.body.size()) << "opcode " << message.opcode;
    return fields;
}

class PetWorldTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        QuorGameEngine::g_dwCurTime = kStart;
        QuorGameEngine::g_fFrameScale = 1.0f;
        SetRandomSource([this]() { return NextDraw(); });

        const std::string characters = dir.Str() + "/pets.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(
            characters, {CharFixture::PetWalker(kPetModel, 1), CharFixture::PetWalker(kBigPetModel, 20)}));
        const char* names[] = {characters.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        const std::vector<std::uint8_t> rows = CharFixture::PetActionTable();
        ASSERT_EQ(actionIndex.LoadFromMemory(rows.data(), rows.size()), 1);
        actions.Build(&actionIndex);
        const std::string sector = dir.Str() + "/flat.qmp";
        ASSERT_TRUE(QuorTools::WriteFlatSector(sector, static_cast<std::uint8_t>(kGround)));
        ASSERT_EQ(QuorGameEngine::Map::g_MapRes.LoadMapFile(sector.c_str()), 1);

        me = new CCharacter;
        me->byKind = OBJ_PLAYER;
        me->vPos = {kOwnX, kGround, kOwnZ};
        g_pMyCharEntry = g_WorldObjectTable.Add(requests_test::kOwnId, OBJ_PLAYER, me);
        ASSERT_NE(g_pMyCharEntry, nullptr);
        g_dwTargetId = 0;
        g_nTargetKind = 0;
        g_nPendingAttacks = 0;
    }

    void TearDown() override
    {
        EXPECT_EQ(WorldRegistry::Check(), "");
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        g_dwTargetId = 0;
        g_nTargetKind = 0;
        g_nPendingAttacks = 0;
        SetRandomSource({});
        QuorGameEngine::Map::g_MapRes.Release();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = savedDevice;
        RequestTest::TearDown();
    }

    int NextDraw()
    {
        if (draws.empty()) {
            ADD_FAILURE() << "a random draw the case did not name";
            return 0;
        }
        const int draw = draws.front();
        draws.pop_front();
        return draw;
    }

    void Draws(std::initializer_list<int> values) { draws.insert(draws.end(), values); }

    // A pet of the model, `sizes` pet sizes due east of the own character, in the state, its AI
    // on in Attack Together, mapped (its think interval drawn: 600 ms).
    CCharacter* AddPet(DWORD id, float sizes, int state = 0, int model = kPetModel)
    {
        auto* pet = new CCharacter;
        pet->SetModel(model, 0, 0, CharFixture::kIdle);
        pet->pAniTypeTable = &actions;
        pet->byKind = OBJ_PET;
        pet->vPos = {kOwnX + sizes * kSize, kGround, kOwnZ};
        auto* record = new CPetInfo;
        record->dwPetId = id;
        record->strName = "Pet" + std::to_string(id);
        record->bAIEnabled = 1;
        record->nAIMode = PETAI_ATTACK_TOGETHER;
        record->nState = state;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, OBJ_PET, pet);
        EXPECT_NE(entry, nullptr);
        Draws({0});
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return pet;
    }

    // A bare object (no model) of the kind at the point.
    static CCharacter* AddObject(DWORD id, BYTE kind, Vector3 at)
    {
        auto* object = new CCharacter;
        object->byKind = kind;
        object->vPos = at;
        EXPECT_NE(g_WorldObjectTable.Add(id, kind, object), nullptr);
        return object;
    }

    // A ground item at the point; with its record unless `record` is false.
    static CCharacter* AddGroundItem(DWORD id, Vector3 at, bool record = true)
    {
        CCharacter* object = AddObject(id, OBJ_ITEM, at);
        if (record) {
            auto* item = new sItem;
            item->dwObjectId = id;
            item->dwMapId = 0x0102;
            item->dwUid = 0x0A0B0C0D;
            item->nCount = 3;
            object->pUserData = item;
            object->pfnFreeUserData = FreeItemData;
        }
        return object;
    }

    static CPetInfo& Info(CCharacter* pet) { return *PetInfoOf(pet); }

    // The opcodes sent so far, in order.
    static std::vector<WORD> Opcodes()
    {
        std::vector<WORD> list;
        for (const requests_test::Captured& message : messages())
            list.push_back(message.opcode);
        return list;
    }

    static std::vector<DWORD> FieldsOf(std::size_t index)
    {
        EXPECT_LT(index, messages().size());
        return index < messages().size() ? Fields(messages()[index]) : std::vector<DWORD>{};
    }

    RecordingDevice device;
    IDirect3DDevice9* savedDevice = nullptr;
    ScopedTempDir dir;
    CIndexTable actionIndex;
    CAniTypeTable actions;
    CCharacter* me = nullptr;
    std::deque<int> draws;
};

} // namespace PetWorld

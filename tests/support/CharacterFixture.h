// Writer-built characters, item tables and action tables for the character tests: bodies with
// four bones (root, head, left and right hand), heads and weapons, and the index rows that
// name them as worn models.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "ScopedTempDir.h"
#include "data/IndexTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace CharFixture {

// Where the bones of every test body sit in model space.
inline constexpr float kHeadY = 3.0f;
inline constexpr float kHandX = 1.0f;
inline constexpr float kHandY = 1.5f;

// Animation ids of the action table below.
inline constexpr int kIdle = 103;
inline constexpr int kIdle2 = 107;
inline constexpr int kAttack = 104;
inline constexpr int kDying = 106;
inline constexpr int kWalk = 108;
inline constexpr int kFirstClassIdle = 201;
inline constexpr std::uint16_t kAnimationLength = 1000;

inline QuorTools::QpcBone BoneAt(float x, float y, float z, std::uint16_t parent)
{
    QuorTools::QpcBone bone;
    bone.parent = parent;
    bone.local[12] = x;
    bone.local[13] = y;
    bone.local[14] = z;
    return bone;
}

// A box body (2 x 3 x 2 by default) with a skeleton of four bones and a bone table naming
// them for attachment slots 0..3, and texture sets 0 (one texture) and 2 (seven textures,
// ids base..base+6).
inline QuorTools::QpcMesh BodyMesh(std::uint16_t id, std::uint32_t textureBase, float hx = 1.0f, float hy = 1.5f,
                                   float hz = 1.0f)
{
    QuorTools::QpcMesh mesh = QuorTools::BoxMesh(id, textureBase, hx, hy, hz);
    QuorTools::QpcTextureSet wide{2, {}};
    for (std::uint32_t i = 0; i < 7; ++i)
        wide.entries.push_back({textureBase + i, 0, 3});
    mesh.textureSets.push_back(wide);
    mesh.bones = {BoneAt(0, 0, 0, QuorFormat::Qpc::kNoParent), BoneAt(0, kHeadY, 0, 0), BoneAt(-kHandX, kHandY, 0, 0),
                  BoneAt(kHandX, kHandY, 0, 0)};
    mesh.boneTable = {0, 1, 2, 3};
    return mesh;
}

// Still animations whose keys hold every bone where the skeleton puts it.
inline std::vector<QuorTools::QpcAnimation> Animations()
{
    std::vector<QuorTools::QpcAnimation> list;
    for (int id : {kIdle, kIdle2, kAttack, kDying, kWalk, kFirstClassIdle}) {
        QuorTools::QpcAnimation animation =
            QuorTools::StillAnimation(static_cast<std::uint16_t>(id), 4, kAnimationLength);
        animation.tracks[1].positions = {{0, 0, kHeadY, 0}};
        animation.tracks[2].positions = {{0, -kHandX, kHandY, 0}};
        animation.tracks[3].positions = {{0, kHandX, kHandY, 0}};
        list.push_back(animation);
    }
    return list;
}

// A body character with meshes 1 and 3 (and mesh 4, texture set 2 only for the texture rules).
inline QuorTools::QpcCharacter Body(std::uint32_t id, std::uint32_t textureBase)
{
    QuorTools::QpcCharacter character;
    character.id = id;
    character.meshes = {BodyMesh(1, textureBase), BodyMesh(3, textureBase), BodyMesh(4, textureBase)};
    character.animations = Animations();
    return character;
}

// A small part model (head or weapon) with the given mesh ids, each with four mesh effects
// (levels 0..3) so that the level a part was given can be read back.
inline QuorTools::QpcCharacter Part(std::uint32_t id, std::vector<std::uint16_t> meshes, std::uint32_t textureId)
{
    QuorTools::QpcCharacter character;
    character.id = id;
    for (std::uint16_t mesh : meshes) {
        QuorTools::QpcMesh box = QuorTools::BoxMesh(mesh, textureId, 0.25f, 0.25f, 0.25f);
        for (std::uint32_t level = 0; level < 4; ++level)
            box.effects.push_back({90000 + level, {}, 0});
        character.meshes.push_back(box);
    }
    return character;
}

// The bare pet: a body with mesh 0.
inline QuorTools::QpcCharacter PetBody()
{
    QuorTools::QpcCharacter character;
    character.id = 1024;
    character.meshes = {BodyMesh(0, 61400)};
    character.animations = Animations();
    return character;
}

// Pets for the AI: a body whose bounds are sides x 2sides x 2sides (the size vector 3 x sides
// long), standing (action 0, 103), walking (2, 108), running (3), two idle actions (1, subs 0
// and 1) and an attack (4), each of its own length.
inline constexpr int kPetRun = 120;
inline constexpr int kPetLookAround = 121;
inline constexpr int kPetStretch = 122;
inline constexpr int kPetAttack = 123;
inline constexpr std::uint16_t kPetLookAroundLength = 800;
inline constexpr std::uint16_t kPetStretchLength = 1200;
inline constexpr std::uint16_t kPetAttackLength = 1500;

inline QuorTools::QpcCharacter PetWalker(std::uint32_t id, std::uint16_t sides)
{
    QuorTools::QpcCharacter character;
    character.id = id;
    QuorTools::QpcMesh mesh = BodyMesh(0, 61800, 0.5f, 1.0f, 1.0f);
    mesh.size = {sides, static_cast<std::uint16_t>(2 * sides), static_cast<std::uint16_t>(2 * sides)};
    character.meshes = {mesh};
    character.animations = Animations();
    const std::pair<int, std::uint16_t> more[] = {{kPetRun, kAnimationLength},
                                                  {kPetLookAround, kPetLookAroundLength},
                                                  {kPetStretch, kPetStretchLength},
                                                  {kPetAttack, kPetAttackLength}};
    for (const auto& [animation, length] : more) {
        QuorTools::QpcAnimation still = character.animations.front();
        still.id = static_cast<std::uint16_t>(animation);
        still.length = length;
        character.animations.push_back(still);
    }
    return character;
}

inline std::vector<std::uint8_t> PetActionTable()
{
    IndexFileWriter writer(2, 0);
    writer.AddRow({{0, kIdle}}).AddRow({{1, kPetLookAround}}).AddRow({{1, kPetStretch}}).AddRow({{2, kWalk}});
    writer.AddRow({{3, kPetRun}}).AddRow({{4, kPetAttack}});
    return writer.Bytes();
}

// Monsters that throw: the attack's hit marks 0 and 1 at these times; one body lacks bone 3,
// the hand the missile (model 837, mesh 0) leaves from.
inline constexpr int kThrower = 2001;
inline constexpr int kHandless = 2002;
inline constexpr int kMissile = 837;
inline constexpr std::uint16_t kTakeMark = 100;
inline constexpr std::uint16_t kThrowMark = 200;

inline QuorTools::QpcCharacter Thrower(std::uint32_t id, bool hand)
{
    QuorTools::QpcCharacter character = Body(id, 61500);
    for (QuorTools::QpcMesh& mesh : character.meshes) {
        if (!hand) {
            mesh.bones.pop_back();
            mesh.boneTable.pop_back();
        }
    }
    for (QuorTools::QpcAnimation& animation : character.animations) {
        if (animation.id == kAttack)
            animation.timerTriggers = {{0, kTakeMark}, {1, kThrowMark}};
    }
    return character;
}

// A walker whose move animations carry root motion: walk (action 2) along +x, action 3 along
// -x and action 11 along -z, each kStride units every kStrideMs of play.
inline constexpr int kStrider = 2003;
inline constexpr int kStrideBack = 109;
inline constexpr int kStrideDeep = 110;
inline constexpr std::uint16_t kStrideLength = 1024;
inline constexpr std::uint32_t kStrideMs = 64;
inline constexpr float kStride = 0.5f;

inline QuorTools::QpcCharacter Strider()
{
    QuorTools::QpcCharacter character = Body(kStrider, 61600);
    // Keys at times 0 and 1 of the whole animation: kStrideMs of kStrideLength is a sixteenth.
    const float whole = kStride * static_cast<float>(kStrideLength) / static_cast<float>(kStrideMs);
    const std::pair<int, QuorTools::QpcPositionKey> moves[] = {
        {kWalk, {1, whole, 0, 0}}, {kStrideBack, {1, -whole, 0, 0}}, {kStrideDeep, {1, 0, 0, -whole}}};
    std::erase_if(character.animations, [](const QuorTools::QpcAnimation& a) { return a.id == kWalk; });
    for (const auto& [id, end] : moves) {
        QuorTools::QpcAnimation animation = character.animations.front();
        animation.id = static_cast<std::uint16_t>(id);
        animation.length = kStrideLength;
        animation.tracks[0].positions = {{0, 0, 0, 0}, end};
        character.animations.push_back(animation);
    }
    return character;
}

// The characters every test may use: the four class bodies, their default heads (mesh 8) and
// weapons, a weapon 966 with meshes 0, 1 and 203, the bare pet 1024, and the throwers with
// their missile.
inline std::vector<QuorTools::QpcCharacter> Characters()
{
    return {
        Thrower(kThrower, true),
        Strider(),
        Thrower(kHandless, false),
        Part(kMissile, {0}, 62030),
        PetBody(),
        Body(790, 61000),
        Body(867, 61100),
        Body(891, 61200),
        Body(906, 61300),
        // the small NPC whose ground shadow is smaller
        Body(1136, 61500),
        // the pet body whose skin is its texture set
        Body(1133, 61700),
        Part(755, {8}, 62000),
        Part(756, {8}, 62001),
        Part(893, {8}, 62002),
        Part(969, {8}, 62003),
        Part(749, {0}, 62010),
        Part(750, {0}, 62011),
        Part(889, {0}, 62012),
        Part(966, {0, 1, 203}, 62013),
        Part(700, {0}, 62020),
    };
}

// Item type rows: key, icon, width, height, class, sub-class, flag 1, ground model (3), worn
// model (3), flag 2; the name in string column 0.
inline IndexFileRow ItemType(int id, int wornChar, int wornMesh, int wornTexture, const char* name = "item")
{
    return {{id, 50000000 + id, 1, 2, 1, 3, 7, 800, 1, 2, wornChar, wornMesh, wornTexture, 9}, {name}};
}

inline std::vector<std::uint8_t> ItemTypeTable()
{
    IndexFileWriter writer(14, 1);
    writer.AddRow(ItemType(2000, 790, 1, 0)).AddRow(ItemType(2100, 867, 1, 0)).AddRow(ItemType(2200, 891, 1, 0));
    writer.AddRow(ItemType(2300, 906, 1, 0));
    writer.AddRow(ItemType(103, 700, 0, 0)).AddRow(ItemType(1750, 966, 0, 0)).AddRow(ItemType(1200, 700, 0, 0));
    writer.AddRow(ItemType(1201, 700, 0, 0)).AddRow(ItemType(3000, 755, 8, 0)).AddRow(ItemType(4000, 790, 1, 2));
    // a weapon whose worn model the engine does not have
    writer.AddRow(ItemType(1300, 12345, 0, 0));
    // pet equipment: a body, a texture layer and a part
    writer.AddRow(ItemType(5000, 867, 1, 0)).AddRow(ItemType(5001, 1024, 0, 2)).AddRow(ItemType(5002, 749, 0, 0));
    return writer.Bytes();
}

inline std::vector<std::uint8_t> ItemLengthTable()
{
    IndexFileWriter writer(3, 0);
    writer.AddRow({{1750, 8, 3}}).AddRow({{1200, 12, 4}});
    return writer.Bytes();
}

// Action 0: idle variants 103 and 107; 2 walk; 4 attack; 5 dying; 3 and 11 the strider's other
// moves.
inline std::vector<std::uint8_t> ActionTable()
{
    IndexFileWriter writer(2, 0);
    writer.AddRow({{0, kIdle}}).AddRow({{0, kIdle2}}).AddRow({{2, kWalk}}).AddRow({{4, kAttack}});
    writer.AddRow({{5, kDying}}).AddRow({{3, kStrideBack}}).AddRow({{11, kStrideDeep}});
    return writer.Bytes();
}

// Writes and opens the package, loads the item tables and builds the action table; undone by
// Unload.
class Installation {
public:
    void Load()
    {
        const std::string path = dir.Str() + "/chars.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, Characters()));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        std::vector<std::uint8_t> bytes = ItemTypeTable();
        ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        bytes = ItemLengthTable();
        ASSERT_EQ(g_idxItemLength.LoadFromMemory(bytes.data(), bytes.size()), 1);
        bytes = ActionTable();
        ASSERT_EQ(actionIndex.LoadFromMemory(bytes.data(), bytes.size()), 1);
        actions.Build(&actionIndex);
    }

    void Unload()
    {
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        g_idxItemType.Clear();
        g_idxItemLength.Clear();
    }

    ScopedTempDir dir;
    CIndexTable actionIndex;
    CAniTypeTable actions;
};

} // namespace CharFixture

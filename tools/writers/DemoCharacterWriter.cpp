/*
 * Builds the demo's characters out of boxes, checks that loaded packages hold everything the index
 * tables and client name, and writes those index tables. BoxPart makes every shape; BodyMesh and
 * PartMesh wrap it into meshes, and the animation helpers start from StillAnimation and add keys
 * or hit triggers. DemoItemTypes is built once and read by both CheckDemoCharacters and
 * DemoItemTypeTable, so each row's model, mesh type and texture set must match a mesh that
 * DemoPlayerCharacters writes. CheckDemoCharacters searches the packages in order and stops at the
 * first failure, leaving its reason in error.
 */
#include "writers/DemoCharacterWriter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "writers/DemoBagItems.h"
#include "writers/EffectPakWriter.h"

namespace QuorTools {

namespace {

// Two opposite corners; BoxPart takes the centre and half-size from them, so with x0 > x1 the
// half-size turns negative and each face lands on the side opposite its normal.
struct Box {
    float x0, y0, z0, x1, y1, z1;
};

// A box of 24 vertices with a normal per face and 12 triangles whose (b - a) x (c - a) points
// out, as the engine's other demo boxes. Skinned boxes follow bone 0 alone.
QpcPart BoxPart(const Box& box, bool skinned)
{
    // n is the outward normal; u and v span the face. For the first face, y x z = x, and the other
    // five are chosen the same way so the index order below winds outward.
    struct Face {
        float n[3], u[3], v[3]; // u x v = n
    };
    constexpr Face kFaces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Corners come from centre + half * (n ± u ± v), taken per component, so a unit direction is
    // scaled to the box's own extent on each axis.
    float const centre[3] = {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, (box.z0 + box.z1) / 2};
    float const half[3] = {(box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2, (box.z1 - box.z0) / 2};
    QpcPart part;
    part.skinned = skinned;
    for (const Face& face : kFaces) {
        // Six faces of four corners each give at most 24 vertices, so the 16-bit base cannot
        // overflow.
        auto const base = static_cast<std::uint16_t>(skinned ? part.skinnedVertices.size() : part.rigidVertices.size());
        // Bit 0 picks the u side and bit 1 the v side: corner 0 is (-u,-v), 1 is (+u,-v), 2 is
        // (-u,+v) and 3 is (+u,+v).
        for (int corner = 0; corner < 4; ++corner) {
            float const a = (corner & 1) != 0 ? 1.0f : -1.0f;
            float const b = (corner & 2) != 0 ? 1.0f : -1.0f;
            float p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = centre[k] + half[k] * (face.n[k] + a * face.u[k] + b * face.v[k]);
            // u runs from 0 at -u to 1 at +u; v is flipped, so the +v edge gets texture row 0.
            float const u = (a + 1.0f) / 2.0f;
            float const v = (1.0f - b) / 2.0f;
            if (skinned) {
                QpcSkinnedVertex vertex;
                vertex.x = p[0], vertex.y = p[1], vertex.z = p[2];
                vertex.nx = face.n[0], vertex.ny = face.n[1], vertex.nz = face.n[2];
                vertex.u = u, vertex.v = v;
                part.skinnedVertices.push_back(vertex);
            } else {
                part.rigidVertices.push_back({p[0], p[1], p[2], face.n[0], face.n[1], face.n[2], u, v});
            }
        }
        // For triangle 0,1,3 the edges are 2u and 2u+2v, and their cross product is 4(u x v) = 4n,
        // which points outward. Triangle 0,3,2 gives (u+v) x v = n in the same way.
        for (std::uint16_t index : {0, 1, 3, 0, 3, 2})
            part.indices.push_back(static_cast<std::uint16_t>(base + index));
    }
    return part;
}

// Identity matrix with x, y and z in elements 12 to 14.
std::array<float, 16> Translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Mesh type 1 is the plain box; 3 adds shoulder plates as a second part. Texture set 2 names
// the class texture seven times: the equipment look swaps layers up to 6 and must find one.
QpcMesh BodyMesh(std::uint16_t meshType, std::uint32_t texture)
{
    // The mesh id is the mesh type that the item and class rows name, which CheckDemoCharacters
    // matches.
    QpcMesh mesh;
    mesh.id = meshType;
    mesh.textureSets.push_back({kDemoBodyTextureSet, std::vector<QpcTextureEntry>(7, {texture, 0, 3})});
    mesh.size = {static_cast<std::uint16_t>(kDemoBodyWidth), static_cast<std::uint16_t>(kDemoBodyHeight),
                 static_cast<std::uint16_t>(kDemoBodyDepth)};
    // Part slots 1 to 3 map to bones 1 to 3; CheckDemoCharacters requires each slot to name a bone
    // below bones.size().
    mesh.boneTable = {0, 1, 2, 3};
    float const hx = kDemoBodyWidth / 2, hz = kDemoBodyDepth / 2;
    mesh.parts.push_back(BoxPart({-hx, 0, -hz, hx, kDemoBodyHeight, hz}, true));
    // With hx = hz = 1, the plates span x from -1.3 to 1.3, y from 2.2 to 2.6 and z from -1.1 to
    // 1.1, just wider than the body.
    if (meshType == 3)
        mesh.parts.push_back(BoxPart({-hx - 0.3f, 2.2f, -hz - 0.1f, hx + 0.3f, 2.6f, hz + 0.1f}, true));
    // Bone 0 keeps its default value; bones 1 to 3 get 0 as their first field and an offset.
    mesh.bones.resize(kDemoBodyBones);
    // With hx = 1, bone 1 sits at height 3 on the box's top and the hand bones sit at x = ∓1.2,
    // height 1.5.
    mesh.bones[1] = {0, Translation(0, kDemoBodyHeight, 0)};
    mesh.bones[2] = {0, Translation(-hx - 0.2f, 1.5f, 0)};
    mesh.bones[3] = {0, Translation(hx + 0.2f, 1.5f, 0)};
    return mesh;
}

// A rigid part with a single-bone skeleton, drawn under the body bone it hangs on.
QpcMesh PartMesh(std::uint16_t meshType, const Box& box, const std::vector<QpcTextureSet>& sets)
{
    QpcMesh mesh;
    mesh.id = meshType;
    mesh.textureSets = sets;
    // Each side is rounded up, so a head 1.1 wide records 2 and the class-1 blade, 1.55 long,
    // records 2.
    auto size = [](float from, float to) { return static_cast<std::uint16_t>(std::ceil(to - from)); };
    mesh.size = {size(box.x0, box.x1), size(box.y0, box.y1), size(box.z0, box.z1)};
    mesh.parts.push_back(BoxPart(box, false));
    // One default bone, to match the single-bone skeleton of a rigid part.
    mesh.bones.resize(1);
    return mesh;
}

// A full turn about the vertical axis on the root, in quarter steps.
QpcAnimation TurnAnimation(std::uint16_t id, std::size_t tracks)
{
    // The rotation keys StillAnimation leaves on track 0 are replaced, so only the five turn keys
    // remain.
    QpcAnimation turn = StillAnimation(id, tracks, 1200);
    std::vector<QpcRotationKey>& keys = turn.tracks[0].rotations;
    keys.clear();
    for (int quarter = 0; quarter <= 4; ++quarter) {
        // The quaternion (0, sin h, 0, cos h) turns by 2h about y. Quarter 2 gives h = π/2, a key
        // of (0, 1, 0, 0), which is a half turn at time 0.5. Quarter 4 ends at (0, 0, 0, -1), a
        // full turn whose sign differs from the first key.
        double const half = quarter * 3.14159265358979 / 4.0; // half the angle
        keys.push_back(
            {quarter / 4.0f, 0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half)), 1.0f});
    }
    return turn;
}

// The walk: the root moves forward (model -z) by kDemoWalkStep over the animation.
QpcAnimation WalkAnimation(std::size_t tracks, std::uint16_t id = kDemoWalkAnimation)
{
    QpcAnimation walk = StillAnimation(id, tracks, 1000);
    // A single end key at time 1.0 moves the root to z = -10 by the animation's end.
    walk.tracks[0].positions.push_back({1.0f, 0.0f, 0.0f, -kDemoWalkStep});
    return walk;
}

QpcAnimation HitAnimation(std::uint16_t id, std::size_t tracks)
{
    QpcAnimation hits = StillAnimation(id, tracks, 1000);
    // Both hit moments, 300 and 600, go on trigger 0; the monster's attack uses triggers 0 and 1.
    for (std::uint16_t time : kDemoHitTimes)
        hits.timerTriggers.push_back({0, time});
    return hits;
}

} // namespace

const std::vector<DemoItemType>& DemoItemTypes()
{
    // Built on the first call and kept for the program's life, so every caller sees the same 20
    // rows: five per class.
    static const std::vector<DemoItemType> items = [] {
        std::vector<DemoItemType> list;
        for (std::size_t c = 0; c < 4; ++c) {
            auto const body = kDemoBodyModels[c];
            auto const& look = kDemoPreviewLooks[c];
            // Class bases 2000, 2100, 2200 and 2300 are the default bodies; look ids come from
            // kDemoPreviewLooks.
            auto const base = static_cast<std::int32_t>(2000 + 100 * c);
            // Fields are id, item class, model, mesh type, texture set and name. Plain clothes use
            // the body's mesh 1 and armour pieces use mesh 3, the body with shoulder plates.
            list.push_back({base, 2, body, 1, kDemoBodyTextureSet, "Plain Clothes"});
            list.push_back({look[0], 1, kDemoWeaponModels[c], 1, 0, "Training Weapon"});
            // The helmet names texture set 2 of mesh 8, the helmet-coloured set that the head mesh
            // below carries.
            list.push_back({look[1], 3, kDemoHeadModels[c], kDemoHeadMeshType, 2, "Helmet"});
            list.push_back({look[2], 2, body, 3, kDemoBodyTextureSet, "Shoulder Armour"});
            list.push_back({look[3], 4, body, 3, kDemoBodyTextureSet, "Sash"});
        }
        return list;
    }();
    return items;
}

std::vector<QpcCharacter> DemoPlayerCharacters(const QpcCharacter& intro)
{
    std::vector<QpcCharacter> characters;
    for (std::size_t c = 0; c < 4; ++c) {
        QpcCharacter body;
        // The class whose body id equals the intro's starts as a copy of it, so the intro's meshes
        // and animations come first and the box meshes are appended after them.
        if (kDemoBodyModels[c] == intro.id)
            body = intro;
        body.id = kDemoBodyModels[c];
        for (std::uint16_t meshType : kDemoBodyMeshTypes)
            body.meshes.push_back(BodyMesh(meshType, kDemoBodyTextureIds[c]));
        body.animations.push_back(StillAnimation(kDemoIdleAnimation, 1));
        body.animations.push_back(TurnAnimation(kDemoChosenAnimation, 1));
        body.animations.push_back(WalkAnimation(1));
        body.animations.push_back(HitAnimation(kDemoAttackAnimation, 1));
        body.animations.push_back(HitAnimation(kDemoArtAnimation, 1));
        body.animations.push_back(StillAnimation(kDemoAppearAnimation, 1, 600));
        characters.push_back(std::move(body));

        QpcCharacter head;
        head.id = kDemoHeadModels[c];
        // Set 0 is bare skin, which CheckDemoCharacters needs for the default head; set 2 is the
        // helmet colour named by the helmet rows.
        head.meshes.push_back(PartMesh(kDemoHeadMeshType, {-0.55f, 0.0f, -0.55f, 0.55f, 1.1f, 0.55f},
                                       {{0, {{kDemoSkinTextureId, 0, 3}}}, {2, {{kDemoHelmetTextureIds[c], 0, 3}}}}));
        characters.push_back(std::move(head));

        // Blades of different lengths and widths per class, pointing along -z from the hand.
        constexpr float kLengths[4] = {1.4f, 1.8f, 1.6f, 0.9f};
        constexpr float kWidths[4] = {0.08f, 0.06f, 0.2f, 0.07f};
        QpcCharacter weapon;
        weapon.id = kDemoWeaponModels[c];
        float const w = kWidths[c];
        // The blade runs from z = -length to 0.15 behind the hand, 2w thick. For class 1 that is
        // 0.16 by 0.16 by 1.55.
        Box const blade{-w, -w, -kLengths[c], w, w, 0.15f};
        std::vector<QpcTextureSet> const sets = {{0, {{kDemoWeaponTextureIds[c], 0, 3}}}};
        weapon.meshes.push_back(PartMesh(1, blade, sets));
        // The second blade is a copy of the first, as mesh type 2; CheckDemoCharacters requires
        // mesh type + 1 on this model.
        if (c == 3)
            weapon.meshes.push_back(PartMesh(2, blade, sets));
        characters.push_back(std::move(weapon));
    }
    // The missile monsters throw: a small bright box around its origin.
    QpcCharacter missile;
    missile.id = kDemoMissileModel;
    missile.meshes.push_back(
        PartMesh(0, {-0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f}, {{0, {{kDemoMissileTextureId, 0, 3}}}}));
    missile.animations.push_back(StillAnimation(0, 1));
    characters.push_back(std::move(missile));
    // The monster: one box per mesh, a little larger each, with the body's skeleton.
    QpcCharacter monster;
    monster.id = kDemoMonsterModel;
    for (std::uint16_t meshType = 0; meshType < 3; ++meshType) {
        // BodyMesh provides the bone table and four bones. Its texture sets and parts are then
        // replaced.
        QpcMesh mesh = BodyMesh(meshType, kDemoMonsterTextureId);
        mesh.textureSets = {{0, {{kDemoMonsterTextureId, 0, 3}}}};
        // h is 0, 0.3 and 0.6, so meshes 0 to 2 are 2.4, 3.0 and 3.6 wide and 2.4, 2.7 and 3.0
        // high.
        float const h = 0.3f * static_cast<float>(meshType);
        mesh.parts = {BoxPart({-1.2f - h, 0, -1.2f - h, 1.2f + h, 2.4f + h, 1.2f + h}, true)};
        monster.meshes.push_back(std::move(mesh));
    }
    monster.animations.push_back(StillAnimation(0, 1));
    monster.animations.push_back(StillAnimation(kDemoMonsterIdleAnimation, 1));
    QpcAnimation attack = StillAnimation(kDemoMonsterAttackAnimation, 1, 1000);
    // The two hit moments go on triggers 0 and 1, at 300 and 600.
    attack.timerTriggers = {{0, kDemoHitTimes[0]}, {1, kDemoHitTimes[1]}};
    monster.animations.push_back(std::move(attack));
    monster.animations.push_back(WalkAnimation(1, kDemoMonsterWalkAnimation));
    characters.push_back(std::move(monster));
    QpcCharacter npc;
    npc.id = kDemoNpcModel;
    npc.meshes.push_back(PartMesh(0, {-1.0f, 0.0f, -1.0f, 1.0f, 3.4f, 1.0f}, {{0, {{kDemoNpcTextureId, 0, 3}}}}));
    npc.animations.push_back(StillAnimation(0, 1));
    npc.animations.push_back(StillAnimation(kDemoMonsterIdleAnimation, 1));
    characters.push_back(std::move(npc));
    // One character per portal model, each with its own texture, both lists read at the same
    // index.
    for (std::size_t p = 0; p < kDemoPortalModels.size(); ++p) {
        QpcCharacter portal;
        portal.id = kDemoPortalModels[p];
        portal.meshes.push_back(
            PartMesh(0, {-1.5f, 0.0f, -1.5f, 1.5f, 5.0f, 1.5f}, {{0, {{kDemoPortalTextureIds[p], 0, 3}}}}));
        portal.animations.push_back(StillAnimation(0, 1));
        characters.push_back(std::move(portal));
    }
    // The bag items on the ground: one small box, a texture set per item in its icon's hue.
    std::vector<QpcTextureSet> groundSets;
    // Set ids run from 1 to 13 and textures from 60000060 to 60000072. DemoItemTypeTable writes
    // the same i + 1 as each bag item's ground texture set.
    for (std::size_t i = 0; i < kDemoBagItems.size(); ++i)
        groundSets.push_back(
            {static_cast<std::uint16_t>(i + 1), {{kDemoGroundItemFirstTexture + static_cast<std::uint32_t>(i), 0, 3}}});
    QpcCharacter ground;
    ground.id = kDemoGroundItemModel;
    ground.meshes.push_back(PartMesh(0, {-0.5f, 0.0f, -0.5f, 0.5f, 0.8f, 0.5f}, groundSets));
    ground.animations.push_back(StillAnimation(0, 1));
    characters.push_back(std::move(ground));
    // Per class a body, a head and a weapon (12 in all), then the missile, the monster, the NPC,
    // the two portals and the ground box: 18 characters.
    return characters;
}

bool CheckDemoCharacters(const std::vector<std::vector<QpcCharacter>>& packages, std::string& error)
{
    // Returns the first character with the id across packages in order; a later duplicate is never
    // seen.
    auto find = [&packages](std::uint32_t id) -> const QpcCharacter* {
        for (const std::vector<QpcCharacter>& package : packages) {
            for (const QpcCharacter& character : package) {
                if (character.id == id)
                    return &character;
            }
        }
        return nullptr;
    };
    auto meshOf = [&find](std::uint32_t model, std::int32_t meshType) -> const QpcMesh* {
        const QpcCharacter* character = find(model);
        if (character == nullptr)
            return nullptr;
        for (const QpcMesh& mesh : character->meshes) {
            if (mesh.id == meshType)
                return &mesh;
        }
        return nullptr;
    };
    auto shows = [&](const char* what, std::uint32_t model, std::int32_t meshType, std::int32_t textureSet) {
        const QpcMesh* mesh = meshOf(model, meshType);
        // The texture set must exist on the mesh and name at least one texture.
        bool const known = mesh != nullptr && std::any_of(mesh->textureSets.begin(), mesh->textureSets.end(),
                                                          [textureSet](const QpcTextureSet& set) {
                                                              return set.setId == textureSet && !set.entries.empty();
                                                          });
        if (!known) {
            error = std::string(what) + " wears model " + std::to_string(model) + " mesh " + std::to_string(meshType) +
                    " texture set " + std::to_string(textureSet) + ", which is not written";
        }
        return known;
    };
    for (const DemoItemType& item : DemoItemTypes()) {
        std::string const what = "item " + std::to_string(item.id);
        if (!shows(what.c_str(), item.model, item.meshType, item.textureType))
            return false;
        // The class-4 weapons hold a blade in each hand: the second is the next mesh type.
        if (item.itemClass == 1 && item.model == kDemoWeaponModels[3] &&
            !shows(what.c_str(), item.model, item.meshType + 1, item.textureType))
            return false;
    }
    for (std::size_t c = 0; c < 4; ++c) {
        std::string const what = "class " + std::to_string(c + 1);
        for (std::uint16_t meshType : kDemoBodyMeshTypes) {
            if (!shows(what.c_str(), kDemoBodyModels[c], meshType, kDemoBodyTextureSet))
                return false;
            // shows returned true only after meshOf found this mesh, so the pointer is not null.
            const QpcMesh& mesh = *meshOf(kDemoBodyModels[c], meshType);
            // Slots 1 to 3 must fall inside the bone table and point below the bone count.
            // BodyMesh's four-entry table and four bones pass.
            for (std::size_t slot = 1; slot < static_cast<std::size_t>(kDemoBodyBones); ++slot) {
                if (slot >= mesh.boneTable.size() || mesh.boneTable[slot] >= mesh.bones.size()) {
                    error = "body " + std::to_string(kDemoBodyModels[c]) + " mesh " + std::to_string(meshType) +
                            " has no bone for part " + std::to_string(slot);
                    return false;
                }
            }
        }
        if (!shows((what + "'s default head").c_str(), kDemoHeadModels[c], kDemoHeadMeshType, 0))
            return false;
        // The body was found above, so find cannot return null here.
        const QpcCharacter& body = *find(kDemoBodyModels[c]);
        // All six player animations are required, not only idle and turn.
        for (std::uint16_t animation : {kDemoIdleAnimation, kDemoChosenAnimation, kDemoWalkAnimation,
                                        kDemoAttackAnimation, kDemoArtAnimation, kDemoAppearAnimation}) {
            bool const known = std::any_of(body.animations.begin(), body.animations.end(),
                                           [animation](const QpcAnimation& a) { return a.id == animation; });
            if (!known) {
                error = "body " + std::to_string(body.id) + " lacks animation " + std::to_string(animation);
                return false;
            }
        }
    }
    // The role effects the client binds by name: 790 and 1083 read list 800, 1018 every list.
    for (const DemoRoleEffect& role : DemoRoleEffects()) {
        const QpcCharacter* character = find(role.character);
        bool const named =
            character != nullptr &&
            std::any_of(character->meshes.begin(), character->meshes.end(), [&role](const QpcMesh& mesh) {
                // Character 1018 may carry the effect on any mesh; every other character only on
                // mesh 800.
                return (role.character == 1018 || mesh.id == 800) &&
                       std::any_of(mesh.effects.begin(), mesh.effects.end(),
                                   [&role](const QpcEffect& e) { return e.effectId == role.id; });
            });
        if (!named) {
            error = "character " + std::to_string(role.character) + " names no role effect " + std::to_string(role.id);
            return false;
        }
    }
    return true;
}

std::vector<std::uint32_t> CharacterTextureIds(const std::vector<QpcCharacter>& characters)
{
    // The set removes duplicates and sorts, so the result is ascending and unique; no characters
    // give an empty list.
    std::set<std::uint32_t> ids;
    for (const QpcCharacter& character : characters) {
        for (const QpcMesh& mesh : character.meshes) {
            for (const QpcTextureSet& set : mesh.textureSets) {
                for (const QpcTextureEntry& entry : set.entries)
                    ids.insert(entry.textureId);
            }
        }
    }
    return {ids.begin(), ids.end()};
}

IndexFileWriter DemoMainCharTypeTable()
{
    // The constructor's counts match the values each row passes: five ints and no strings here.
    IndexFileWriter table(5, 0);
    for (std::size_t c = 0; c < 4; ++c) {
        // Class 1 to 4, 0, the body model, mesh 1 and texture set 2; for example 1, 0, 790, 1, 2.
        table.AddRow({{static_cast<std::int32_t>(c + 1), 0, static_cast<std::int32_t>(kDemoBodyModels[c]),
                       kDemoBodyMeshTypes[0], kDemoBodyTextureSet},
                      {}});
    }
    return table;
}

IndexFileWriter DemoItemTypeTable()
{
    // key, icon, width, height, class, sub-class, type value, ground model (3), worn model (3),
    // type value; the name
    IndexFileWriter table(14, 1);
    for (const DemoItemType& item : DemoItemTypes()) {
        auto const model = static_cast<std::int32_t>(item.model);
        // Item types take the worn model twice: for example Shoulder Armour 4006 gives 4006, 0, 1,
        // 2, 2, 0, 0, 790, 3, 2, 790, 3, 2, 0, where only body armour (class 2) is two cells high.
        table.AddRow({{item.id, 0, 1, item.itemClass == 2 ? 2 : 1, item.itemClass, 0, 0, model, item.meshType,
                       item.textureType, model, item.meshType, item.textureType, 0},
                      {item.name}});
    }
    // The bag items, lying on the ground as the small box in their hue; a sword is worn as the
    // first class's training weapon.
    auto const ground = static_cast<std::int32_t>(kDemoGroundItemModel);
    for (std::size_t i = 0; i < kDemoBagItems.size(); ++i) {
        const DemoBagItem& item = kDemoBagItems[i];
        // Only class-1 bag items are worn, as model 749 mesh 1 with texture set 0. Worn Sword
        // gives 8001, 50010001, 1, 2, 1, 0, 0, 1210, 0, 1, 749, 1, 0, 0.
        auto const worn = item.itemClass == 1 ? static_cast<std::int32_t>(kDemoWeaponModels[0]) : 0;
        table.AddRow({{item.typeId, item.icon, item.width, item.height, item.itemClass, item.subClass, 0, ground, 0,
                       static_cast<std::int32_t>(i + 1), worn, worn != 0 ? 1 : 0, 0, 0},
                      {item.name}});
    }
    return table;
}

IndexFileWriter DemoItemLengthTable()
{
    IndexFileWriter table(3, 0);
    // Four rows, one per preview weapon.
    for (const DemoItemLength& row : kDemoItemLengths)
        table.AddRow({{row.id, row.length, row.secondBase}, {}});
    return table;
}

IndexFileWriter DemoPlayerAniTypeTable()
{
    IndexFileWriter table(2, 0);
    // Rows of one action are its variants in row order. Action 11 is walk, walk, art, art, appear:
    // variants 0 to 4, where 2 is kDemoStanceVariant and 4 is kDemoStillArtVariant. Moving or
    // inserting a row shifts those indices.
    table.AddRow({{0, kDemoIdleAnimation}, {}});
    table.AddRow({{10, kDemoChosenAnimation}, {}});
    // The walk picks variant 1, a move art the server's variant.
    for (int action : {3, 3, 11, 11})
        table.AddRow({{action, kDemoWalkAnimation}, {}});
    table.AddRow({{11, kDemoArtAnimation}, {}});
    table.AddRow({{11, kDemoArtAnimation}, {}});
    table.AddRow({{4, kDemoAttackAnimation}, {}});
    table.AddRow({{9, kDemoAppearAnimation}, {}});
    table.AddRow({{11, kDemoAppearAnimation}, {}});
    return table;
}

IndexFileWriter DemoNpcTypeTable()
{
    IndexFileWriter table(4, 0);
    // Types 20 and 21 share the monster model, with mesh 0 and mesh 1 under texture set 0.
    table.AddRow({{kDemoMonsterType, static_cast<std::int32_t>(kDemoMonsterModel), 0, 0}, {}});
    table.AddRow({{kDemoMonsterType + 1, static_cast<std::int32_t>(kDemoMonsterModel), 1, 0}, {}});
    return table;
}

IndexFileWriter DemoFuncNpcTypeTable()
{
    IndexFileWriter table(4, 0);
    // The NPC type takes its model's mesh 0 and texture set 0.
    table.AddRow({{kDemoNpcType, static_cast<std::int32_t>(kDemoNpcModel), 0, 0}, {}});
    return table;
}

IndexFileWriter DemoMonsterAniTypeTable()
{
    IndexFileWriter table(2, 0);
    for (int action : {0, 2, 3, 4, 5, 6, 7, 9, 11}) {
        // Action 2 walks and action 4 attacks; every other listed action plays the idle animation.
        const std::uint16_t animation = action == 2   ? kDemoMonsterWalkAnimation
                                        : action == 4 ? kDemoMonsterAttackAnimation
                                                      : kDemoMonsterIdleAnimation;
        table.AddRow({{action, animation}, {}});
    }
    return table;
}

} // namespace QuorTools

// The demo installation's player characters: one box body per class with head and weapon
// models, the animations the select screen plays, and the index rows that tie them to classes
// and items (the class table, the item types with their worn models, the weapons' trail
// lengths and the player action table).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace QuorTools {

// Body models of classes 1 to 4, each with mesh types 1 (plain) and 3 (with shoulder plates)
// and texture set 2 in a hue of its own.
inline constexpr std::array<std::uint32_t, 4> kDemoBodyModels = {790, 867, 891, 906};
inline constexpr std::array<std::uint16_t, 2> kDemoBodyMeshTypes = {1, 3};
inline constexpr std::uint16_t kDemoBodyTextureSet = 2;
// A body is a box of this size standing on its origin (x and z centred).
inline constexpr float kDemoBodyWidth = 2.0f, kDemoBodyHeight = 3.0f, kDemoBodyDepth = 2.0f;
// The body textures (opaque, one colour each) and their colours, by class.
inline constexpr std::array<std::uint32_t, 4> kDemoBodyTextureIds = {60000011, 60000012, 60000013, 60000014};
inline constexpr std::array<std::uint32_t, 4> kDemoBodyColours = {0xFFD03030, 0xFF3050D8, 0xFF30B040, 0xFFD8A820};

// Head models by class (mesh type 8; texture set 0 bare, 2 with a helmet's colour).
inline constexpr std::array<std::uint32_t, 4> kDemoHeadModels = {755, 756, 893, 969};
inline constexpr std::uint16_t kDemoHeadMeshType = 8;
inline constexpr std::uint32_t kDemoSkinTextureId = 60000020;
inline constexpr std::uint32_t kDemoSkinColour = 0xFFE8C8A0;
inline constexpr std::array<std::uint32_t, 4> kDemoHelmetTextureIds = {60000021, 60000022, 60000023, 60000024};

// Weapon models by class (mesh type 1, texture set 0); the class-4 model holds two blades,
// mesh types 1 and 2. Blades point along -z from the hand.
inline constexpr std::array<std::uint32_t, 4> kDemoWeaponModels = {749, 750, 889, 966};
inline constexpr std::array<std::uint32_t, 4> kDemoWeaponTextureIds = {60000031, 60000032, 60000033, 60000034};

// The missile monsters throw (mesh type 0, texture set 0), in a hue no body has.
inline constexpr std::uint32_t kDemoMissileModel = 837;
inline constexpr std::uint32_t kDemoMissileTextureId = 60000040;
inline constexpr std::uint32_t kDemoMissileColour = 0xFFFF40F0;

// A monster (meshes 0 to 2, texture set 0, the model of look byte 255 being mesh 0) and a
// functional NPC (mesh 0, texture set 0), each a box in a hue no other body has. The monster's
// fourth bone is its throwing hand; its attack (action 4) marks hits 0 and 1.
inline constexpr std::uint32_t kDemoMonsterModel = 1201;
inline constexpr std::uint32_t kDemoMonsterTextureId = 60000050;
inline constexpr std::uint32_t kDemoMonsterColour = 0xFFE080C0;
inline constexpr std::uint32_t kDemoNpcModel = 1202;
inline constexpr std::uint32_t kDemoNpcTextureId = 60000051;
inline constexpr std::uint32_t kDemoNpcColour = 0xFFA0F030;
// The monster types (the next one wears mesh 1) and the NPC type the demo's rows give these
// models.
inline constexpr std::int32_t kDemoMonsterType = 20;
inline constexpr std::int32_t kDemoNpcType = 30;
// The guild war structures (functional NPC types 12, a monument, and 20, a gate): one shape whose
// meshes 0, 1 and 2 are the intact, scorched and broken models, each in its own hue.
inline constexpr std::uint32_t kDemoWarModel = 1220;
inline constexpr std::array<std::uint32_t, 3> kDemoWarTextureIds = {60000055, 60000056, 60000057};
inline constexpr std::array<std::uint32_t, 3> kDemoWarColours = {0xFFF000F0, 0xFFFF7000, 0xFFD0D000};
inline constexpr std::int32_t kDemoWarMonumentType = 12;
inline constexpr std::int32_t kDemoWarGateType = 20;
// The monster's idle (its first animation) and attack animations.
inline constexpr std::uint16_t kDemoMonsterIdleAnimation = 1;
inline constexpr std::uint16_t kDemoMonsterAttackAnimation = 2;
// The monsters' walk (action 2): the root moves as the player's walk does.
inline constexpr std::uint16_t kDemoMonsterWalkAnimation = 3;

// The keepers near the entry (mesh type 0, texture set 0), each a box in a hue of its own under
// the NPC type its row gives it: the shopkeeper (1), the storage keeper (7), the travel keeper
// (25), the lottery keeper (6), the crafting NPC (18), the guide (23) and the fame NPC (11).
inline constexpr std::array<std::int32_t, 7> kDemoKeeperTypes = {1, 7, 25, 6, 18, 23, 11};
inline constexpr std::array<std::uint32_t, 7> kDemoKeeperModels = {1203, 1204, 1205, 1206, 1207, 1208, 1209};
inline constexpr std::array<std::uint32_t, 7> kDemoKeeperTextureIds = {60000052, 60000053, 60000054, 60000080,
                                                                       60000081, 60000082, 60000083};
inline constexpr std::array<std::uint32_t, 7> kDemoKeeperColours = {0xFF0000F0, 0xFFC0C000, 0xFF600090, 0xFFF08000,
                                                                    0xFFC000C0, 0xFF00F060, 0xFF4080C0};

// The portal models (mesh type 0, texture set 0): an ordinary portal and an arena portal, each a
// tall box in a hue of its own.
inline constexpr std::array<std::uint32_t, 2> kDemoPortalModels = {1006, 1007};
inline constexpr std::array<std::uint32_t, 2> kDemoPortalTextureIds = {60000041, 60000042};
inline constexpr std::array<std::uint32_t, 2> kDemoPortalColours = {0xFF20E0E0, 0xFF9040E0};

// Skeleton of a body: 0 the root, 1 the top of the head's seat, 2 and 3 the hands.
inline constexpr int kDemoBodyBones = 4;

// The idle animation (action 0) and the one the select screen plays for a chosen character
// (action 10: a turn on the spot).
inline constexpr std::uint16_t kDemoIdleAnimation = 103;
inline constexpr std::uint16_t kDemoChosenAnimation = 110;
// The walk (actions 3 and 11, two variants each), whose root moves kDemoWalkStep along the
// facing in its 1000 ms; the attack (action 4) and the martial art (action 11's third and
// fourth variants, the stance's art), each with two hit moments; the appearing (action 9).
inline constexpr std::uint16_t kDemoWalkAnimation = 108;
inline constexpr std::uint16_t kDemoAttackAnimation = 104;
inline constexpr std::uint16_t kDemoArtAnimation = 111;
inline constexpr std::uint16_t kDemoAppearAnimation = 109;
inline constexpr float kDemoWalkStep = 10.0f;
inline constexpr std::uint16_t kDemoHitTimes[2] = {300, 600};
// Art 130's action 11 variant (martial-art template int column 2).
inline constexpr std::int32_t kDemoStanceVariant = 2;
// An art that holds still and marks no hit (action 11's fifth variant, the appearing).
inline constexpr std::int32_t kDemoStillArt = 24;
inline constexpr std::int32_t kDemoStillArtVariant = 4;

// Item types with worn models (item type table int columns 10 to 12).
struct DemoItemType {
    std::int32_t id;
    std::int32_t itemClass; // 1 weapon, 2 body armour, 3 head, 4 texture part
    std::uint32_t model;
    std::int32_t meshType;
    std::int32_t textureType;
    const char* name;
};
// The class default bodies 2000 to 2300 and, per class, the four look ids of the creation
// previews (weapon, head, body armour, texture part, in look-record slot order).
const std::vector<DemoItemType>& DemoItemTypes();
// Look ids of the creation previews by class.
inline constexpr std::array<std::array<std::uint16_t, 4>, 4> kDemoPreviewLooks = {{
    {2011, 1013, 4006, 3009},
    {2111, 1310, 4106, 3108},
    {2211, 1510, 4206, 3209},
    {2311, 1710, 4306, 3309},
}};
// Trail lengths of the preview weapons, in tenths (item length table int column 1).
struct DemoItemLength {
    std::int32_t id;
    std::int32_t length;
    std::int32_t secondBase;
};
inline constexpr std::array<DemoItemLength, 4> kDemoItemLengths = {{
    {2011, 12, 0},
    {2111, 16, 0},
    {2211, 14, 0},
    {2311, 9, 0},
}};

// The characters above (body 790 also keeps the intro's mesh 800, passed in `intro`).
std::vector<QpcCharacter> DemoPlayerCharacters(const QpcCharacter& intro);
// False, with the reason in error, when the packages lack something the tables or the client
// name: a worn model (character, mesh type, texture set) of an item type or a class row, a
// class's default head, a body's idle or turn animation, a bone that a part hangs on, or a role
// effect (DemoRoleEffects) missing from its character's list.
bool CheckDemoCharacters(const std::vector<std::vector<QpcCharacter>>& packages, std::string& error);
// Every texture id the characters' texture sets name.
std::vector<std::uint32_t> CharacterTextureIds(const std::vector<QpcCharacter>& characters);

// The index rows (file layouts as the client's readers take them).
IndexFileWriter DemoMainCharTypeTable(); // class, 0, body model, mesh type 1, texture set
IndexFileWriter DemoItemTypeTable(); // 14 int columns, the name
IndexFileWriter DemoItemLengthTable(); // weapon id, trail length, second trail's start
IndexFileWriter DemoPlayerAniTypeTable(); // action, animation
// Monster type, character, mesh, texture set: the demo monster's two types.
IndexFileWriter DemoNpcTypeTable();
// NPC type, character, mesh, texture set: the demo NPC.
IndexFileWriter DemoFuncNpcTypeTable();
// Action, animation: the monsters' idle and attack.
IndexFileWriter DemoMonsterAniTypeTable();

} // namespace QuorTools

/*
 * Dresses a character's model from item type ids. Each non-empty look slot is turned into a model,
 * mesh and texture through the item's type info and attached with SetPart, and empty slots fall
 * back to the defaults of classes 1 to 4, chosen by bySubKind. The weapon also sets the glow level
 * and trail lengths, and pets get the same treatment without part effects. Glow is applied again
 * last, after every part is attached.
 */
#include "world/EquipmentLook.h"

#include <algorithm>

#include "data/IndexTable.h"
#include "interface/Item.h"
#include "world/WorldObject.h"

namespace {

struct WornModel {
    int charId;
    int meshType;
    int textureType;
};

// These are per-class defaults: the body item written into an empty body slot, the body model that
// picks a bare head, the head model, the default texture part, and the model used for basic
// weapons.
struct ClassLook {
    WORD bodyItem;
    int bodyModel;
    int headModel;
    WornModel texturePart;
    int weaponModel;
};

// Classes 1 to 4.
constexpr ClassLook kClassLooks[] = {
    {2000, 790, 755, {790, 0, 9}, 749},
    {2100, 867, 756, {867, 0, 4}, 750},
    {2200, 891, 893, {891, 0, 2}, 889},
    {2300, 906, 969, {906, 0, 3}, 966},
};

constexpr int kHeadMeshType = 8;
constexpr int kTwoWeaponModel = 966;
constexpr DWORD kGlowColour = 0xFFFFFF80;
constexpr float kDefaultTrailLength = 0.5f;
constexpr int kBarePetModel = 1024;

const ClassLook* LookOfClass(BYTE playerClass)
{
    if (playerClass < 1 || playerClass > 4)
        return nullptr;
    return &kClassLooks[playerClass - 1];
}

bool WornModelOf(WORD typeId, WornModel* out)
{
    sItem item;
    item.wTypeId = typeId;
    if (LoadItemTypeInfo(&item) == 0)
        return false;
    *out = WornModel{item.nTypeValue[0], item.nTypeValue[1], item.nTypeValue[2]};
    return true;
}

bool IsBasicWeapon(WORD typeId)
{
    return typeId >= 101 && typeId <= 107;
}

void SetTrails(CCharacter* character, WORD weapon)
{
    const sIndexRecord* row = g_idxItemLength.Find(weapon);
    if (row == nullptr) {
        character->fTrailLength = kDefaultTrailLength;
        character->fTrail2Base = 0.0f;
        return;
    }
    // Trail lengths are stored in tenths in the table: a value of 7 in column 1 gives 0.7. Outside
    // weapons 1700 to 1799, fTrail2Base keeps its earlier value.
    character->fTrailLength = static_cast<float>(row->GetInt(1)) * 0.1f;
    if (weapon >= 1700 && weapon <= 1799)
        character->fTrail2Base = static_cast<float>(row->GetInt(2)) * 0.1f;
}

void ApplyWeapon(CCharacter* character, const ClassLook* classLook, WORD weapon, int glow)
{
    WornModel worn{};
    // An item without type info changes nothing, not even the trails.
    if (!WornModelOf(weapon, &worn))
        return;
    int model = worn.charId;
    if (IsBasicWeapon(weapon) && classLook != nullptr)
        model = classLook->weaponModel;
    // For class 4, basic weapons take mesh type weapon+100 (e.g. 103 gives 203), and other items
    // whose model is 966 are split over parts 2 and 3 with mesh types m and m+1.
    if (character->bySubKind != 4) {
        character->SetPart(3, model, worn.meshType, worn.textureType, glow);
    } else if (IsBasicWeapon(weapon)) {
        character->SetPart(3, model, weapon + 100, worn.textureType, glow);
    } else if (model == kTwoWeaponModel) {
        character->SetPart(2, kTwoWeaponModel, worn.meshType, worn.textureType, glow);
        character->SetPart(3, kTwoWeaponModel, worn.meshType + 1, worn.textureType, glow);
    } else {
        character->SetPart(3, model, worn.meshType, worn.textureType, glow);
    }
    SetTrails(character, weapon);
}

} // namespace

int WeaponGlowLevel(BYTE grade)
{
    if (grade == 0)
        return -1;
    // Grades 1 and 2 give 0, grades 3 and 4 give 1, grades 5 and 6 give 2, and 7 or more give 3;
    // grade 0 means no glow.
    return std::min((grade - 1) / 2, 3);
}

int ApplyEquipmentLook(CCharacter* character, WORD* look, const BYTE* grades, const BYTE* looks)
{
    if (character == nullptr || look == nullptr)
        return 1;
    const ClassLook* classLook = LookOfClass(character->bySubKind);
    WornModel worn{};

    // The default body item is written back into the caller's look array, not only used here.
    if (look[LOOK_SLOT_BODY] == 0 && classLook != nullptr)
        look[LOOK_SLOT_BODY] = classLook->bodyItem;
    if (look[LOOK_SLOT_BODY] != 0 && WornModelOf(look[LOOK_SLOT_BODY], &worn))
        character->SetPart(5, worn.charId, worn.meshType, worn.textureType, -1);

    const WORD weapon = look[LOOK_SLOT_WEAPON];
    if (weapon != 0) {
        // The brighter of the two glow levels wins; a missing array counts as -1.
        const int gradeLevel = grades != nullptr ? WeaponGlowLevel(grades[LOOK_SLOT_WEAPON]) : -1;
        const int lookLevel = looks != nullptr ? WeaponGlowLevel(looks[LOOK_SLOT_WEAPON]) : -1;
        ApplyWeapon(character, classLook, weapon, std::max(gradeLevel, lookLevel));
    } else {
        character->ClearPart(3);
        character->fTrailLength = kDefaultTrailLength;
        character->fTrail2Base = 0.0f;
        if (character->bySubKind == 4)
            character->ClearPart(2);
    }

    if (look[LOOK_SLOT_HEAD] == 0) {
        character->ClearPart(1);
        // The body as it stands now: the one before when it did not change.
        const int body = character->model.GetCharID();
        for (const ClassLook& candidate : kClassLooks) {
            if (candidate.bodyModel == body) {
                character->SetPart(1, candidate.headModel, kHeadMeshType, 0, -1);
                break;
            }
        }
    } else if (WornModelOf(look[LOOK_SLOT_HEAD], &worn)) {
        character->SetPart(1, worn.charId, worn.meshType, worn.textureType, -1);
    }

    if (look[LOOK_SLOT_TEXTURE] != 0) {
        if (WornModelOf(look[LOOK_SLOT_TEXTURE], &worn))
            character->SetPart(4, worn.charId, worn.meshType, worn.textureType, -1);
    } else if (classLook != nullptr) {
        const WornModel& part = classLook->texturePart;
        character->SetPart(4, part.charId, part.meshType, part.textureType, -1);
    }

    // kept: SetGlow ignores values equal to the last ones, so after the first look parts
    // attached later get the glow only when it changes
    character->SetGlow(character->nGlow, kGlowColour);
    return 1;
}

// Always returns true. The body and texture fall back to bare pet model 1024, while the two other
// parts are taken off when their slot is empty.
bool ApplyPetEquipmentLook(CCharacter* pet, const WORD* look)
{
    if (pet == nullptr || look == nullptr)
        return true;
    struct PetSlot {
        int entry;
        int part;
        bool barePetWhenEmpty; // else the part is taken off
    };
    constexpr PetSlot kPetSlots[] = {
        {PET_LOOK_BODY, 5, true},
        {PET_LOOK_TEXTURE, 4, true},
        {PET_LOOK_PART1, 1, false},
        {PET_LOOK_PART2, 2, false},
    };
    WornModel worn{};
    for (const PetSlot& slot : kPetSlots) {
        const WORD item = look[slot.entry];
        if (item != 0) {
            if (WornModelOf(item, &worn))
                pet->SetPartNoEffect(slot.part, worn.charId, worn.meshType, worn.textureType);
        } else if (slot.barePetWhenEmpty) {
            pet->SetPartNoEffect(slot.part, kBarePetModel, 0, 0);
        } else {
            pet->ClearPart(slot.part);
        }
    }
    pet->SetGlow(pet->nGlow, kGlowColour);
    return true;
}

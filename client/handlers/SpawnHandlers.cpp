/*
 * Builds or refreshes other players, monsters, NPCs and pets in the world from the server's info
 * messages. Each handler first checks a leading result byte. It then reads either one entry or a
 * map-and-count header followed by entries, using the SpawnMessages readers, and passes each entry
 * to a Spawn function. A Spawn function looks up the object's key in g_WorldObjectTable and
 * refreshes a registered object in place; otherwise it takes one from a pool, or allocates a new
 * one, and registers it. Extra per-object data lives on pUserData with a matching free function,
 * which is checked before the data is reused or replaced.
 */
#include "handlers/SpawnHandlers.h"

#include <cmath>
#include <memory>
#include <string>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "data/IndexTable.h"
#include "handlers/HandlerSupport.h"
#include "handlers/SpawnMessages.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Packet.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/MapManager.h"
#include "world/ModelCheck.h"
#include "world/NewObject.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::EFFECTPACKAGE;
using QuorGameEngine::EFFECTPACKAGEPAIR;
using QuorGameEngine::g_EffectManager;
using QuorGameEngine::sEffectPairHandle;

// Highest map id accepted; InMap and the monster handlers drop entries above it.
constexpr DWORD kMaxMapId = 12;
// A monster list whose count is above this is dropped whole.
constexpr WORD kMaxMonsterList = 300;
constexpr int kPlayerAnimation = 103;
constexpr int kModelAnimation = 1;
constexpr BYTE kPostureSitting = 7;
constexpr int kActionSit = 13;
constexpr int kActionAppear = 9;
constexpr BYTE kTwoTrailClass = 4;
constexpr DWORD kPartyColour = 0xFFC8FFFF;
constexpr DWORD kRelationColour = 0xFFFFC8FF;
constexpr DWORD kGuildColour = 0xFFC8FFC8;
// Fame below this value makes ApplyPlayerFields call SetNotoriety with kKeepNotoriety.
constexpr DWORD kNeutralFame = 127;
constexpr int kKeepNotoriety = -99;
constexpr int kAuraEffectBase = 149;
constexpr int kDurationColumn = 9;
// Status slots cleared when marks[0] and marks[1] respectively are unset.
constexpr int kMarkSlots[2] = {30, 31};
constexpr BYTE kOwnModel = 255;
constexpr int kMaxMeshVariant = 2;
constexpr int kScaledNpc = 1091;
constexpr float kScaledNpcFactor = 1.16f;
constexpr int kNpcMeshEffect = 2;
constexpr BYTE kOwnerLikeness = 251;
// In a list, a pet of this model type gets pet info state 1.
constexpr BYTE kResting = 250;
constexpr BYTE kSkinnedPetClass = 4;
constexpr int kSkinnedPetModel = 1133;
// Subtracted from a skinned pet's last equip word to give its texture, so 27703 gives texture 3.
constexpr int kSkinBase = 27700;

// Both the map id bound and the cell check must pass, so map 13 fails whatever the cell.
bool InMap(DWORD mapId, WORD x, WORD z)
{
    return mapId <= kMaxMapId && CellInMap(x, z);
}

bool CharacterExists(int charId)
{
    return QuorGameEngine::GetCharacter(charId) != nullptr;
}

// Init lets the buffers of an earlier Init go first, so a refreshed or reused player holds one
// pair per trail.
void InitTrails(CCharacter* player, BYTE playerClass)
{
    CCharacter::UseTrail(player->trail).Init();
    if (playerClass == kTwoTrailClass)
        CCharacter::UseTrail(player->trail2).Init();
}

// Dequeues the slot's effect pair and resets the handle, so the slot starts from an empty handle
// afterwards.
void ClearStatusSlot(CCharacter* character, int slot)
{
    sEffectPairHandle& handle = character->statusEffects[static_cast<std::size_t>(slot)];
    g_EffectManager.DeqEffectPackagePair(handle);
    handle = {};
}

// ---- players ----

// The community colour of a player; 0 for none.
DWORD CommunityColour(DWORD id)
{
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr)
        return 0;
    if (community->FindPartyMember(id) != nullptr)
        return kPartyColour;
    if (community->FindRelation(id) != nullptr)
        return kRelationColour;
    if (community->FindGuildMember(static_cast<int>(id)) != nullptr)
        return kGuildColour;
    return 0;
}

// Keeps a single sPlayerLook on pUserData. An existing record freed by FreePlayerLook is
// overwritten in place. Any other user data is released through its own free function and then
// replaced by a new record, so the data and its free function stay matched.
void ApplyLook(CCharacter* player, const sPlayerLook& look)
{
    auto* record = static_cast<sPlayerLook*>(player->pUserData);
    if (record == nullptr || player->pfnFreeUserData != FreePlayerLook) {
        if (player->pfnFreeUserData != nullptr)
            player->pfnFreeUserData(player->pUserData);
        record = new sPlayerLook;
        player->pUserData = record;
        player->pfnFreeUserData = FreePlayerLook;
    }
    *record = look;
    // Equipment is applied from the stored copy, which is the same look later read from pUserData,
    // for example by SpawnOwnerLikeness.
    ApplyEquipmentLook(player, record->wEquipType, record->byEquipGrade, record->byEquipLook);
}

void ApplyAura(CCharacter* player, const PlayerEntry& e)
{
    // The effect id is the base plus the kind, so kind 2 gives effect 151. Its duration comes from
    // that effect's row at the aura level, or is 0 when the row is missing.
    const int effect = kAuraEffectBase + e.auraKind;
    const sIndexRecord* row = g_idxMugongList.Find(effect, e.auraLevel);
    const int duration = row != nullptr ? row->GetInt(kDurationColumn) : 0;
    player->effectTable[effect] = {e.auraLevel, duration};
}

// What a player entry sets on a new and a registered player alike.
void ApplyPlayerFields(CCharacter* player, const PlayerEntry& e)
{
    const DWORD colour = CommunityColour(e.id);
    // A player with no community tie keeps their current name colour instead of having it reset.
    if (colour != 0)
        player->dwNameColor = colour;
    player->nNotoriety = static_cast<int>(e.fame);
    player->dwPartyId = e.partyId;
    // Leader and alliance are zeroed without a party, because the reader does not read them in
    // that case.
    player->dwPartyLeaderId = e.partyId != 0 ? e.partyLeaderId : 0;
    player->dwAllianceId = e.partyId != 0 ? e.allianceId : 0;
    // Sign 0 closes the store and sign 1 opens it with its title and text. Any other sign leaves
    // the store state as it was.
    if (e.storeSign == 0) {
        player->bStoreOpen = 0;
    } else if (e.storeSign == 1) {
        player->bStoreOpen = 1;
        player->strStoreTitle = e.storeTitle;
        player->strStoreText = e.storeText;
    }
    // Runs after nNotoriety was set from fame, whenever fame is under kNeutralFame or no community
    // colour applies.
    if (e.fame < kNeutralFame || colour == 0)
        player->SetNotoriety(kKeepNotoriety);
    // Guild fields are overwritten only for a guild member, and war fields only with a nonzero war
    // state, so earlier values remain otherwise.
    if (e.guildId != 0) {
        player->dwGuildId = e.guildId;
        player->strGuildName = e.guildName;
        player->strGuildTitle = e.guildTitle;
        player->nGuildMarkRing = static_cast<int>(e.guildRing);
        player->dwGuildMarkId = static_cast<int>(e.guildMarkId);
        if (e.warState != 0) {
            player->byGuildWarState = e.warState;
            player->dwEnemyGuildId = e.enemyGuildId;
            player->strGuildWarText = e.warText;
            player->dwGuildWarValue = e.warValue;
        }
    }
    player->byNameState = e.nameState;
    player->byNameMark = e.nameMark;
    player->byRebirthCount = e.rebirthCount;
    player->byAuraKind = e.auraKind;
    player->byAuraLevel = e.auraLevel;
    player->bEffect57 = e.marks[0] ? 1 : 0;
    player->bEffect59 = e.marks[1] ? 1 : 0;
    ApplyAura(player, e);
    // An unset mark clears its status slot, while a set mark leaves the slot untouched.
    for (int mark = 0; mark < 2; ++mark) {
        if (!e.marks[mark])
            ClearStatusSlot(player, kMarkSlots[mark]);
    }
    player->bDrawModel = e.hidden == 0 ? 1 : 0;
}

// A registered player only has its trails, look and entry fields refreshed; its model, cell,
// direction and action are set only when it is new. fromList lets a sitting posture start the sit
// action, which a single info never does.
void SpawnPlayer(const PlayerEntry& e, bool fromList)
{
    if (e.id == 0 || !InMap(e.mapId, e.x, e.z))
        return;
    // The class row supplies model columns 2, 3 and 4. An unknown class drops the entry before any
    // object is taken from the pool.
    const sIndexRecord* row = g_idxMainCharType.Find(e.playerClass, 0);
    if (row == nullptr)
        return;
    const std::uint64_t key = MakeObjectKey(e.id, OBJ_PLAYER);
    CCharacter* player = nullptr;
    if (g_WorldObjectTable.GetEntries().contains(key)) {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(key);
        // A key that is listed but cannot be found leaves the entry unhandled.
        if (entry == nullptr)
            return;
        player = entry->pObject;
        InitTrails(player, e.playerClass);
        ApplyLook(player, e.look);
    } else {
        NewObject made = TakeObject(g_PlayerPool);
        player = made.object;
        player->SetModel(row->GetInt(2), row->GetInt(3), row->GetInt(4), kPlayerAnimation);
        player->strName = e.name;
        // The model and name are set before Register. When Register fails, every other field is
        // skipped.
        if (Register(e.id, OBJ_PLAYER, made) == nullptr)
            return;
        player->pAniTypeTable = GetAniTypeTable(OBJ_PLAYER);
        player->SetCell(e.x, e.z);
        player->SetDirection(e.direction);
        player->byKind = OBJ_PLAYER;
        player->bySubKind = e.playerClass;
        InitTrails(player, e.playerClass);
        if (fromList && e.posture == kPostureSitting)
            player->SetAction(kActionSit, 0, 1.0f);
        else
            player->SetActionChain(kActionAppear, 0, 0, 0, 1.0f);
        ApplyLook(player, e.look);
    }
    ApplyPlayerFields(player, e);
}

// ---- monsters ----

// One of the characters map 11 draws at a size of its own; 0 for any other.
float Map11Scale(int charId)
{
    switch (charId) {
    case 816:
    case 902:
    case 942:
    case 1040:
    case 1041:
    case 1042:
    case 1045:
    case 1084: return 1.5f;
    case 1039: return 0.85f;
    case 1043: return 1.55f;
    case 1044: return 1.15f;
    default: return 0.0f;
    }
}

// A character's scale on the other maps by grade 1, grade 2 and any other grade.
struct GradeScale {
    int charId;
    float grade1;
    float grade2;
    float other;
};
// Searched by character id; a character with no row uses kAnyCharacter.
constexpr GradeScale kGradeScales[] = {
    {1084, 1.7f, 1.6f, 1.5f},
    {1097, 0.9f, 0.8f, 0.7f},
    {1098, 1.0f, 0.9f, 0.8f},
    {1101, 0.0f, 0.0f, 0.0f},
};
// Characters without a row get 1.4 at grade 1, 1.2 at grade 2 and 0 otherwise, and a scale of 0
// leaves the model unscaled.
constexpr GradeScale kAnyCharacter = {0, 1.4f, 1.2f, 0.0f};

float ByGrade(const GradeScale& scales, BYTE grade)
{
    return grade == 1 ? scales.grade1 : grade == 2 ? scales.grade2 : scales.other;
}

// Look 255 keeps the row's model. Any other look uses its high nibble as the mesh with the row's
// texture, so 0x21 gives mesh 2, and 0x31 asks for mesh 3 and is refused.
bool ModelOfLook(const sIndexRecord* row, BYTE look, ModelRef* out)
{
    const ModelRef model = RowModel(row);
    if (look == kOwnModel) {
        *out = model;
        return true;
    }
    const int variant = look >> 4;
    if (variant > kMaxMeshVariant)
        return false;
    *out = ModelRef{model.charId, variant, model.texture};
    return true;
}

void PlayAppearEffect(CCharacter* monster)
{
    const BBoxAABB3 bound = monster->model.GetLocalBound();
    const float dx = bound.max.x - bound.min.x;
    const float dz = bound.max.z - bound.min.z;
    const float size = std::sqrt(dx * dx + dz * dz);
    // The size is the bound's horizontal diagonal. A 6 by 8 bound gives 10 and effect 2, a 3 by 4
    // bound gives 5 and effect 1, and anything smaller gives 0.
    const int effect = size >= 10.0f ? 2 : size >= 5.0f ? 1 : 0;
    EFFECTPACKAGE* package = g_EffectManager.EnqAppearEffectImmediately(effect, 0, 0, 0, 0, -1);
    // Update runs whether or not an effect was queued, and before matWorld is copied onto the
    // pair.
    monster->Update(0);
    if (package == nullptr || package->pInstance == nullptr)
        return;
    const sEffectPairHandle handle = QuorGameEngine::CEffect::MakePairHandle(package->pInstance->pPair);
    if (EFFECTPACKAGEPAIR* pair = handle.Get()) {
        pair->matWorld = monster->matWorld;
        // The handle is kept in extraEffects only when its pair is live.
        monster->extraEffects.push_back(handle);
    }
}

// Only the cell is checked here, because the handlers check the map bound. A known monster keeps
// its cell and direction and restarts action 0, while a new one is placed. Both kinds get their
// model, scale and stats from the entry.
void SpawnMonster(const MonsterEntry& e, DWORD mapId)
{
    if (e.id == 0 || !CellInMap(e.x, e.z))
        return;
    const sIndexRecord* row = g_idxNpcType.Find(e.type);
    if (row == nullptr)
        return;
    const std::uint64_t key = MakeObjectKey(e.id, OBJ_MONSTER);
    CCharacter* monster = nullptr;
    const bool known = g_WorldObjectTable.GetEntries().contains(key);
    if (known) {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(key);
        if (entry == nullptr)
            return;
        monster = entry->pObject;
    } else {
        NewObject made = TakeObject(g_MonsterPool);
        monster = made.object;
        if (Register(e.id, OBJ_MONSTER, made) == nullptr)
            return;
    }
    ModelRef model;
    // Without a usable model the stats are still set, but the scale, the mesh effect and the
    // appear effect are skipped.
    const bool hasModel = ModelOfLook(row, e.look, &model) && ModelExists(model);
    if (hasModel)
        monster->SetModel(model.charId, model.mesh, model.texture, kModelAnimation);
    monster->byMonsterGrade = e.grade;
    // For example, on map 5 character 1097 at grade 2 gives 0.8. A result of 0 leaves the scale
    // unchanged.
    const float scale = MonsterScale(static_cast<int>(mapId), model.charId, e.grade, e.type);
    if (hasModel && scale != 0.0f)
        monster->model.SetLocalScale(Vector3(scale, scale, scale));
    monster->pAniTypeTable = GetAniTypeTable(OBJ_MONSTER);
    if (known) {
        monster->SetAction(0, -1, 1.0f);
    } else {
        monster->SetDirection(e.direction);
        monster->SetCell(e.x, e.z);
    }
    monster->strName = e.name;
    monster->byKind = OBJ_MONSTER;
    monster->bySubKind = e.type;
    monster->bySubKind2 = e.look;
    monster->byState = e.state;
    monster->wGauge = e.gauge;
    monster->wGaugeMax = e.gaugeMax;
    monster->wLevel = e.level;
    // Any look other than 255 sets bAlive to 0, while a 255 look leaves it as it was.
    if (e.look != kOwnModel)
        monster->bAlive = 0;
    if (!hasModel)
        return;
    // A variant look's low nibble picks the mesh effect, so 0x21 gives 1; the own model uses 0.
    monster->model.MakeMeshEffect(e.look != kOwnModel ? (e.look & 0x0F) : 0);
    // A hidden monster is updated without the appear effect.
    if (e.state != OBJSTATE_HIDDEN)
        PlayAppearEffect(monster);
    else
        monster->Update(0);
}

// ---- NPCs ----

void SpawnNpc(const NpcEntry& e, bool single)
{
    // A registered NPC is never refreshed. A single entry checks the map and the full model,
    // whereas a list entry only checks that the character exists and skips the map check. NPCs are
    // newly allocated rather than taken from a pool.
    if (single && !InMap(e.mapId, e.x, e.z))
        return;
    if (g_WorldObjectTable.GetEntries().contains(MakeObjectKey(e.id, OBJ_NPC)))
        return;
    const sIndexRecord* row = g_idxFuncNpcType.Find(e.type);
    if (row == nullptr)
        return;
    const ModelRef model = RowModel(row);
    if (single ? !ModelExists(model) : !CharacterExists(model.charId))
        return;
    NewObject made;
    made.owned = std::make_unique<CCharacter>();
    made.object = made.owned.get();
    CCharacter* npc = made.object;
    if (Register(e.id, OBJ_NPC, made) == nullptr)
        return;
    npc->SetModel(model.charId, model.mesh, model.texture, kModelAnimation);
    if (model.charId == kScaledNpc)
        npc->model.SetLocalScale(Vector3(kScaledNpcFactor, kScaledNpcFactor, kScaledNpcFactor));
    int effects[2] = {0, 1};
    npc->model.MakeMeshEffect(kNpcMeshEffect, effects);
    npc->pAniTypeTable = GetAniTypeTable(OBJ_NPC);
    npc->SetDirection(e.direction);
    npc->SetCell(e.x, e.z);
    npc->SetAction(0, -1, 1.0f);
    npc->strName = e.name;
    npc->byKind = OBJ_NPC;
    npc->bySubKind = e.type;
    auto* info = new sNpcInfo{e.id, e.type, e.flag, e.name, e.kept1, e.kept2, e.kept3, e.kept4, e.kept5};
    npc->pUserData = info;
    // FreeNpcInfo is paired with the info, so whatever frees user data through pfnFreeUserData
    // releases it correctly.
    npc->pfnFreeUserData = FreeNpcInfo;
}

// ---- pets ----

// The owner's object, registered as a player; null when it is not.
CCharacter* OwnerOf(const PetEntry& e)
{
    return FindObject(OBJ_PLAYER, e.ownerId);
}

void FillPetInfo(CPetInfo* info, const PetEntry& e, int state)
{
    info->dwPetId = e.id;
    info->dwOwnerId = e.ownerId;
    info->dwMapId = e.mapId;
    info->byDataFlag = e.modelType;
    info->strName = e.name;
    info->wCellX = e.x;
    info->wCellZ = e.z;
    info->wDirection = e.direction;
    info->byKept1 = e.kept1;
    info->wKept2 = e.kept2;
    info->wKept3 = e.kept3;
    info->byKept4 = e.kept4;
    info->wMaxLife = e.gaugeMax;
    info->wLife = e.gauge;
    info->bySpeedValue = e.speed;
    info->byPetType = e.petClass;
    info->nState = state;
}

// The pet takes its owner's likeness: its model, name, class and look.
void SpawnOwnerLikeness(const PetEntry& e, CCharacter* owner)
{
    const std::uint64_t key = MakeObjectKey(e.id, OBJ_PET);
    CCharacter* pet = nullptr;
    NewObject made;
    // A found entry is refreshed, and a key that is listed but not found is left alone. Otherwise
    // a new object is allocated, set up, and only registered afterwards.
    if (CWorldObjectEntry* entry = g_WorldObjectTable.Find(key)) {
        pet = entry->pObject;
    } else if (g_WorldObjectTable.GetEntries().contains(key)) {
        return;
    } else {
        made.owned = std::make_unique<CCharacter>();
        made.object = pet = made.owned.get();
    }
    pet->pAniTypeTable = GetAniTypeTable(OBJ_PLAYER);
    const ModelRef model{owner->model.GetCharID(), owner->model.GetMeshType(), owner->model.GetTextureType()};
    if (ModelExists(model))
        pet->SetModel(model.charId, model.mesh, model.texture, kPlayerAnimation);
    pet->SetCell(e.x, e.z);
    pet->strName = owner->strName;
    pet->byKind = OBJ_PET;
    pet->bySubKind = owner->bySubKind;
    pet->model.EnableAnimationSound(false);
    // The owner's equipment is copied only when its user data is an sPlayerLook.
    if (owner->pfnFreeUserData == FreePlayerLook && owner->pUserData != nullptr) {
        auto* look = static_cast<sPlayerLook*>(owner->pUserData);
        ApplyEquipmentLook(pet, look->wEquipType, look->byEquipGrade, look->byEquipLook);
    }
    // Only a newly made pet is registered, and a failed registration skips setting the owner id.
    if (made.owned != nullptr && Register(e.id, OBJ_PET, made) == nullptr)
        return;
    pet->dwOwnerId = e.ownerId;
}

void SpawnPet(const PetEntry& e, bool single)
{
    const sIndexRecord* row = g_idxNpcType.Find(e.modelType);
    if (row == nullptr)
        return;
    ModelRef model = RowModel(row);
    // A pet of class 4 with model type 0 uses model 1133. A nonzero last equip word then picks
    // mesh 1 and the word minus kSkinBase as the texture.
    const bool skinned = e.petClass == kSkinnedPetClass && e.modelType == 0;
    if (skinned) {
        model.charId = kSkinnedPetModel;
        const WORD skin = e.equip[PET_EQUIP_WORDS - 1];
        if (skin != 0) {
            model.mesh = 1;
            model.texture = static_cast<int>(skin) - kSkinBase;
        }
    }
    // The model is checked after the skin change, so a missing skin texture drops the pet.
    if (!ModelExists(model))
        return;
    const std::uint64_t key = MakeObjectKey(e.id, OBJ_PET);
    CCharacter* pet = nullptr;
    const bool known = g_WorldObjectTable.GetEntries().contains(key);
    // A known pet is refreshed only from a single info, and a list entry for a known pet is
    // dropped.
    if (known) {
        CWorldObjectEntry* entry = single ? g_WorldObjectTable.Find(key) : nullptr;
        if (entry == nullptr)
            return;
        pet = entry->pObject;
    } else {
        NewObject made = TakeObject(g_PetPool);
        pet = made.object;
        if (Register(e.id, OBJ_PET, made) == nullptr)
            return;
    }
    pet->SetModel(model.charId, model.mesh, model.texture, kModelAnimation);
    if (single && e.modelType == kOwnerLikeness)
        pet->model.EnableAnimationSound(false);
    pet->pAniTypeTable = GetAniTypeTable(OBJ_MONSTER);
    pet->SetDirection(e.direction);
    pet->SetCell(e.x, e.z);
    pet->SetAction(0, -1, 1.0f);
    if (skinned)
        ApplyPetEquipmentLook(pet, e.equip);
    pet->strName = e.name;
    pet->byKind = OBJ_PET;
    pet->wGauge = e.gauge;
    pet->wGaugeMax = e.gaugeMax;
    pet->byState = e.state;
    // An existing CPetInfo is kept as it is, so a refresh does not rewrite it. Any other user data
    // is freed and replaced.
    if (pet->pUserData != nullptr && pet->pfnFreeUserData == FreePetInfo)
        return;
    if (pet->pfnFreeUserData != nullptr)
        pet->pfnFreeUserData(pet->pUserData);
    auto* info = new CPetInfo;
    // State is 1 only for list entries of kResting type, and 0 otherwise.
    FillPetInfo(info, e, !single && e.modelType == kResting ? 1 : 0);
    pet->pUserData = info;
    pet->pfnFreeUserData = FreePetInfo;
}

bool ResultOk(CPacket& packet)
{
    // The result starts at 1, so a body too short for the byte counts as a failure; only 0 passes.
    BYTE result = 1;
    packet.ReadByte(result);
    return !packet.IsShort() && result == 0;
}

// The map id and count of a list message; false when the header falls short.
bool ReadListHeader(CPacket& packet, DWORD& mapId, WORD& count)
{
    FieldReader read(packet);
    read(mapId)(count);
    return read.Whole();
}

} // namespace

bool ModelInPackages(int charId, int mesh, int texture)
{
    return ModelExists(ModelRef{charId, mesh, texture});
}

float MonsterScale(int mapId, int charId, BYTE grade, BYTE type)
{
    float scale = 0.0f;
    if (mapId == 11) {
        scale = Map11Scale(charId);
        if (grade == 1 || grade == 2)
            scale = grade == 1 ? 1.7f : 1.6f;
    } else if (mapId == 12) {
        scale = 2.0f;
    } else {
        const GradeScale* scales = &kAnyCharacter;
        for (const GradeScale& row : kGradeScales) {
            // The table's ids are distinct, so at most one row matches.
            if (row.charId == charId)
                scales = &row;
        }
        scale = ByGrade(*scales, grade);
    }
    if (type == 155 || type == 156)
        scale = 2.0f;
    return scale;
}

int OnPlayerInfo(CPacket* packet)
{
    // Every handler returns 1 on each path. A single info carries its own map id.
    if (!ResultOk(*packet))
        return 1;
    PlayerEntry entry;
    // Ids below MIN_PLAYER_ID are dropped.
    if (!ReadPlayerEntry(*packet, true, entry) || entry.id < MIN_PLAYER_ID)
        return 1;
    SpawnPlayer(entry, false);
    return 1;
}

int OnPlayerInfoList(CPacket* packet)
{
    DWORD mapId = 0;
    WORD count = 0;
    if (!ResultOk(*packet) || !ReadListHeader(*packet, mapId, count))
        return 1;
    // Reading stops at the count, at the end of the body, or at the first entry cut short; the
    // entries before it have already been spawned.
    for (WORD n = 0; n < count && BodyLeft(*packet); ++n) {
        PlayerEntry entry;
        if (!ReadPlayerEntry(*packet, false, entry))
            break;
        // List entries carry no map of their own, so the header's map is used for InMap.
        entry.mapId = mapId;
        SpawnPlayer(entry, true);
    }
    return 1;
}

int OnMonsterInfo(CPacket* packet)
{
    if (!ResultOk(*packet))
        return 1;
    MonsterEntry entry;
    // The map bound is checked here because SpawnMonster checks only the cell.
    if (!ReadMonsterEntry(*packet, true, entry) || entry.mapId > kMaxMapId)
        return 1;
    SpawnMonster(entry, entry.mapId);
    return 1;
}

int OnMonsterInfoList(CPacket* packet)
{
    DWORD mapId = 0;
    WORD count = 0;
    if (!ResultOk(*packet) || !ReadListHeader(*packet, mapId, count))
        return 1;
    // An out-of-range map or a count over kMaxMonsterList drops the whole list.
    if (mapId > kMaxMapId || count > kMaxMonsterList)
        return 1;
    for (WORD n = 0; n < count && BodyLeft(*packet); ++n) {
        MonsterEntry entry;
        if (!ReadMonsterEntry(*packet, false, entry))
            break;
        SpawnMonster(entry, mapId);
    }
    return 1;
}

int OnNpcInfo(CPacket* packet)
{
    if (!ResultOk(*packet))
        return 1;
    NpcEntry entry;
    if (ReadNpcEntry(*packet, true, entry))
        SpawnNpc(entry, true);
    return 1;
}

int OnNpcInfoList(CPacket* packet)
{
    DWORD mapId = 0;
    WORD count = 0;
    if (!ResultOk(*packet) || !ReadListHeader(*packet, mapId, count))
        return 1;
    for (WORD n = 0; n < count && BodyLeft(*packet); ++n) {
        NpcEntry entry;
        if (!ReadNpcEntry(*packet, false, entry))
            break;
        // The header's map id is not used here, and list NPCs skip the map check.
        SpawnNpc(entry, false);
    }
    return 1;
}

int OnPetInfo(CPacket* packet)
{
    if (!ResultOk(*packet))
        return 1;
    PetEntry entry;
    // A single pet is spawned only when its owner is a registered player.
    if (!ReadPetEntry(*packet, entry) || OwnerOf(entry) == nullptr)
        return 1;
    SpawnPet(entry, true);
    return 1;
}

int OnPetInfoList(CPacket* packet)
{
    DWORD mapId = 0;
    WORD count = 0;
    if (!ResultOk(*packet) || !ReadListHeader(*packet, mapId, count))
        return 1;
    for (WORD n = 0; n < count && BodyLeft(*packet); ++n) {
        PetEntry entry;
        if (!ReadPetEntry(*packet, entry))
            break;
        // Pets of the local player and pets that g_PetManager already tracks are skipped.
        if (entry.ownerId == g_LocalPlayer.dwCharId || g_PetManager.FindPet(entry.id) != nullptr)
            continue;
        // An owner-likeness pet needs a registered owner to copy from, and is dropped without one.
        if (entry.modelType == kOwnerLikeness) {
            if (CCharacter* owner = OwnerOf(entry))
                SpawnOwnerLikeness(entry, owner);
            continue;
        }
        SpawnPet(entry, false);
    }
    return 1;
}

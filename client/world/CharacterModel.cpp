// A character's models: the body, the parts on its bones, its actions with their weapon
// trails, and the four animation triggers the engine fires back.
#include <cmath>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/MapObjectRender.h"
#include "QuorGameEngine/MapRender.h"
#include "data/IndexTable.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::g_EffectManager;

namespace {

// Actions with a meaning of their own to the client.
constexpr int kActionIdle = 0;
constexpr int kActionRespawnEffect = 13;

// The body part numbers past the bones: a texture layer of the body, and the body itself.
constexpr int kPartTextureLayer = 4;
constexpr int kPartBody = 5;

// The missile monsters throw, and the hand it leaves from.
constexpr int kMissileModel = 837;
constexpr int kThrowingHand = 3;

// The own character's steps stay inside this band of cells on both axes.
constexpr float kMapBorderLow = 5.0f;
constexpr float kMapBorderHigh = 2043.0f;
// A map object top this much or more above the feet is a wall, not a step.
constexpr float kMaxStepUp = 4.0f;
// Map cells of 256 units: a cell this close to a map cell's edge also asks the neighbouring
// map cell, 2 units beyond the edge, for its objects.
constexpr int kMapCellSide = 256;
constexpr int kEdgeBand = 50;
constexpr int kBeyondEdge = 2;

// Bodies whose texture layer 3 takes texture 6 of the set, by model and mesh types.
bool TakesSpecularLayer(int model, int meshType)
{
    return (model == 891 && meshType >= 3) || (model == 906 && meshType >= 1) ||
           (model == 867 && (meshType == 4 || meshType == 5));
}

// The texture set (charId, meshType, textureType) of the engine's characters; null when any
// of them is unknown.
QuorGameEngine::Res_CharTexture* FindTextureSet(int charId, int meshType, int textureType)
{
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(charId);
    if (character == nullptr)
        return nullptr;
    QuorGameEngine::Res_Mesh* mesh = character->GetMesh(meshType);
    return mesh != nullptr ? mesh->GetTexture(textureType) : nullptr;
}

// Texture `index` of a set; false when the set has no such entry.
bool TextureOf(const QuorGameEngine::Res_CharTexture& set, int index, int* textureId)
{
    if (index >= set.wEntryCount || set.pEntries == nullptr)
        return false;
    *textureId = static_cast<int>(set.pEntries[index].dwTextureID);
    return true;
}

Vector3 TranslationOf(const Matrix4x4& m)
{
    return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
}

} // namespace

CCharacter::CCharacter()
{
    using QuorGameEngine::TriggerValue;
    triggers.push_back(std::make_unique<CMemberTrigger<CCharacter, int>>(this, &CCharacter::OnActionEnd));
    triggers.push_back(std::make_unique<CMemberTrigger<CCharacter, int>>(this, &CCharacter::OnVanishTrigger));
    triggers.push_back(std::make_unique<CMemberTrigger<CCharacter, Matrix4x4*>>(this, &CCharacter::OnStepTrigger));
    triggers.push_back(std::make_unique<CMemberTrigger<CCharacter, int>>(this, &CCharacter::OnHitTrigger));
    for (std::size_t n = 0; n < triggers.size(); ++n)
        model.SetTrigger(static_cast<int>(n), triggers[n].get());
    bShowLabel = 1;
    bFollowTerrain = 1;
    txtName.SetParentRect(&rcName);
    txtChat.SetParentRect(&rcChat);
    nClassBits = OBJCLASS_CHARACTER;
}

CCharacter::~CCharacter()
{
    if (bPartsReleased == 0)
        CCharacter::ReleaseParts();
    // Unbound before they go: nothing may fire into a half-destroyed object.
    for (int n = 0; n < static_cast<int>(triggers.size()); ++n)
        model.SetTrigger(n, nullptr);
}

void CCharacter::Reset()
{
    CMovableObject::Reset();
    for (QuorGameEngine::CCharRender& part : parts) {
        part.Clear();
        part.Init();
    }
    model.Clear();
    model.Init();
    pAniTypeTable = nullptr;
    nAction = nNextAction = nAnim = nNextAnim = nActionSub = nNextActionSub = 0;
    bAlive = 1;
    bActionEnded = 0;
    bAttacking = 0;
    byActKind = 0;
    bDrawModel = 1;
    bPartsReleased = 0;
    dwGaugeColor = 0xFFFF0000;
    dwNameColor = 0xFFFFFFC8;
    nParts = 0;
    decal.Release();
    wMissileX = wMissileZ = wMissileValue = wMissileTime = 0;
    dwMissileTargetId = 0;
    byMissileTargetKind = 0;
    effectTable.clear();
    // Forgotten, not dequeued: a pooled object was released before, which dequeued them.
    statusEffects.fill({});
    extraEffects.clear();
    pGroundEffect = {};
    bGroundEffect = 0;
    pAppearEffectTM = {};
    pLineParticle.reset();
    // The trail object stays for the pooled object's next life; only its buffers go.
    if (trail != nullptr)
        trail->Release();
    fTrailLength = 0.0f;
    fTrail2Base = 0.0f;
    nGlow = 0;
    dwGlowColor = 0;
    bShowGauge = 0;
    bOwnGauges = 0;
    bRenderFlag = 0;
    bPulse = 0;
    fScale = 1.0f;
    bHoldPose = 0;
    nPrepareArg = 0;
    dwGuildId = 0;
    strGuildName.clear();
    strGuildTitle.clear();
    nGuildMarkRing = 0;
    dwGuildMarkId = 0;
    byGuildWarState = 0;
    dwEnemyGuildId = 0;
    dwGuildWarValue = 0;
    strGuildWarText.clear();
    dwOwnerId = 0;
    byNameState = 0;
    byNameMark = 0;
    dwPartyId = dwPartyLeaderId = dwAllianceId = 0;
    strStoreTitle.clear();
    strStoreText.clear();
    bStoreOpen = 0;
    strChat.clear();
    dwChatColor = 0xFFFFFFFF;
    txtChat.Clear();
    dwChatTime = 0;
    byAuraKind = byAuraLevel = 0;
    byMonsterGrade = 255;
    bEffect57 = bEffect59 = 0;
    wLevel = 0;
    byRebirthCount = 0;
    pfnDecalHook = nullptr;
    pStopHook = pHitHook = pStepHook = nullptr;
    bShowLabel = 1;
    bFollowTerrain = 1;
    // mended: clearing the texts made new lines, which lost their parent rectangles
    txtName.SetParentRect(&rcName);
    txtChat.SetParentRect(&rcChat);
    strLabelShown.clear();
    pLabelFont = nullptr;
    nClassBits = OBJCLASS_CHARACTER;
}

void CCharacter::Release()
{
    if (bPartsReleased == 0)
        ReleaseParts();
    CWorldObject::Release();
}

int CCharacter::SetModel(int charId, int meshType, int textureType, int animation)
{
    model.SetChar(charId);
    model.SetMesh(meshType, textureType);
    if (model.IsValid() == 0)
        return 1;
    if (animation != -1)
        model.SetAnimation(animation, 1.0f, true);
    const BBoxAABB3 bound = model.GetLocalBound();
    Vector3 shift = bound.Center();
    shift.y = 0.0f;
    bbLocal = BBoxAABB3(bound.min - shift, bound.max - shift);
    if (animation != -1) {
        nAction = 0;
        nNextAction = 0;
        nAnim = nNextAnim = animation;
        SetActionChain(kActionIdle, kActionIdle, 0, 0, 1.0f);
    }
    pStopHook = nullptr;
    pHitHook = nullptr;
    pStepHook = nullptr;
    return 1;
}

int CCharacter::SetAction(int action, int sub, float speed)
{
    if (pAniTypeTable == nullptr)
        return 0;
    nAction = nNextAction = action;
    const int anim = pAniTypeTable->GetAniType(action, sub);
    nAnim = nNextAnim = anim;
    nActionSub = nNextActionSub = sub;
    if (action == kActionIdle)
        bMoving = 0;
    if (model.SetAnimation(anim, speed, true) == 0)
        return 0;
    StartWeaponTrails();
    return 1;
}

int CCharacter::SetActionChain(int action, int next, int sub, int nextSub, float speed)
{
    if (pAniTypeTable == nullptr)
        return 0;
    nAction = action;
    nNextAction = next;
    nActionSub = sub;
    nNextActionSub = nextSub;
    nAnim = pAniTypeTable->GetAniType(action, sub);
    nNextAnim = pAniTypeTable->GetAniType(next, nextSub);
    if (action == kActionIdle)
        bMoving = 0;
    model.SetAnimation(nAnim, speed, true);
    StartWeaponTrails();
    return 1;
}

bool CCharacter::TrailEnds(int bone, float baseOffset, float tipRise, Vector3* hilt, Vector3* tip)
{
    const Matrix4x4* matrix = model.GetChildBoneMatrix(bone);
    if (matrix == nullptr)
        return false;
    Vector3 base{0.0f, 0.0f, baseOffset};
    QuorGameEngine::TransformCoord(base, *matrix);
    Vector3 end{0.0f, tipRise, -fTrailLength};
    QuorGameEngine::TransformCoord(end, *matrix);
    *hilt = base;
    *tip = end;
    return true;
}

QuorGameEngine::CSwordTrace& CCharacter::UseTrail(std::unique_ptr<QuorGameEngine::CSwordTrace>& held)
{
    if (held == nullptr)
        held = std::make_unique<QuorGameEngine::CSwordTrace>();
    return *held;
}

// A trail never made is idle and ended already.
void CCharacter::EndWeaponTrails()
{
    for (const auto* held : {&trail, &trail2}) {
        if (*held != nullptr)
            (*held)->End();
    }
}

void CCharacter::StartWeaponTrails()
{
    if (byKind != OBJ_PLAYER || (nAction != 4 && nAction != 11)) {
        if (trail != nullptr)
            trail->End();
        if (bySubKind == 4 && trail2 != nullptr)
            trail2->End();
        return;
    }
    Vector3 hilt;
    Vector3 tip;
    const float rise = model.GetCharID() == 891 ? 0.7f : 0.0f;
    if (TrailEnds(3, 0.0f, rise, &hilt, &tip))
        UseTrail(trail).Start(hilt, tip, 200, 200, 200);
    if (bySubKind == 4 && TrailEnds(2, fTrail2Base, 0.0f, &hilt, &tip))
        UseTrail(trail2).Start(hilt, tip, 200, 200, 200);
}

int CCharacter::SetPart(int part, int charId, int meshType, int textureType, int meshEffect)
{
    return ApplyPart(part, charId, meshType, textureType, meshEffect, true);
}

int CCharacter::SetPartNoEffect(int part, int charId, int meshType, int textureType)
{
    return ApplyPart(part, charId, meshType, textureType, -1, false);
}

int CCharacter::ApplyPart(int part, int charId, int meshType, int textureType, int meshEffect, bool withEffect)
{
    if (part >= 0 && part < kPartCount) {
        ClearPart(part);
        if (FindTextureSet(charId, meshType, textureType) == nullptr)
            return 1;
        QuorGameEngine::CCharRender& attached = parts[part];
        attached.SetChar(charId);
        attached.SetMesh(meshType, textureType);
        attached.EnableBoneAnimation(0);
        attached.SetLocalCenter(Matrix4x4());
        if (withEffect && meshEffect >= 0)
            attached.MakeMeshEffect(meshEffect);
        attached.SetPosition(model.GetChildBoneMatrix(part));
        ++nParts;
        return 1;
    }
    const QuorGameEngine::Res_CharTexture* set = FindTextureSet(charId, meshType, textureType);
    if (set == nullptr)
        return 1;
    int texture = 0;
    if (part == kPartTextureLayer) {
        // mended: the layer's texture is read only when the set has it; the set's count was
        // checked against three while the second layer reads texture 4
        if (withEffect ? TextureOf(*set, 2, &texture) : TextureOf(*set, 4, &texture))
            model.ChangeTexture(withEffect ? 1 : 2, texture);
        return 1;
    }
    if (part != kPartBody)
        return 1;
    if (model.GetCharID() == charId && model.GetMeshType() == meshType) {
        if (TextureOf(*set, 0, &texture)) {
            model.ChangeTexture(0, texture);
            model.ChangeTexture(3, texture);
        }
        if (withEffect && TakesSpecularLayer(charId, meshType) && TextureOf(*set, 6, &texture))
            model.ChangeTexture(3, texture);
        return 1;
    }
    model.Clear();
    model.SetChar(charId);
    model.SetMesh(meshType, textureType);
    if (pAniTypeTable != nullptr || !withEffect) {
        SetAction(kActionIdle, 0, 1.0f);
    } else if (bySubKind == 1) {
        model.SetAnimation(201, 1.0f, true);
    } else if (bySubKind >= 2 && bySubKind <= 4) {
        model.SetAnimation(103, 1.0f, true);
    }
    for (int i = 0; i < kPartCount; ++i) {
        if (parts[i].IsValid() != 0)
            parts[i].SetPosition(model.GetChildBoneMatrix(i));
    }
    return 1;
}

int CCharacter::ClearPart(int part)
{
    if (part < 0 || part >= kPartCount)
        return 1;
    if (parts[part].IsValid() != 0) {
        parts[part].Clear();
        --nParts;
    }
    return 1;
}

int CCharacter::SetGlow(int glow, DWORD colour)
{
    if (glow == nGlow && colour == dwGlowColor)
        return 1;
    nGlow = glow;
    dwGlowColor = colour;
    model.EnableGlowEffect(glow, colour);
    // kept: parts play no animation, so the fade started here never runs and they never glow
    for (QuorGameEngine::CCharRender& part : parts) {
        part.EnableGlowEffect(glow, colour);
        part.StartAlphaEffect(1.0f);
    }
    return 1;
}

int CCharacter::ReleaseEffects()
{
    // Slots 30 and 31 (effects 57 and 59) go with the parts.
    for (int slot = 0; slot < kStatusSlots - 2; ++slot) {
        g_EffectManager.DeqEffectPackagePair(statusEffects[static_cast<std::size_t>(slot)]);
        statusEffects[static_cast<std::size_t>(slot)] = {};
    }
    for (const QuorGameEngine::sEffectPairHandle& pair : extraEffects) {
        if (pair.Get() != nullptr)
            g_EffectManager.DeqEffectPackagePair(pair);
    }
    extraEffects.clear();
    return 1;
}

int CCharacter::ReleaseParts()
{
    for (QuorGameEngine::CCharRender& part : parts) {
        if (part.IsValid() != 0)
            part.Clear();
    }
    nParts = 0;
    model.Clear();
    nGlow = 0;
    pLineParticle.reset();
    for (const auto* held : {&trail, &trail2}) {
        if (*held != nullptr)
            (*held)->Release();
    }
    QuorGameEngine::Map::g_MapRender.DeleteVisibleMapDecal(&decal);
    ReleaseEffects();
    for (int slot = kStatusSlots - 2; slot < kStatusSlots; ++slot) {
        g_EffectManager.DeqEffectPackagePair(statusEffects[static_cast<std::size_t>(slot)]);
        statusEffects[static_cast<std::size_t>(slot)] = {};
    }
    g_EffectManager.DeqEffectPackagePair(pGroundEffect);
    pGroundEffect = {};
    g_EffectManager.DeqEffectPackagePair(pAppearEffectTM);
    pAppearEffectTM = {};
    effectTable.clear();
    bPartsReleased = 1;
    return 1;
}

int CCharacter::OnActionEnd(int /*value*/)
{
    bActionEnded = 1;
    bAttacking = 0;
    if (nAnim != nNextAnim) {
        EndWeaponTrails();
        model.SetAnimation(nNextAnim, 1.0f, true);
        nAction = nNextAction;
        nAnim = nNextAnim;
        nActionSub = nNextActionSub;
        return 1;
    }
    if (nAction == kActionDying && byKind != OBJ_PLAYER) {
        if (model.IsAlphaEffect() == 0)
            model.StartAlphaEffect(byKind == OBJ_MONSTER && bySubKind == 184 ? 4.0f : 1.0f);
        EndWeaponTrails();
        return 0;
    }
    // mended: a random variant needs the action table; without one the animation just loops
    if (nActionSub == -1 && pAniTypeTable != nullptr) {
        EndWeaponTrails();
        nAnim = pAniTypeTable->GetAniType(nAction, -1);
        model.SetAnimation(nAnim, 1.0f, true);
        return 1;
    }
    if (nAction == kActionRespawnEffect) {
        model.StopEffect();
        model.SpawnEffect();
    }
    return 0;
}

int CCharacter::OnVanishTrigger(int /*value*/)
{
    bRemove = 1;
    return 0;
}

int CCharacter::OnStepTrigger(Matrix4x4* rootMotion)
{
    if (rootMotion == nullptr)
        return 0;
    Matrix4x4& motion = *rootMotion;
    if (TranslationOf(motion).GetLength() == 0.0f)
        return 0;
    if (byKind == OBJ_PLAYER && nAction != 2 && nAction != 3 && nAction != 11) {
        // Players move only in move actions; the vertical part stays.
        motion.m[3][0] = 0.0f;
        motion.m[3][2] = 0.0f;
        return 0;
    }
    const Vector3 candidate = TranslationOf(motion * matWorld);
    if (bMoving != 0 && nMoveMode == 0) {
        Vector3 a = vMoveTarget - vMoveStart;
        Vector3 b = vMoveTarget - candidate;
        a.y = 0.0f;
        b.y = 0.0f;
        a.Normalize();
        b.Normalize();
        const bool passes = a.Dot(b) < 0.0f;
        if (passes || GetDistance(vMoveTarget) < 1.5f) {
            // mended: an object the server moves (no step checks of its own) ends a step that
            // would pass the target (a slow frame's long stride) on the target; refused outright,
            // it stood where the walk began, cells from where the server has it
            if (passes && bCollisionCheck == 0) {
                vPos.x = matWorld.m[3][0] = vMoveTarget.x;
                vPos.z = matWorld.m[3][2] = vMoveTarget.z;
            }
            bMoving = 0;
            SetAction(kActionIdle, byKind == OBJ_PLAYER ? 0 : -1, 1.0f);
            if (pStepHook != nullptr)
                pStepHook->Invoke();
            return 1;
        }
    }
    if (bCollisionCheck == 0)
        return 0;
    return TestOwnStep(motion, motion * matWorld);
}

int CCharacter::RefuseStep(Matrix4x4& motion, bool* hooked)
{
    motion.m[3][0] = 0.0f;
    motion.m[3][1] = 0.0f;
    motion.m[3][2] = 0.0f;
    *hooked = pStopHook != nullptr;
    return *hooked ? pStopHook->Invoke() : 0;
}

namespace {

// The highest collide box top above 0 among the objects of the mesh block under the cell whose
// bounds meet the given bounds; 0 when there is none.
float ObjectTopAt(int x, int z, const BBoxAABB3& bounds)
{
    QuorGameEngine::Map::MapObjectList* objects = nullptr;
    if (QuorGameEngine::Map::g_MapRender.QueryMeshblockObjectList(static_cast<WORD>(x), static_cast<WORD>(z),
                                                                  &objects) == 0 ||
        objects == nullptr)
        return 0.0f;
    float top = 0.0f;
    for (QuorGameEngine::Map::CMapObjectRender* object : *objects) {
        const BBoxOBB3* boxes = object != nullptr ? object->GetCollideBoxList() : nullptr;
        if (boxes == nullptr)
            continue;
        for (int i = 0; i < object->GetCollideBoxCount(); ++i) {
            const float height = boxes[i].GetHeightMax().y;
            if (height > top && boxes[i].bound.Intersect(bounds))
                top = height;
        }
    }
    return top;
}

// The other side of a map cell's edge when the coordinate lies within the band of it; -1 when
// it does not.
int BeyondEdge(int coordinate)
{
    const int offset = coordinate % kMapCellSide;
    const int start = coordinate - offset;
    if (offset < kEdgeBand)
        return start - kBeyondEdge;
    if (offset > kMapCellSide - kEdgeBand)
        return start + kMapCellSide + kBeyondEdge;
    return -1;
}

// The cell of a world coordinate; -1 for one no map reaches (or not a number), which no
// truncation may be asked to convert.
int CellOf(float coordinate)
{
    return coordinate > -1.0f && coordinate < 4096.0f ? static_cast<int>(coordinate) : -1;
}

} // namespace

int CCharacter::TestOwnStep(Matrix4x4& motion, const Matrix4x4& candidate)
{
    const Vector3 place = TranslationOf(candidate);
    const float height = place.y - 0.5f;
    const BBoxOBB3 box(bbLocal, candidate);
    const int cellX = CellOf(place.x);
    const int cellZ = CellOf(-place.z);
    bool hooked = false;

    if (g_MapAttribute.GetAttribute(cellX, cellZ) == MAPATTR_BLOCKED) {
        Notify(Notice::CannotGoThere);
        const int result = RefuseStep(motion, &hooked);
        if (hooked)
            return result;
    }
    // Written to refuse a step that is not a number as well.
    const bool inside = place.x >= kMapBorderLow && -place.z >= kMapBorderLow && place.x <= kMapBorderHigh &&
                        -place.z <= kMapBorderHigh;
    if (!inside)
        return RefuseStep(motion, &hooked);
    if (GetTerrainHeight(place.x, place.z) > vPos.y + g_fCameraClearance)
        return RefuseStep(motion, &hooked);

    // The cell, its x neighbour, its z neighbour and the diagonal one.
    const int beyondX = BeyondEdge(cellX);
    const int beyondZ = BeyondEdge(cellZ);
    const int pointX[4] = {cellX, beyondX, cellX, beyondX};
    const int pointZ[4] = {cellZ, cellZ, beyondZ, beyondZ};
    const int width = g_MapManager.wWidth;
    const int depth = g_MapManager.wHeight;
    for (int i = 0; i < 4; ++i) {
        if (pointX[i] < 0 || pointZ[i] < 0 || pointX[i] >= width || pointZ[i] >= depth)
            continue;
        const float top = ObjectTopAt(pointX[i], pointZ[i], box.bound);
        bOnObject = top > 0.0f ? 1 : 0;
        if (bOnObject == 0) {
            bStandOnObject = 0;
            continue;
        }
        if (height > top || (height < top && top - height < kMaxStepUp)) {
            matWorld.m[3][1] = top;
            fStandHeight = top;
            bStandOnObject = 1;
        } else if (height < top) {
            const int result = RefuseStep(motion, &hooked);
            if (hooked)
                return result;
        } else {
            bStandOnObject = 0;
        }
        break;
    }

    for (const DWORD id : g_LocalPlayer.lstGuildWarNpcIds) {
        const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_NPC));
        // A handle without an object has nothing in the way.
        if (entry == nullptr || entry->pObject == nullptr)
            continue;
        const BBoxOBB3 npcBox(entry->pObject->bbLocal, entry->pObject->matWorld);
        if (npcBox.bound.Intersect(box.bound)) {
            const int result = RefuseStep(motion, &hooked);
            if (hooked)
                return result;
        }
    }
    return 0;
}

int CCharacter::OnHitTrigger(int value)
{
    if (pHitHook != nullptr) {
        pHitHook->m_Value = static_cast<QuorGameEngine::TriggerValue>(value);
        return pHitHook->Invoke();
    }
    if (byKind != OBJ_MONSTER)
        return 0;
    if (value == 0) {
        SetPart(kThrowingHand, kMissileModel, 0, 0, -1);
        parts[kThrowingHand].SetLocalAngle(0.0f);
    } else if (value == 1 && parts[kThrowingHand].IsValid() != 0) {
        ThrowMissile();
    }
    return 0;
}

void CCharacter::ThrowMissile()
{
    // mended: a body without the hand bone throws nothing rather than reading a missing bone
    const Matrix4x4* hand = model.GetChildBoneMatrix(kThrowingHand);
    if (hand == nullptr) {
        ClearPart(kThrowingHand);
        return;
    }
    auto missile = std::make_unique<CCharacter>();
    missile->SetModel(kMissileModel, 0, 0, 0);
    missile->bFollowTerrain = 0;
    missile->vPos = TranslationOf(*hand);
    missile->MoveToCell(wMissileX, wMissileZ, 1, wMissileTime / 2);
    missile->dwFollowId = dwMissileTargetId;
    missile->dwFollowKind = byMissileTargetKind;
    missile->byKind = OBJ_MISSILE;
    missile->Update(1);
    missile->model.EnableBoneAnimation(0);
    missile->model.SetLocalCenter(Matrix4x4());
    ClearPart(kThrowingHand);
    // Keyed by its handle's slot under kind 0; with every handle taken the missile is dropped.
    if (g_WorldObjectTable.Add(0, 0, missile.get()) == nullptr)
        return;
    CCharacter* flying = missile.release();
    if (!flying->pLineParticle) {
        flying->pLineParticle = std::make_unique<QuorGameEngine::CLineParticle>();
        flying->pLineParticle->Init();
        flying->pLineParticle->Start(flying->vPos);
    }
}

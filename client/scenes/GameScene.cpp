/*
 * Runs the in-world scene. Each Update moves player control, the camera and the sky. It then walks
 * every registered world object, updates it, tests the cursor ray against it for hover, and sorts
 * drawable ones into the solid, second, label and visible lists; handles that are empty, flagged,
 * far, dead pets or stale are unregistered after the walk. Render reads those lists in passes
 * between the sky, terrain, water and map objects, then draws names, pet icons, guild marks,
 * balloons, party gauges, effects and the fade, so it shows what the last UpdateObjects collected.
 * Portals are kept as handle, key and object together, so ReleasePortals unregisters only handles
 * that still map to the same object.
 */
#include "scenes/GameScene.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Math.h"
#include "data/ClientApp.h"
#include "handlers/PacketHandlers.h"
#include "interface/Fade.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "scenes/PlayerControl.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

CGameScene* g_pGameScene = nullptr;
// The overhead pass draws guild marks only through this callable; by default it asks the guild
// mark cache.
GuildMarkDrawer g_pfnDrawGuildMark = [](int guildId, int x, int y) { g_GuildMarkCache.DrawMark(guildId, x, y); };

namespace {

using QuorGameEngine::Vector3;

// The cursor ray's ends lie just inside the near and far planes. kNoPick starts the nearest-hit
// search above any real distance, so the first hit always wins.
constexpr float kNearDepth = 0.0001f;
constexpr float kFarDepth = 0.9999f;
constexpr float kNoPick = 100000.0f;
// Cell distance from the own character beyond which an object is unregistered, unless it is the
// pet manager's own handle.
constexpr float kRemoveDistance = 150.0f;
// A dead pet of sub-kind 1 is unregistered this many milliseconds after its death time.
constexpr DWORD kDeadPetLinger = 3300;
constexpr DWORD kBigMapInterval = 50;
constexpr DWORD kBlinkInterval = 300;
constexpr BYTE kPetDead = 3;
// Monsters whose second sub-kind equals this get no gauge, even when hovered or targeted.
constexpr BYTE kMonsterNoGauge = 3;
constexpr BYTE kNoMonsterClass = 255;
constexpr int kAlphaMeshType = 2;

// ARGB colours: the hover glow, the target glows for monsters and for others, and the name colours
// for the own pet and monsters.
constexpr DWORD kHoverGlow = 0xFFFFFF80;
constexpr DWORD kMonsterTargetGlow = 0xFFFF8000;
constexpr DWORD kOtherTargetGlow = 0xFF8080FF;
constexpr DWORD kOwnPetName = 0xFFC8C8FF;
constexpr DWORD kMonsterName = 0xFFFFC8C8;

// Pixel offsets from the head point: marks and icons sit 17 px left, and the rebirth icon drops 16
// px when a guild mark is above it.
constexpr int kMarkOffset = 17;
constexpr int kIconBelowMark = 16;
constexpr int kPartyGaugeWidth = 80;
constexpr int kPartyGaugeHeight = 5;
constexpr DWORD kPartyGaugeFill = 0xFF00FFFF;
constexpr DWORD kPartyGaugeBack = 0xFF000000;

// One toggle time for every blinking name.
DWORD g_dwBlinkTime = 0;

DWORD FrameTime()
{
    // Milliseconds of a frame at 33 per unit of frame scale, truncated: a scale of 1.5 gives 49.5,
    // which becomes 49.
    return static_cast<DWORD>(static_cast<int>(QuorGameEngine::g_fFrameScale * 33.0f));
}

CCharacter* MyObject()
{
    // Null when there is no own entry or it holds no object.
    return g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
}

// The cell coordinate of a world coordinate, truncated as the messages carry it; a value
// outside any map wraps as the 16-bit cast does, without leaving the integer range first.
WORD CellOf(float value)
{
    // Truncation goes toward zero: -3.7 becomes -3, which as a WORD is 65533.
    const float bounded = std::clamp(value, -1.0e9f, 1.0e9f);
    return static_cast<WORD>(static_cast<int>(bounded));
}

bool AltHeld()
{
    // The high bit of GetAsyncKeyState means the key is down right now.
    return (static_cast<unsigned>(GetAsyncKeyState(VK_MENU)) & 0x8000u) != 0;
}

bool IsOwnPet(const CWorldObjectEntry* entry)
{
    // The entry must be the very one the pet manager holds for that id; another pet handle with
    // the same id does not count.
    return entry->pObject != nullptr && entry->pObject->byKind == OBJ_PET && g_PetManager.FindPet(entry->dwId) == entry;
}

// mended: an own pet's handle leaves the pet manager with the registry; kept there, a pet given
// that handle later would be driven as the own one.
void ForgetOwnPet(const CWorldObjectEntry* entry)
{
    if (g_PetManager.FindPet(entry->dwId) == entry)
        g_PetManager.RemovePet(entry->dwId);
}

const sNpcInfo* NpcRecord(const CCharacter& c)
{
    // User data counts as NPC info only when it is freed by FreeNpcInfo, so other user data is
    // never read as sNpcInfo.
    return c.pfnFreeUserData == FreeNpcInfo ? static_cast<const sNpcInfo*>(c.pUserData) : nullptr;
}

bool IsTarget(const CWorldObjectEntry* entry)
{
    // Matches the key built from the target id and kind; an id of 0 means no target.
    return g_dwTargetId != 0 && entry->qwKey == MakeObjectKey(g_dwTargetId, static_cast<BYTE>(g_nTargetKind));
}

// The selection rings under the target, from the ground decal's placement.
void TargetRingsHook(CCharacter* character)
{
    // RenderCharacters sets this as the decal hook only for a targeted monster and clears it
    // otherwise.
    ShowTargetRings(character);
}

// The screen point over the head, stored in the character; false where none is placed.
bool StoreHeadPoint(CCharacter& c)
{
    int x = 0;
    int y = 0;
    // HeadScreenPoint fills the pair; on failure the stored point keeps its last value.
    if (!HeadScreenPoint(c, &x, &y))
        return false;
    // rcName's left and top hold the head point. The pet icon and party gauge passes read them.
    c.rcName.left = x;
    c.rcName.top = y;
    return true;
}

// A monster whose model holds its mesh effect is put into its dying action and the effect
// handed back, so this runs once for it.
void StopAlphaMonster(CCharacter& c)
{
    // Skips players, the unclassed monster value, other mesh types and a model whose effect is
    // already cleared.
    if (c.byKind != OBJ_MONSTER || c.bySubKind2 == kNoMonsterClass || c.model.GetMeshType() != kAlphaMeshType ||
        c.model.GetMeshEffectPair().Get() == nullptr)
        return;
    c.SetActionChain(kActionDying, kActionDying, 0, 1, 1.0f);
    c.bMoving = 0;
    c.model.ClearMeshEffect();
}

// The name and gauge flags of the character pass; false when the character is not drawn.
bool SetLabelFlags(CWorldObjectEntry* entry, CCharacter& c, bool own)
{
    // Hover comes first, so a hovered object shows its label even when the name options are off.
    const sQuorGameEngine_CreateInfo& options = g_GameOption;
    if (entry == g_pHoverEntry) {
        c.bShowLabel = 1;
        if (c.byKind == OBJ_MONSTER && c.bySubKind2 != kMonsterNoGauge)
            c.bShowGauge = 1;
        return true;
    }
    if (IsOwnPet(entry)) {
        c.bShowLabel = 1;
        c.bShowGauge = 1;
        return true;
    }
    switch (c.byKind) {
    case OBJ_MONSTER:
        // Monster names show while Alt is held or the option is on, but never while hidden.
        c.bShowLabel = (AltHeld() || options.bShowMonsterName != 0) && c.byState != OBJSTATE_HIDDEN ? 1 : 0;
        c.bShowGauge = 0;
        return true;
    case OBJ_PLAYER:
        if (options.bShowCharName == 0) {
            c.bShowLabel = 0;
        } else if (c.byNameState == 2) {
            const DWORD now = QuorGameEngine::g_dwCurTime;
            // The toggle uses the shared blink time. With the last toggle at 650 and now at 1000,
            // 350 ≥ 300 flips the label and stores 1000.
            if (now - g_dwBlinkTime >= kBlinkInterval) {
                g_dwBlinkTime = now;
                c.bShowLabel = c.bShowLabel != 0 ? 0 : 1;
            }
        } else {
            c.bShowLabel = 1;
        }
        // The own character's gauges follow the main bar.
        if (!own)
            c.bShowGauge = 0;
        return true;
    case OBJ_NPC: {
        const sNpcInfo* info = NpcRecord(c);
        // An NPC without its info record is not rendered at all.
        if (info == nullptr)
            return false;
        c.bShowLabel = 1;
        // Only destructible NPCs show a gauge.
        c.bShowGauge = info->byNpcFlag == NPCFLAG_DESTRUCTIBLE ? 1 : 0;
        return true;
    }
    default:
        // Ground items and other players' pets.
        c.bShowLabel = 1;
        c.bShowGauge = 0;
        return true;
    }
}

} // namespace

void ClearGameSceneLists()
{
    // Without a scene there are no lists to empty.
    if (g_pGameScene != nullptr)
        g_pGameScene->ClearObjectLists();
}

CGameScene::CGameScene()
{
    // The scene makes itself the global one; the destructor clears the global only if it still
    // points here.
    g_pGameScene = this;
    // Each list is reserved to the registry's maximum, so a frame's walk fills it without growing
    // as long as the registry stays within MAX_WORLD_OBJECTS.
    for (std::vector<CWorldObjectEntry*>* list : {&SolidList, &SecondList, &LabelList, &VisibleList, &OwnPetList})
        list->reserve(MAX_WORLD_OBJECTS);
    WalkList.reserve(MAX_WORLD_OBJECTS);
    RemovalList.reserve(MAX_WORLD_OBJECTS);
    StaleList.reserve(MAX_WORLD_OBJECTS);
    // Handlers, character hooks, the energy gauge and the minimap buffers are set up here. The
    // destructor releases the hooks, the gauge and the buffers, along with the portals.
    RegisterPacketHandlers();
    CreateCharacterHooks();
    QuorGameEngine::InitEnergyGauge();
    g_bCameraLocked = 0;
    CreateMinimapBuffers();
    ResetZoneMusic();
    std::fill(std::begin(Portals), std::end(Portals), nullptr);
    nPortalCount = 0;
    dwLastBigMapTime = 0;
}

CGameScene::~CGameScene()
{
    DeleteCharacterHooks();
    ReleasePortals();
    QuorGameEngine::ReleaseEnergyGauge();
    ReleaseMinimapBuffers();
    if (g_pGameScene == this)
        g_pGameScene = nullptr;
}

int CGameScene::AddPortal(CWorldObjectEntry* entry)
{
    // Returns 0 without storing when the table is full or the entry has no object, and 1 after
    // storing.
    if (nPortalCount < 0 || nPortalCount >= kMaxPortals || entry == nullptr || entry->pObject == nullptr)
        return 0;
    Portals[nPortalCount] = entry;
    // The key and object are kept beside the handle so ReleasePortals can tell whether the handle
    // still holds the object it was added with.
    PortalKeys[nPortalCount] = entry->qwKey;
    PortalObjects[nPortalCount] = entry->pObject;
    ++nPortalCount;
    return 1;
}

int CGameScene::ReleasePortals()
{
    const int count = std::clamp(nPortalCount, 0, kMaxPortals);
    for (int i = 0; i < count; ++i) {
        CWorldObjectEntry* entry = Portals[i];
        // mended: a portal given back by a map change or the shut-down, or a handle that holds
        // another object since, is left alone; the others are unmapped before release
        if (entry == nullptr || entry->pObject == nullptr || entry->pObject != PortalObjects[i] ||
            entry->qwKey != PortalKeys[i])
            continue;
        // A handle is unregistered only while the registry still maps its key to this same entry.
        const auto& mapped = g_WorldObjectTable.GetEntries();
        auto const found = mapped.find(entry->qwKey);
        if (found == mapped.end() || found->second != entry)
            continue;
        g_WorldObjectTable.Remove(entry);
    }
    // Every slot is cleared, skipped ones too, so no portal survives the release.
    std::fill(std::begin(Portals), std::end(Portals), nullptr);
    std::fill(std::begin(PortalKeys), std::end(PortalKeys), 0ULL);
    std::fill(std::begin(PortalObjects), std::end(PortalObjects), nullptr);
    nPortalCount = 0;
    return 1;
}

void CGameScene::ClearObjectLists()
{
    SolidList.clear();
    SecondList.clear();
    LabelList.clear();
    VisibleList.clear();
}

bool CGameScene::IsPortal(const CWorldObjectEntry* entry) const
{
    const int count = std::clamp(nPortalCount, 0, kMaxPortals);
    // A linear search over the stored handles, with the count clamped to the table.
    return std::find(Portals, Portals + count, entry) != Portals + count;
}

int CGameScene::Update()
{
    g_bInWorld = 1;
    UpdatePlayerControl();
    g_GameCamera.Update();
    D3DXVECTOR3 eye(g_GameCamera.m_vEye.x, g_GameCamera.m_vEye.y, g_GameCamera.m_vEye.z);
    QuorGameEngine::g_Sky.FrameMove(eye, 0.05f);
    UpdateObjects();
    g_MapManager.Update();
    const DWORD now = QuorGameEngine::g_dwCurTime;
    // Unsigned subtraction stays correct across a tick wrap. With the last refresh at 1000, the
    // minimap next refreshes at 1051, and only while the big map is open.
    if (now - dwLastBigMapTime > kBigMapInterval) {
        dwLastBigMapTime = now;
        if (g_LocalPlayer.bBigMapOpen != 0)
            UpdateMinimap();
    }
    // kept: no upper bound on the frame time here, unlike the select scene
    const DWORD frameTime = FrameTime();
    // mended: without an own character the effects keep their last target
    if (CCharacter* me = MyObject()) {
        Vector3 target = me->vPos;
        // Effects aim two thirds up the own character's box: a box 1.8 high puts the target 1.2
        // above its feet.
        target.y += me->bbLocal.Size().y * 2.0f / 3.0f;
        QuorGameEngine::g_EffectManager.SetTargetMovePosition(target);
    }
    QuorGameEngine::g_EffectManager.UpdateEffect(frameTime);
    g_LocalPlayer.Update();
    QuorGameEngine::g_HitEffect.Update();
    QuorGameEngine::g_RainSnow.Update(frameTime);
    UpdateFade();
    return 1;
}

void CGameScene::PickTest(CWorldObjectEntry* entry, CCharacter* object)
{
    // The cursor segment must cross the oriented box. The nearest box centre from the near point
    // wins the hover.
    if (!object->obbWorld.IsIntersect(vNear, vFar))
        return;
    const float distance = (object->obbWorld.worldCenter - vNear).GetLength();
    if (distance < fBestDistance) {
        fBestDistance = distance;
        g_pHoverEntry = entry;
    }
}

void CGameScene::UpdateObjects()
{
    QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
    if (camera == nullptr)
        return;
    // Hover is rebuilt from scratch each frame; the previous entry is kept so its glow can be
    // switched off.
    vNear = camera->GetCursorWorld(kNearDepth);
    vFar = camera->GetCursorWorld(kFarDepth);
    fBestDistance = kNoPick;
    CWorldObjectEntry* previous = g_pHoverEntry;
    g_pHoverEntry = nullptr;
    ClearObjectLists();
    RemovalList.clear();
    StaleList.clear();

    CCharacter* me = MyObject();
    const int halfRange = g_MapRenderInfo.wViewRange / 2;
    const QuorGameEngine::Frustum& frustum = camera->m_Frustum;
    const CPetInfo* activePet = g_PetManager.GetActivePetInfo();

    // The registry's order is its hash's; the objects are walked in the order they lie in
    // memory instead, a pool's one after another. The lists below take that order.
    WalkList.clear();
    // WalkList pairs each object with its handle.
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        WalkList.emplace_back(entry->pObject, entry);
    // std::less gives pointers a total order. Ties on the object break by handle, so two handles
    // to one object always sort the same way.
    std::sort(WalkList.begin(), WalkList.end(), [](const auto& a, const auto& b) {
        constexpr std::less<const void*> before;
        return a.first != b.first ? before(a.first, b.first) : before(a.second, b.second);
    });
    for (const auto& walked : WalkList) {
        CWorldObjectEntry* entry = walked.second;
        CCharacter* object = entry->pObject;
        // An empty handle is unregistered after the walk.
        if (object == nullptr) {
            RemovalList.push_back(entry);
            continue;
        }
        // mended: a handle whose pooled object went on to another handle is unmapped, or that
        // object would be updated and drawn twice
        if (CWorldObjectTable::IsStale(entry)) {
            StaleList.push_back(entry);
            continue;
        }
        // Objects outside the movable class are neither updated, drawn, picked nor removed here.
        if (object->IsKindOf(OBJCLASS_MOVABLE) != OBJCLASS_MOVABLE)
            continue;
        // The own character is never culled, removed or picked, and always goes in the second
        // pass.
        if (entry == g_pMyCharEntry) {
            SecondList.push_back(entry);
            VisibleList.push_back(entry);
            if (g_GameOption.bShowCharName != 0 && object->bShowLabel == 1)
                LabelList.push_back(entry);
            continue;
        }
        // mended: the remove flag first, so that an arrived missile, which no longer draws its
        // model, still gives its handle back
        if (object->bRemove != 0) {
            RemovalList.push_back(entry);
            continue;
        }
        // An object that draws no model is updated as not visible; distance never removes it.
        if (object->bDrawModel == 0) {
            object->Update(0);
            continue;
        }
        // Portals skip the distance checks. When in the frustum they are picked, drawn solid and
        // labelled whatever their label flag.
        if (IsPortal(entry)) {
            const int visible = frustum.Visible(object->obbWorld) ? 1 : 0;
            object->Update(visible);
            if (visible != 0) {
                PickTest(entry, object);
                SolidList.push_back(entry);
                LabelList.push_back(entry);
                VisibleList.push_back(entry);
            }
            continue;
        }
        StopAlphaMonster(*object);
        // mended: without an own character nothing is out of reach
        const float distance =
            me != nullptr ? me->GetCellDistance(CellOf(object->vPos.x), CellOf(-object->vPos.z)) : 0.0f;
        if (distance > kRemoveDistance && g_PetManager.FindPet(entry->dwId) != entry) {
            RemovalList.push_back(entry);
            continue;
        }
        if (object->byKind == OBJ_PET && object->bySubKind == 1 && object->byState == kPetDead &&
            QuorGameEngine::g_dwCurTime - object->dwDeathTime >= kDeadPetLinger) {
            RemovalList.push_back(entry);
            continue;
        }
        // The object must lie within half the view range and inside the frustum. A view range of
        // 61 gives 30 by integer division, so a distance of 30.5 is not visible.
        const int visible = distance <= static_cast<float>(halfRange) && frustum.Visible(object->obbWorld) ? 1 : 0;
        object->Update(visible);
        if (visible == 0)
            continue;
        // Handles with id 0 are never picked. Monsters are not picked while dying or hidden, and
        // pets only when they are the active pet, its own handle, and owned by the own character.
        if (entry->dwId != 0) {
            bool pickable = true;
            if (object->byKind == OBJ_MONSTER) {
                pickable = object->nAction != kActionDying && object->byState != OBJSTATE_HIDDEN;
            } else if (object->byKind == OBJ_PET) {
                pickable = activePet != nullptr && activePet->dwPetId == entry->dwId && IsOwnPet(entry) &&
                           g_pMyCharEntry != nullptr && activePet->dwOwnerId == g_pMyCharEntry->dwId;
            }
            if (pickable)
                PickTest(entry, object);
        }
        // Alpha-blended or alpha-tested models go to the second pass, drawn after the map objects.
        if (object->model.IsAlphaBlendTestObject())
            SecondList.push_back(entry);
        else
            SolidList.push_back(entry);
        if (object->bShowLabel == 1)
            LabelList.push_back(entry);
        VisibleList.push_back(entry);
    }

    // The hover glow moves only when the hover changes. The previous handle is checked for an
    // object because it may have been emptied since the last frame.
    if (g_pHoverEntry != previous) {
        if (previous != nullptr && previous->pObject != nullptr && previous->pObject->IsKind(OBJCLASS_CHARACTER))
            previous->pObject->SetGlow(0, kHoverGlow);
        if (g_pHoverEntry != nullptr && g_pHoverEntry->pObject->IsKind(OBJCLASS_CHARACTER))
            g_pHoverEntry->pObject->SetGlow(1, kHoverGlow);
    }
    // Unregistering waits until after the walk, so the registry is not changed while WalkList
    // holds its handles; the pet manager forgets an own pet first.
    for (CWorldObjectEntry* entry : RemovalList) {
        ForgetOwnPet(entry);
        g_WorldObjectTable.Remove(entry);
    }
    for (CWorldObjectEntry* entry : StaleList) {
        ForgetOwnPet(entry);
        g_WorldObjectTable.DropStale(entry);
    }
    RemovalList.clear();
    StaleList.clear();
}

int CGameScene::Render()
{
    // Depth on and blending off before the opaque passes.
    if (IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice) {
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    }
    QuorGameEngine::g_Sky.Render();
    g_MapManager.RenderTerrain();
    g_MapManager.RenderWater();
    // With fixed fog, map objects, solid characters, the overhead layer and the effects are
    // skipped, and RenderCharacters draws only the own character.
    const bool fixedFog = g_MapRenderInfo.bFixedFog != 0;
    if (!fixedFog) {
        g_MapManager.RenderObject(1);
        // The solid pass refills the own pet list that RenderOverheadLayer reads; with fixed fog
        // neither runs.
        OwnPetList.clear();
        RenderCharacters(SolidList);
        g_MapManager.RenderObject(3);
        g_MapManager.RenderObject(2);
    }
    RenderCharacters(SecondList);
    const DWORD frameTime = FrameTime();
    if (!fixedFog) {
        RenderOverheadLayer();
        QuorGameEngine::g_EffectManager.RenderEffect(frameTime);
        QuorGameEngine::g_EffectManager.RenderOthers(frameTime);
    }
    QuorGameEngine::g_HitEffect.Render();
    QuorGameEngine::g_RainSnow.Render();
    RenderFade();
    if (g_LocalPlayer.bBigMapOpen != 0)
        RenderMinimap();
    g_LocalPlayer.Draw();
    // The timed fade's step would follow; no such fade is ever made.
    return 1;
}

void CGameScene::RenderCharacters(const std::vector<CWorldObjectEntry*>& list)
{
    // SetLabelFlags decides whether an object is drawn. A hidden object still gets its label flags
    // and name colour, but is not rendered.
    const bool fixedFog = g_MapRenderInfo.bFixedFog != 0;
    for (CWorldObjectEntry* entry : list) {
        CCharacter* c = entry->pObject;
        if (c == nullptr || c->IsKind(OBJCLASS_CHARACTER) == 0)
            continue;
        const bool own = entry == g_pMyCharEntry;
        if (fixedFog && !own)
            continue;
        if (!SetLabelFlags(entry, *c, own))
            continue;
        if (IsOwnPet(entry)) {
            c->dwNameColor = kOwnPetName;
            OwnPetList.push_back(entry);
        } else if (c->byKind == OBJ_MONSTER) {
            c->dwNameColor = kMonsterName;
        }
        if (c->byState == OBJSTATE_HIDDEN)
            continue;
        const bool hovered = entry == g_pHoverEntry;
        const bool target = IsTarget(entry);
        const bool monster = c->byKind == OBJ_MONSTER;
        // The hook is reassigned on every draw, so the rings drop as soon as the target changes.
        c->pfnDecalHook = target && monster ? TargetRingsHook : nullptr;
        // A target that is not hovered gets the target glow. A glowing object that is neither
        // target nor hovered loses it, while a hovered one keeps the hover glow set in
        // UpdateObjects.
        if (target && !hovered) {
            c->SetGlow(1, monster ? kMonsterTargetGlow : kOtherTargetGlow);
            if (monster) {
                c->bShowLabel = 1;
                if (c->bySubKind2 != kMonsterNoGauge)
                    c->bShowGauge = 1;
            }
        } else if (!target && !hovered && c->nGlow != 0) {
            c->SetGlow(0, kHoverGlow);
        }
        c->Render(0);
    }
}

void CGameScene::RenderOverheadLayer()
{
    // Draws the name text of every labelled object.
    for (CWorldObjectEntry* entry : LabelList) {
        if (entry->pObject != nullptr)
            entry->pObject->txtName.Render(0.0f, 0.0f);
    }
    const CPetInfo* activePet = g_PetManager.GetActivePetInfo();
    for (CWorldObjectEntry* entry : OwnPetList) {
        CCharacter* c = entry->pObject;
        if (c == nullptr)
            continue;
        const bool placed = StoreHeadPoint(*c);
        if (activePet != nullptr && placed) {
            const int width = static_cast<int>(activePet->strName.size());
            // The icon sits left of the head point by 2 px per byte of the name plus 30: a 5-byte
            // name puts it 40 px left and 3 px up.
            g_PetManager.DrawPetIcon(c->rcName.left - (2 * width + 30), c->rcName.top - 3, activePet->byWildness);
        }
    }
    const sQuorGameEngine_CreateInfo& options = g_GameOption;
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    const bool partyAuthority = community != nullptr && community->HasPartyAuthority();
    // The per-object pass is skipped when names, dialogue and party gauges are all off.
    if (options.bShowCharName != 0 || options.bShowDialogue != 0 || partyAuthority) {
        for (CWorldObjectEntry* entry : VisibleList) {
            CCharacter* c = entry->pObject;
            if (c == nullptr)
                continue;
            if (options.bShowCharName != 0) {
                const int x = c->rcName.left;
                const int y = c->rcName.top;
                bool marked = false;
                if (c->dwGuildMarkId != 0) {
                    g_pfnDrawGuildMark(c->dwGuildMarkId, x - kMarkOffset, y);
                    marked = true;
                }
                if (c->byRebirthCount != 0)
                    g_OverheadIconSet.Draw(c->byRebirthCount, x - kMarkOffset, marked ? y + kIconBelowMark : y);
            }
            if (options.bShowDialogue != 0)
                c->RenderChatBalloon();
            if (partyAuthority && c->byKind == OBJ_PLAYER) {
                const sPartyMember* member = community->FindPartyMember(entry->dwId);
                // The head point is placed again for the gauge, which is 80 px wide, centred on
                // the head and 10 px above it.
                if (member != nullptr && StoreHeadPoint(*c)) {
                    g_pfnDrawEnergyGauge(c->rcName.left - kPartyGaugeWidth / 2, c->rcName.top - 10, kPartyGaugeWidth,
                                         member->wLife, member->wMaxLife, kPartyGaugeFill, kPartyGaugeBack,
                                         kPartyGaugeHeight);
                }
            }
        }
    }
    if (IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice) {
        // Texture alpha, depth writes and fog are set again for the drawing that follows.
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    }
}

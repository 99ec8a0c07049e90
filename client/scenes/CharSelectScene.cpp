/*
 * Runs the scene where a player picks or creates a character. It loads a fixed map, fixes the
 * camera on one of two poses, and places either up to three slot models round the camera's target
 * or one class preview. Enter prepares the map, camera, fog and windows, then switches to select
 * or create mode; Update and Render each dispatch on byMode every frame. While bWaiting is set,
 * both run any pending entry instead. In select mode the camera first spins, then idles until a
 * click starts a turn: nTurnPhase goes 0 to 1 (turn and zoom), 2 (picked, info shown) and 3
 * (backing out after Escape) before returning to -1. ReturnFromGame resets this state and sets
 * bWaiting and bEntryPending, so the next frame re-enters with the mode stored by Enter.
 */
#include "scenes/CharSelectScene.h"

#include <cmath>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/D3D9.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Fade.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Music.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "win32/Window.h"
#include "world/EquipmentLook.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldGlobals.h"

// The constructor and ReturnFromGame set this pointer. The destructor clears it only if it still
// points at the instance being destroyed.
CCharSelectScene* g_pCharSelectScene = nullptr;
// This flag makes SetupGameWindows run on the first Enter only.
int g_bGameWindowsPending = 1;
// The first Update that is not waiting starts one long fade and clears this flag.
int g_bFirstSelectFade = 1;

namespace {

constexpr DWORD kBlack = 0;

// eye and target build the view. yaw, pitch and distance are copied into the camera's own fields
// by ApplyPose.
struct sCameraPose {
    Vector3 eye;
    Vector3 target;
    float yaw;
    float pitch;
    float distance;
};

// These are -25 and -12 degrees in radians. The select pose and the end of the spin use the first;
// the spin after kSpinPitchTime and every turn use the second.
constexpr float kPitch25 = -0.4363323f;
constexpr float kPitch12 = -0.2094395f;
const sCameraPose kSelectPose{
    {1628.9955f, 104.24f, -1202.4309f}, {1626.0448f, 85.0f, -1243.9867f}, -870.8159f, kPitch25, 45.0f};
const sCameraPose kCreatePose{
    {1390.1307f, 145.0f, -742.58215f}, {1400.81f, 145.0f, -754.4952f}, -1185.1012f, -0.0052664680f, 13.5f};

// The offset is added to the camera's current target every frame in UpdateSelectView, so the
// models follow the target.
struct sSlotPlace {
    Vector3 offset; // from the camera's target point
    float facing;
};
// Slot 0 stands at z +3.5, and slots 1 and 2 mirror each other at x -4 and +4, z -3. All three
// stand 4 units below the target.
const sSlotPlace kSlotPlaces[kCharSlotCount] = {
    {{0.0f, -4.0f, 3.5f}, -3.1f}, {{-4.0f, -4.0f, -3.0f}, -1.12f}, {{4.0f, -4.0f, -3.0f}, 0.86f}};

const Vector3 kPreviewPlace{1400.81f, 141.0f, -754.4952f};
// This is the negated yaw value of kCreatePose.
constexpr float kPreviewFacing = 1185.1012f;

struct sPreviewModel {
    int model;
    WORD look[4];
};
// By class 1 to 4: the body model and the first four item types of the look.
const sPreviewModel kPreviewModels[kCharPreviewCount] = {{790, {2011, 1013, 4006, 3009}},
                                                         {867, {2111, 1310, 4106, 3108}},
                                                         {891, {2211, 1510, 4206, 3209}},
                                                         {906, {2311, 1710, 4306, 3309}}};
// These mesh and texture types apply to the previews only. Slot models take theirs from the class
// table row.
constexpr int kPreviewMeshType = 3;
constexpr int kPreviewTextureType = 2;
constexpr int kStandAnimation = 103;
constexpr int kActionIdle = 0;
constexpr int kActionPicked = 10;
// The same colour goes to SetGlow when a glow is switched off as when it is switched on.
constexpr DWORD kHoverGlow = 0xFFFFFF80;

// This is the amount passed to Rotate on each spin frame, independent of frame time.
constexpr float kSpinSpeed = 8.5f;
constexpr float kIdleTurnSpeed = 0.25f;
// With 33 ms frames, the pitch target changes on the 13th frame (429 > 400) and the spin ends on
// the 40th (1320 > 1300).
constexpr DWORD kSpinPitchTime = 400;
constexpr DWORD kSpinEndTime = 1300;
// Once the remaining angle is within 0.3 radians, the yaw jumps to fGoalYaw instead of stepping.
constexpr float kTurnSnap = 0.3f;
constexpr float kTurnRate = 3.5f;
// This rate is in units per second. At 33 ms per frame it moves 1.485 units per frame, so zooming
// from 45 to 20 takes 17 frames.
constexpr float kZoomRate = 45.0f;
constexpr float kPickedDistance = 20.0f;
constexpr float kBackedOutDistance = 38.0f;
// In create mode the camera zooms out at 5 units per second until it is 18 away.
constexpr float kCreateDistance = 18.0f;
constexpr float kCreateZoomRate = 5.0f;
constexpr DWORD kFogColor = 0xFFECEFFF;

constexpr int kSoundTurn = 50000572;
constexpr int kSoundDropPick = 50000571;
// These are indexed by byClass - 1, so only classes 1 to 4 have a voice.
constexpr int kClassVoices[4] = {50001314, 50001315, 50001316, 50001857};

// The other slots first, the picked one last.
constexpr int kPickOrder[kCharSlotCount][kCharSlotCount] = {{1, 2, 0}, {0, 2, 1}, {0, 1, 2}};

// Without an interface (tests of the camera alone) the loading window's steps are skipped.
CUIManager* Ui()
{
    // This may return null. Every caller checks the result before use.
    return g_pUIManager;
}

// Both current and target pitch and distance are set. Yaw is set on its own, and the projection is
// the same for both poses.
void ApplyPose(const sCameraPose& pose)
{
    CGameCamera& camera = g_GameCamera;
    camera.fPitch = camera.fTargetPitch = pose.pitch;
    camera.fYaw = pose.yaw;
    camera.fDistance = camera.fTargetDistance = pose.distance;
    camera.SetView(pose.eye, pose.target, {0.0f, 1.0f, 0.0f});
    camera.SetProjection(0.7853982f, 0.75f, 1.0f, 256.0f);
}

// The renderer of the loaded map; a map that did not load has nothing to update.
void UpdateMapRender()
{
    // Both the loaded flag and the renderer pointer must be set before Update is called.
    if (g_MapManager.IsLoaded() != 0 && g_MapManager.pMapRender != nullptr)
        g_MapManager.pMapRender->Update();
}

} // namespace

CCharSelectScene::CCharSelectScene()
{
    g_pCharSelectScene = this;
}

CCharSelectScene::~CCharSelectScene()
{
    if (g_pCharSelectScene == this) {
        g_pCharSelectScene = nullptr;
    }
}

// This returns null for slots outside 0 to kCharSlotCount - 1, and for records that were released
// or never created.
CLocalPlayer* CCharSelectScene::Record(int slot)
{
    return slot >= 0 && slot < kCharSlotCount ? pCharInfos[slot].get() : nullptr;
}

void CCharSelectScene::MakeCurrent()
{
    g_nCurScene = SCENE_CHARSELECT;
}

int CCharSelectScene::FilledSlots() const
{
    // This clamps byCharCount, so loops over filled slots never index past the three models.
    return byCharCount < kCharSlotCount ? byCharCount : kCharSlotCount;
}

void CCharSelectScene::CreateCharInfos()
{
    for (std::unique_ptr<CLocalPlayer>& record : pCharInfos)
        record = std::make_unique<CLocalPlayer>();
}

void CCharSelectScene::ReleaseCharInfos()
{
    for (std::unique_ptr<CLocalPlayer>& record : pCharInfos)
        record.reset();
}

// Preview i is given class i + 1. Only the first four look entries come from the table; the rest
// stay zero. bPreviewsMade lets Enter build them once until ReturnFromGame clears it.
void CCharSelectScene::InitCreatePreviews()
{
    for (int i = 0; i < kCharPreviewCount; ++i) {
        CCharacter& preview = Previews[i];
        preview.SetModel(kPreviewModels[i].model, kPreviewMeshType, kPreviewTextureType, kStandAnimation);
        preview.bySubKind = static_cast<BYTE>(i + 1);
        WORD look[CLocalPlayer::EQUIP_SLOTS] = {};
        for (int slot = 0; slot < 4; ++slot)
            look[slot] = kPreviewModels[i].look[slot];
        ApplyEquipmentLook(&preview, look, nullptr, nullptr);
    }
    g_PetManager.CreateIcons();
    g_GuildMarkCache.CreateBuffer();
    g_OverheadIconSet.Create();
    bPreviewsMade = 1;
}

void CCharSelectScene::SetSelectPose()
{
    ApplyPose(kSelectPose);
}

void CCharSelectScene::SetCreatePose()
{
    ApplyPose(kCreatePose);
}

// While an entry is pending, this only stores the mode; PerformPendingEntry calls it again later.
// Modes other than the select and create modes prepare the scene but enter neither.
int CCharSelectScene::Enter(int mode)
{
    if (bEntryPending != 0) {
        byPendingMode = static_cast<BYTE>(mode);
        return 0;
    }
    if (bPreviewsMade == 0)
        InitCreatePreviews();
    g_LocalPlayer.CloseWindow(WND_LOADING);
    g_MapManager.Load(3, "First Map", 0, 2048, 2048);
    g_GameCamera.bOrbitTarget = 1;
    g_bCameraLocked = 1;
    SetSelectPose();
    g_MapRenderInfo.bFogEnable = 1;
    g_MapRenderInfo.dwFogColor = kFogColor;
    // The device's fog is off here even though the map info enables it. Render turns it on for the
    // world and models and off again before the interface.
    if (QuorGameEngine::g_pDirect3DDevice != nullptr)
        QuorGameEngine::g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    UpdateMapRender();
    // SetupGameWindows runs once per program, not once per Enter.
    if (g_bGameWindowsPending != 0) {
        SetupGameWindows();
        g_bGameWindowsPending = 0;
    }
    bWaiting = 0;
    if (Ui() != nullptr)
        Ui()->Hide(WND_LOADING, -1);
    if (mode == kCharSelectCreateMode)
        EnterCreateMode();
    else if (mode == kCharSelectSelectMode)
        EnterSelectMode();
    return 0;
}

void CCharSelectScene::EnterSelectMode()
{
    // Entering select mode re-enables picking and orbiting and restores the select pose before the
    // slot models are rebuilt.
    bPickEnabled = 1;
    g_GameCamera.bOrbitTarget = 1;
    SetSelectPose();
    byMode = kCharSelectSelectMode;
    // The select windows are told whether a free slot remains, with byCharCount below three.
    ShowSelectViewWindows(HasRoomForCharacter());
    for (int slot = 0; slot < kCharSlotCount; ++slot)
        ShowCharacter(slot);
    // The intro spin replaces the long fade with its own.
    StartFade(kBlack, 0, nullptr, bIntroSpin != 0 ? 50000 : 450, 0);
    g_LocalPlayer.ClearMessageAndBuffLists();
    QuorGameEngine::g_RainSnow.Start(2);
}

void CCharSelectScene::EnterCreateMode()
{
    // Setting bCreatePending makes the next UpdateCreateView start the fade and show the create
    // windows once.
    byMode = kCharSelectCreateMode;
    bIntroSpin = 0;
    HideWindowsForCreateView();
    bCreatePending = 1;
    nCreatePhase = 7;
    byCreateClass = 1;
    SetCreatePose();
    UpdateMapRender();
}

void CCharSelectScene::ShowCharacter(int slot)
{
    // byCurSlot is updated even when the slot is empty and the function returns early.
    byCurSlot = static_cast<BYTE>(slot);
    if (!SlotHoldsCharacter(*this, slot))
        return;
    CLocalPlayer* record = Record(slot);
    CCharacter& model = SlotModels[slot];
    // Columns 2, 3 and 4 of the class row give the model, mesh and texture types. A class missing
    // from the table falls through to a hidden default model with an empty look.
    const sIndexRecord* row = g_idxMainCharType.Find(record->byClass, 0);
    if (row != nullptr) {
        model.SetModel(row->GetInt(2), row->GetInt(3), row->GetInt(4), kStandAnimation);
        model.bySubKind = record->byClass;
        model.bDrawModel = 1;
        model.strName = record->strName;
        ApplyEquipmentLook(&model, record->wEquipType, record->byEquipGrade, record->byEquipLook);
        model.pAniTypeTable = GetAniTypeTable(OBJ_PLAYER);
        return;
    }
    model.SetModel(790, 1, 0, kStandAnimation);
    model.bySubKind = 1;
    model.bDrawModel = 0;
    WORD look[CLocalPlayer::EQUIP_SLOTS] = {};
    ApplyEquipmentLook(&model, look, nullptr, nullptr);
}

void CCharSelectScene::ShowCharacterInfo()
{
    // The window is shown only for a slot with a record, and it is told whether that slot is
    // picked.
    if (const CLocalPlayer* record = Record(byCurSlot))
        ShowCharacterInfoWindow(*record, bSlotPicked != 0);
}

void CCharSelectScene::PerformPendingEntry()
{
    // The flag is cleared before Enter; otherwise Enter would only store the mode again and never
    // enter.
    SetCursorKind(0);
    bEntryPending = 0;
    Enter(byPendingMode);
}

int CCharSelectScene::Update()
{
    // While waiting, only the interface, the pending entry and the fade are updated.
    if (bWaiting != 0) {
        if (Ui() != nullptr)
            Ui()->SpecialDraw();
        if (bEntryPending != 0)
            PerformPendingEntry();
        UpdateFade();
        return 1;
    }
    if (g_bFirstSelectFade != 0) {
        g_bFirstSelectFade = 0;
        StartFade(kBlack, 0, nullptr, 500000, 0);
    }
    // kept: a long frame counts as 95 ms for every movement of the scene.
    DWORD frameTime = static_cast<DWORD>(static_cast<int>(QuorGameEngine::g_fFrameScale * 33.0f));
    if (frameTime > 100)
        frameTime = 95;
    // For example, a 33 ms frame gives 0.033 seconds for the turn and zoom rates.
    float const seconds = static_cast<float>(frameTime) * 0.001f;
    QuorGameEngine::g_RainSnow.Update(frameTime);
    if (byMode == kCharSelectCreateMode)
        UpdateCreateView(seconds);
    else if (byMode == kCharSelectSelectMode)
        UpdateSelectView(frameTime, seconds);
    g_MapManager.Update();
    QuorGameEngine::g_EffectManager.UpdateEffect(frameTime);
    g_LocalPlayer.Update();
    UpdateFade();
    return 1;
}

void CCharSelectScene::UpdateCreateView(float seconds)
{
    CGameCamera& camera = g_GameCamera;
    // The zoom only moves outward; a camera already 18 or farther away is left at its distance.
    if (camera.fDistance < kCreateDistance) {
        camera.fDistance += seconds * kCreateZoomRate;
        camera.fTargetDistance = camera.fDistance;
    }
    if (bCreatePending != 0) {
        StartFade(kBlack, 0, nullptr, 2000, 0);
        ShowCreateViewWindows(byCharCount != 0);
        bCreatePending = 0;
    }
    camera.Update();
    // Every valid preview is placed and updated, but Render draws only the one for byCreateClass.
    for (CCharacter& preview : Previews) {
        if (preview.model.IsValid() == 0)
            continue;
        preview.vPos = kPreviewPlace;
        preview.fFacing = kPreviewFacing;
        preview.Update(1);
    }
}

void CCharSelectScene::UpdateSelectView(DWORD frameTime, float seconds)
{
    // The slot models are placed from the target at the start of the frame, before this frame's
    // camera update moves it.
    Vector3 const centre = g_GameCamera.m_vTarget;
    for (int slot = 0; slot < kCharSlotCount; ++slot) {
        CCharacter& model = SlotModels[slot];
        if (model.model.IsValid() == 0)
            continue;
        model.vPos = centre + kSlotPlaces[slot].offset;
        model.fFacing = kSlotPlaces[slot].facing;
        model.Update(1);
    }
    // Hover and pick run only after the intro spin has ended and while no slot is picked.
    if (bSlotPicked == 0) {
        if (bIntroSpin != 0)
            UpdateSpin(frameTime);
        else
            UpdateIdle();
    } else {
        UpdateTurn(seconds);
    }
    g_GameCamera.Update();
}

void CCharSelectScene::UpdateSpin(DWORD frameTime)
{
    CGameCamera& camera = g_GameCamera;
    dwSpinTime += frameTime;
    // The spin turns at a fixed amount per frame, while the pitch and end times depend on the
    // accumulated frame time.
    camera.Rotate(0, kSpinSpeed);
    if (dwSpinTime > kSpinPitchTime)
        camera.fTargetPitch = kPitch12;
    if (dwSpinTime > kSpinEndTime) {
        StartFade(kBlack, 0, nullptr, 350, 0);
        bIntroSpin = 0;
        dwSpinTime = 0;
        // At the end of the spin, both pitches are reset so the idle orbit starts at -25 degrees
        // without easing.
        camera.fPitch = camera.fTargetPitch = kPitch25;
    }
}

bool CCharSelectScene::CursorHits(int slot) const
{
    const CCharacter& model = SlotModels[slot];
    // A hidden model is never hit, even if its box lies on the ray.
    return model.bDrawModel != 0 && model.obbWorld.IsIntersect(vNear, vFar);
}

void CCharSelectScene::TakeCursorRay()
{
    // These are the cursor's points near the near plane and the far plane. Their segment is the
    // ray that CursorHits tests.
    vNear = g_GameCamera.GetCursorWorld(0.0001f);
    vFar = g_GameCamera.GetCursorWorld(0.9999f);
}

void CCharSelectScene::UpdateIdle()
{
    g_GameCamera.Rotate(0, kIdleTurnSpeed);
    TakeCursorRay();
    // mended: reset once, so that the last slot hit wins rather than only the last slot
    byHoverSlot = kNoHoverSlot;
    // A slot that is hovered keeps its glow and label, and every other drawn slot loses them in
    // the same pass.
    for (int slot = 0; slot < FilledSlots(); ++slot) {
        CCharacter& model = SlotModels[slot];
        if (model.bDrawModel == 0)
            continue;
        if (!CursorHits(slot)) {
            model.SetGlow(0, kHoverGlow);
            model.bShowLabel = 0;
            continue;
        }
        model.SetGlow(1, kHoverGlow);
        model.bShowLabel = 1;
        byHoverSlot = static_cast<BYTE>(slot);
        // A click picks the hovered slot and clears the hover, so Render draws no name label while
        // the turn starts in phase 0.
        if (QuorGameEngine::QuorInput::g_bLButtonDown != 0) {
            byCurSlot = static_cast<BYTE>(slot);
            byHoverSlot = kNoHoverSlot;
            model.bShowLabel = 0;
            bSlotPicked = 1;
            nTurnPhase = 0;
        }
    }
}

void CCharSelectScene::StartTurn(int slot)
{
    CGameCamera& camera = g_GameCamera;
    Vector3 const centre = camera.m_vTarget;
    Vector3 a = SlotModels[slot].vPos - centre;
    Vector3 b = camera.m_vEye - centre;
    a.Normalize();
    b.Normalize();
    // The sign of the cross product's y decides the direction, 1 for adding yaw and 0 for
    // subtracting it. The angle comes from the vectors flattened onto the ground.
    nTurnDirection = b.Cross(a).Dot({0.0f, 1.0f, 0.0f}) > 0.0f ? 1 : 0;
    a.y = 0.0f;
    b.y = 0.0f;
    a.Normalize();
    b.Normalize();
    float angle = a.GetAngle(b);
    // Slots 1 and 2 get a fixed extra angle that depends on the direction. Slot 0 gets none.
    if (slot == 1)
        angle += nTurnDirection != 0 ? 0.15f : -0.19f;
    else if (slot == 2)
        angle += nTurnDirection != 0 ? 0.035f : -0.055f;
    fTurnAngle = angle;
    fGoalYaw = nTurnDirection != 0 ? camera.fYaw + angle : camera.fYaw - angle;
    fTurned = 0.0f;
}

void CCharSelectScene::UpdateTurn(float seconds)
{
    CGameCamera& camera = g_GameCamera;
    switch (nTurnPhase) {
    case 0:
        // Phase 0 lasts exactly one frame: it plans the turn, lowers the pitch target and plays
        // the turn sound.
        StartTurn(byCurSlot);
        camera.fTargetPitch = kPitch12;
        g_LocalPlayer.PlaySound(kSoundTurn);
        nTurnPhase = 1;
        break;
    case 1: {
        bool turned = false;
        // fTurned grows by seconds times kTurnRate, so a 1.0 radian turn at 33 ms frames takes 7
        // frames before the 0.3 snap.
        if (std::fabs(fTurnAngle - fTurned) > kTurnSnap) {
            float const step = seconds * kTurnRate;
            fTurned += step;
            camera.fYaw += nTurnDirection != 0 ? step : -step;
        } else {
            camera.fYaw = fGoalYaw;
            turned = true;
        }
        bool zoomed = false;
        if (camera.fDistance > kPickedDistance) {
            camera.fDistance -= seconds * kZoomRate;
        } else {
            camera.fDistance = kPickedDistance;
            zoomed = true;
        }
        camera.fTargetDistance = camera.fDistance;
        camera.bDirty = 1;
        // The picked action and the info window wait until both the turn and the zoom are done.
        if (turned && zoomed) {
            nTurnPhase = 2;
            SlotModels[byCurSlot].SetActionChain(kActionPicked, kActionIdle, 0, 0, 1.0f);
            ShowCharacterInfo();
            CLocalPlayer* record = Record(byCurSlot);
            // The class voice plays only for records whose class is 1 to 4.
            if (record != nullptr && record->byClass >= 1 && record->byClass <= 4)
                g_LocalPlayer.PlaySound(kClassVoices[record->byClass - 1]);
        }
        break;
    }
    case 2:
        if (bPickEnabled != 0)
            UpdatePickedHover();
        // Escape is read from the keyboard state directly, and only in phase 2.
        if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0)
            DropPick();
        break;
    case 3:
        // After backing out to 38, the picked flag is cleared and the phase returns to -1, so
        // UpdateSelectView goes back to UpdateIdle.
        if (camera.fDistance < kBackedOutDistance) {
            camera.fDistance += seconds * kZoomRate;
        } else {
            camera.fDistance = kBackedOutDistance;
            bSlotPicked = 0;
            nTurnPhase = -1;
        }
        camera.fTargetDistance = camera.fDistance;
        camera.Rotate(0, kIdleTurnSpeed);
        break;
    default: break;
    }
}

void CCharSelectScene::UpdatePickedHover()
{
    TakeCursorRay();
    int hit = kNoHoverSlot;
    // A byCurSlot outside the slot range uses slot 0's order.
    for (int slot : kPickOrder[byCurSlot < kCharSlotCount ? byCurSlot : 0]) {
        // mended: only slots that hold a character are tested
        if (slot < FilledSlots() && CursorHits(slot))
            hit = slot;
    }
    byHoverSlot = static_cast<BYTE>(hit);
    // All glows are cleared, then the picked slot's glow is restored, so only the picked and
    // hovered slots glow.
    for (CCharacter& model : SlotModels)
        model.SetGlow(0, kHoverGlow);
    SlotModels[byCurSlot].SetGlow(1, kHoverGlow);
    // Hovering over the picked slot itself, or over nothing, changes nothing.
    if (hit == kNoHoverSlot || hit == byCurSlot)
        return;
    CCharacter& hovered = SlotModels[hit];
    hovered.SetGlow(1, kHoverGlow);
    hovered.bShowLabel = 1;
    if (QuorGameEngine::QuorInput::g_bLButtonDown == 0)
        return;
    SlotModels[byCurSlot].SetAction(kActionIdle, 0, 1.0f);
    SlotModels[byCurSlot].bShowLabel = 0;
    byCurSlot = static_cast<BYTE>(hit);
    byHoverSlot = kNoHoverSlot;
    hovered.bShowLabel = 0;
    g_LocalPlayer.PlaySound(kSoundTurn);
    // Straight from the current yaw, without backing out first.
    StartTurn(hit);
    g_GameCamera.fTargetPitch = kPitch12;
    nTurnPhase = 1;
}

bool CCharSelectScene::HasRoomForCharacter() const
{
    return byCharCount < kCharSlotCount;
}

void CCharSelectScene::DropPick()
{
    // The slot index is checked before the model array is indexed, unlike the picked-hover path.
    if (byCurSlot < kCharSlotCount)
        SlotModels[byCurSlot].SetAction(kActionIdle, 0, 1.0f);
    ShowSelectButtonsWithoutPick(HasRoomForCharacter());
    // The pitch target goes back to -25 degrees, and phase 3 then zooms out to kBackedOutDistance.
    g_GameCamera.fTargetPitch = kPitch25;
    g_LocalPlayer.PlaySound(kSoundDropPick);
    nTurnPhase = 3;
}

int CCharSelectScene::Render()
{
    if (bWaiting != 0) {
        // mended: front windows draw in id order, so the loading picture would cover an Ok
        // notice (a lost connection's) and take its clicks; the notice ends the wait's picture.
        if (Ui() != nullptr && !Ui()->IsShow(WND_NOTICE_OK, -1))
            Ui()->ForwardShow(WND_LOADING);
        // Render also runs a pending entry, so re-entry happens on whichever of Update or Render
        // comes first.
        if (bEntryPending != 0)
            PerformPendingEntry();
        RenderFade();
        return 1;
    }
    QuorGameEngine::g_Sky.Render();
    g_MapManager.RenderTerrain();
    g_MapManager.RenderObject(1);
    g_MapManager.RenderObject(3);
    g_MapManager.RenderObject(2);
    // Fog and depth are switched on and the world matrix is reset to identity before the character
    // models are drawn.
    if (IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        D3DMATRIX identity{};
        identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
        device->SetTransform(D3DTS_WORLD, &identity);
    }
    if (byMode == kCharSelectSelectMode) {
        for (int slot = 0; slot < FilledSlots(); ++slot) {
            if (SlotModels[slot].model.IsValid() != 0)
                SlotModels[slot].Render(0);
        }
    } else if (byMode == kCharSelectCreateMode && byCreateClass >= 1 && byCreateClass <= kCharPreviewCount) {
        CCharacter& preview = Previews[byCreateClass - 1];
        if (preview.model.IsValid() != 0)
            preview.Render(0);
    }
    if (QuorGameEngine::g_pDirect3DDevice != nullptr)
        QuorGameEngine::g_pDirect3DDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    // Only the hovered slot's name label is drawn, and only in select mode.
    if (byMode == kCharSelectSelectMode && byHoverSlot < kCharSlotCount)
        SlotModels[byHoverSlot].txtName.Render(0.0f, 0.0f);
    // This uses the same 95 ms clamp as Update, so effects advance at the same rate as the scene.
    DWORD frameTime = static_cast<DWORD>(static_cast<int>(QuorGameEngine::g_fFrameScale * 33.0f));
    if (frameTime > 100)
        frameTime = 95;
    QuorGameEngine::g_EffectManager.RenderEffect(frameTime);
    QuorGameEngine::g_EffectManager.RenderOthers(frameTime);
    if (QuorGameEngine::g_pDirect3DDevice != nullptr)
        QuorGameEngine::g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_LocalPlayer.Draw();
    QuorGameEngine::g_RainSnow.Render();
    RenderFade();
    return 1;
}

void CCharSelectScene::LeaveForGame()
{
    // The camera stops orbiting and the slot models release their parts before the game scene
    // takes over.
    LeaveCharacterWindowsForGame();
    g_GameCamera.bOrbitTarget = 0;
    for (CCharacter& model : SlotModels)
        model.ReleaseParts();
}

// After the reset, the next frame runs Enter again; since bPreviewsMade is cleared, Enter rebuilds
// the previews.
void CCharSelectScene::ReturnFromGame()
{
    g_pCharSelectScene = this;
    byCharCount = 0;
    byCurSlot = 0;
    byMode = 0;
    byHoverSlot = kNoHoverSlot;
    nTurnPhase = -1;
    bSlotPicked = 0;
    nCreatePhase = 7;
    bIntroSpin = 1;
    dwSpinTime = 0;
    bPickEnabled = 1;
    bPreviewsMade = 0;
    bWaiting = 1;
    bEntryPending = 1;
    g_GameCamera.bOrbitTarget = 1;
    SetSelectPose();
    ReturnToCharacterWindows();
    // The light and extra colours are reset to opaque white, and the fog settings get fixed values
    // for this scene.
    g_MapRenderInfo.dwLightColor = 0xFFFFFFFF;
    for (DWORD& colour : g_dwMapExtraColor)
        colour = 0xFFFFFFFF;
    g_MapRenderInfo.bFixedFog = 0;
    g_MapRenderInfo.bFogEnable = 1;
    g_MapRenderInfo.fFogDensity = 0.005f;
    g_MapRenderInfo.wViewRange = 396;
    g_MapRenderInfo.fDetailRatio = 1.0f;
    g_MapRenderInfo.dwFogColor = kFogColor;
}

void CCharSelectScene::PlayCreateMusic()
{
    StopMusic();
    // The intro track is started after any current music has been stopped.
    PlayMusic("sound\\bgm\\intro02.mp3", 1);
}

void CCharSelectScene::StartFadeIn(DWORD duration)
{
    StartFade(kBlack, 0, nullptr, duration, 0);
}

void CCharSelectScene::UnlockCamera()
{
    // Only this call clears the camera lock that Enter sets.
    g_bCameraLocked = 0;
}

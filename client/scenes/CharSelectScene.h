// The character select and create scene: the account's characters stand in map 3, the camera
// circles them and turns to the one clicked; the create view shows one preview per class.
#pragma once

#include <memory>

#include "interface/LocalPlayer.h"
#include "scenes/Scene.h"
#include "win32/Types.h"
#include "world/WorldObject.h"

inline constexpr int kCharSlotCount = 3;
inline constexpr BYTE kCharSelectCreateMode = 1;
inline constexpr BYTE kCharSelectSelectMode = 2;
inline constexpr int kCharPreviewCount = 4;
inline constexpr BYTE kNoHoverSlot = 255;

class CCharSelectScene : public CScene {
public:
    CCharSelectScene();
    ~CCharSelectScene() override;

    int Update() override;
    int Render() override;

    // 1 the create view, 2 the select view; while an entry is pending only stores the mode. 0.
    int Enter(int mode);
    void EnterCreateMode();
    void EnterSelectMode();
    // Makes the slot current and stands its character (or the empty stand) in it.
    void ShowCharacter(int slot);
    // The information window of the current slot's character.
    void ShowCharacterInfo();
    void CreateCharInfos();
    void ReleaseCharInfos();
    // The four class previews, then the pet icons, the guild mark quad and the overhead icons.
    void InitCreatePreviews();
    // Into the world: the select windows go, the game's windows come at their places.
    void LeaveForGame();
    // Back from the world ("Another Character"): the scene as constructed, waiting for the list.
    void ReturnFromGame();

    BYTE& Mode() { return byMode; }
    BYTE& CharCount() { return byCharCount; }
    BYTE& CurSlot() { return byCurSlot; }
    BYTE& CreateClass() { return byCreateClass; }
    BYTE& SlotPicked() { return bSlotPicked; }
    BYTE& PickEnabled() { return bPickEnabled; }
    CLocalPlayer* Record(int slot);
    void MakeCurrent();
    // Lets the picked character go: back to its idle action, the select window's buttons as
    // without a pick, the camera backs out (Esc and the select window's button 0).
    void DropPick();
    // Fewer characters than slots: "Create a Character" is offered.
    bool HasRoomForCharacter() const;
    void PlayCreateMusic();
    void StartFadeIn(DWORD duration);
    void UnlockCamera();

    // Members in their record order.
    BYTE bPreviewsMade = 0;
    std::unique_ptr<CLocalPlayer> pCharInfos[kCharSlotCount];
    CCharacter SlotModels[kCharSlotCount];
    BYTE byHoverSlot = kNoHoverSlot;
    BYTE bPickEnabled = 1;
    BYTE bIntroSpin = 1;
    BYTE bSlotPicked = 0;
    int nTurnPhase = -1;
    float fTurnAngle = 0.0f;
    int nTurnDirection = 0;
    float fTurned = 0.0f;
    float fGoalYaw = 0.0f;
    CCharacter Previews[kCharPreviewCount];
    int nCreatePhase = 0;
    BYTE bCreatePending = 0;
    BYTE byCreateClass = 1;
    BYTE byCharCount = 0;
    BYTE byCurSlot = 0;
    BYTE byMode = 0;
    BYTE bWaiting = 1;
    BYTE bEntryPending = 1;
    BYTE byPendingMode = 0;
    // Milliseconds of the intro spin so far.
    DWORD dwSpinTime = 0;

private:
    void PerformPendingEntry();
    void SetSelectPose();
    void SetCreatePose();
    void UpdateCreateView(float seconds);
    void UpdateSelectView(DWORD frameTime, float seconds);
    void UpdateSpin(DWORD frameTime);
    void UpdateIdle();
    void StartTurn(int slot);
    void UpdateTurn(float seconds);
    void UpdatePickedHover();
    // The cursor's segment from the near to the far plane, for the slot boxes.
    void TakeCursorRay();
    bool CursorHits(int slot) const;
    // Slots that hold a character: the count, at most the three slots.
    int FilledSlots() const;

    Vector3 vNear;
    Vector3 vFar;
};

// The scene table's select scene, null while there is none; set by its constructor and by
// ReturnFromGame.
extern CCharSelectScene* g_pCharSelectScene;

// A slot holds a character when its index is below the count and the three slots.
inline bool SlotHoldsCharacter(CCharSelectScene& scene, int slot)
{
    int const count = scene.CharCount() < kCharSlotCount ? scene.CharCount() : kCharSlotCount;
    return slot >= 0 && slot < count && scene.Record(slot) != nullptr;
}
// Set at start: the first entry to character select sets up the game windows and clears it.
extern int g_bGameWindowsPending;
// Set at start: the first select frame starts the long fade in and clears it.
extern int g_bFirstSelectFade;

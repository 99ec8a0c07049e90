// The character select scene as the windows and the message handlers below the scenes reach it.
#pragma once

#include "win32/Types.h"

class CLocalPlayer;

inline constexpr int kCharSlotCount = 3;
inline constexpr BYTE kCharSelectCreateMode = 1;
inline constexpr BYTE kCharSelectSelectMode = 2;

class CCharSelectView {
public:
    virtual ~CCharSelectView() = default;

    // The scene's state the windows read and change.
    // 1 the create view, 2 the select view.
    virtual BYTE& Mode() = 0;
    // Characters as the list reported them; may exceed the three slots.
    virtual BYTE& CharCount() = 0;
    virtual BYTE& CurSlot() = 0;
    // 1 to 4, the class whose preview the create view shows.
    virtual BYTE& CreateClass() = 0;
    // A character is picked and the camera works on it.
    virtual BYTE& SlotPicked() = 0;
    virtual BYTE& PickEnabled() = 0;
    // The slot's character record; null when none was made.
    virtual CLocalPlayer* Record(int slot) = 0;

    virtual int Enter(int mode) = 0;
    virtual void EnterCreateMode() = 0;
    virtual void EnterSelectMode() = 0;
    virtual void ShowCharacter(int slot) = 0;
    virtual void CreateCharInfos() = 0;
    virtual void ReleaseCharInfos() = 0;
    // Makes the scene the current one.
    virtual void MakeCurrent() = 0;
    // Lets the picked character go: back to its idle action, the camera backs out.
    virtual void DropPick() = 0;

    // What the character windows need of the shell.
    virtual void PlayCreateMusic() = 0;
    virtual void StartFadeIn(DWORD duration) = 0;
    virtual void UnlockCamera() = 0;
};

// A slot holds a character when its index is below the count and the three slots.
inline bool SlotHoldsCharacter(CCharSelectView& view, int slot)
{
    int const count = view.CharCount() < kCharSlotCount ? view.CharCount() : kCharSlotCount;
    return slot >= 0 && slot < count && view.Record(slot) != nullptr;
}

// The scene table's select scene, null while there is none; set by the scene itself.
extern CCharSelectView* g_pCharSelectView;

// The player's own control: mouse clicks and the Alt key turned into walks, targets, martial
// arts and pet commands, every move reported to the server; the own character made on entering
// a map with its three animation hooks; the portal check and the fades that end a portal, a
// death or a map change; the selection rings under a character.
#pragma once

#include <array>
#include <memory>

#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/Trigger.h"
#include "win32/Types.h"

class CCharacter;

// An engine trigger that calls a plain function with the trigger value.
class CFuncTrigger : public QuorGameEngine::CTrigger {
public:
    using Function = int (*)(int);

    explicit CFuncTrigger(Function function) : pfnFunction(function) {}

    int Invoke() override { return pfnFunction(static_cast<int>(m_Value)); }

    Function pfnFunction;
};

inline constexpr int kCharacterHookSlots = 10;
// Slots of the hook table that the own character is given.
inline constexpr int HOOK_MY_STOP = 0;
inline constexpr int HOOK_MY_HIT = 1;
inline constexpr int HOOK_MY_STEP = 2;

// The program-wide character hook table; the in-game scene fills it when made and empties it
// when destroyed.
extern std::array<std::unique_ptr<QuorGameEngine::CTrigger>, kCharacterHookSlots> g_CharacterHooks;
// Empties every slot, then fills the first three with the own character's stop, hit and step
// hooks.
void CreateCharacterHooks();
// Deletes every trigger of the table.
void DeleteCharacterHooks();

// Once a frame from the in-game scene's update, before the camera and the object pass; 1.
int UpdatePlayerControl();
// A left click (or the pad's Attack button) on the world, on the hovered character or the
// ground.
void OnWorldClick(CCharacter* me, CCharacter* hovered);
// A right click (or the pad's martial-art button): the selected quick slot's martial art.
void UseSelectedMartialArt(CCharacter* me);
// The cursor kind from what is under the mouse; 1.
int UpdateHoverCursor();
// Hands the clicked object to an armed pet command: 1 when a command was armed (and is now
// used up or disarmed), 0 when none was.
int ApplyPetTargetCommand(DWORD id, int kind);
// 1 when the walk entered a portal region this frame (the portal fade has started).
int CheckPortalEntry(CCharacter* me);
// The left button went up, wherever the mouse is.
void OnWorldLeftButtonUp();
// CS_STOP at the own cell, then CS_MOVE from it to dest.
void SendStopAndMove(CCharacter* me, QuorGameEngine::Vector3 dest);
// CS_MOVE_UPDATE from the own cell to the click point.
void SendMoveUpdateNow(CCharacter* me);
// Makes the own character on entering a map and registers it; 0 when the registry has no
// free handle.
int CreateMyCharacter();

// The own character's hooks, called through the hook table.
// A step was refused: the stop is reported and the target dropped; 0 without an own character.
int MyCharStopHook(int value);
// The hit moment of an attack animation: the pending attack or martial-art hit is sent.
int MyCharAttackHook(int value);
// The walk reached its destination.
int MyCharStepHook(int value);

// Fade callbacks; each returns 1.
int OnPortalFadeDone(int value);
int OnDeathFadeDone(int value);
int OnMapChangeFadeDone(int value);

// The three selection rings under the character; 0.
int ShowTargetRings(CCharacter* character);

// The own character's object; null before it is made.
CCharacter* MyCharacter();

// A world point as a request cell and height: x and -z truncated, y truncated to one byte.
struct sRequestCell {
    WORD x;
    WORD z;
    BYTE height;
};
sRequestCell GetRequestCell(const QuorGameEngine::Vector3& point);
// The own character's walk animation speed.
float GetWalkSpeed();
// CS_STOP at the own cell.
void SendStopAtOwnCell(CCharacter* me);
// The click marker at a point: flat without a walker, else on the ground or object under it.
void PlaceClickMarker(const QuorGameEngine::Vector3& at, CCharacter* walker);
// The click marker is drawn: under the own walk (`me` moving) or on the gamepad's locked object.
bool ClickMarkerShown(const CCharacter* me);

// The character screens' windows: the select window's buttons, the create window, the
// information panel and the select panel's arrows. Their events reach the select scene, so they
// are handled in handlers/CharWindowEvents.
#pragma once

#include "interface/windows/Controls.h"

class CLocalPlayer;

// WND_CHAR_SELECT. Without a pick: Create, Channels, Exit; with one: Create drops the pick,
// GameStart shows and Exit deletes; in the create view Exit reads "Return".
enum class CharSelectControl : int { Create = 0, GameStart = 1, Channels = 2, Exit = 3 };
// WND_CHAR_CREATE.
enum class CharCreateControl : int { Hidden = 1, CreateButton = 2, NameLabel = 3, NameEdit = 4 };
// WND_CHAR_INFO.
enum class CharInfoControl : int { Title = 1, Name = 2, Level = 3, Location = 4 };
// WND_SELECT_PANEL: the slot (select view) or class (create view) before and after.
enum class SelectPanelControl : int { Previous = 0, Next = 1 };

void SetupCharCreateWindow();
void SetupCharSelectWindow();
void SetupCharInfoPanel();

// The select scene's window steps. Without an interface (tests of the camera alone) they do nothing.

// The select view without a pick: the name edit cleared, the select panel and the create window
// hidden, the select window shown with its buttons as after a dropped pick.
void ShowSelectViewWindows(bool roomForCharacter);
// A pick dropped: the information window hidden, "Create a Character" while the account has room
// for one, "Game Start" hidden, "Select channel" shown and "Exit Game".
void ShowSelectButtonsWithoutPick(bool roomForCharacter);
// Entering the create view: everything hidden until the view's windows are shown, the name edit
// focused.
void HideWindowsForCreateView();
// The create view's windows: the class arrows, the create window and the select window with only
// "Return", which shows when there are characters to return to.
void ShowCreateViewWindows(bool canReturn);
// A character picked: its buttons ("Select Again" while picked, "Game Start", "Select channel",
// "Delete a Character") and its name, level and location in the information window.
void ShowCharacterInfoWindow(const CLocalPlayer& record, bool picked);
// Into the world: the character windows go, the main bar (refreshed) and the chat windows come at
// their places with the minimap, the game time and the pet command bar.
void LeaveCharacterWindowsForGame();
// Back from the world: the character windows again, the world's windows hidden.
void ReturnToCharacterWindows();
// A refused creation: the create button and the name edit usable again.
void ShowCreateControls();

// The character screens' windows: the select window's buttons, the create window, the
// information panel and the select panel's arrows. Their events reach the select scene, so they
// are handled in handlers/CharWindowEvents.
#pragma once

#include "interface/windows/Controls.h"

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

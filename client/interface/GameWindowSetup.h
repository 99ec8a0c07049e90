// The game windows' places, fixed texts and limits, set once the layouts are loaded.
#pragma once

// The character-independent set-ups in their order, once per run on the first entry to character
// select.
void SetupGameWindows();

// The trade, guild board and mail windows' set-ups (every other window's header declares its own).
void SetupTradeWindow();
void SetupGuildBoardWindow();
void SetupGuildBoardListWindow();
void SetupGuildBoardMessageWindow();
void SetupGuildBoardWriteWindow();
void SetupMailboxWindow();
void SetupMailRecipientsWindow();
void SetupMailResultWindow();

// The set-ups that show the selected character, again with every character information.
void SetupHardSkillWindow();
void SetupSoftSkillWindow();
void SetupRebirthSkillWindow();
void SetupFiveElementsWindow();

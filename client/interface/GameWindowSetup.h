// The game windows' places, fixed texts and limits, set once the layouts are loaded.
#pragma once

// The character-independent set-ups, once per run on the first entry to character select.
void SetupGameWindows();
void SetupMenuBar();
void SetupChatWindows();
void SetupPetCommandBar();
void SetupInventoryWindow();
void SetupGuildWindow();
void SetupGuildNoneWindow();
void SetupPetWindow();
void SetupTradeWindow();
void SetupNpcTradeWindow();
void SetupTabPanels();
void SetupImbueWindow();
void SetupGivePositionWindow();
void SetupGiveNameWindow();
void SetupGuildRanksWindow();
void SetupQuestWindow();
void SetupExitMenu();
void SetupPersonalStoreWindow();
void SetupHornpipeWindow();
void SetupPortalCharmWindow();
void SetupPartyFightBetWindow();
void SetupGuildBoardWindow();
void SetupGuildBoardListWindow();
void SetupGuildBoardMessageWindow();
void SetupGuildBoardWriteWindow();
void SetupGuildWarSetupWindow();
void SetupMailboxWindow();
void SetupMailRecipientsWindow();
void SetupMailResultWindow();
void SetupPetPriceWindow();
void SetupPetTradeInfoWindow();
void SetupLuckyTagWindow();
void SetupLuckyTagResultWindow();
void SetupCombineWindow();
void SetupRefineWindow();
void SetupItemRecoverWindow();
void SetupWarpTargetWindow();
void SetupGatheringWindow();
void SetupChestCombatWindow();

// The set-ups that show the selected character, again with every character information.
void SetupMainBar();
void SetupSystemBar();
void SetupStatusWindow();
void SetupHardSkillWindow();
void SetupSoftSkillWindow();
void SetupRebirthSkillWindow();
void SetupFiveElementsWindow();

// The gauge percentages of the main bar: life or mana of its maximum (100 when the maximum is
// 0 or below the value); an experience counter between a gauge's start and end (0 outside).
int MainBarPercent(int value, int maximum);
int ExperiencePercent(unsigned long long current, unsigned long long start, unsigned long long end);

// What one set-up step does to a control (or, with control -1, to the window itself).
enum class SetupSetting {
    Place,
    Caption,
    StyleCaption,
    ToolTip,
    MaxLength,
    Numeric,
    FocusOnClick,
    State,
    Texture,
    Mode,
    ScrollRange,
    ScrollPage,
    ScrollPos,
    Value,
    Number,
    Hide,
    Show,
    SkillToolTip,
};

// Test seam: when set, told of every step the set-ups take, before it is taken.
using SetupSettingHook = void (*)(int wnd, int control, SetupSetting setting, int value);
extern SetupSettingHook g_pfnSetupSettingHook;

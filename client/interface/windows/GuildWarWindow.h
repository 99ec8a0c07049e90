// The guild war set-up window with its time and monument lists, the guild NPC's request
// sub-menu and the guild war NPC's menu.
#pragma once

#include <string>

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_GUILD_WAR_SETUP.
enum class GuildWarSetupControl : int {
    BetLabel = 1,
    MonumentLabel = 2,
    TimeLabel = 3,
    Text = 4,
    Time = 5,
    Monument = 6,
    Bet = 7,
    ChooseTime = 8,
    ChooseMonument = 9,
    Ok = 10,
    Cancel = 11,
};

// The time list holds at most this many of the offered times.
inline constexpr int GUILD_WAR_TIME_ITEMS = 7;

// "4 Month 5 Date Afternoon3 Hours" for a time code.
std::string GuildWarTimeText(DWORD timeCode);
// "Tomorrow at Morning 9" for the hour of the following day.
std::string GuildWarNextDayText(DWORD hour);
// The bet of the guild war being set up, as "5,000,000 jeon".
void ShowGuildWarBet(DWORD bet);

void SetupGuildWarSetupWindow();

// WND_SUBMENU_GUILD_REQUEST: ask the guild NPC's guild for a war, or to join it.
void OnGuildRequestSubMenuEvent(int value);
// WND_GUILD_WAR_SETUP: the time and monument lists, apply and cancel.
void OnGuildWarSetupEvent(int value);
// WND_COMBO_WAR_TIME: the chosen time.
void OnWarTimeComboEvent(int value);
// WND_COMBO_WAR_MONUMENT: whether the monument is staked.
void OnWarMonumentComboEvent(int value);
// WND_MENU_GUILD_WAR_NPC: the castle's areas to move to, the reward, the application.
void OnGuildWarNpcMenuEvent(int value);

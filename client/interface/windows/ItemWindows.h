// The windows that hold items: the NPC shop and its tab panels, imbue, the personal store,
// combining, recovery, gathering and the chest combat.
#pragma once

#include "interface/windows/Controls.h"

// WND_NPC_TRADE.
enum class NpcTradeControl : int { Title = 0, Cancel = 6 };
// WND_PANEL_47, WND_PANEL_68 and WND_STORE_TABS: the first tab is held pressed from the start.
enum class TabPanelControl : int { FirstTab = 0 };
// WND_IMBUE.
enum class ImbueControl : int { Title = 1, Imbue = 9, Cancel = 10 };
// WND_PERSONAL_STORE.
enum class PersonalStoreControl : int {
    Title = 1,
    Close = 2,
    NameLabel = 5,
    PhraseLabel = 6,
    NameEdit = 7,
    PhraseEdit = 8,
    Change = 9,
    StartSelling = 13,
    RetrieveMoney = 14,
    TimeLabel = 51,
    SalesLabel = 52,
    Time = 53,
    Sales = 54,
};
// WND_COMBINE.
enum class CombineControl : int { Title = 1, Ok = 5, Cancel = 6 };
// WND_GATHERING and WND_CHEST_COMBAT.
enum class ItemBoxControl : int { Title = 1 };

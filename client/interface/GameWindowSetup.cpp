#include "interface/GameWindowSetup.h"

#include <cstdint>
#include <limits>
#include <span>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildFameWindow.h"
#include "interface/windows/GuildMarkWindow.h"
#include "interface/windows/HelpWindow.h"
#include "interface/windows/ItemPriceWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MoneyInputWindow.h"
#include "interface/windows/OptionWindows.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/ToolWindows.h"

SetupSettingHook g_pfnSetupSettingHook = nullptr;

namespace {

using namespace setup_rows;

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// The windows that only take their place in the order, and the big map's compass, which only
// lends its picture to the map.
constexpr SetupRow kSelectPanel[] = {At(415, 610)};
constexpr SetupRow kBigMap[] = {At(0, 32), Hide(BigMapControl::Compass)};
constexpr SetupRow kGameTime[] = {At(740, 0)};
constexpr SetupRow kPetInventory[] = {At(460, 0)};

} // namespace

void ReportSetupStep(int wnd, int control, SetupSetting setting, int value)
{
    if (g_pfnSetupSettingHook != nullptr)
        g_pfnSetupSettingHook(wnd, control, setting, value);
}

// The one place every set-up step reaches the toolkit.
void ApplySetup(int wnd, const SetupRow& row)
{
    ReportSetupStep(wnd, row.control, row.setting, row.a);
    QuorGameEngine::CUIManager& ui = *g_pUIManager;
    using namespace QuorGameEngine;
    switch (row.setting) {
    case SetupSetting::Place: ui.SetPosition(wnd, row.a, row.b); break;
    case SetupSetting::Caption: ui.SetString(wnd, row.control, row.text, Arial15()); break;
    case SetupSetting::StyleCaption: ui.SetString(wnd, row.control, row.text, row.a); break;
    case SetupSetting::ToolTip:
        ui.SetToolTip(wnd, row.control, static_cast<BYTE>(row.a), row.text, static_cast<BYTE>(row.b));
        break;
    case SetupSetting::MaxLength: ui.SetData(wnd, row.control, UISET_MAX_LENGTH, row.a, 0, 0); break;
    case SetupSetting::Numeric: ui.SetData(wnd, row.control, UISET_NUMERIC, row.a, 0, 0); break;
    case SetupSetting::FocusOnClick: ui.SetData(wnd, row.control, UISET_FOCUS_ON_CLICK, row.a, 0, 0); break;
    case SetupSetting::State: ui.SetData(wnd, row.control, UISET_STATE, row.a, 0, 0); break;
    case SetupSetting::Texture: ui.SetData(wnd, row.control, UISET_TEXTURE, row.a, 0, 0); break;
    case SetupSetting::Mode: ui.SetData(wnd, row.control, UISET_MODE, row.a, 0, 0); break;
    case SetupSetting::ScrollRange: ui.SetData(wnd, row.control, UISET_SCROLL_RANGE, row.a, 0, 0); break;
    case SetupSetting::ScrollPage: ui.SetData(wnd, row.control, UISET_SCROLL_PAGE, row.a, 0, 0); break;
    case SetupSetting::ScrollPos: ui.SetData(wnd, row.control, UISET_SCROLL_POS, row.a, 0, 0); break;
    case SetupSetting::Value: ui.SetData(wnd, row.control, UISET_VALUE, row.a, 0, 0); break;
    case SetupSetting::Number: ui.SetString(wnd, row.control, row.a, 0); break;
    case SetupSetting::Hide: ui.Hide(wnd, row.control); break;
    case SetupSetting::Show: ui.Show(wnd, row.control); break;
    case SetupSetting::SkillToolTip: break;
    }
}

void ApplySetup(int wnd, std::span<const SetupRow> rows)
{
    for (const SetupRow& row : rows)
        ApplySetup(wnd, row);
}

int MainBarPercent(int value, int maximum)
{
    if (maximum <= 0 || maximum < value)
        return 100;
    return static_cast<int>(static_cast<std::int64_t>(value) * 100 / maximum);
}

int ExperiencePercent(unsigned long long current, unsigned long long start, unsigned long long end)
{
    std::int64_t gained = static_cast<std::int64_t>(current - start);
    const std::int64_t span = static_cast<std::int64_t>(end - start);
    if (gained < 0)
        gained = 0;
    if (span <= 0)
        return 0; // 100, which shows as 0
    if (gained >= span)
        return 0;
    // gained < span here; the product stays within 64 bits when scaled down first.
    const std::int64_t percent =
        gained <= std::numeric_limits<std::int64_t>::max() / 100 ? gained * 100 / span : gained / (span / 100);
    return percent >= 100 || percent <= 0 ? 0 : static_cast<int>(percent);
}

void SetupGameWindows()
{
    if (g_pUIManager == nullptr)
        return;
    SetupCharCreateWindow();
    SetupCharSelectWindow();
    ApplySetup(WND_SELECT_PANEL, kSelectPanel);
    SetupCharInfoPanel();
    ApplySetup(WND_BIG_MAP, kBigMap);
    ApplySetup(WND_GAME_TIME, kGameTime);
    SetupMainBarGaugeModes();
    SetupMenuBar();
    SetupChatWindows();
    SetupPetCommandBar();
    SetupInventoryWindow();
    SetupPartyListWindow();
    SetupGuildWindow();
    SetupGuildNoneWindow();
    SetupPetWindow();
    ApplySetup(WND_PET_INVENTORY, kPetInventory);
    SetupTradeWindow();
    SetupNpcTradeWindow();
    SetupTabPanels();
    SetupImbueWindow();
    SetupAmountWindow();
    SetupGivePositionWindow();
    SetupGiveNameWindow();
    SetupGuildRanksWindow();
    SetupQuestWindow();
    SetupOptionWindows();
    SetupExitMenu();
    SetupPersonalStoreWindow();
    SetupItemPriceWindow();
    SetupHornpipeWindow();
    SetupPortalCharmWindow();
    SetupPartyFightBetWindow();
    SetupMoneyInputWindow();
    SetupGuildBoardWindow();
    SetupGuildBoardListWindow();
    SetupGuildBoardMessageWindow();
    SetupGuildBoardWriteWindow();
    SetupGuildFameWindow();
    SetupGuildWarSetupWindow();
    SetupGuildMarkRegisterWindow();
    SetupMailboxWindow();
    SetupMailRecipientsWindow();
    SetupMailResultWindow();
    SetupPetPriceWindow();
    SetupPetTradeInfoWindow();
    SetupLuckyTagWindow();
    SetupLuckyTagResultWindow();
    SetupCombineWindow();
    SetupRefineWindow();
    SetupHelpAnswersWindow();
    SetupHelpQuestionWindow();
    SetupItemRecoverWindow();
    SetupPartyOptionsWindow();
    SetupWarpTargetWindow();
    SetupGatheringWindow();
    SetupChestCombatWindow();
}

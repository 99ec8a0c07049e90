#include "interface/GameWindowSetup.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/SetupRows.h"

SetupSettingHook g_pfnSetupSettingHook = nullptr;

namespace {

using QuorGameEngine::UI_FRAME_ITSELF;

constexpr SetupRow At(int x, int y)
{
    return {SetupSetting::Place, UI_FRAME_ITSELF, x, y, nullptr};
}
constexpr SetupRow Caption(int control, const char* text)
{
    return {SetupSetting::Caption, control, 0, 0, text};
}
constexpr SetupRow Styled(int control, const char* text, int style)
{
    return {SetupSetting::StyleCaption, control, style, 0, text};
}
constexpr SetupRow Tip(int control, const char* title)
{
    return {SetupSetting::ToolTip, control, 1, 2, title};
}
constexpr SetupRow Limit(int control, int characters)
{
    return {SetupSetting::MaxLength, control, characters, 0, nullptr};
}
constexpr SetupRow NoFocusOnClick(int control)
{
    return {SetupSetting::FocusOnClick, control, 0, 0, nullptr};
}
constexpr SetupRow State(int control, int state)
{
    return {SetupSetting::State, control, state, 0, nullptr};
}
constexpr SetupRow Mode(int control, int mode)
{
    return {SetupSetting::Mode, control, mode, 0, nullptr};
}
constexpr SetupRow Range(int control, int range)
{
    return {SetupSetting::ScrollRange, control, range, 0, nullptr};
}
constexpr SetupRow Page(int control, int page)
{
    return {SetupSetting::ScrollPage, control, page, 0, nullptr};
}
constexpr SetupRow Pos(int control, int position)
{
    return {SetupSetting::ScrollPos, control, position, 0, nullptr};
}
constexpr SetupRow Value(int control, int value)
{
    return {SetupSetting::Value, control, value, 0, nullptr};
}
constexpr SetupRow Number(int control, int number)
{
    return {SetupSetting::Number, control, number, 0, nullptr};
}
constexpr SetupRow Hide(int control)
{
    return {SetupSetting::Hide, control, 0, 0, nullptr};
}
constexpr SetupRow Show(int control)
{
    return {SetupSetting::Show, control, 0, 0, nullptr};
}

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// The fixed content of each window, in the order the toolkit receives it.

constexpr SetupRow kSelectPanel[] = {At(415, 610)};
constexpr SetupRow kBigMap[] = {At(0, 32), Hide(1)};
constexpr SetupRow kGameTime[] = {At(740, 0)};

constexpr SetupRow kPetCommandBar[] = {
    At(395, 681),
    Tip(1, "Call (Alt + Ground)"),
    Tip(2, "Attack Together"),
    Tip(3, "Target Attack (Alt + Target)"),
    Tip(4, "Martial Arts Attack"),
    Tip(5, "Pick Up Item (Alt + Item)"),
};

constexpr SetupRow kPet[] = {
    At(460, 0),
    Caption(1, "Pet Monster"),
    Caption(5, "Name "),
    Caption(7, "Change"),
    Caption(12, "Level"),
    Caption(13, "Life"),
    Caption(14, "Experience"),
    Caption(15, "Wildness"),
    Caption(16, "Damage"),
    Caption(17, "Defense"),
    Caption(18, "Attack Rating"),
    Caption(19, "Recovery Speed"),
    Limit(6, 10),
};
constexpr SetupRow kPetInventory[] = {At(460, 0)};

constexpr SetupRow kTrade[] = {
    At(460, 0),        Caption(0, "Trade"),   Caption(6, "Other Person's Trade Window"), Caption(10, "My Trade Window"),
    Caption(11, "Ok"), Caption(12, "Cancel"),
};
constexpr SetupRow kNpcTrade[] = {At(460, 0), Caption(0, "NPC Trade"), Caption(6, "Cancel")};
constexpr SetupRow kTabPanel[] = {At(420, 30), State(0, 2)};
constexpr SetupRow kImbue[] = {
    At(460, 0),
    Caption(1, "Imbue Item"),
    Caption(9, "Imbue"),
    Caption(10, "Cancel"),
};

constexpr SetupRow kQuest[] = {
    At(740, 0),
    Caption(0, "Quest"),
    Caption(6, "Start"),
    Caption(7, "Stop"),
    Caption(8, "Delete"),
    Caption(20, "Message"),
    Caption(21, "Objectives"),
    Caption(22, "Reward"),
    State(20, 2),
    Hide(13),
    Mode(24, 1),
    Range(24, 0),
    Page(24, 9),
    Pos(24, 0),
    Mode(23, 1),
    Range(23, 0),
    Page(23, 9),
    Pos(23, 0),
    Value(24, 24),
    Value(23, 23),
};

constexpr SetupRow kPersonalStore[] = {
    At(460, 0),
    Caption(1, "Personal Store"),
    Caption(5, "Store Name"),
    Caption(6, "Catch Phrase"),
    Caption(51, "Remaining Time"),
    Caption(52, "Total Sales Amount"),
    Caption(9, "Change"),
    Caption(13, "Start Selling"),
    Caption(14, "Retrieve Money"),
    Limit(7, 19),
    Limit(8, 39),
};
constexpr SetupRow kHornpipe[] = {
    At(300, 300), Caption(1, "Small Hornpipe"), Caption(3, "Ok"), Caption(4, "Cancel"), Limit(2, 50),
};
constexpr SetupRow kPortalCharm[] = {
    At(420, 250),
    Caption(2, "Portal Charm"),
    Caption(5, "Move to the recorded location."),
    Caption(6, "Record current location."),
};

constexpr SetupRow kGuildBoard[] = {
    At(738, 0),
    Caption(1, "Guild Bullentin Board"),
    Styled(23, "Guild Name", 5),
    Styled(21, "Guild Master's Name", 5),
    Styled(19, "Number of Guild Members", 5),
    Styled(17, "Guild Level", 5),
    Styled(15, "Repuation", 5),
    Styled(13, "Guild Ranking", 5),
    Styled(11, "Guild Record", 5),
    Styled(9, "Effective Time of the Guild War", 5),
    Styled(7, "Guild War Schedule", 5),
    Styled(5, "Opponent Guild", 5),
    Caption(28, "Guild Status"),
    Caption(29, "Bulletin Message"),
    Caption(30, "Record Message"),
    Caption(31, "Delete Message"),
    Caption(26, "Guild fund."),
    Caption(25, "Retrieve."),
    State(29, 2),
    State(30, 2),
    State(31, 2),
};
constexpr SetupRow kGuildBoardList[] = {
    At(738, 0),
    Caption(3, "Guild Bullentin Board"),
    Caption(4, "Guild Status"),
    Caption(5, "Bulletin Message"),
    Caption(6, "Record Message"),
    Caption(7, "Delete Message"),
    State(6, 2),
    State(7, 2),
};
constexpr SetupRow kGuildBoardMessage[] = {
    At(738, 0),
    Caption(2, "Message"),
    Caption(5, "Guild Status"),
    Caption(6, "Bulletin Message"),
    Caption(7, "Record Message"),
    Caption(8, "Delete Message"),
    State(7, 2),
    State(8, 2),
};
constexpr SetupRow kGuildBoardWrite[] = {
    At(738, 0),          Caption(3, "Record Message"),
    Caption(4, "Title"), Caption(5, "Message"),
    Caption(19, "Ok"),   Caption(20, "Cancel"),
    Limit(8, 22),        Limit(9, 26),
    Limit(10, 26),       Limit(11, 26),
    Limit(12, 26),       Limit(13, 26),
    Limit(14, 26),       Limit(15, 26),
    Limit(16, 26),       NoFocusOnClick(17),
    NoFocusOnClick(18),
};

constexpr SetupRow kMailbox[] = {
    At(740, 0),
    Caption(38, "Carrier Pigeon"),
    Caption(45, "Sender"),
    Caption(44, "Date"),
    Caption(43, "Title"),
    Caption(41, "Read"),
    Caption(40, "Write"),
    Caption(39, "Delete"),
    Caption(42, "Send"),
    Caption(18, "Sender"),
    Caption(17, "Title"),
    Limit(15, 20),
    Limit(14, 24),
    Limit(11, 30),
    Limit(10, 30),
    Limit(9, 30),
    Limit(8, 30),
    Limit(7, 30),
    Limit(6, 30),
    Limit(5, 30),
    Limit(4, 30),
    NoFocusOnClick(15),
};
constexpr SetupRow kMailRecipients[] = {
    At(460, 0),
    Caption(58, "Recipient"),
    Caption(59, "Relation"),
    Caption(60, "Name "),
    Caption(61, "Transmission Status"),
    Caption(66, "Select a Guild"),
    Caption(65, "Select All"),
    Caption(64, "Cancel All"),
};
constexpr SetupRow kMailResult[] = {
    At(460, 0),           Caption(58, "Transmission Result"), Caption(59, "Relation"),
    Caption(60, "Name "), Caption(61, "Transmission Status"), Caption(64, "Ok"),
};
constexpr SetupRow kPetPrice[] = {
    At(400, 300),         Caption(4, "Enter the price of the pet."), Caption(3, "Selling Price"), Caption(2, "Ok"),
    Caption(1, "Cancel"),
};
constexpr SetupRow kPetTradeInfo[] = {
    At(350, 250),
    Caption(18, "Pet Trade Info"),
    Caption(11, "Type:"),
    Caption(12, "Name:"),
    Caption(13, "Damage:"),
    Caption(14, "Accuracy:"),
    Caption(15, "Defense:"),
    Caption(16, "Life:"),
    Caption(17, "Selling Price:"),
    Caption(3, "Buy?"),
    Caption(2, "Ok"),
    Caption(1, "Cancel"),
};
constexpr SetupRow kLuckyTag[] = {
    At(350, 200),      Caption(2, "Lucky tag."), Caption(8, "Please choose four numbers."),
    Caption(5, "Buy"), Caption(6, "Cancel"),     Caption(7, "Check the estimated prize amount."),
    Number(9, 1),
};
constexpr SetupRow kLuckyTagResult[] = {
    At(350, 200),
    Caption(2, "Lucky tag."),
    Caption(10, "Last winning number."),
    Caption(11, "Today's winning number."),
};
constexpr SetupRow kCombine[] = {
    At(460, 0),
    Caption(1, "Combine"),
    Caption(5, "Ok"),
    Caption(6, "Cancel"),
};
constexpr SetupRow kHelpAnswers[] = {At(640, 270)};
constexpr SetupRow kHelpQuestion[] = {At(640, 270), Caption(2, "Continue"), Caption(1, "Stop")};
constexpr SetupRow kItemRecover[] = {
    At(740, -2), Caption(3, "Recover an Item"), Caption(4, "Recover"), Caption(5, "disappeared"), Caption(6, "Cancel"),
};
constexpr SetupRow kWarpTarget[] = {
    At(640, 240),
    Caption(13, "Click a place to move there"),
    Caption(14, "Cancel moving"),
    Show(12),
    Show(11),
    Show(10),
    Show(9),
};
constexpr SetupRow kGathering[] = {At(552, -2), Caption(1, "Gathering")};
constexpr SetupRow kChestCombat[] = {At(458, 0), Caption(1, "8 chest Combat")};

// The character windows' fixed parts; their values follow.

// The five-elements arts and the controls that show them.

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
    ApplySetup(WND_HELP_ANSWERS, kHelpAnswers);
    SetupHelpQuestionWindow();
    SetupItemRecoverWindow();
    SetupPartyOptionsWindow();
    SetupWarpTargetWindow();
    SetupGatheringWindow();
    SetupChestCombatWindow();
}

void SetupPetCommandBar()
{
    ApplySetup(WND_PET_COMMAND_BAR, kPetCommandBar);
}

void SetupPetWindow()
{
    ApplySetup(WND_PET, kPet);
}
void SetupTradeWindow()
{
    ApplySetup(WND_TRADE, kTrade);
}
void SetupNpcTradeWindow()
{
    ApplySetup(WND_NPC_TRADE, kNpcTrade);
}

void SetupTabPanels()
{
    ApplySetup(WND_PANEL_47, kTabPanel);
    ApplySetup(WND_PANEL_68, kTabPanel);
    ApplySetup(WND_STORE_TABS, kTabPanel);
}

void SetupImbueWindow()
{
    ApplySetup(WND_IMBUE, kImbue);
}
void SetupQuestWindow()
{
    ApplySetup(WND_QUEST, kQuest);
}

void SetupPersonalStoreWindow()
{
    ApplySetup(WND_PERSONAL_STORE, kPersonalStore);
}
void SetupHornpipeWindow()
{
    ApplySetup(WND_HORNPIPE, kHornpipe);
}
void SetupPortalCharmWindow()
{
    ApplySetup(WND_PORTAL_CHARM, kPortalCharm);
}
void SetupGuildBoardWindow()
{
    ApplySetup(WND_GUILD_BOARD, kGuildBoard);
}
void SetupGuildBoardListWindow()
{
    ApplySetup(WND_GUILD_BOARD_LIST, kGuildBoardList);
}
void SetupGuildBoardMessageWindow()
{
    ApplySetup(WND_GUILD_BOARD_MESSAGE, kGuildBoardMessage);
}
void SetupGuildBoardWriteWindow()
{
    ApplySetup(WND_GUILD_BOARD_WRITE, kGuildBoardWrite);
}
void SetupMailboxWindow()
{
    ApplySetup(WND_MAILBOX, kMailbox);
}
void SetupMailRecipientsWindow()
{
    ApplySetup(WND_MAIL_RECIPIENTS, kMailRecipients);
}
void SetupMailResultWindow()
{
    ApplySetup(WND_MAIL_RESULT, kMailResult);
}
void SetupPetPriceWindow()
{
    ApplySetup(WND_PET_PRICE, kPetPrice);
}
void SetupPetTradeInfoWindow()
{
    ApplySetup(WND_PET_TRADE_INFO, kPetTradeInfo);
}
void SetupLuckyTagWindow()
{
    ApplySetup(WND_LUCKY_TAG, kLuckyTag);
}
void SetupLuckyTagResultWindow()
{
    ApplySetup(WND_LUCKY_TAG_RESULT, kLuckyTagResult);
}
void SetupCombineWindow()
{
    ApplySetup(WND_COMBINE, kCombine);
}

void SetupHelpQuestionWindow()
{
    ApplySetup(WND_HELP_QUESTION, kHelpQuestion);
}
void SetupItemRecoverWindow()
{
    ApplySetup(WND_ITEM_RECOVER, kItemRecover);
}
void SetupWarpTargetWindow()
{
    ApplySetup(WND_WARP_TARGET, kWarpTarget);
}
void SetupGatheringWindow()
{
    ApplySetup(WND_GATHERING, kGathering);
}
void SetupChestCombatWindow()
{
    ApplySetup(WND_CHEST_COMBAT, kChestCombat);
}

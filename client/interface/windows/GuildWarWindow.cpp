/*
 * Runs the guild war set-up window, its two drop-down lists, the guild NPC's request sub-menu and
 * the war NPC's menu. A war query from the request sub-menu resets the chosen time and monument
 * stake, both held on the community window. Picking a row in the time list or the monument list
 * fills those fields and the set-up window's texts. Ok sends the war request from the fields and
 * is ignored until a time has been picked. Every handler keeps only the low 16 bits of the event
 * value as the item or control index.
 */
#include "interface/windows/GuildWarWindow.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/WarpTargetWindow.h"
#include "requests/Requests.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;
using War = GuildWarSetupControl;
using Warp = WarpTargetControl;

constexpr SetupRow kGuildWarSetup[] = {
    At(350, 250),
    Styled(War::Text,
           "Please decide the battle time and wheter|to move the guild monument.|Betting money "
           "will be deducted|once the guild war is determined.",
           5),
    Styled(War::TimeLabel, "Fight Time:", 4),
    Styled(War::MonumentLabel, "Own a Guild Monument:", 4),
    Styled(War::BetLabel, "Betting money:", 4),
    Caption(War::Ok, "Ok"),
    Caption(War::Cancel, "Cancel"),
};

constexpr int kTextStyle = 5;
constexpr int kComboWidth = 100;
constexpr int kComboTexture = 964;
constexpr BYTE kTipPlacement = 3;
constexpr BYTE kTipStyle = 2;

// Request sub-menu items.
constexpr int kWarQuery = 0;
constexpr int kJoinRequest = 1;
constexpr BYTE kJoinAskGuild = 4;

// Monument list items.
constexpr int kMonumentItems = 2;
// Indexed by the monument choice: 0 means the monument is not staked and 1 means it is.
// byWarMonument holds the same index.
constexpr const char* kMonumentTexts[kMonumentItems] = {"Do not own", "Own"};

// War NPC menu items and the warp window it opens.
constexpr int kMoveInCastle = 0;
constexpr int kReward = 1;
constexpr int kApply = 2;
constexpr int kWarpX = 360;
constexpr int kWarpY = 240;
// This value is handed to the warp window through SetPostMsg before the window opens.
constexpr int kCastleWarpPost = 2;
constexpr BYTE kAskReward = 0;
struct Area {
    Warp control;
    const char* name;
};
// Only four areas are named; the warp window's fifth and sixth places are hidden when it opens.
constexpr Area kCastleAreas[] = {
    {Warp::FirstPlace, "Soil Area"},
    {Warp::SecondPlace, "Wood Area"},
    {Warp::ThirdPlace, "Steel Area"},
    {Warp::FourthPlace, "Fire Area"},
};

QuorGameEngine::sFont* Arial()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

CCommunityWindow* Community()
{
    return g_LocalPlayer.pCommunity.get();
}

void DeleteMenus(CUIManager* ui)
{
    if (ui != nullptr) {
        ui->DeletePopMenu();
        ui->DeletePopSubMenu();
    }
}

// The record of the NPC the menu was opened on; null when the NPC or its record is gone.
const sNpcInfo* MenuNpcRecord()
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    // The check on the free function confirms that the object's user data is an sNpcInfo before
    // the cast.
    if (entry == nullptr || entry->pObject == nullptr || entry->pObject->pfnFreeUserData != &FreeNpcInfo)
        return nullptr;
    return static_cast<const sNpcInfo*>(entry->pObject->pUserData);
}

// The list opens 100 wide at the bottom-right corner of the control's rectangle, so it drops just
// below the control.
void ComboAt(CUIManager& ui, War control, int menu, int n, std::span<const QuorGameEngine::sUIPopItem> items)
{
    RECT rect{};
    ui.GetRegionData(WND_GUILD_WAR_SETUP, ControlId(control), rect);
    ui.MakePopComboMenuItems(kComboWidth, rect.right, rect.bottom, menu, n, items);
}

void OpenTimeList(CUIManager& ui, const CCommunityWindow& community)
{
    // The texts and tips live in arrays for the whole function, so the c_str pointers handed to
    // the list and to the tool tips stay valid while those calls run.
    std::array<std::string, GUILD_WAR_TIME_ITEMS> texts;
    std::array<std::string, GUILD_WAR_TIME_ITEMS> tips;
    std::array<QuorGameEngine::sUIPopItem, GUILD_WAR_TIME_ITEMS> items{};
    std::size_t listed = 0;
    // Entries come in the container's key order. At most seven are listed, and the rest are
    // dropped.
    for (const auto& [key, time] : community.guildWarEntries) {
        if (listed == items.size())
            break;
        texts[listed] = GuildWarTimeText(time.dwTimeCode);
        tips[listed] = GuildWarNextDayText(time.dwNextDayHour);
        items[listed] = {1, kComboTexture, texts[listed].c_str()};
        ++listed;
    }
    // kept: the list always has its seven rows; rows without a time stay blank.
    ComboAt(ui, War::Time, WND_COMBO_WAR_TIME, GUILD_WAR_TIME_ITEMS, std::span(items.data(), listed));
    // Tool tips attach only to rows that have a time; each tip gives the same slot's hour on the
    // following day.
    for (std::size_t i = 0; i < listed; ++i)
        ui.SetToolTip(WND_COMBO_WAR_TIME, static_cast<int>(i), kTipPlacement, tips[i].c_str(), kTipStyle);
}

void OpenMonumentList(CUIManager& ui)
{
    const std::array<QuorGameEngine::sUIPopItem, kMonumentItems> items = {
        QuorGameEngine::sUIPopItem{1, kComboTexture, kMonumentTexts[0]},
        QuorGameEngine::sUIPopItem{1, kComboTexture, kMonumentTexts[1]},
    };
    ComboAt(ui, War::Monument, WND_COMBO_WAR_MONUMENT, kMonumentItems, items);
}

void OpenCastleWarp(CUIManager& ui)
{
    // All windows are closed and the chat log is shrunk before the warp window is set up, so it
    // opens alone.
    CloseAllWindows();
    ShrinkChatLog();
    ui.SetPosition(WND_WARP_TARGET, kWarpX, kWarpY);
    ui.SetString(WND_WARP_TARGET, ControlId(Warp::Hint), "Click to move the area in Blood Evil Castle", Arial());
    for (const Area& area : kCastleAreas)
        ui.SetString(WND_WARP_TARGET, ControlId(area.control), area.name, Arial());
    ui.Hide(WND_WARP_TARGET, ControlId(Warp::FifthPlace));
    ui.Hide(WND_WARP_TARGET, ControlId(Warp::SixthPlace));
    ui.SetPostMsg(kCastleWarpPost);
    g_LocalPlayer.OpenWindow(WND_WARP_TARGET);
}

} // namespace

void SetupGuildWarSetupWindow()
{
    ApplySetup(WND_GUILD_WAR_SETUP, kGuildWarSetup);
}

std::string GuildWarTimeText(DWORD timeCode)
{
    // The month and day print as numbers, and the hour as its half-day word followed by the hour
    // within that half.
    const sGameHours t = SplitGameHours(timeCode);
    QuorGameEngine::sString text;
    FormatString(&text, "%d Month %d Date %s%d Hours", static_cast<int>(t.month), static_cast<int>(t.day), t.HalfDay(),
                 static_cast<int>(t.HalfDayHour()));
    return text.c_str();
}

std::string GuildWarNextDayText(DWORD hour)
{
    // Only the last field is set, because the text reads nothing but the half-day and its hour.
    const sGameHours t{0, 0, 0, hour};
    QuorGameEngine::sString text;
    FormatString(&text, "Tomorrow at %s %d", t.HalfDay(), static_cast<int>(t.HalfDayHour()));
    return text.c_str();
}

void ShowGuildWarBet(DWORD bet)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    // The bet gets thousands separators before the unit is appended.
    FormatString(&text, "%s jeon", FormatNumberComma(bet).c_str());
    g_pUIManager->SetString(WND_GUILD_WAR_SETUP, ControlId(War::Bet), text.c_str(), kTextStyle);
}

void OnGuildRequestSubMenuEvent(int value)
{
    // For example, the value 0x00010001 gives item 1, a join request.
    const int item = value & 0xFFFF;
    CUIManager* ui = g_pUIManager;
    const sNpcInfo* npc = MenuNpcRecord();
    CCommunityWindow* community = Community();
    // The war query needs the community window because it resets the set-up fields; the join
    // request does not.
    if (npc != nullptr && item == kWarQuery && community != nullptr) {
        SendGuildWarQuery(npc->dwOwnerGuildId);
        // Clearing the time marks the set-up as unchosen, so the set-up's Ok does nothing until a
        // time is picked from the list again.
        community->dwWarTimeCode = CCommunityWindow::NO_WAR_TIME;
        community->byWarMonument = 0;
        if (ui != nullptr) {
            // The time text is blanked to a single space and the monument text is reset to "Do not
            // own", matching the cleared fields.
            ui->SetString(WND_GUILD_WAR_SETUP, ControlId(War::Time), " ", Arial());
            ui->SetString(WND_GUILD_WAR_SETUP, ControlId(War::Monument), kMonumentTexts[0], kTextStyle);
        }
    } else if (npc != nullptr && item == kJoinRequest) {
        // Asks, with kind 4 and on behalf of the own character, to join the guild that owns the
        // NPC. The player is then told that the request went out.
        SendGuildJoin(kJoinAskGuild, g_LocalPlayer.dwCharId, npc->dwOwnerGuildId);
        Notify(Notice::GuildJoinRequestSent);
    }
    DeleteMenus(ui);
}

void OnGuildWarSetupEvent(int value)
{
    const int control = value & 0xFFFF;
    CUIManager* ui = g_pUIManager;
    CCommunityWindow* community = Community();
    if (ui == nullptr || community == nullptr)
        return;
    if (control == ControlId(War::ChooseTime)) {
        OpenTimeList(*ui, *community);
    } else if (control == ControlId(War::ChooseMonument)) {
        OpenMonumentList(*ui);
    } else if (control == ControlId(War::Ok)) {
        // Without a chosen time, Ok does nothing and the window stays open.
        if (community->dwWarTimeCode == CCommunityWindow::NO_WAR_TIME)
            return;
        // Sends the target guild, the chosen time code and the monument index, 0 or 1.
        SendGuildWarRequest(community->dwWarTargetGuildId, community->dwWarTimeCode, community->byWarMonument);
        g_LocalPlayer.CloseWindow(WND_GUILD_WAR_SETUP);
    } else if (control == ControlId(War::Cancel)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_WAR_SETUP);
    }
}

void OnWarTimeComboEvent(int value)
{
    const int item = value & 0xFFFF;
    CCommunityWindow* community = Community();
    if (community != nullptr) {
        // mended: an item without a time (a blank row) chooses nothing.
        const auto found = community->guildWarEntries.find(static_cast<WORD>(item));
        // The row index is looked up as a key of the offered entries: row 3 picks the entry keyed
        // 3. Rows past 6 are refused by the bound check.
        if (item < GUILD_WAR_TIME_ITEMS && found != community->guildWarEntries.end()) {
            community->dwWarTimeCode = found->second.dwTimeCode;
            if (g_pUIManager != nullptr)
                g_pUIManager->SetString(WND_GUILD_WAR_SETUP, ControlId(War::Time),
                                        GuildWarTimeText(community->dwWarTimeCode).c_str(), Arial());
        }
    }
    // The list closes whether or not a row was taken.
    if (g_pUIManager != nullptr)
        g_pUIManager->DeletePopSubMenu();
}

void OnWarMonumentComboEvent(int value)
{
    const int item = value & 0xFFFF;
    CCommunityWindow* community = Community();
    // Only rows 0 and 1 are taken, which also keeps the index into kMonumentTexts in range.
    if (community != nullptr && item >= 0 && item < kMonumentItems) {
        community->byWarMonument = static_cast<BYTE>(item);
        if (g_pUIManager != nullptr)
            g_pUIManager->SetString(WND_GUILD_WAR_SETUP, ControlId(War::Monument), kMonumentTexts[item], kTextStyle);
    }
    if (g_pUIManager != nullptr)
        g_pUIManager->DeletePopSubMenu();
}

void OnGuildWarNpcMenuEvent(int value)
{
    const int item = value & 0xFFFF;
    CUIManager* ui = g_pUIManager;
    if (item == kMoveInCastle && ui != nullptr) {
        OpenCastleWarp(*ui);
    } else if (item == kReward) {
        // Asks for the reward with request byte 0; no window opens.
        SendStrongestGuildWarReward(kAskReward);
    } else if (item == kApply && ui != nullptr) {
        // The application goes through an OK/Cancel notice instead of a direct request.
        ui->ShowNotice(NOTICE_TEXT_GUILD_WAR_APPLY, NOTICE_STYLE_OK_CANCEL, NOTICE_GUILD_WAR_APPLY, kNoticeX, kNoticeY);
    }
    // DeleteMenus checks the manager itself, so the menus close after every item, known or not.
    DeleteMenus(g_pUIManager);
}

/*
 * Sets up and drives three guild member windows: the member card with its position buttons, the
 * positions menu that opens under the card's button, and the nickname form. Each handler finds its
 * target through SelectedMember, so every request goes to whichever member is chosen in the
 * community window's guild list at the time of the click. Positions travel as numbers: the five
 * menu items send 1 to 5, and the card's cancel button sends 6. The card and the nickname form
 * replace each other when one opens, and closing the card also hides the positions menu.
 */
#include "interface/windows/GuildMemberWindows.h"

#include <cstddef>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "data/WordFilter.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/Controls.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kGivePosition[] = {
    At(740, 0),
    Caption(GivePositionControl::Ok, "Ok"),
    Caption(GivePositionControl::GivePosition, "Give a Position"),
    Caption(GivePositionControl::CancelPosition, "Cancel Position"),
};
constexpr SetupRow kGiveName[] = {
    At(545, 400),
    Caption(GiveNameControl::Title, "Give a Name"),
    Caption(GiveNameControl::Hint, "Enter a nickname.|Maximum 10 characters."),
    Caption(GiveNameControl::Ok, "Ok"),
    Caption(GiveNameControl::Cancel, "Cancel"),
    Limit(GiveNameControl::NameEdit, 10),
};
constexpr SetupRow kGuildRanks[] = {
    Caption(GuildRanksControl::Master, "Guild Master"),
    Caption(GuildRanksControl::SecondMaster, "Second Guild Master"),
    Caption(GuildRanksControl::Elder, "Elder"),
    Caption(GuildRanksControl::Manager, "Guild Manager"),
    Caption(GuildRanksControl::PartyMaster, "Party Master"),
};

// The card's cancel button sends this. It is one past the five positions the ranks menu gives, so
// the member is left holding none of them.
constexpr DWORD kPlainMemberPosition = 6;
constexpr int kCardX = 458;
constexpr int kCardY = 260;
// Levels above this show "Max Master" instead of a number: level 100 gives the text, while level
// 99 gives "99".
constexpr WORD kTopLevel = 99;
constexpr int kTopLevelStyle = 9;

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// Only class codes 1 to 4 have names; any other code, 0 included, shows "Error".
const char* ClassName(BYTE byClass)
{
    switch (byClass) {
    case 1: return "Sword Man";
    case 2: return "Mage";
    case 3: return "Warrior";
    case 4: return "Ghost Fighter";
    default: return "Error";
    }
}
// The nickname edit is read and filtered in a buffer of this size.
constexpr std::size_t kNicknameBuffer = 64;

// The guild member chosen in the list; null when none is, or it left.
const sGuildMember* SelectedMember()
{
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr)
        return nullptr;
    // The selected id is kept unsigned, while members are looked up by int, hence the cast.
    return community->FindGuildMember(static_cast<int>(community->GetSelectedId()));
}

// Sends, in this order, the member's id, the rank the member holds now and the new position.
void GivePosition(const sGuildMember& member, DWORD position)
{
    SendGuildSetPosition(static_cast<DWORD>(member.nId), static_cast<DWORD>(member.nRank), position);
}

} // namespace

void SetupGivePositionWindow()
{
    ApplySetup(WND_GIVE_POSITION, kGivePosition);
}

void SetupGiveNameWindow()
{
    ApplySetup(WND_GIVE_NAME, kGiveName);
}

void SetupGuildRanksWindow()
{
    ApplySetup(WND_GUILD_RANKS, kGuildRanks);
}

void ShowGuildMemberCard(const sGuildMember& member)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    using C = GivePositionControl;
    auto const caption = [ui](C control, const char* text) {
        ui->SetString(WND_GIVE_POSITION, ControlId(control), text, Arial15());
    };
    caption(C::CardTitle, "Guild Member Info");
    caption(C::NameLabel, "Name");
    caption(C::LevelLabel, "Level");
    caption(C::ClassLabel, "Class");
    ui->SetPosition(WND_GIVE_POSITION, kCardX, kCardY);
    g_LocalPlayer.OpenWindow(WND_GIVE_POSITION);
    ui->Hide(WND_GIVE_POSITION, ControlId(C::Ok));
    ui->Show(WND_GIVE_POSITION, ControlId(C::CancelPosition));
    ui->Show(WND_GIVE_POSITION, ControlId(C::GivePosition));
    caption(C::Name, member.strName.c_str());
    // The "Max Master" text is set with a style number instead of the Arial 15 font that the
    // card's other texts use.
    if (member.wLevel > kTopLevel) {
        ui->SetString(WND_GIVE_POSITION, ControlId(C::Level), "Max Master", kTopLevelStyle);
    } else {
        QuorGameEngine::sString level;
        FormatString(&level, "%d", static_cast<int>(member.wLevel));
        caption(C::Level, level.c_str());
    }
    caption(C::Class, ClassName(member.byClass));
}

void PromptGuildNickname(const sGuildMember& member)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    // The "|" in the format breaks the hint's line, as in the window's setup captions.
    FormatString(&text, "Enter a name to |be given to %s(Max 10)", member.strName.c_str());
    g_pUIManager->SetString(WND_GIVE_NAME, ControlId(GiveNameControl::Hint), text.c_str(), Arial15());
}

void OnGivePositionEvent(int value)
{
    using C = GivePositionControl;
    if (value == ControlId(C::Close) || value == ControlId(C::Ok)) {
        g_LocalPlayer.CloseWindow(WND_GIVE_POSITION);
    } else if (value == ControlId(C::CancelPosition)) {
        // Nothing is sent when no member is selected or the selected member has left the list.
        if (const sGuildMember* member = SelectedMember())
            GivePosition(*member, kPlainMemberPosition);
    } else if (value == ControlId(C::GivePosition) && g_pUIManager != nullptr) {
        RECT button{};
        // The ranks menu opens at the clicked button's bottom-left corner, so it hangs just below
        // the button.
        g_pUIManager->GetRegionData(WND_GIVE_POSITION, value, button);
        g_pUIManager->SetPosition(WND_GUILD_RANKS, button.left, button.bottom);
        g_LocalPlayer.OpenWindow(WND_GUILD_RANKS);
    }
}

void OnGuildRanksEvent(int value)
{
    const sGuildMember* member = SelectedMember();
    int const first = ControlId(GuildRanksControl::Master);
    int const last = ControlId(GuildRanksControl::PartyMaster);
    // A value outside 0 to 4, or a missing member, sends nothing, but the menu still closes below.
    if (member != nullptr && value >= first && value <= last) {
        // SelectedMember returns a member only when pCommunity is set, so a community window
        // stands behind this reference.
        const CCommunityWindow& community = *g_LocalPlayer.pCommunity;
        if (value != first) {
            // The position is the item index plus one: Elder (2) sends 3 and Party Master (4)
            // sends 5.
            GivePosition(*member, static_cast<DWORD>(value - first + 1));
        } else if (community.IsInGuild()) {
            // The master hands the guild over only after the cost is confirmed.
            if (community.IsGuildMaster()) {
                if (g_pUIManager != nullptr)
                    g_pUIManager->ShowNotice(NOTICE_TEXT_GUILD_RANK_CHANGE, NOTICE_STYLE_OK_CANCEL,
                                             NOTICE_GUILD_RANK_CHANGE, kNoticeX, kNoticeY);
            } else {
                // A guild member who is not the master sends position 1 directly, with no notice.
                // Outside a guild, the Master item sends nothing.
                GivePosition(*member, 1);
            }
        }
    }
    g_LocalPlayer.CloseWindow(WND_GUILD_RANKS);
}

void OnGiveNameEvent(int value)
{
    using C = GiveNameControl;
    if (value == ControlId(C::NameEdit) || value == ControlId(C::Ok)) {
        CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
        if (community != nullptr && g_pUIManager != nullptr) {
            // The buffer is zero-filled before the edit's text is read into it. FilterWords then
            // gets the whole buffer's size of 64.
            char name[kNicknameBuffer] = {};
            g_pUIManager->GetString(WND_GIVE_NAME, ControlId(C::NameEdit), name, QuorGameEngine::UIGET_TEXT);
            FilterWords(name, static_cast<DWORD>(sizeof(name)));
            // Sends the own guild id, the selected member's id and the filtered name. An empty
            // name is sent as it is.
            SendGuildSetNickname(community->dwGuildId, community->GetSelectedId(), name);
        }
        // The form closes even when nothing could be sent.
        g_LocalPlayer.CloseWindow(WND_GIVE_NAME);
    } else if (value == ControlId(C::Close) || value == ControlId(C::Cancel)) {
        g_LocalPlayer.CloseWindow(WND_GIVE_NAME);
    }
}

void OnOpenGivePosition()
{
    // Opening the card hides the nickname form, so only one of the two shows.
    if (g_pUIManager->IsShow(WND_GIVE_NAME, -1))
        g_pUIManager->Hide(WND_GIVE_NAME, -1);
}

void OnOpenGiveName()
{
    CUIManager& ui = *g_pUIManager;
    if (ui.IsShow(WND_GIVE_POSITION, -1))
        ui.Hide(WND_GIVE_POSITION, -1);
    // Focus goes first to the window and then to its name edit, so typing starts in the edit at
    // once.
    ui.SetFocus(WND_GIVE_NAME, -1);
    ui.SetFocus(WND_GIVE_NAME, ControlId(GiveNameControl::NameEdit));
}

void OnCloseGivePosition()
{
    // The ranks menu that was opened from the card is hidden along with it.
    if (g_pUIManager->IsShow(WND_GUILD_RANKS, -1))
        g_pUIManager->Hide(WND_GUILD_RANKS, -1);
}

/*
 * Drives the community window's guild tab in its two forms: the member list for a player in a
 * guild, and the founding form for a player without one. It also holds the guild part of
 * CCommunityWindow. That part is the member list with a set of its ids beside it, the guild id and
 * name, and the master's id, taken from the member added with the master rank. Member changes
 * refresh the shown list, which is sorted by rank and filled one page of rows at a time. Quitting,
 * expelling, closing and founding a guild only raise an OK/Cancel notice here.
 */
#include "interface/windows/GuildWindow.h"

#include <algorithm>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/Controls.h"
#include "interface/windows/GuildMemberWindows.h"
#include "interface/windows/HornpipeWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kGuild[] = {
    At(740, 0),
    Caption(GuildControl::Title, "Relation"),
    Caption(GuildControl::PartyTab, "Party"),
    Caption(GuildControl::RelationshipTab, "Relationship"),
    Caption(GuildControl::GuildTab, "Guild"),
    Caption(GuildControl::GuildNameLabel, "Guild Name"),
    Caption(GuildControl::NickNameLabel, "NickName"),
    Caption(GuildControl::PositionLabel, "Position"),
    Caption(GuildControl::ReputationLabel, "Repuation"),
    Caption(GuildControl::TotalLabel, "Total"),
    Caption(GuildControl::ListLabel, "Guild List"),
    Caption(GuildControl::NameHeader, "Name "),
    Caption(GuildControl::PositionHeader, "Position"),
    Caption(GuildControl::StatusHeader, "Status"),
    Caption(GuildControl::Bulletin, "Guild bulletin"),
    Caption(GuildControl::GiveName, "Give a Name"),
    Caption(GuildControl::Quit, "Quit"),
    Caption(GuildControl::CloseGuild, "Close Guild"),
    State(GuildControl::GuildTab, 2),
};

constexpr SetupRow kGuildNone[] = {
    At(740, 0),
    Caption(GuildNoneControl::Title, "Relation"),
    Caption(GuildNoneControl::PartyTab, "Party"),
    Caption(GuildNoneControl::RelationshipTab, "Relationship"),
    Caption(GuildNoneControl::GuildTab, "Guild"),
    Caption(GuildNoneControl::GuildNameLabel, "Guild Name"),
    Caption(GuildNoneControl::NotJoined, "You have not joined a guild"),
    Caption(GuildNoneControl::EstablishTitle, "Establish a Guild"),
    Caption(GuildNoneControl::Conditions, "Character level : Clvl 30 or higher|Fame Level: Level 10 or higher|Cost : "
                                          "30,000,000 Jeon"),
    Styled(GuildNoneControl::Warning,
           "The experience you|have lost in establishing a guild|cannot be recovered even "
           "|after the guild |is closed or initialized.",
           1),
    Caption(GuildNoneControl::NameLabel, "Guild Name"),
    Caption(GuildNoneControl::Establish, "Establish"),
    Limit(GuildNoneControl::NameEdit, 10),
    State(GuildNoneControl::GuildTab, 2),
};

// The guild tab's index among the three tabs: party is 0, relation 1 and guild 2.
constexpr int kGuildTab = 2;
// The founding name is read in a buffer of this size.
constexpr int kGuildNameBuffer = 128;

void Ask(const char* text, int kind)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(text, NOTICE_STYLE_OK_CANCEL, static_cast<BYTE>(kind), kNoticeX, kNoticeY);
}

// "Expel %s?" for the selected member, when it is listed.
void AskExpel(CCommunityWindow& community)
{
    // The selected id is stored unsigned, while members are found by an int id.
    const sGuildMember* member = community.FindGuildMember(static_cast<int>(community.GetSelectedId()));
    if (member == nullptr)
        return;
    QuorGameEngine::sString text;
    FormatString(&text, NOTICE_TEXT_GUILD_EXPEL, member->strName.c_str());
    Ask(text.c_str(), NOTICE_GUILD_EXPEL);
}

// The party, relation and guild tabs, with the click sound; false for other controls.
template<typename Control> bool OpenTabFor(int value, Control party, Control relation, Control guild)
{
    // The value stays -1 when it matches none of the three tab buttons.
    int tab = -1;
    if (value == ControlId(party))
        tab = 0;
    else if (value == ControlId(relation))
        tab = 1;
    else if (value == ControlId(guild))
        tab = kGuildTab;
    if (tab < 0)
        return false;
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    // The tab buttons count as handled even without a community window, so the caller stops either
    // way.
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get())
        community->OpenTab(tab, 1);
    return true;
}

// The guild notice goes out through the shout window, which knows it by its post value.
void OpenGuildNotice()
{
    CUIManager& ui = *g_pUIManager;
    int const edit = ControlId(HornpipeControl::Line);
    ui.SetString(WND_HORNPIPE, ControlId(HornpipeControl::Title), "Guild bulletin",
                 QuorGameEngine::GetFont("Arial", 15));
    ui.SetPostMsg(kHornpipeGuildNotice);
    g_LocalPlayer.OpenWindow(WND_HORNPIPE);
    // The line is emptied and focused only after the window has opened, so each notice starts from
    // a blank line.
    ui.SetString(WND_HORNPIPE, edit, "", QuorGameEngine::GetFont("Arial", 15));
    ui.SetFocus(WND_HORNPIPE, edit);
}

} // namespace

void SetupGuildWindow()
{
    ApplySetup(WND_GUILD, kGuild);
}

void SetupGuildNoneWindow()
{
    ApplySetup(WND_GUILD_NONE, kGuildNone);
}

void OnGuildEvent(int value)
{
    using C = GuildControl;
    // Close is handled before the community check, so the window can close even without a
    // community window.
    if (value == ControlId(C::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD);
        return;
    }
    if (OpenTabFor(value, C::PartyTab, C::RelationshipTab, C::GuildTab))
        return;
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr || g_pUIManager == nullptr)
        return;
    // The own entry matters only to Quit, where a player missing from the list gets no notice.
    const sGuildMember* own = community->FindGuildMember(static_cast<int>(g_LocalPlayer.dwCharId));
    if (value == ControlId(C::PreviousPage) || value == ControlId(C::NextPage)) {
        int const step = value == ControlId(C::NextPage) ? 1 : -1;
        // Moves one page back or forward from the current page: page 2 with Next opens page 3.
        community->OpenTab(kGuildTab, community->GetCurrentPage() + step);
    } else if (value == ControlId(C::Bulletin)) {
        OpenGuildNotice();
    } else if (value == ControlId(C::GiveName)) {
        const sGuildMember* member = community->FindGuildMember(static_cast<int>(community->GetSelectedId()));
        // With no member selected, the nickname form stays shut.
        if (member == nullptr)
            return;
        PromptGuildNickname(*member);
        g_LocalPlayer.OpenWindow(WND_GIVE_NAME);
    } else if (value == ControlId(C::Quit)) {
        // For the master, Quit asks about expelling the selected member; any other listed member
        // is asked to confirm leaving.
        if (community->IsGuildMaster())
            AskExpel(*community);
        else if (own != nullptr)
            Ask(NOTICE_TEXT_GUILD_QUIT, NOTICE_GUILD_QUIT);
    } else if (value == ControlId(C::CloseGuild)) {
        // For the second master, Close Guild asks about expelling the selected member; anyone else
        // is asked to confirm closing the guild.
        if (community->IsSecondGuildMaster())
            AskExpel(*community);
        else
            Ask(NOTICE_TEXT_GUILD_CLOSE, NOTICE_GUILD_CLOSE);
    }
}

void OnGuildNoneEvent(int value)
{
    using C = GuildNoneControl;
    if (value == ControlId(C::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_NONE);
        return;
    }
    if (OpenTabFor(value, C::PartyTab, C::RelationshipTab, C::GuildTab))
        return;
    if (value != ControlId(C::Establish) || g_pUIManager == nullptr)
        return;
    char name[kGuildNameBuffer] = {};
    g_pUIManager->GetString(WND_GUILD_NONE, ControlId(C::NameEdit), name, QuorGameEngine::UIGET_TEXT);
    // Only emptiness is checked here. A name leads to the founding notice, and no name leads to a
    // reminder.
    if (name[0] != '\0')
        Ask(NOTICE_TEXT_GUILD_ESTABLISH, NOTICE_GUILD_ESTABLISH);
    else
        Notify(Notice::EnterGuildName);
}

bool CCommunityWindow::IsInGuild() const
{
    // A recorded master id that matches the own character counts even before a guild id is set.
    return dwGuildId != 0 || IsGuildMaster();
}

bool CCommunityWindow::IsGuildMaster() const
{
    // The nonzero check keeps a missing master, id 0, from matching an own id of 0.
    return dwGuildMasterId != 0 && dwGuildMasterId == g_LocalPlayer.dwCharId;
}

bool CCommunityWindow::IsSecondGuildMaster() const
{
    // The first entry with the own id decides; a player missing from the list is never second
    // master.
    for (const sGuildMember& member : guildMembers) {
        if (static_cast<DWORD>(member.nId) == g_LocalPlayer.dwCharId)
            return member.nRank == GUILD_RANK_SECOND;
    }
    return false;
}

void CCommunityWindow::SetGuild(DWORD id, const std::string& name)
{
    dwGuildId = id;
    strGuildName = name;
}

bool CCommunityWindow::AddGuildMember(const sGuildMember& member)
{
    // The ids beside the list keep a large guild's list from a search per member.
    if (guildMembers.size() >= MAX_GUILD_MEMBERS || !guildIds.insert(member.nId).second)
        return false;
    // This is reached only when the list had room and the id was new. The size check runs first,
    // so a full list never adds an id to the set, and the set and the list stay in step.
    guildMembers.push_back(member);
    // A member added with the master rank becomes the recorded master; a later one replaces it.
    if (member.nRank == GUILD_RANK_MASTER)
        dwGuildMasterId = static_cast<DWORD>(member.nId);
    return true;
}

void CCommunityWindow::RemoveGuildMember(int id)
{
    // Every entry with the id is removed. An unknown id removes nothing, but the colour and the
    // list are still refreshed.
    std::erase_if(guildMembers, [id](const sGuildMember& member) { return member.nId == id; });
    guildIds.erase(id);
    RefreshNameColour(static_cast<DWORD>(id));
    RefreshGuildList();
}

void CCommunityWindow::ClearGuild()
{
    // The name colours are refreshed before the list is emptied, since the loop walks the members.
    for (const sGuildMember& member : guildMembers)
        RefreshNameColour(static_cast<DWORD>(member.nId));
    guildMembers.clear();
    guildIds.clear();
    dwGuildId = 0;
    strGuildName.clear();
    dwGuildMasterId = 0;
    RefreshGuildList();
    CUIManager* ui = g_pUIManager;
    // An open guild window gives way to the founding form, because the player now has no guild.
    if (ui != nullptr && ui->IsShow(WND_GUILD, -1)) {
        g_LocalPlayer.CloseWindow(WND_GUILD);
        g_LocalPlayer.OpenWindow(WND_GUILD_NONE);
    }
}

void CCommunityWindow::RefreshGuildList()
{
    CUIManager* ui = g_pUIManager;
    // Nothing is sorted or drawn while the guild window is hidden.
    if (ui == nullptr || !ui->IsShow(WND_GUILD, -1))
        return;
    // The sort is stable, so members of the same rank keep their order of arrival, and lower rank
    // numbers come first.
    std::stable_sort(guildMembers.begin(), guildMembers.end(),
                     [](const sGuildMember& a, const sGuildMember& b) { return a.nRank < b.nRank; });
    // Every row is blanked and its online mark hidden first, so rows past the last member stay
    // empty.
    for (int r = 0; r < GUILD_ROWS; ++r) {
        ui->SetString(WND_GUILD, ControlId(GuildControl::FirstName) + r, "", 0);
        ui->SetString(WND_GUILD, ControlId(GuildControl::FirstPosition) + r, "", 0);
        ui->Hide(WND_GUILD, ControlId(GuildControl::FirstOnline) + r);
    }
    // The guild name, own nickname, own position, reputation and member count are shown only when
    // the own character is in the list.
    if (const sGuildMember* own = FindGuildMember(static_cast<int>(g_LocalPlayer.dwCharId))) {
        using C = GuildControl;
        ui->SetString(WND_GUILD, ControlId(C::OwnGuildName), strGuildName.c_str(), 0);
        ui->SetString(WND_GUILD, ControlId(C::OwnNickname), own->strNickname.c_str(), 0);
        ui->SetString(WND_GUILD, ControlId(C::OwnPosition), own->strPosition.c_str(), 0);
        ui->SetString(WND_GUILD, ControlId(C::Reputation), static_cast<int>(g_LocalPlayer.dwGuildValue), 0);
        ui->SetString(WND_GUILD, ControlId(C::MemberCount), static_cast<int>(guildMembers.size()), 0);
    }
    // Pages count from 1: page 1 starts at member 0 and page 2 at member GUILD_ROWS.
    std::size_t const first = static_cast<std::size_t>(byPage - 1) * GUILD_ROWS;
    for (int r = 0; r < GUILD_ROWS && first + static_cast<std::size_t>(r) < guildMembers.size(); ++r) {
        const sGuildMember& member = guildMembers[first + static_cast<std::size_t>(r)];
        ui->SetString(WND_GUILD, ControlId(GuildControl::FirstName) + r, member.strName.c_str(), 0);
        ui->SetString(WND_GUILD, ControlId(GuildControl::FirstPosition) + r, member.strPosition.c_str(), 0);
        // An online member sets the row's mark to state 0, and an offline member sets it to state
        // 1.
        ui->SetData(WND_GUILD, ControlId(GuildControl::FirstOnline) + r, QuorGameEngine::UISET_STATE,
                    member.byOnline != 0 ? 0 : 1, 0, 0);
        ui->Show(WND_GUILD, ControlId(GuildControl::FirstOnline) + r);
    }
}

void CCommunityWindow::SelectGuildRow(bool again)
{
    // Nothing happens when the selected id matches no listed member.
    const sGuildMember* member = FindGuildMember(static_cast<int>(dwSelectedId));
    if (member == nullptr || g_pUIManager == nullptr)
        return;
    // With the nickname form open, a new choice points its prompt and its edit at the newly chosen
    // member.
    if (g_pUIManager->IsShow(WND_GIVE_NAME, -1)) {
        PromptGuildNickname(*member);
        g_pUIManager->SetFocus(WND_GIVE_NAME, ControlId(GiveNameControl::NameEdit));
    }
    if (again) {
        // The card waits for the member's details; the second choice asks for them.
        if (member->wLevel != 0)
            ShowGuildMemberCard(*member);
        else
            SendGuildMemberInfo(dwSelectedId);
    }
}

void OnCloseGuild()
{
    CLocalPlayer& player = g_LocalPlayer;
    // Closing the guild window also closes the card and the nickname form that were opened from
    // it.
    if (g_pUIManager->IsShow(WND_GIVE_POSITION, -1))
        player.CloseWindow(WND_GIVE_POSITION);
    if (g_pUIManager->IsShow(WND_GIVE_NAME, -1))
        player.CloseWindow(WND_GIVE_NAME);
}

#include "interface/windows/GuildWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/CommunityWindows.h"
#include "interface/windows/Controls.h"

namespace {

constexpr int kGuildTab = 2;
// The founding name is read in a buffer of this size.
constexpr int kGuildNameBuffer = 128;

void Ask(const char* text, int kind)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(text, NOTICE_STYLE_OK_CANCEL, static_cast<BYTE>(kind), 400, 300);
}

// "Expel %s?" for the selected member, when it is listed.
void AskExpel(CCommunityWindow& community)
{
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
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get())
        community->OpenTab(tab, 1);
    return true;
}

} // namespace

void OnGuildEvent(int value)
{
    using C = GuildControl;
    if (value == ControlId(GuildButton::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD);
        return;
    }
    if (OpenTabFor(value, C::PartyTab, C::RelationshipTab, C::GuildTab))
        return;
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr || g_pUIManager == nullptr)
        return;
    const sGuildMember* own = community->FindGuildMember(static_cast<int>(g_LocalPlayer.dwCharId));
    if (value == ControlId(C::GiveName)) {
        const sGuildMember* member = community->FindGuildMember(static_cast<int>(community->GetSelectedId()));
        if (member == nullptr)
            return;
        QuorGameEngine::sString text;
        FormatString(&text, "Enter a name to |be given to %s(Max 10)", member->strName.c_str());
        g_pUIManager->SetString(WND_GIVE_NAME, ControlId(GiveNameControl::Hint), text.c_str(), 5);
        g_LocalPlayer.OpenWindow(WND_GIVE_NAME, 0);
    } else if (value == ControlId(C::Quit)) {
        if (community->IsGuildMaster())
            AskExpel(*community);
        else if (own != nullptr)
            Ask(NOTICE_TEXT_GUILD_QUIT, NOTICE_GUILD_QUIT);
    } else if (value == ControlId(C::CloseGuild)) {
        if (community->IsSecondGuildMaster())
            AskExpel(*community);
        else
            Ask(NOTICE_TEXT_GUILD_CLOSE, NOTICE_GUILD_CLOSE);
    }
}

void OnGuildNoneEvent(int value)
{
    using C = GuildNoneControl;
    if (value == ControlId(GuildNoneButton::Close)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_NONE);
        return;
    }
    if (OpenTabFor(value, C::PartyTab, C::RelationshipTab, C::GuildTab))
        return;
    if (value != ControlId(C::Establish) || g_pUIManager == nullptr)
        return;
    char name[kGuildNameBuffer] = {};
    g_pUIManager->GetString(WND_GUILD_NONE, ControlId(C::NameEdit), name, QuorGameEngine::UIGET_TEXT);
    if (name[0] != '\0')
        Ask(NOTICE_TEXT_GUILD_ESTABLISH, NOTICE_GUILD_ESTABLISH);
    else
        g_LocalPlayer.AddSystemMessage("Enter the name of guild.", 2);
}

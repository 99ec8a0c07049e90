/*
 * Drives the party tab of the relation window. The setup table gives captions and sets a state on
 * the party tab. The event handler plays a click for every event and closes the window on Close.
 * Every other event needs the community window: the relationship and guild tabs switch its tab,
 * while expel and leave are heeded only while its current tab is the party tab. The two
 * distributions are shown as radio pairs, either from the community window's stored modes when the
 * page opens or from new modes while the window is shown. The leader's buttons (expel and leave)
 * and a member's lone leave button are swapped in and out as a set.
 */
#include "interface/windows/PartyOptionsWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kPartyOptions[] = {
    At(740, 0),
    Caption(PartyOptionsControl::Title, "Relation"),
    Caption(PartyOptionsControl::PartyTab, "Party"),
    Caption(PartyOptionsControl::RelationshipTab, "Relationship"),
    Caption(PartyOptionsControl::GuildTab, "Guild"),
    Caption(PartyOptionsControl::NameHeader, "Name "),
    Caption(PartyOptionsControl::LevelHeader, "Level"),
    Caption(PartyOptionsControl::LocationHeader, "Location"),
    Caption(PartyOptionsControl::Delete, "Delete"),
    Caption(PartyOptionsControl::Quit, "Quit"),
    Caption(PartyOptionsControl::SecondQuit, "Quit"),
    Caption(PartyOptionsControl::ExperienceLabel, "Experience"),
    Caption(PartyOptionsControl::FiveElementsLabel, "Five Elements Value"),
    Caption(PartyOptionsControl::ExperienceSharedLabel, "Cooperational Distribution"),
    Caption(PartyOptionsControl::ExperiencePersonalLabel, "Personal Distribution"),
    Caption(PartyOptionsControl::FiveElementsSharedLabel, "Cooperational Distribution"),
    Caption(PartyOptionsControl::FiveElementsPersonalLabel, "Personal Distribution"),
    State(PartyOptionsControl::PartyTab, 2),
};

// Distribution mode 1 selects the second button of its pair.
void SelectDistribution(BYTE mode, PartyOptionsControl first, PartyOptionsControl second)
{
    // Any mode but 1 selects the first button. Mode 0 gives chosen 0, which clears the second
    // button and selects the first; mode 1 selects the second and clears the first. The two
    // SetData calls always leave exactly one of the pair selected.
    int const chosen = mode == 1 ? 1 : 0;
    g_pUIManager->SetData(WND_PARTY_OPTIONS, ControlId(second), QuorGameEngine::UISET_SELECT, chosen, 0, 0);
    g_pUIManager->SetData(WND_PARTY_OPTIONS, ControlId(first), QuorGameEngine::UISET_SELECT, 1 - chosen, 0, 0);
}

} // namespace

void SetupPartyOptionsWindow()
{
    ApplySetup(WND_PARTY_OPTIONS, kPartyOptions);
}

void OnPartyOptionsEvent(int value)
{
    using C = PartyOptionsControl;
    CLocalPlayer& player = g_LocalPlayer;
    player.PlaySound(kSoundButtonClick);
    // Close is handled before the community lookup, so the window can be closed even when no
    // community window exists.
    if (value == ControlId(C::Close)) {
        player.CloseWindow(WND_PARTY_OPTIONS);
        return;
    }
    CCommunityWindow* community = player.pCommunity.get();
    if (community == nullptr)
        return;
    if (value == ControlId(C::RelationshipTab)) {
        community->OpenTab(CCommunityWindow::RELATION_TAB, 1);
    } else if (value == ControlId(C::GuildTab)) {
        community->OpenTab(CCommunityWindow::GUILD_TAB, 1);
    } else if (community->nTab == CCommunityWindow::PARTY_TAB) {
        if (value == ControlId(C::Delete))
            AskPartyExpel();
        else if (value == ControlId(C::Quit) || value == ControlId(C::SecondQuit))
            SendPartyLeave(community->dwPartyId);
    }
}

void OnOpenPartyOptions()
{
    const CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr)
        return;
    // Index 0 holds the experience mode and index 1 the five-elements mode.
    SelectDistribution(community->byDistribution[0], PartyOptionsControl::ExperienceShared,
                       PartyOptionsControl::ExperiencePersonal);
    SelectDistribution(community->byDistribution[1], PartyOptionsControl::FiveElementsShared,
                       PartyOptionsControl::FiveElementsPersonal);
}

// Shows the leader's two buttons and hides the member's one.
void ShowPartyLeaderButtons()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->Hide(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::SecondQuit));
    ui->Show(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Delete));
    ui->Show(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Quit));
}

// The reverse of the leader layout, so only one leave button is ever shown at a time.
void ShowPartyMemberButtons()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->Show(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::SecondQuit));
    ui->Hide(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Delete));
    ui->Hide(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Quit));
}

void ShowPartyDistribution(BYTE experience, BYTE fiveElements)
{
    // A window id paired with control -1 asks whether the window itself is shown. When it is
    // hidden, the new modes are not drawn here; the opening handler reads them from the community
    // window later.
    if (g_pUIManager == nullptr || !g_pUIManager->IsShow(WND_PARTY_OPTIONS, -1))
        return;
    SelectDistribution(experience, PartyOptionsControl::ExperienceShared, PartyOptionsControl::ExperiencePersonal);
    SelectDistribution(fiveElements, PartyOptionsControl::FiveElementsShared,
                       PartyOptionsControl::FiveElementsPersonal);
}

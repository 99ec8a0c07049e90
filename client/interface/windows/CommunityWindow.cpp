/*
 * Keeps the local player's party, relations, guild members and whisper targets, and shows them in
 * the party list, party options and guild windows. Calls such as AddPartyMember, AddRelation or
 * SetRelationOnline update the vectors, recolour the player's name in the world and re-lay the
 * open tab. nTab, byPage and bySelectedRow are the shared state: OpenTab sets the tab, recounts
 * the pages and calls SetPage, which clears the selection, and GetRowId maps a page and a 1-based
 * row to a member id through them. ProcessMouse turns the mouse over a row into a selection or a
 * distribution request, the render methods draw the selection quad and party gauges, and
 * OnPartyListEvent routes the party list's buttons.
 */
#include "interface/windows/CommunityWindow.h"

#include <algorithm>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/GuildWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;

// The list opens at x 740 with the party tab in the pressed state, the same state that kPressed
// gives.
constexpr SetupRow kPartyList[] = {
    At(740, 0),
    Caption(PartyListControl::Title, "Relation"),
    Caption(PartyListControl::PartyTab, "Party"),
    Caption(PartyListControl::RelationshipTab, "Relationship"),
    Caption(PartyListControl::GuildTab, "Guild"),
    Caption(PartyListControl::NameHeader, "Name "),
    Caption(PartyListControl::LevelHeader, "Level"),
    Caption(PartyListControl::LocationHeader, "Location"),
    Caption(PartyListControl::Delete, "Delete"),
    Caption(PartyListControl::Quit, "Quit"),
    Caption(PartyListControl::SecondQuit, "Quit"),
    State(PartyListControl::PartyTab, 2),
};

constexpr int kNeutralNotoriety = 127;
constexpr DWORD kPartyNameColour = 0xFFC8FFFF;
constexpr DWORD kRelationNameColour = 0xFFFFC8FF;
constexpr int kSoundRelationOnline = 50000564;
constexpr int kListRows = 5;
constexpr int kGuildRows = CCommunityWindow::GUILD_ROWS;
constexpr std::size_t kMaxPages = 255;
// The party and relation rows: name, level or kind, status; then the page text.
constexpr int kRowName = 13;
constexpr int kRowLevel = 18;
constexpr int kRowStatus = 23;
constexpr int kPageText = 29;
constexpr int kGuildPageText = ControlId(GuildControl::PageText);
constexpr BYTE kWhisperChannel = 1;
constexpr int kPrevPage = 28;
constexpr int kNextPage = 30;
constexpr int kPressed = 2;
constexpr int kReleased = -1;
constexpr int kGuildTab = CCommunityWindow::GUILD_TAB;
constexpr int kGuildRowName = ControlId(GuildControl::FirstName);
constexpr int kGuildRowOnline = ControlId(GuildControl::FirstOnline);
// The chat input's whisper name.
constexpr int kWhisperName = 0;
constexpr DWORD kSelectionColour = 0x55999999;
// The party gauges: one place a member, left to right from x 250.
constexpr int kGaugeLeft = 250;
constexpr int kGaugePitch = 100;
constexpr int kGaugeWidth = 80;
constexpr int kGaugeHeight = 5;
constexpr int kGaugeY = 30;
constexpr int kGaugeNameTop = 5;
constexpr int kGaugeNameBottom = 20;
constexpr DWORD kGaugeColour = 0xFF00FFFF;
constexpr DWORD kKindGaugeColour = 0xFFFF7DFF;
constexpr DWORD kGaugeBack = 0xFF000000;
constexpr DWORD kGaugeNameColour = 0xFFFFFFFF;
constexpr int kStylePlain = 0;
constexpr int kStyleHighlight = 1;
constexpr int kStyleMaxMaster = 9;
constexpr int kMaxMasterLevel = 99;
constexpr int kPartyTab = CCommunityWindow::PARTY_TAB;
constexpr int kRelationTab = CCommunityWindow::RELATION_TAB;
constexpr BYTE kAskEnd = 11;

// Null when no player object with this id is in the world table, for example when the player is
// out of range.
CCharacter* PlayerObject(DWORD id)
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_PLAYER));
    return entry != nullptr ? entry->pObject : nullptr;
}

// The name colour by notoriety again, or the list's colour for a player of good standing.
void MarkName(DWORD id, DWORD listColour)
{
    CCharacter* player = PlayerObject(id);
    if (player == nullptr)
        return;
    // A player below neutral notoriety keeps the colour that SetNotoriety gives instead of the
    // list's colour.
    if (player->nNotoriety < kNeutralNotoriety)
        player->SetNotoriety(-99);
    else
        player->dwNameColor = listColour;
}

const char* RelationKindText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return "Lovers";
    case RELATION_MASTER: return "Master";
    case RELATION_STUDENT: return "Student";
    case RELATION_FRIEND: return "Friend";
    default: return "We have no relationship..";
    }
}

// Removes every record with the id; an absent id leaves the list unchanged.
template<typename Record> void EraseId(std::vector<Record>& list, DWORD id)
{
    std::erase_if(list, [id](const Record& record) { return record.dwId == id; });
}

} // namespace

void SetupPartyListWindow()
{
    ApplySetup(WND_PARTY_LIST, kPartyList);
}

bool CCommunityWindow::IsPartyLeader() const
{
    // A leader id of 0 means no leader, so this is false even if the local character id were 0.
    return dwPartyLeaderId != 0 && dwPartyLeaderId == g_LocalPlayer.dwCharId;
}

void CCommunityWindow::RefreshNameColour(DWORD id)
{
    if (CCharacter* player = PlayerObject(id))
        player->SetNotoriety(-99);
}

CCommunityWindow::CCommunityWindow()
{
    partyMembers.reserve(6);
    relations.reserve(50);
    guildMembers.reserve(50);
    whisperTargets.reserve(MAX_WHISPER_TARGETS);
    // The selection quad starts with a zero-size rectangle in the selection colour;
    // BuildSelectionQuad resizes it.
    selectionQuad.SetRect(0, 0, 0, 0, kSelectionColour);
}

CCommunityWindow::~CCommunityWindow() = default;

bool CCommunityWindow::IsInParty() const
{
    // A leader with no party id yet still counts as in a party.
    return dwPartyId != 0 || (dwPartyLeaderId != 0 && dwPartyLeaderId == g_LocalPlayer.dwCharId);
}

// The first exact, case-sensitive name match wins; 0 when none matches.
DWORD CCommunityWindow::FindWhisperTarget(const std::string& name) const
{
    for (const sWhisperTarget& target : whisperTargets) {
        if (target.strName == name)
            return target.dwId;
    }
    return 0;
}

void CCommunityWindow::AddPartyMember(const sPartyMemberInfo& info)
{
    // The local player never appears in its own party list.
    if (info.dwId == g_LocalPlayer.dwCharId)
        return;
    sPartyMember* member = FindPartyMember(info.dwId);
    if (member == nullptr) {
        // A new member beyond MAX_PARTY_MEMBERS is dropped silently; a known id is updated in
        // place even when the list is full.
        if (partyMembers.size() >= MAX_PARTY_MEMBERS)
            return;
        member = &partyMembers.emplace_back();
    }
    member->dwId = info.dwId;
    member->byLevel = static_cast<BYTE>(info.wLevel);
    // Positions are divided by 4 into cells here: an x of 400 gives cell 100. UpdatePartyMember
    // takes cells as they are given.
    member->wCellX = static_cast<WORD>(info.wX / 4);
    member->wCellZ = static_cast<WORD>(info.wZ / 4);
    member->wLife = info.wLife;
    member->wMaxLife = info.wMaxLife;
    member->nMapId = static_cast<int>(info.dwMapId);
    member->strName = info.strName;
    member->bySlot = static_cast<BYTE>(partyMembers.size());
    MarkName(info.dwId, kPartyNameColour);
    RefreshPartyList();
}

void CCommunityWindow::UpdatePartyMember(DWORD id, WORD level, WORD life, WORD maxLife, int mapId, WORD cellX,
                                         WORD cellZ)
{
    sPartyMember* member = FindPartyMember(id);
    // An id not in the list is ignored, so updates before AddPartyMember are lost.
    if (member == nullptr)
        return;
    member->byLevel = static_cast<BYTE>(level);
    member->wLife = life;
    member->wMaxLife = maxLife;
    member->nMapId = mapId;
    member->wCellX = cellX;
    member->wCellZ = cellZ;
    RefreshPartyList();
}

void CCommunityWindow::RemovePartyMember(DWORD id)
{
    // Removing the local player means the party is left, so the whole list is cleared instead.
    if (id == g_LocalPlayer.dwCharId) {
        ClearParty();
        return;
    }
    EraseId(partyMembers, id);
    // The name colour is reset after the member is gone, so it no longer takes the party colour.
    RefreshNameColour(id);
    RefreshPartyList();
}

void CCommunityWindow::ClearParty()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    for (const sPartyMember& member : partyMembers)
        RefreshNameColour(member.dwId);
    partyMembers.clear();
    ui->Show(WND_PARTY_LIST, ControlId(PartyListControl::SecondQuit));
    ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Delete));
    ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Quit));
    g_LocalPlayer.CloseWindow(WND_PARTY_OPTIONS);
    ShowPartyMemberButtons();
    // The party id is cleared before the leader, so IsInParty is false when RefreshPartyList and
    // later calls run.
    dwPartyId = 0;
    SetPartyLeader(0);
    RefreshPartyList();
}

void CCommunityWindow::SetPartyLeader(DWORD id)
{
    dwPartyLeaderId = id;
    // Clearing the leader shows no notice.
    if (id == 0)
        return;
    // mended: the leader is named from the party list, whichever tab is open; a leader not yet
    // listed (the party's forming names it before adding it) is named from the world.
    const sPartyMember* member = FindPartyMember(id);
    std::string const name = member != nullptr ? member->strName : g_LocalPlayer.GetCharName(id);
    Notify(Notice::BecamePartyLeader, name.c_str());
}

void CCommunityWindow::AddRelation(BYTE kind, DWORD id, const std::string& name, WORD x, WORD z, int online)
{
    if (id == g_LocalPlayer.dwCharId)
        return;
    // A known id only changes its kind; position, online state and name stay as first added.
    if (sRelation* known = FindRelation(id)) {
        known->byKind = kind;
        return;
    }
    // A new relation beyond MAX_RELATIONS is dropped silently.
    if (relations.size() >= MAX_RELATIONS)
        return;
    sRelation& relation = relations.emplace_back();
    relation.byKind = kind;
    relation.dwId = id;
    relation.wCellX = x;
    relation.wCellZ = z;
    // The slot is the new relation's index in the list.
    relation.wSlot = static_cast<WORD>(relations.size() - 1);
    relation.nOnline = online;
    relation.strName = name;
    MarkName(id, kRelationNameColour);
}

void CCommunityWindow::SetRelationOnline(DWORD id, int online)
{
    // An unknown id is ignored: no message and no sound.
    sRelation* relation = FindRelation(id);
    if (relation == nullptr)
        return;
    relation->nOnline = online;
    QuorGameEngine::sString text;
    // The message reads like "Friend <name> Connect" or "Friend <name> Exit", the kind text first.
    FormatString(&text, online != 0 ? "%s %s Connect" : "%s %s Exit", RelationKindText(relation->byKind),
                 relation->strName.c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), 0);
    g_LocalPlayer.PlaySound(kSoundRelationOnline);
    RefreshRelationList(1);
}

void CCommunityWindow::RemoveRelation(DWORD id)
{
    // The list re-lays only while the relation tab is open and shown, as RefreshRelationList
    // checks.
    EraseId(relations, id);
    RefreshNameColour(id);
    RefreshRelationList(1);
}

void CCommunityWindow::AddWhisperTarget(DWORD id, const std::string& name)
{
    // A duplicate id keeps the first name given for it.
    for (const sWhisperTarget& target : whisperTargets) {
        if (target.dwId == id)
            return;
    }
    // When full, the last entry is replaced, so the earliest targets stay.
    if (whisperTargets.size() >= MAX_WHISPER_TARGETS)
        whisperTargets.pop_back();
    whisperTargets.push_back({id, name});
}

std::string CCommunityWindow::GetNameById(DWORD id) const
{
    // Only the open tab's list is searched: 0 party, 1 relations, 2 guild. Any other tab, or an id
    // not in that list, gives an empty name.
    switch (nTab) {
    case 0:
        for (const sPartyMember& member : partyMembers) {
            if (member.dwId == id)
                return member.strName;
        }
        break;
    case 1:
        for (const sRelation& relation : relations) {
            if (relation.dwId == id)
                return relation.strName;
        }
        break;
    case 2:
        for (const sGuildMember& member : guildMembers) {
            if (static_cast<DWORD>(member.nId) == id)
                return member.strName;
        }
        break;
    default: break;
    }
    return {};
}

void CCommunityWindow::ProcessMouse()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // Both windows have their rows at the same places, so hit tests use WND_PARTY_LIST's regions
    // for either window.
    if (ui->IsShow(WND_PARTY_LIST, -1) || ui->IsShow(WND_PARTY_OPTIONS, -1)) {
        // Both windows have their rows where WND_PARTY_LIST has them.
        for (int r = 0; r < kListRows; ++r) {
            // Any column of visible row r selects the 1-based row r + 1.
            for (int const first : {kRowName, kRowLevel, kRowStatus}) {
                if (ui->IsMouseOn(WND_PARTY_LIST, first + r)) {
                    SelectRow(r + 1, false);
                    return;
                }
            }
        }
        // mended: the distribution buttons count only while their window is shown; hidden, they
        // would take clicks meant for the party list's own buttons at their places.
        if (!IsPartyLeader() || !ui->IsShow(WND_PARTY_OPTIONS, -1))
            return;
        using C = PartyOptionsControl;
        struct Choice {
            C button;
            int mode;
            BYTE value;
        };
        // Mode 0 is experience and mode 1 the five elements; value 1 is shared and 0 personal.
        Choice const choices[] = {{C::ExperienceShared, 0, 1},
                                  {C::ExperiencePersonal, 0, 0},
                                  {C::FiveElementsShared, 1, 1},
                                  {C::FiveElementsPersonal, 1, 0}};
        for (const Choice& choice : choices) {
            if (!ui->IsMouseOn(WND_PARTY_OPTIONS, ControlId(choice.button)))
                continue;
            // The window shows the new mode once the server has agreed to it.
            BYTE modes[2] = {byDistribution[0], byDistribution[1]};
            modes[choice.mode] = choice.value;
            // Only a change is sent: with byDistribution {1, 0}, ExperiencePersonal gives {0, 0}
            // and sends it, while ExperienceShared gives {1, 0} and sends nothing. byDistribution
            // itself is not changed here.
            if (modes[choice.mode] != byDistribution[choice.mode])
                SendPartyDistribution(modes[0], modes[1]);
            return;
        }
        return;
    }
    // The guild rows select only while the left button is down.
    if (!ui->IsShow(WND_GUILD, -1) || !QuorGameEngine::QuorInput::g_bLButtonDown)
        return;
    for (int r = 0; r < kGuildRows; ++r) {
        for (GuildControl const first : {GuildControl::FirstName, GuildControl::FirstSecondColumn,
                                         GuildControl::FirstPosition, GuildControl::FirstOnline}) {
            if (ui->IsMouseOn(WND_GUILD, ControlId(first) + r)) {
                SelectRow(r + 1, false);
                return;
            }
        }
    }
}

DWORD CCommunityWindow::FirstRelationOf(BYTE kind) const
{
    // The first relation of that kind in list order; 0 when there is none.
    for (const sRelation& relation : relations) {
        if (relation.byKind == kind)
            return relation.dwId;
    }
    return 0;
}

DWORD CCommunityWindow::GetRowId(int page, int row) const
{
    // mended: the index is a full int, so a long guild list never wraps back to its first
    // members; and row 0, the cleared selection, names nobody on any page (on page 2 it would
    // name the previous page's last row).
    if (row <= 0)
        return 0;
    switch (nTab) {
    case 0:
    case 1: {
        // Rows are 1-based within a page: page 2, row 1 gives 10 + 1 - 6 = 5, the sixth entry.
        int const index = page * kListRows + row - (kListRows + 1);
        if (index < 0)
            return 0;
        auto const at = static_cast<std::size_t>(index);
        if (nTab == 0)
            return at < partyMembers.size() ? partyMembers[at].dwId : 0;
        return at < relations.size() ? relations[at].dwId : 0;
    }
    case 2: {
        // The same mapping for guild pages: (page - 1) * GUILD_ROWS + row - 1.
        int const index = page * kGuildRows + row - (kGuildRows + 1);
        if (index < 0 || static_cast<std::size_t>(index) >= guildMembers.size())
            return 0;
        return static_cast<DWORD>(guildMembers[static_cast<std::size_t>(index)].nId);
    }
    default: return 0;
    }
}

DWORD CCommunityWindow::GetSelectedId() const
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return 0;
    // When none of the three windows is shown there is no selection, so actions then name nobody.
    if (!ui->IsShow(WND_PARTY_LIST, -1) && !ui->IsShow(WND_PARTY_OPTIONS, -1) && !ui->IsShow(WND_GUILD, -1))
        return 0;
    return dwSelectedId;
}

void CCommunityWindow::UpdatePageCount()
{
    std::size_t pages = 0;
    // Pages round up: 7 relations give (7 + 4) / 5 = 2 pages.
    if (nTab == 1)
        pages = (relations.size() + kListRows - 1) / kListRows;
    else if (nTab == 2)
        pages = (guildMembers.size() + kGuildRows - 1) / kGuildRows;
    else
        return;
    // mended: the count stops at the largest page a byte holds.
    byPageCount = static_cast<BYTE>(std::clamp<std::size_t>(pages, 1, kMaxPages));
}

void CCommunityWindow::SetPage(int page)
{
    // A page outside 1 to byPageCount is ignored, keeping the current page, its text and the
    // selection.
    if (page <= 0 || page > byPageCount)
        return;
    CUIManager* ui = g_pUIManager;
    if (nTab == 0) {
        // mended: the party has one page; the page another tab left would pick rows past its
        // members, and expel and the whisper name would act on nobody.
        byPage = 1;
        if (ui != nullptr) {
            ui->SetString(WND_PARTY_LIST, kPageText, "", 0);
            ui->SetString(WND_PARTY_OPTIONS, kPageText, "", 0);
        }
    } else {
        byPage = static_cast<BYTE>(page);
        if (ui != nullptr) {
            QuorGameEngine::sString text;
            FormatString(&text, "%d / %d", page, static_cast<int>(byPageCount));
            // Relations write into the party list's page text, guild pages into the guild
            // window's.
            ui->SetString(nTab == 1 ? WND_PARTY_LIST : WND_GUILD, nTab == 1 ? kPageText : kGuildPageText, text.c_str(),
                          0);
        }
    }
    // The selection is cleared without acting: row 0 names nobody, so dwSelectedId becomes 0.
    SelectRow(0, true);
}

void CCommunityWindow::SelectRow(int row, bool noAction)
{
    // Compared before bySelectedRow is overwritten, so a second click on the same row tells
    // SelectGuildRow so.
    bool const again = row == bySelectedRow;
    bySelectedRow = static_cast<BYTE>(row);
    dwSelectedId = GetRowId(byPage, row);
    // A row without an entry keeps the row number but no id, and the quad is not rebuilt;
    // RenderSelection skips it then.
    if (dwSelectedId == 0)
        return;
    BuildSelectionQuad();
    if (noAction)
        return;
    if (nTab == kGuildTab)
        SelectGuildRow(again);
    CLocalPlayer& player = g_LocalPlayer;
    // In the whisper channel the chat input's whisper name becomes the selected entry's name,
    // looked up in the open tab's list.
    if (player.byChatChannel == kWhisperChannel && g_pUIManager != nullptr) {
        std::string const name = GetNameById(dwSelectedId);
        g_pUIManager->SetString(WND_CHAT_INPUT, kWhisperName, name.c_str(), 0);
    }
}

void CCommunityWindow::RefreshRelationList(int value)
{
    // The value is not used.
    static_cast<void>(value);
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr || nTab != 1 || !ui->IsShow(WND_PARTY_LIST, -1))
        return;
    for (int r = 0; r < kListRows; ++r) {
        ui->SetString(WND_PARTY_LIST, kRowName + r, "", 0);
        ui->SetString(WND_PARTY_LIST, kRowLevel + r, "", 0);
        ui->SetString(WND_PARTY_LIST, kRowStatus + r, "", 0);
    }
    ui->SetString(WND_PARTY_LIST, ControlId(PartyListControl::NameHeader), "Name ", 0);
    ui->SetString(WND_PARTY_LIST, ControlId(PartyListControl::LevelHeader), "Relation", 0);
    ui->SetString(WND_PARTY_LIST, ControlId(PartyListControl::LocationHeader), "Status", 0);
    // The first relation on the page: page 2 starts at index 5.
    std::size_t const first = static_cast<std::size_t>(byPage - 1) * kListRows;
    for (int r = 0; r < kListRows && first + static_cast<std::size_t>(r) < relations.size(); ++r) {
        const sRelation& relation = relations[first + static_cast<std::size_t>(r)];
        ui->SetString(WND_PARTY_LIST, kRowName + r, relation.strName.c_str(), 0);
        ui->SetString(WND_PARTY_LIST, kRowLevel + r, RelationKindText(relation.byKind), 0);
        // Rows past the last relation stay blank from the clearing loop above.
        ui->SetString(WND_PARTY_LIST, kRowStatus + r, relation.nOnline != 0 ? "Connect" : "Disconnect", 0);
    }
}

void CCommunityWindow::OpenTab(int tab, int page)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    auto const tabState = [ui](PartyListControl control, int state) {
        ui->SetData(WND_PARTY_LIST, ControlId(control), QuorGameEngine::UISET_STATE, state, 0, 0);
    };
    // Each tab closes all windows and opens its own; an unknown tab returns before nTab changes.
    if (tab == 0) {
        CloseAllWindows();
        int wnd = WND_PARTY_LIST;
        int quit = ControlId(PartyListControl::SecondQuit);
        // In a party the options window is used; outside one the plain list with only the second
        // quit button.
        if (IsInParty()) {
            wnd = WND_PARTY_OPTIONS;
            quit = ControlId(PartyOptionsControl::SecondQuit);
            // Only the leader gets Delete and Quit; other members get only the second quit button.
            if (IsPartyLeader()) {
                ShowPartyLeaderButtons();
                ui->SetString(wnd, ControlId(PartyOptionsControl::Delete), "Delete", 0);
                ui->SetString(wnd, ControlId(PartyOptionsControl::Quit), "Quit", 0);
            } else {
                ui->Hide(wnd, ControlId(PartyOptionsControl::Delete));
                ui->Hide(wnd, ControlId(PartyOptionsControl::Quit));
                ui->Show(wnd, quit);
            }
        } else {
            ui->Hide(wnd, ControlId(PartyListControl::Delete));
            ui->Hide(wnd, ControlId(PartyListControl::Quit));
            ui->Show(wnd, quit);
        }
        ui->SetString(wnd, quit, "Quit", 0);
        // The party has one page, so its page buttons are hidden.
        ui->Hide(wnd, kPrevPage);
        ui->Hide(wnd, kNextPage);
        g_LocalPlayer.OpenWindow(wnd, 0);
        tabState(PartyListControl::PartyTab, kPressed);
        tabState(PartyListControl::RelationshipTab, kReleased);
    } else if (tab == 1) {
        // On the relation tab the second quit button becomes the end relationship button.
        int const end = ControlId(PartyListControl::SecondQuit);
        ui->SetString(WND_PARTY_LIST, end, "End Relationship", 0);
        ui->Show(WND_PARTY_LIST, end);
        ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Delete));
        ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Quit));
        tabState(PartyListControl::PartyTab, kReleased);
        tabState(PartyListControl::RelationshipTab, kPressed);
        ui->Show(WND_PARTY_LIST, kPrevPage);
        ui->Show(WND_PARTY_LIST, kNextPage);
        CloseAllWindows();
        g_LocalPlayer.OpenWindow(WND_PARTY_LIST);
    } else if (tab == 2) {
        CloseAllWindows();
        if (IsInGuild()) {
            g_LocalPlayer.OpenWindow(WND_GUILD);
            const char* first = "Quit";
            const char* second = "Close Guild";
            // A guild master's first button expels; a second guild master's second button expels;
            // other members see Quit and Close Guild.
            if (IsGuildMaster())
                first = "Expel";
            else if (IsSecondGuildMaster())
                second = "Expel";
            ui->SetString(WND_GUILD, ControlId(GuildControl::Quit), first, 0);
            ui->SetString(WND_GUILD, ControlId(GuildControl::CloseGuild), second, 0);
        } else {
            g_LocalPlayer.OpenWindow(WND_GUILD_NONE);
        }
    } else {
        return;
    }
    // nTab is set before UpdatePageCount and SetPage, which both read it.
    nTab = tab;
    UpdatePageCount();
    SetPage(page);
    if (tab == 0)
        RefreshPartyList();
    else if (tab == 1)
        RefreshRelationList(1);
    else
        RefreshGuildList();
}

void CCommunityWindow::RefreshPartyList()
{
    QuorGameEngine::sFont* font = QuorGameEngine::GetFont("Arial", 12);
    // The gauge names are laid out for every row on each call, even without a UI manager or on
    // another tab; rows past the members get an empty text.
    for (std::size_t i = 0; i < PARTY_ROWS; ++i) {
        int const x = kGaugeLeft + kGaugePitch * static_cast<int>(i);
        QuorGameEngine::sRect place{x, kGaugeNameTop, x + kGaugeWidth, kGaugeNameBottom};
        const char* name = i < partyMembers.size() ? partyMembers[i].strName.c_str() : "";
        txtPartyNames[i].SetText(&place, 0, name, font, kGaugeNameColour, 0);
    }
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr || nTab != kPartyTab)
        return;
    // Both windows are cleared, but members are written only into WND_PARTY_OPTIONS, the window
    // OpenTab uses in a party.
    for (int const wnd : {WND_PARTY_LIST, WND_PARTY_OPTIONS}) {
        for (int r = 0; r < kListRows; ++r) {
            ui->SetString(wnd, kRowName + r, "", kStylePlain);
            ui->SetString(wnd, kRowLevel + r, "", kStylePlain);
            ui->SetString(wnd, kRowStatus + r, "", kStylePlain);
        }
        ui->SetString(wnd, ControlId(PartyListControl::NameHeader), "Name ", kStylePlain);
        ui->SetString(wnd, ControlId(PartyListControl::LevelHeader), "Level", kStylePlain);
        ui->SetString(wnd, ControlId(PartyListControl::LocationHeader), "Experience", kStylePlain);
    }
    // mended: the windows have five rows; a sixth member would be written over the first row's
    // level.
    std::size_t const shown = std::min(partyMembers.size(), PARTY_ROWS);
    for (std::size_t i = 0; i < shown; ++i) {
        const sPartyMember& member = partyMembers[i];
        int const r = static_cast<int>(i);
        // The leader's name takes the highlight style.
        int const nameStyle = member.dwId == dwPartyLeaderId ? kStyleHighlight : kStylePlain;
        ui->SetString(WND_PARTY_OPTIONS, kRowName + r, member.strName.c_str(), nameStyle);
        // A level above 99 shows "Max Master" in its own style.
        if (member.byLevel > kMaxMasterLevel)
            ui->SetString(WND_PARTY_OPTIONS, kRowLevel + r, "Max Master", kStyleMaxMaster);
        else
            ui->SetString(WND_PARTY_OPTIONS, kRowLevel + r, static_cast<int>(member.byLevel), kStylePlain);
        // "Possible" when the member is on the map the local player is on.
        bool const here = static_cast<DWORD>(member.nMapId) == g_MapManager.nMapId;
        ui->SetString(WND_PARTY_OPTIONS, kRowStatus + r, here ? "Possible" : "Impossible", kStylePlain);
    }
}

void CCommunityWindow::BuildSelectionQuad()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr || bySelectedRow == 0)
        return;
    int wnd = WND_PARTY_LIST;
    // The quad runs from the row's first column to its last: row 2 spans region 14 to region 24.
    int first = bySelectedRow + kRowName - 1;
    int last = bySelectedRow + kRowStatus - 1;
    if (nTab == kGuildTab) {
        wnd = WND_GUILD;
        first = bySelectedRow + kGuildRowName - 1;
        last = bySelectedRow + kGuildRowOnline - 1;
    }
    // Zeroed so a region lookup that fills nothing leaves an empty quad.
    RECT from{};
    RECT to{};
    ui->GetRegionData(wnd, first, from);
    ui->GetRegionData(wnd, last, to);
    selectionQuad.SetRect(static_cast<float>(from.left), static_cast<float>(from.top), static_cast<float>(to.right),
                          static_cast<float>(to.bottom), kSelectionColour);
}

void CCommunityWindow::RenderSelection()
{
    CUIManager* ui = g_pUIManager;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    // A row clicked without a member keeps no quad; the last one built is not drawn then.
    if (ui == nullptr || device == nullptr || bySelectedRow == 0 || dwSelectedId == 0 || !selectionQuad.Created())
        return;
    if (!ui->IsShow(WND_PARTY_LIST, -1) && !ui->IsShow(WND_PARTY_OPTIONS, -1) && !ui->IsShow(WND_GUILD, -1))
        return;
    // Blending by source alpha lets the rows show through the selection colour; depth testing is
    // off so the quad is drawn over them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    selectionQuad.Draw(nullptr);
}

void CCommunityWindow::RenderPartyGauges()
{
    if (!IsInParty())
        return;
    // A nonzero party kind fills the gauges in their own colour.
    DWORD const fill = nPartyKind != 0 ? kKindGaugeColour : kGaugeColour;
    std::size_t const shown = std::min(partyMembers.size(), PARTY_ROWS);
    for (std::size_t i = 0; i < shown; ++i) {
        const sPartyMember& member = partyMembers[i];
        // The local player gets no gauge; its place stays empty, since x follows the list index.
        if (member.dwId == g_LocalPlayer.dwCharId)
            continue;
        // Member i sits at 250 + 100 * i: the third entry at x 450.
        int const x = kGaugeLeft + kGaugePitch * static_cast<int>(i);
        txtPartyNames[i].Render(0.0f, 0.0f);
        // The name is drawn for every other member, but the life gauge only while the member's
        // player object is loaded in the world.
        if (PlayerObject(member.dwId) != nullptr)
            g_pfnDrawEnergyGauge(x, kGaugeY, kGaugeWidth, member.wLife, member.wMaxLife, fill, kGaugeBack,
                                 kGaugeHeight);
    }
}

namespace {

// The party, relation and guild tabs at page 1; false for other controls.
bool OpenTabButton(CCommunityWindow& community, int value)
{
    using C = PartyListControl;
    // Each tab button opens its tab at page 1.
    if (value == ControlId(C::PartyTab))
        community.OpenTab(kPartyTab, 1);
    else if (value == ControlId(C::RelationshipTab))
        community.OpenTab(kRelationTab, 1);
    else if (value == ControlId(C::GuildTab))
        community.OpenTab(kGuildTab, 1);
    else
        return false;
    return true;
}

} // namespace

void AskPartyExpel()
{
    // Asks with OK and Cancel under the NOTICE_PARTY_EXPEL tag; nothing is sent here.
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(NOTICE_TEXT_PARTY_EXPEL, NOTICE_STYLE_OK_CANCEL, NOTICE_PARTY_EXPEL, kNoticeX,
                                 kNoticeY);
}

void OnPartyListEvent(int value)
{
    using C = PartyListControl;
    CLocalPlayer& player = g_LocalPlayer;
    // Every event of this window plays the click first, even one that does nothing.
    player.PlaySound(kSoundButtonClick);
    if (value == ControlId(C::Close)) {
        player.CloseWindow(WND_PARTY_LIST);
        return;
    }
    CCommunityWindow* community = player.pCommunity.get();
    // A tab button is fully handled by OpenTabButton.
    if (community == nullptr || OpenTabButton(*community, value))
        return;
    int const tab = community->nTab;
    if (value == ControlId(C::PreviousPage) || value == ControlId(C::NextPage)) {
        int const step = value == ControlId(C::NextPage) ? 1 : -1;
        // The page step reopens the tab; a page out of range is ignored by SetPage, so the current
        // page stays.
        community->OpenTab(tab, community->GetCurrentPage() + step);
    } else if (value == ControlId(C::Delete)) {
        // Delete expels on the party tab; on the relation tab it only shows a notice.
        if (tab == kPartyTab)
            AskPartyExpel();
        else if (tab == kRelationTab)
            Notify(Notice::UnavailableFunction);
    } else if (value == ControlId(C::Quit) || value == ControlId(C::SecondQuit)) {
        if (tab == kPartyTab) {
            // Leaving sends the current party id, 0 outside a party.
            SendPartyLeave(community->dwPartyId);
        } else if (tab == kRelationTab) {
            DWORD const selected = community->GetSelectedId();
            // Ending a relation needs a selected, known relation; with no selection nothing is
            // sent.
            if (const sRelation* relation = community->FindRelation(selected)) {
                SendRelationEnd(relation->byKind, kAskEnd, player.dwCharId, selected);
                Notify(Notice::RelationEndSent);
            }
        }
    }
}

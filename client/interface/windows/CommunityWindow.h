// The party, relation, guild and whisper partner lists and their windows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "QuorGameEngine/Text2D.h"
#include "interface/CommunityRecords.h"
#include "interface/NoticeKinds.h"
#include "interface/ScreenQuad.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_PARTY_LIST.
enum class PartyListControl : int {
    Title = 0,
    Close = 1,
    PartyTab = 4,
    RelationshipTab = 5,
    GuildTab = 6,
    NameHeader = 8,
    LevelHeader = 9,
    LocationHeader = 10,
    // Five rows: name, level or relation kind, status, each block counted from its first row.
    FirstName = 13,
    FirstLevel = 18,
    FirstStatus = 23,
    PreviousPage = 28,
    PageText = 29,
    NextPage = 30,
    Delete = 31,
    Quit = 32,
    SecondQuit = 33,
};

// One member of the own party.
struct sPartyMember {
    DWORD dwId = 0;
    BYTE bySlot = 0;
    BYTE byLevel = 0;
    // World x and depth divided by 4.
    WORD wCellX = 0;
    WORD wCellZ = 0;
    WORD wLife = 0;
    WORD wMaxLife = 0;
    int nMapId = 0;
    std::string strName;
};

// One entry of the relation list (friends and the other relations).
struct sRelation {
    // RELATION_LOVERS, _MASTER, _STUDENT or _FRIEND (interface/NoticeKinds.h).
    BYTE byKind = 0;
    DWORD dwId = 0;
    WORD wCellX = 0;
    WORD wCellZ = 0;
    WORD wSlot = 0;
    int nOnline = 0;
    std::string strName;
};

// A recent whisper partner.
struct sWhisperTarget {
    DWORD dwId = 0;
    std::string strName;
};

// The guild rank numbers: the master first, the plain member last.
inline constexpr int GUILD_RANK_MASTER = 1;
inline constexpr int GUILD_RANK_SECOND = 2;
inline constexpr int GUILD_RANK_MEMBER = 6;

class CCommunityWindow {
public:
    static constexpr std::size_t MAX_WHISPER_TARGETS = 6;
    // Bounds no true party, friend list or guild reaches: a server naming new ids without end
    // does not grow the lists without end. A party member's slot is a byte.
    static constexpr std::size_t MAX_PARTY_MEMBERS = 255;
    static constexpr std::size_t MAX_RELATIONS = 1000;
    static constexpr std::size_t MAX_GUILD_MEMBERS = 1000;
    // The party windows' rows, and the party gauges drawn at the top of the screen.
    static constexpr std::size_t PARTY_ROWS = 5;
    // The guild window's rows a page.
    static constexpr int GUILD_ROWS = 7;

    CCommunityWindow();
    ~CCommunityWindow();
    CCommunityWindow(const CCommunityWindow&) = delete;
    CCommunityWindow& operator=(const CCommunityWindow&) = delete;

    // Left press: the party or guild row under the mouse, or the leader's distribution buttons.
    void ProcessMouse();
    // Every frame while in a party: the other members' names and life gauges.
    void RenderPartyGauges();
    // The selected row's quad while a party window or the guild window is shown.
    void RenderSelection();
    // The quad over the selected row, from its first control's top-left to its last's bottom-right.
    void BuildSelectionQuad();
    // Tab 0 party, 1 relations, 2 guild; page from 1.
    void OpenTab(int tab, int page);

    // A party id is known or the own character leads.
    bool IsInParty() const;
    // Sees the party's gauges: every member does.
    bool HasPartyAuthority() const { return IsInParty(); }
    // The own character leads its party.
    bool IsPartyLeader() const;
    // A guild id is known or the own character is its master.
    bool IsInGuild() const;
    // The own character is the guild's master.
    bool IsGuildMaster() const;
    // The own member record holds the second rank.
    bool IsSecondGuildMaster() const;
    // The party member with that character id; null when none.
    sPartyMember* FindPartyMember(DWORD id) { return FindById(partyMembers, &sPartyMember::dwId, id); }
    // The relation with that character id; null when none.
    sRelation* FindRelation(DWORD id) { return FindById(relations, &sRelation::dwId, id); }
    // The guild member with that character id; null when none.
    sGuildMember* FindGuildMember(int id) { return FindById(guildMembers, &sGuildMember::nId, id); }
    // The id of the recent whisper partner of exactly that name; 0 when none.
    DWORD FindWhisperTarget(const std::string& name) const;

    // Party. The own character is never listed.
    void AddPartyMember(const sPartyMemberInfo& info);
    // Cell x and z as the status message gives them.
    void UpdatePartyMember(DWORD id, WORD level, WORD life, WORD maxLife, int mapId, WORD cellX, WORD cellZ);
    // The own id leaves the whole party.
    void RemovePartyMember(DWORD id);
    void ClearParty();
    // A non-zero id is announced with the name the current tab lists for it.
    void SetPartyLeader(DWORD id);
    DWORD GetPartyLeader() const { return dwPartyLeaderId; }

    // Relations. A known relation only takes the new kind.
    void AddRelation(BYTE kind, DWORD id, const std::string& name, WORD x, WORD z, int online);
    // Announces the friend coming or going, with its sound.
    void SetRelationOnline(DWORD id, int online);
    void RemoveRelation(DWORD id);
    // The current page of relations while the relation tab is shown; the value is not used.
    void RefreshRelationList(int value);
    // Both party windows' headers and rows, the leader highlighted; the gauges' names laid out.
    void RefreshPartyList();

    // Guild. The own guild's id and name; the members stay.
    void SetGuild(DWORD id, const std::string& name);
    // A listed id is not added twice; false then. Rank 1 makes the master. The caller refreshes the
    // list once it has added what a message brings: a refresh per member makes a large guild's
    // list cost a second while the guild window is shown.
    bool AddGuildMember(const sGuildMember& member);
    void RemoveGuildMember(int id);
    // Leaves the guild: no id, no name, no master, no member; the guild window gives way to the
    // window without a guild.
    void ClearGuild();
    // While the guild window is shown: the members sorted by rank, the master first, the own
    // texts and the current page's rows.
    void RefreshGuildList();

    // Up to six partners; a seventh replaces the sixth.
    void AddWhisperTarget(DWORD id, const std::string& name);

    // The name of that member of the current tab's list; empty when none.
    std::string GetNameById(DWORD id) const;

    // The id of the first relation of that kind; 0 when none.
    DWORD FindMasterRelation() const { return FirstRelationOf(RELATION_MASTER); }
    DWORD FindStudentRelation() const { return FirstRelationOf(RELATION_STUDENT); }
    DWORD FindLoverRelation() const { return FirstRelationOf(RELATION_LOVERS); }

    // Party and relations five rows a page, the guild seven; row 1 is the page's first.
    DWORD GetRowId(int page, int row) const;
    int GetCurrentPage() const { return byPage; }
    int GetPageCount() const { return byPageCount; }
    // The selected row's id; 0 while none of the party windows and the guild window is shown.
    DWORD GetSelectedId() const;
    int GetSelectedRow() const { return bySelectedRow; }
    // The current tab's pages; the party tab keeps its count.
    void UpdatePageCount();
    // Pages from 1 up to the count; the selection is cleared.
    void SetPage(int page);
    // Row 0 clears the selection; with noAction only the row and its id are kept. Choosing a guild
    // row again shows the member's card, or asks for its details when none have arrived.
    void SelectRow(int row, bool noAction);

    // The party messages' kind; non-zero colours the party gauges otherwise.
    int nPartyKind = 0;
    // The party's experience and five elements value distribution modes.
    BYTE byDistribution[2] = {1, 1};
    // The guild fame query's answer, sent back with the fame raise.
    DWORD dwFameAmount = 0;
    // The guild war times of the last query's answer, keyed from 0 in the order they came.
    std::map<WORD, sGuildWarTime> guildWarEntries;
    // The guild war request being set up: the guild asked, the chosen time code (999 none) and
    // the monument choice (0 none, 1 own).
    static constexpr DWORD NO_WAR_TIME = 999;
    DWORD dwWarTargetGuildId = 0;
    DWORD dwWarTimeCode = NO_WAR_TIME;
    BYTE byWarMonument = 0;
    std::vector<sPartyMember> partyMembers;
    std::vector<sRelation> relations;
    std::vector<sGuildMember> guildMembers;
    // The ids of guildMembers, as AddGuildMember, RemoveGuildMember and ClearGuild keep them.
    std::unordered_set<int> guildIds;
    std::vector<sWhisperTarget> whisperTargets;
    // The gauges' names, one per place, laid out when the party changes.
    QuorGameEngine::CText2D txtPartyNames[PARTY_ROWS];
    // PARTY_TAB, RELATION_TAB or GUILD_TAB.
    static constexpr int PARTY_TAB = 0;
    static constexpr int RELATION_TAB = 1;
    static constexpr int GUILD_TAB = 2;
    int nTab = PARTY_TAB;
    DWORD dwPartyId = 0;
    // The own guild; 0 none.
    DWORD dwGuildId = 0;
    std::string strGuildName;
    // Character id of the guild master; 0 none known.
    DWORD dwGuildMasterId = 0;
    // The own party's leader; 0 none.
    DWORD dwPartyLeaderId = 0;

private:
    DWORD FirstRelationOf(BYTE kind) const;
    // The name colour of a player leaving a list, by its notoriety again.
    static void RefreshNameColour(DWORD id);
    // A guild row chosen: the nickname form takes its name; chosen again, its card or its details.
    void SelectGuildRow(bool again);

    BYTE byPageCount = 1;
    BYTE byPage = 1;
    BYTE bySelectedRow = 1;
    DWORD dwSelectedId = 0;
    ScreenQuad selectionQuad;

    template<typename Record, typename Id> static Record* FindById(std::vector<Record>& list, Id Record::*field, Id id)
    {
        for (Record& record : list) {
            if (record.*field == id)
                return &record;
        }
        return nullptr;
    }
};

void SetupPartyListWindow();

// WND_PARTY_LIST: close, the tabs, the relation pages, and the party's or relation's buttons.
void OnPartyListEvent(int value);
// The question whether to expel the selected member, from either party window.
void AskPartyExpel();

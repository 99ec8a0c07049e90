// The party, relation and guild lists and their windows.
#pragma once

#include <string>
#include <vector>

#include "win32/Types.h"

// One member of the own guild.
struct sGuildMember {
    int nId = 0;
    // 1 the master to 6 a plain member.
    int nRank = 0;
    // 0 until the member's details have arrived.
    WORD wLevel = 0;
    BYTE byOnline = 0;
    BYTE byClass = 0;
    std::string strName;
    std::string strPosition;
    std::string strNickname;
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
    DWORD dwId = 0;
    BYTE byKind = 0;
    std::string strName;
};

class CCommunityWindow {
public:
    CCommunityWindow() = default;
    ~CCommunityWindow() = default;
    CCommunityWindow(const CCommunityWindow&) = delete;
    CCommunityWindow& operator=(const CCommunityWindow&) = delete;

    // Left press: the row under the mouse, the party's distribution buttons.
    void ProcessMouse() {}
    // Every frame while in a party: the other members' names and life gauges.
    void RenderPartyGauges() {}
    // The selected row's quad while a party window or the guild window is shown.
    void RenderSelection() {}
    // Tab 0 party, 1 relations, 2 guild; page from 1.
    void OpenTab(int tab, int page)
    {
        static_cast<void>(tab);
        static_cast<void>(page);
    }
    // The own character leads or manages a party. TODO(community): the party list.
    bool HasPartyAuthority() const { return false; }
    // The own character leads its party.
    bool IsPartyLeader() const;
    // The party member with that character id; null when none.
    sPartyMember* FindPartyMember(DWORD id) { return FindById(partyMembers, &sPartyMember::dwId, id); }
    // The relation with that character id; null when none.
    sRelation* FindRelation(DWORD id) { return FindById(relations, &sRelation::dwId, id); }
    // The guild member with that character id; null when none.
    sGuildMember* FindGuildMember(int id) { return FindById(guildMembers, &sGuildMember::nId, id); }

    // TODO(community): filled by the party, relation and guild messages.
    std::vector<sPartyMember> partyMembers;
    std::vector<sRelation> relations;
    std::vector<sGuildMember> guildMembers;

    // The party's experience and five elements value distribution modes.
    BYTE byDistribution[2] = {1, 1};
    // The own guild; 0 none.
    DWORD dwGuildId = 0;
    std::string strGuildName;
    // The own party's leader; 0 none.
    DWORD dwPartyLeaderId = 0;

private:
    template<typename Record, typename Id> static Record* FindById(std::vector<Record>& list, Id Record::*field, Id id)
    {
        for (Record& record : list) {
            if (record.*field == id)
                return &record;
        }
        return nullptr;
    }
};

// The community records that the server messages bring and the community windows keep: guild
// members, party members, the war times offered and a guild's page.
#pragma once

#include <string>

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

// A party member as the party messages bring it: world position, slot 0 the leader.
struct sPartyMemberInfo {
    DWORD dwId = 0;
    BYTE bySlot = 0;
    std::string strName;
    WORD wLevel = 0;
    WORD wX = 0;
    WORD wZ = 0;
    WORD wLife = 0;
    WORD wMaxLife = 0;
    DWORD dwMapId = 0;
};

// A guild war time offered by the guild war query's answer.
struct sGuildWarTime {
    DWORD dwTimeCode = 0;
    // The hour of the following day.
    DWORD dwNextDayHour = 0;
};

// The facts the guild's status page shows.
struct sGuildPage {
    std::string strGuildName;
    std::string strMasterName;
    std::string strOpponentName;
    DWORD dwFame = 0;
    // 0: unplaced.
    DWORD dwRanking = 0;
    // Game hours.
    DWORD dwWarTime = 0;
    DWORD dwWarSchedule = 0;
    DWORD dwFights = 0;
    DWORD dwWins = 0;
    DWORD dwDraws = 0;
    DWORD dwLosses = 0;
    DWORD dwMembers = 0;
    DWORD dwFund = 0;
};

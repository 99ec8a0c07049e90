// The record an NPC object carries as its user data.
#pragma once

#include <string>

#include "win32/Types.h"

// The NPC flag of one that can be destroyed: its gauge shows.
inline constexpr BYTE NPCFLAG_DESTRUCTIBLE = 100;

struct sNpcInfo {
    DWORD dwNpcId = 0;
    BYTE byNpcType = 0;
    BYTE byNpcFlag = 0;
    std::string strName;
    // Kept from the spawn message for the NPC windows.
    BYTE byKept1 = 0;
    DWORD dwKept2 = 0;
    BYTE byKept3 = 0;
    BYTE byKept4 = 0;
    WORD wKept5 = 0;
    // A guild monument's owner guild (0 none), its monument flag (1 a war monument), its war
    // state (2 at war) and the guild attacking it.
    DWORD dwOwnerGuildId = 0;
    BYTE byMonumentFlag = 0;
    BYTE byWarState = 0;
    DWORD dwAttackerGuildId = 0;
};

// The user-data free function of an NPC object: deletes the record; 1 (null allowed).
inline int FreeNpcInfo(void* record)
{
    delete static_cast<sNpcInfo*>(record);
    return 1;
}

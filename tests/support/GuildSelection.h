// Selects a guild member the way a click does: the guild tab shown, its row chosen.
#pragma once

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"

namespace quortest {

// The guild window shown on the guild tab, page 1, and the row of that id selected; id 0, or an
// id not on page 1, leaves no row selected.
inline void SelectGuildMember(CCommunityWindow& community, DWORD id)
{
    g_pUIManager->Show(WND_GUILD, -1);
    community.nTab = 2;
    community.UpdatePageCount();
    community.SetPage(1);
    for (int row = 1; id != 0 && row <= 7; ++row) {
        community.SelectRow(row, true);
        if (community.GetSelectedId() == id)
            return;
    }
    community.SelectRow(0, true);
}

} // namespace quortest

// The community lists' pages: row ids, page counts and page changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"

namespace {

class CommunityWindowTest : public quortest::ChatPartyTest {
protected:
    static void FillRelations(int n)
    {
        for (int i = 0; i < n; ++i)
            Community().AddRelation(40, 0x1000 + static_cast<DWORD>(i), "r" + std::to_string(i), 0, 0, 0);
    }
    // Members appended in order, ids 0x2000 + index.
    static void FillGuild(int n)
    {
        for (int i = 0; i < n; ++i) {
            sGuildMember& member = Community().guildMembers.emplace_back();
            member.nId = 0x2000 + i;
            member.nRank = 6;
        }
    }
};

TEST_F(CommunityWindowTest, RowIdsAndPageCountsFollowTheListSize)
{
    struct Case {
        int tab;
        int listed;
        int pages;
        int page;
        int row;
        DWORD id; // 0: none
    };
    const Case cases[] = {
        {1, 0, 1, 1, 1, 0},
        {1, 5, 1, 1, 5, 0x1004},
        {1, 5, 1, 1, 0, 0},
        {1, 6, 2, 2, 1, 0x1005},
        {1, 6, 2, 2, 2, 0},
        {1, 300, 60, 60, 5, 0x1000 + 299},
        {2, 8, 2, 2, 1, 0x2007},
        {2, 7, 1, 1, 7, 0x2006},
        // A full guild: the page's index does not wrap back to the first members.
        {2, 300, 43, 37, 5, 0x2000 + 36 * 7 + 4},
        {2, 300, 43, 1, 0, 0},
        {2, 300, 43, 2, 0, 0},
        {1, 6, 2, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << ", " << c.listed << " listed, page " << c.page << " row "
                                        << c.row);
        Community().relations.clear();
        Community().guildMembers.clear();
        if (c.tab == 1)
            FillRelations(c.listed);
        else
            FillGuild(c.listed);
        Community().nTab = c.tab;
        Community().UpdatePageCount();
        EXPECT_EQ(Community().GetPageCount(), c.pages);
        EXPECT_EQ(Community().GetRowId(c.page, c.row), c.id);
    }
}

TEST_F(CommunityWindowTest, SetPageKeepsWithinTheCountAndClearsTheSelection)
{
    CCommunityWindow& community = Community();
    FillRelations(6);
    community.nTab = 1;
    community.UpdatePageCount();
    ui->Show(WND_PARTY_LIST, -1);
    community.SetPage(1);
    community.SelectRow(2, true);
    EXPECT_EQ(community.GetSelectedId(), 0x1001u);

    struct Case {
        int page;
        int now;
    };
    const Case cases[] = {{0, 1}, {3, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        community.SelectRow(1, true);
        community.SetPage(c.page);
        EXPECT_EQ(community.GetCurrentPage(), c.now);
        // A page that is refused keeps the selection.
        EXPECT_EQ(community.GetSelectedRow(), c.page == c.now ? 0 : 1);
    }
    EXPECT_EQ(community.GetSelectedId(), 0u);
}

TEST_F(CommunityWindowTest, OpenTabShowsEachTabsWindowAndButtons)
{
    struct Case {
        const char* what;
        int tab;
        DWORD partyId;
        DWORD leader;
        DWORD guildId;
        int wnd;
        std::vector<int> shown;
        std::vector<int> hidden;
    };
    const Case cases[] = {
        {"no party", 0, 0, 0, 0, WND_PARTY_LIST, {33}, {31, 32}},
        {"party leader", 0, 9, kOwn, 0, WND_PARTY_OPTIONS, {42, 43}, {44}},
        {"party member", 0, 9, kBob, 0, WND_PARTY_OPTIONS, {44}, {42, 43}},
        {"relations", 1, 9, kOwn, 0, WND_PARTY_LIST, {33}, {31, 32}},
        {"no guild", 2, 0, 0, 0, WND_GUILD_NONE, {}, {}},
        {"guild", 2, 0, 0, 5, WND_GUILD, {}, {}},
    };
    const int windows[] = {WND_PARTY_LIST, WND_PARTY_OPTIONS, WND_GUILD, WND_GUILD_NONE};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCommunityWindow& community = Community();
        community.dwPartyId = c.partyId;
        community.dwPartyLeaderId = c.leader;
        community.dwGuildId = c.guildId;
        ui->CloseAll();
        community.OpenTab(c.tab, 1);
        EXPECT_EQ(community.nTab, c.tab);
        for (int wnd : windows)
            EXPECT_EQ(Shown(wnd), wnd == c.wnd) << wnd;
        for (int control : c.shown)
            EXPECT_TRUE(ui->IsShow(c.wnd, control)) << control;
        for (int control : c.hidden)
            EXPECT_FALSE(ui->IsShow(c.wnd, control)) << control;
    }
}

} // namespace

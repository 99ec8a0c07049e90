// The community lists: pages and row ids, the tabs, the party rows, gauges and distribution, the
// selection and its quad, the guild member card and the whisper partners.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/TextEffect.h"
#include "QuorGameEngine/UIControl.h"
#include "d3d9/RecordingDevice.h"
#include "interface/NoticeKinds.h"
#include "interface/ScreenQuad.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/PartyOptionsWindow.h"
#include "net/Opcodes.h"
#include "win32/Window.h"
#include "world/WorldObject.h"

namespace {

// Fills the relation and guild lists directly, so paging and row ids can be checked without
// opening windows.
class CommunityWindowTest : public quortest::ChatPartyTest {
protected:
    static void FillRelations(int n)
    {
        // Ids run 0x1000 + i and names r0, r1 and so on, so a row's id tells which index of the
        // list it reads.
        for (int i = 0; i < n; ++i)
            Community().AddRelation(40, 0x1000 + static_cast<DWORD>(i), "r" + std::to_string(i), 0, 0, 0);
    }
    // Members appended in order, ids 0x2000 + index.
    static void FillGuild(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Members are appended straight into guildMembers, all with rank 6. Index i therefore
            // always holds id 0x2000 + i, with no sorting and no bound in between.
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
    // The relation tab pages by 5 and the guild tab by 7. An empty list still has 1 page, and row
    // 0 or an empty row gives id 0. Worked examples: 300 relations make 60 pages, and page 60 row
    // 5 is index 59*5+4 = 299. 300 guild members make 43 pages (42 full and one of 6), and page 37
    // row 5 is index 36*7+4 = 256.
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
        // Both lists are emptied, so one case's fill does not add to the next case's count.
        Community().relations.clear();
        Community().guildMembers.clear();
        if (c.tab == 1)
            FillRelations(c.listed);
        else
            FillGuild(c.listed);
        // The tab is set directly before UpdatePageCount, because the count is taken from the list
        // of the current tab.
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
    // Row 2 of page 1 is index 1, which is id 0x1001.
    EXPECT_EQ(community.GetSelectedId(), 0x1001u);

    struct Case {
        int page;
        int now;
    };
    // With 2 pages, page 0 and page 3 are refused and the page stays at 1. Page 2 is taken and
    // clears the selected row.
    const Case cases[] = {{0, 1}, {3, 1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        community.SelectRow(1, true);
        community.SetPage(c.page);
        EXPECT_EQ(community.GetCurrentPage(), c.now);
        // A page that is refused keeps the selection.
        EXPECT_EQ(community.GetSelectedRow(), c.page == c.now ? 0 : 1);
    }
    // The last case moved to page 2, so nothing is selected any more.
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
    // Control ids are those of the case's own window. The leader and a member see opposite sets of
    // party window buttons. The guild tab's window depends only on whether dwGuildId is set.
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
        // Exactly one of the four community windows is shown: the one the case expects.
        for (int wnd : windows)
            EXPECT_EQ(Shown(wnd), wnd == c.wnd) << wnd;
        for (int control : c.shown)
            EXPECT_TRUE(ui->IsShow(c.wnd, control)) << control;
        for (int control : c.hidden)
            EXPECT_FALSE(ui->IsShow(c.wnd, control)) << control;
    }
}

} // namespace

namespace {

using requests_test::Bytes;
using requests_test::HexText;

// Records energy gauges instead of drawing them, and turns a control into a mouse press at its
// middle, for the party, selection and guild click tests.
class CommunityPartyTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        // If the base setup failed, the gauge hook is not installed, and TearDown still puts the
        // renderer back.
        if (HasFatalFailure())
            return;
        Gauges().clear();
        // A lambda without captures converts to the plain function pointer the hook takes. It
        // reaches the record only through the static Gauges().
        g_pfnDrawEnergyGauge = [](int x, int y, int width, int value, int max, DWORD fill, DWORD back, int height) {
            Gauges().push_back({x, y, width, value, max, fill, back, height});
        };
    }
    void TearDown() override
    {
        // The hook and the button state are globals, so both are put back for the tests that
        // follow.
        g_pfnDrawEnergyGauge = QuorGameEngine::RenderEnergyGauge;
        QuorGameEngine::QuorInput::g_bLButtonDown = 0;
        ChatPartyTest::TearDown();
    }
    struct Gauge {
        int x, y, width, value, max;
        DWORD fill, back;
        int height;
    };
    static std::vector<Gauge>& Gauges()
    {
        // Function-local static, because the captureless hook lambda cannot hold a reference to
        // the fixture.
        static std::vector<Gauge> gauges;
        return gauges;
    }
    static void Join(DWORD id, const char* name, WORD level = 40, DWORD mapId = requests_test::kMapId)
    {
        sPartyMemberInfo info;
        info.dwId = id;
        info.strName = name;
        info.wLevel = level;
        // Life 30 of 120 is what the gauge test expects as each gauge's value and max.
        info.wLife = 30;
        info.wMaxLife = 120;
        info.dwMapId = mapId;
        Community().AddPartyMember(info);
    }
    // The middle of a control, as the mouse would be on it.
    QuorGameEngine::sPoint Middle(int wnd, int control)
    {
        RECT area{};
        ui->GetRegionData(wnd, control, area);
        // Integer halves of the region: a region from 100 to 151 gives 125.
        return {static_cast<int>((area.left + area.right) / 2), static_cast<int>((area.top + area.bottom) / 2)};
    }
    void Press(int x, int y)
    {
        SetCursorPos(x, y);
        // The button is held down for one ProcessMouse pass at the cursor position just set;
        // TearDown releases it.
        QuorGameEngine::QuorInput::g_bLButtonDown = 1;
        Community().ProcessMouse();
    }
    void PressOn(int wnd, int control)
    {
        QuorGameEngine::sPoint const at = Middle(wnd, control);
        Press(at.x, at.y);
    }
    // The selection quad's four corners as written into its buffer.
    std::vector<float> QuadCorners(DWORD* colour)
    {
        RecordingDevice& device = harness.Device();
        // The device cache would leave out setting the same buffer again.
        QuorGameEngine::g_Device.Clear();
        // Recorded calls are cleared, so Last finds only what this RenderSelection call issued.
        device.ClearCalls();
        Community().RenderSelection();
        const RecordedCall* stream = device.Last(D3DCall::SetStreamSource);
        // No draw or no stream source means no quad was drawn; the hidden-window check expects the
        // empty result.
        if (device.Last(D3DCall::DrawPrimitive) == nullptr || stream == nullptr)
            return {};
        // The recorded SetStreamSource keeps the bound buffer as a const pointer. It is cast back,
        // so the vertices written for the quad can be read.
        auto* buffer = static_cast<IDirect3DVertexBuffer9*>(const_cast<void*>(stream->object));
        void* data = nullptr;
        if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr)
            return {};
        sScreenVertex vertices[4];
        // Vertex 0 is compared with the first control's top-left corner, and vertex 3 with the
        // last control's bottom-right corner.
        std::memcpy(vertices, data, sizeof vertices);
        buffer->Unlock();
        *colour = vertices[0].color;
        return {vertices[0].x, vertices[0].y, vertices[3].x, vertices[3].y};
    }
    int Style(int wnd, int control)
    {
        QuorGameEngine::CUIControl* c = Control(wnd, control);
        // Gives -1 when the control is missing or has no text line, so a missing control never
        // matches an expected colour.
        return c != nullptr && c->GetText().GetLineNum() > 0 ? static_cast<int>(c->GetText().GetLine(0).GetColor())
                                                             : -1;
    }
};

TEST_F(CommunityPartyTest, TheDemoLayoutKeepsBothPartyWindowsRowsInOnePlace)
{
    using L = PartyListControl;
    // Covers every id from the first name row up to five past the first status row. Each region
    // must be non-empty and the same in both windows.
    for (int id = ControlId(L::FirstName); id < ControlId(L::FirstStatus) + 5; ++id) {
        RECT list{};
        RECT options{};
        ui->GetRegionData(WND_PARTY_LIST, id, list);
        ui->GetRegionData(WND_PARTY_OPTIONS, id, options);
        EXPECT_NE(list.right, list.left) << id;
        EXPECT_EQ(list.left, options.left) << id;
        EXPECT_EQ(list.top, options.top) << id;
        EXPECT_EQ(list.right, options.right) << id;
        EXPECT_EQ(list.bottom, options.bottom) << id;
    }
}

TEST_F(CommunityPartyTest, ThePartyWindowShowsFiveMembersTheLeaderAndTheirPlaces)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = 9;
    // The leader is set before anyone joins, so the leader colour must be applied when the member
    // rows are filled.
    community.SetPartyLeader(kBob);
    community.OpenTab(0, 1);
    ASSERT_TRUE(Shown(WND_PARTY_OPTIONS));
    Join(kBob, "Bob", 100);
    Join(kAnn, "Ann", 12, requests_test::kMapId + 1);
    Join(0x301, "Cid");
    Join(0x302, "Dee");
    Join(0x303, "Eve");
    Join(0x304, "Fay", 77);
    // Rows run 13 to 17 for names, 18 to 22 for levels and 23 to 27 for status. Level 100 shows
    // "Max Master", and Ann, on another map, is "Impossible".
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 13), "Bob");
    EXPECT_EQ(Style(WND_PARTY_OPTIONS, 13), static_cast<int>(QuorGameEngine::CUIControl::TextStyleColor(1)));
    EXPECT_EQ(Style(WND_PARTY_OPTIONS, 14), static_cast<int>(QuorGameEngine::CUIControl::TextStyleColor(0)));
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 18), "Max Master");
    EXPECT_EQ(Style(WND_PARTY_OPTIONS, 18), static_cast<int>(QuorGameEngine::CUIControl::TextStyleColor(9)));
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 19), "12");
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 23), "Possible");
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 24), "Impossible");
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 17), "Eve");
    // The sixth member has no row: the first row's level is not written over.
    EXPECT_EQ(community.partyMembers.size(), 6u);
    // The two windows' header labels stay as laid out after six joins.
    EXPECT_EQ(Text(WND_PARTY_OPTIONS, 10), "Experience");
    EXPECT_EQ(Text(WND_PARTY_LIST, 9), "Level");
}

TEST_F(CommunityPartyTest, TheLeaderIsNamedFromThePartyWhateverTabIsOpen)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = 9;
    // The party entry is named "Bobby". The announcement must use that name while the relation tab
    // is open.
    Join(kBob, "Bobby");
    community.AddRelation(RELATION_FRIEND, kAnn, "Ann", 0, 0, 1);
    community.OpenTab(1, 1);
    Said().clear();
    community.SetPartyLeader(kBob);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{"Bobby became the party leader."});
}

TEST_F(CommunityPartyTest, MembersListedOnceWithoutTheOwnCharacterAndNamesColoured)
{
    CCommunityWindow& community = Community();
    struct Case {
        int notoriety;
        DWORD colour; // 0: coloured by notoriety
    };
    // Notoriety 126 keeps the notoriety colouring and overwrites the name colour. 127 sets the
    // fixed colour 0xFFC8FFFF.
    for (const Case& c : {Case{126, 0}, Case{127, 0xFFC8FFFF}}) {
        SCOPED_TRACE(c.notoriety);
        community.ClearParty();
        Player(kBob)->nNotoriety = c.notoriety;
        Player(kBob)->dwNameColor = 0x12345678;
        // Joining the own character adds nothing, and Bob's second join is dropped. The one entry
        // left takes slot 1.
        Join(kOwn, kOwnName);
        Join(kBob, "Bob");
        Join(kBob, "Bob");
        ASSERT_EQ(community.partyMembers.size(), 1u);
        EXPECT_EQ(community.partyMembers[0].bySlot, 1);
        if (c.colour != 0)
            EXPECT_EQ(Player(kBob)->dwNameColor, c.colour);
        else
            EXPECT_NE(Player(kBob)->dwNameColor, 0x12345678u);
    }
    community.dwPartyId = 9;
    // Removing the own character empties the list and also clears the party id.
    community.RemovePartyMember(kOwn);
    EXPECT_TRUE(community.partyMembers.empty());
    EXPECT_EQ(community.dwPartyId, 0u);
}

TEST_F(CommunityPartyTest, GaugesStandInARowForRegisteredMembersInTheKindsColour)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = 9;
    Join(kBob, "Bob");
    // 0x777 has no player object in view.
    Join(0x777, "Gone");
    Join(kAnn, "Ann");
    struct Case {
        int kind;
        DWORD fill;
    };
    for (const Case& c : {Case{0, 0xFF00FFFF}, Case{2, 0xFFFF7DFF}}) {
        SCOPED_TRACE(c.kind);
        community.nPartyKind = c.kind;
        Gauges().clear();
        community.RenderPartyGauges();
        // The second member has no object in view: its place stays, without a gauge.
        ASSERT_EQ(Gauges().size(), 2u);
        // Slots are 100 apart starting at 250. Bob's slot 1 is at 250, Gone's slot 2 would be at
        // 350, and Ann's slot 3 is at 450.
        EXPECT_EQ(Gauges()[0].x, 250);
        EXPECT_EQ(Gauges()[1].x, 450);
        for (const Gauge& g : Gauges()) {
            EXPECT_EQ(g.y, 30);
            EXPECT_EQ(g.width, 80);
            EXPECT_EQ(g.height, 5);
            EXPECT_EQ(g.value, 30);
            EXPECT_EQ(g.max, 120);
            EXPECT_EQ(g.fill, c.fill);
            EXPECT_EQ(g.back, 0xFF000000u);
        }
    }
    // Gone still gets its name drawn, inside its slot's span from 350 to 350 + 80.
    const QuorGameEngine::sRect& name = community.txtPartyNames[1].GetLine(0).GetLineRect();
    EXPECT_EQ(community.txtPartyNames[1].GetLineText(0), std::string("Gone"));
    EXPECT_GE(name.left, 350);
    EXPECT_LE(name.right, 430);
    EXPECT_GE(name.top, 5);
    Gauges().clear();
    // With the party cleared, nothing is drawn.
    community.ClearParty();
    community.RenderPartyGauges();
    EXPECT_TRUE(Gauges().empty());
}

TEST_F(CommunityPartyTest, ClickingARowSelectsItAndPlacesTheGreyQuad)
{
    CCommunityWindow& community = Community();
    for (int i = 0; i < 7; ++i)
        community.AddRelation(RELATION_FRIEND, 0x1000 + static_cast<DWORD>(i), "r" + std::to_string(i), 0, 0, 1);
    for (int i = 0; i < 9; ++i) {
        sGuildMember member;
        member.nId = 0x2000 + i;
        member.nRank = 6;
        member.strName = "g" + std::to_string(i);
        community.AddGuildMember(member);
    }
    // A guild id makes tab 2 open WND_GUILD, whose rows the clicks use.
    community.dwGuildId = 5;
    struct Case {
        int tab;
        int wnd;
        int rows;
        int firstName;
        int lastControl;
        DWORD firstId;
    };
    // The relation list has 5 rows from name control 13 to last control 23. The guild list has 7
    // rows from 27 to 41. Row r is at those ids plus r, so its id is the first id plus r.
    const Case cases[] = {{1, WND_PARTY_LIST, 5, 13, 23, 0x1000}, {2, WND_GUILD, 7, 27, 41, 0x2000}};
    for (const Case& c : cases) {
        community.OpenTab(c.tab, 1);
        for (int r = 0; r < c.rows; ++r) {
            SCOPED_TRACE(testing::Message() << "tab " << c.tab << " row " << r + 1);
            PressOn(c.wnd, c.firstName + r);
            EXPECT_EQ(community.GetSelectedId(), c.firstId + static_cast<DWORD>(r));
            RECT first{};
            RECT last{};
            ui->GetRegionData(c.wnd, c.firstName + r, first);
            ui->GetRegionData(c.wnd, c.lastControl + r, last);
            DWORD colour = 0;
            std::vector<float> const corners = QuadCorners(&colour);
            ASSERT_EQ(corners.size(), 4u);
            EXPECT_EQ(corners[0], static_cast<float>(first.left));
            EXPECT_EQ(corners[1], static_cast<float>(first.top));
            EXPECT_EQ(corners[2], static_cast<float>(last.right));
            EXPECT_EQ(corners[3], static_cast<float>(last.bottom));
            // The quad spans the clicked row from its first control's top-left to its last
            // control's bottom-right, in colour 0x55999999.
            EXPECT_EQ(colour, 0x55999999u);
        }
        // Between the panel's rows and off them: the selection stays.
        DWORD const kept = community.GetSelectedId();
        QuorGameEngine::sPoint const below = Middle(c.wnd, c.firstName + c.rows - 1);
        // 60 pixels below the last row's middle is below every row, and that press keeps the
        // selection.
        Press(below.x, below.y + 60);
        EXPECT_EQ(community.GetSelectedId(), kept);
    }
    // Hidden windows draw no quad.
    ui->CloseAll();
    DWORD colour = 0;
    EXPECT_TRUE(QuadCorners(&colour).empty());
}

// The relation tab's third page, then the party tab: its row 1 is its first member.
TEST_F(CommunityPartyTest, ThePartyTabPicksItsRowsOnItsOnlyPage)
{
    CCommunityWindow& community = Community();
    // 12 relations at 5 per page make 3 pages, so page 3 exists.
    for (int i = 0; i < 12; ++i)
        community.AddRelation(RELATION_FRIEND, 0x1000 + static_cast<DWORD>(i), "r" + std::to_string(i), 0, 0, 1);
    community.OpenTab(1, 3);
    ASSERT_EQ(community.GetCurrentPage(), 3);
    community.dwPartyId = 9;
    Join(kBob, "Bob");
    community.OpenTab(0, 1);
    // Opening the party tab goes back to page 1, so row 1 reads the first party member and not the
    // relation at index 10.
    EXPECT_EQ(community.GetCurrentPage(), 1);
    community.SelectRow(1, true);
    EXPECT_EQ(community.GetSelectedId(), kBob);
}

// A server naming new ids without end: each list stops at its bound, and every party slot is
// still the member's place in the list.
TEST_F(CommunityPartyTest, ListsStopGrowingAtTheirBounds)
{
    CCommunityWindow& community = Community();
    // Joins ten ids past the bound. The list stops at MAX_PARTY_MEMBERS, and slots still run 1 to
    // N in list order.
    for (DWORD i = 0; i < CCommunityWindow::MAX_PARTY_MEMBERS + 10; ++i)
        Join(0x10000 + i, "p");
    ASSERT_EQ(community.partyMembers.size(), CCommunityWindow::MAX_PARTY_MEMBERS);
    for (std::size_t i = 0; i < community.partyMembers.size(); ++i)
        ASSERT_EQ(community.partyMembers[i].bySlot, i + 1) << i;
    for (DWORD i = 0; i < CCommunityWindow::MAX_RELATIONS + 10; ++i)
        community.AddRelation(RELATION_FRIEND, 0x20000 + i, "r", 0, 0, 1);
    EXPECT_EQ(community.relations.size(), CCommunityWindow::MAX_RELATIONS);
    for (int i = 0; i < static_cast<int>(CCommunityWindow::MAX_GUILD_MEMBERS) + 10; ++i) {
        sGuildMember member;
        member.nId = 0x30000 + i;
        member.nRank = 6;
        // AddGuildMember returns false once the bound is reached, and the list does not grow.
        EXPECT_EQ(community.AddGuildMember(member), i < static_cast<int>(CCommunityWindow::MAX_GUILD_MEMBERS)) << i;
    }
    EXPECT_EQ(community.guildMembers.size(), CCommunityWindow::MAX_GUILD_MEMBERS);
}

TEST_F(CommunityPartyTest, TheSecondGuildClickShowsTheCardOrAsksOnceForIt)
{
    CCommunityWindow& community = Community();
    community.dwGuildId = 5;
    sGuildMember member;
    member.nId = static_cast<int>(kBob);
    member.nRank = 6;
    member.strName = "Bob";
    community.AddGuildMember(member);
    community.OpenTab(2, 1);
    // The first click selects Bob's row. The second, with his level and class still unset, sends
    // CS_GUILD_MEMBER_INFO and opens no card.
    PressOn(WND_GUILD, 27);
    PressOn(WND_GUILD, 27);
    ExpectOneMessage(CS_GUILD_MEMBER_INFO, requests_test::Hex("0B 0B 0B 0B"));
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));

    struct Case {
        WORD level;
        BYTE cls;
        const char* levelText;
        const char* classText;
    };
    for (const Case& c : {Case{100, 2, "Max Master", "Mage"}, Case{45, 99, "45", "Error"}}) {
        SCOPED_TRACE(c.classText);
        // FindGuildMember gives the stored entry, so these writes are what the next click's card
        // shows.
        community.FindGuildMember(static_cast<int>(kBob))->wLevel = c.level;
        community.FindGuildMember(static_cast<int>(kBob))->byClass = c.cls;
        messages().clear();
        // With the level and class known, a further click shows the card and sends nothing. Class
        // 99 shows "Error", and level 100 shows "Max Master".
        PressOn(WND_GUILD, 27);
        EXPECT_TRUE(messages().empty());
        ASSERT_TRUE(Shown(WND_GIVE_POSITION));
        EXPECT_EQ(Text(WND_GIVE_POSITION, 8), "Bob");
        EXPECT_EQ(Text(WND_GIVE_POSITION, 9), c.levelText);
        EXPECT_EQ(Text(WND_GIVE_POSITION, 10), c.classText);
        // The card is hidden, so the next case must open it again.
        ui->Hide(WND_GIVE_POSITION, -1);
    }
}

TEST_F(CommunityPartyTest, DistributionButtonsAskTheServerOnlyForTheLeadersChange)
{
    CCommunityWindow& community = Community();
    community.dwPartyId = 9;
    Join(kBob, "Bob");
    using C = PartyOptionsControl;
    struct Case {
        DWORD leader;
        C button;
        const char* sent; // null: nothing
    };
    // Both values start at 1 in every case. The leader's ExperiencePersonal sends "00 01" and
    // FiveElementsPersonal sends "01 00". The shared buttons send nothing while both values are 1,
    // and a member's press sends nothing.
    const Case cases[] = {
        {kOwn, C::ExperiencePersonal, "00 01"}, {kOwn, C::FiveElementsPersonal, "01 00"},
        {kOwn, C::ExperienceShared, nullptr},   {kOwn, C::FiveElementsShared, nullptr},
        {kBob, C::ExperiencePersonal, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << ControlId(c.button) << " leader " << c.leader);
        community.dwPartyLeaderId = c.leader;
        community.byDistribution[0] = community.byDistribution[1] = 1;
        community.OpenTab(0, 1);
        messages().clear();
        PressOn(WND_PARTY_OPTIONS, ControlId(c.button));
        if (c.sent != nullptr)
            ExpectOneMessage(CS_PARTY_DISTRIBUTION, requests_test::Hex(c.sent));
        else
            EXPECT_TRUE(messages().empty());
        // The window waits for the server's answer.
        EXPECT_EQ(community.byDistribution[0], 1);
        EXPECT_EQ(community.byDistribution[1], 1);
    }
    // The relation list shown in its place: the hidden buttons take no click.
    community.dwPartyLeaderId = kOwn;
    // Tab 1 shows WND_PARTY_LIST in place of the party window, so a press where its distribution
    // button would be sends nothing.
    community.OpenTab(1, 1);
    messages().clear();
    PressOn(WND_PARTY_OPTIONS, ControlId(C::ExperiencePersonal));
    EXPECT_TRUE(messages().empty());
}

TEST_F(CommunityPartyTest, OnTheWhisperChannelAChosenRowNamesTheWhisperPartner)
{
    CCommunityWindow& community = Community();
    community.AddRelation(RELATION_FRIEND, kAnn, "Ann", 0, 0, 1);
    community.AddRelation(RELATION_FRIEND, kBob, "Bob", 0, 0, 1);
    community.OpenTab(1, 1);
    g_LocalPlayer.byChatChannel = 0;
    // On channel 0, selecting Ann's row leaves the chat input empty.
    PressOn(WND_PARTY_LIST, 13);
    EXPECT_EQ(Text(WND_CHAT_INPUT, 0), "");
    g_LocalPlayer.byChatChannel = 1;
    // Control 19 belongs to the second row, so this selects Bob, and on channel 1 his name fills
    // the chat input.
    PressOn(WND_PARTY_LIST, 19);
    EXPECT_EQ(Text(WND_CHAT_INPUT, 0), "Bob");
}

TEST_F(CommunityPartyTest, GuildListSortsByRankAndPagesSeven)
{
    CCommunityWindow& community = Community();
    community.dwGuildId = 5;
    // Ranks cycle 6, 1, 3 over g0 to g7.
    int const ranks[] = {6, 1, 3};
    for (int i = 0; i < 8; ++i) {
        sGuildMember member;
        member.nId = 0x2000 + i;
        member.nRank = ranks[i % 3];
        member.strName = "g" + std::to_string(i);
        community.AddGuildMember(member);
    }
    community.OpenTab(2, 1);
    // Eight members at 7 per page make 2 pages.
    EXPECT_EQ(Text(WND_GUILD, 56), "1 / 2");
    // Ranks 1 (g1, g4, g7), 3 (g2, g5), 6 (g0, g3, g6): equal ranks keep their order.
    const char* page1[] = {"g1", "g4", "g7", "g2", "g5", "g0", "g3"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(Text(WND_GUILD, 27 + r), page1[r]) << r;
    community.OpenTab(2, 2);
    EXPECT_EQ(Text(WND_GUILD, 27), "g6");
    // Page 2 holds only g6, and its second row is empty.
    EXPECT_EQ(Text(WND_GUILD, 28), "");
    EXPECT_FALSE(ui->IsShow(WND_GUILD, 42));
}

TEST_F(CommunityPartyTest, GuildTabLabelsFollowTheRole)
{
    CCommunityWindow& community = Community();
    community.dwGuildId = 5;
    sGuildMember own;
    own.nId = static_cast<int>(kOwn);
    own.strName = kOwnName;
    struct Case {
        const char* role;
        int rank;
        const char* first;
        const char* second;
    };
    // Rank 1 gets Expel and Close Guild, rank 2 gets Quit and Expel, and rank 4 gets Quit and
    // Close Guild.
    const Case cases[] = {
        {"master", 1, "Expel", "Close Guild"}, {"second", 2, "Quit", "Expel"}, {"member", 4, "Quit", "Close Guild"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        community.ClearGuild();
        // The guild id is written again after ClearGuild, so tab 2 opens WND_GUILD with only the
        // own member listed.
        community.dwGuildId = 5;
        own.nRank = c.rank;
        community.AddGuildMember(own);
        community.OpenTab(2, 1);
        ASSERT_TRUE(Shown(WND_GUILD));
        EXPECT_EQ(Text(WND_GUILD, 60), c.first);
        EXPECT_EQ(Text(WND_GUILD, 61), c.second);
    }
}

TEST_F(CommunityPartyTest, AWhisperPartnerIsKeptOnceAndTheSeventhReplacesTheSixth)
{
    CCommunityWindow& community = Community();
    for (DWORD id = 1; id <= 6; ++id)
        community.AddWhisperTarget(id, "w" + std::to_string(id));
    // Id 3 is already listed. It keeps its place and its name w3, and the list does not grow.
    community.AddWhisperTarget(3, "again");
    // With six partners kept, the new one takes the sixth place, and id 6 is dropped.
    community.AddWhisperTarget(7, "w7");
    std::vector<DWORD> ids;
    for (const sWhisperTarget& target : community.whisperTargets)
        ids.push_back(target.dwId);
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(community.FindWhisperTarget("w3"), 3u);
}

} // namespace

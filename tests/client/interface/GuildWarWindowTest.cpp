// The guild war set-up window, its lists, the guild NPC's request sub-menu, the guild war NPC's
// menu and the party fight bet window on the demo layout, with the sends captured.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildWarWindow.h"
#include "interface/windows/PartyFightBetWindow.h"
#include "interface/windows/WarpTargetWindow.h"
#include "net/Opcodes.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using quortest::MessageBuilder;
using War = GuildWarSetupControl;

// The NPC added in SetUp under this id is owned by guild 0x88, which the requests below must
// carry.
constexpr DWORD kGuildNpc = 0x5151;
constexpr DWORD kNpcGuild = 0x88;

QuorGameEngine::sFont* Arial()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

class GuildWarWindowTest : public quortest::ChatPartyTest {
protected:
    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        auto* npc = new CCharacter;
        npc->byKind = OBJ_NPC;
        auto* record = new sNpcInfo;
        record->dwOwnerGuildId = kNpcGuild;
        npc->pUserData = record;
        npc->pfnFreeUserData = FreeNpcInfo;
        // If the add fails, the NPC's guild lookups in the tests could not work, so set-up stops
        // there.
        ASSERT_NE(g_WorldObjectTable.Add(kGuildNpc, OBJ_NPC, npc), nullptr);
    }

    std::string Text(int wnd, War control) { return GameWindowsTest::Text(wnd, ControlId(control)); }
    // The open combo list's item texts.
    std::vector<std::string> Items(int menu)
    {
        std::vector<std::string> items;
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(menu);
        for (int i = 0; handle != nullptr && i < 16; ++i) {
            QuorGameEngine::CUIControl* item = handle->GetFrame()->FindControl(i);
            if (item == nullptr)
                break;
            items.push_back(GameWindowsTest::Text(menu, i));
        }
        return items;
    }
    // The entries are keyed 0, 1, 2 and so on in the order the codes are given, and any earlier
    // entries are dropped first.
    void Fill(std::vector<DWORD> codes)
    {
        CCommunityWindow& community = Community();
        community.guildWarEntries.clear();
        WORD key = 0;
        for (DWORD code : codes)
            community.guildWarEntries[key++] = {code, key * 5u};
    }
};

TEST(GuildWarTimes, TheListAndTheTooltipNameTheHalfOfTheDay)
{
    // A code counts hours: 24 make a day, 720 make a 30-day month and 8640 make a 12-month year,
    // and the year is not shown. Here 2 years, 3 months, 4 days and 15 hours read as month 4, date
    // 5, afternoon 3.
    EXPECT_EQ(GuildWarTimeText(8640 * 2 + 720 * 3 + 24 * 4 + 15), "4 Month 5 Date Afternoon3 Hours");
    EXPECT_EQ(GuildWarTimeText(0), "1 Month 1 Date Morning0 Hours");
    EXPECT_EQ(GuildWarTimeText(720 * 11 + 24 * 29 + 12), "12 Month 30 Date Afternoon0 Hours");
    // Hours from 12 up are shown as Afternoon minus 12, so 23 becomes Afternoon 11.
    EXPECT_EQ(GuildWarNextDayText(11), "Tomorrow at Morning 11");
    EXPECT_EQ(GuildWarNextDayText(23), "Tomorrow at Afternoon 11");
}

TEST_F(GuildWarWindowTest, TheRequestSubMenuAsksForAWarOrToJoin)
{
    CCommunityWindow& community = Community();
    community.dwWarTimeCode = 1234;
    community.byWarMonument = 1;
    g_LocalPlayer.dwMenuTargetId = kGuildNpc;
    OnGuildRequestSubMenuEvent(0);
    // The war query carries the guild that owns the NPC, 0x88. Sending it also resets the chosen
    // time and monument and their shown texts.
    ExpectOneMessage(CS_GUILD_WAR_QUERY, MessageBuilder().u32(kNpcGuild).Body());
    EXPECT_EQ(community.dwWarTimeCode, CCommunityWindow::NO_WAR_TIME);
    EXPECT_EQ(community.byWarMonument, 0);
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, War::Time), " ");
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, War::Monument), "Do not own");

    messages().clear();
    OnGuildRequestSubMenuEvent(1);
    // The join request is the byte 4, the own player's id, then the NPC's guild.
    ExpectOneMessage(CS_GUILD_JOIN, MessageBuilder().u8(4).u32(kOwn).u32(kNpcGuild).Body());
    EXPECT_EQ(SaidTexts(), (std::vector<std::string>{"Request to join guild complete."}));

    // Without the NPC nothing is sent.
    messages().clear();
    // 0x9999 is not in the world table, so neither item finds an NPC.
    g_LocalPlayer.dwMenuTargetId = 0x9999;
    OnGuildRequestSubMenuEvent(0);
    OnGuildRequestSubMenuEvent(1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GuildWarWindowTest, TheTimeListShowsAtMostSevenTimesAndTheChoiceIsApplied)
{
    CCommunityWindow& community = Community();
    community.dwWarTargetGuildId = 88;
    community.dwWarTimeCode = CCommunityWindow::NO_WAR_TIME;
    community.byWarMonument = 0;
    ui->Show(WND_GUILD_WAR_SETUP, -1);
    // Apply before a time is chosen does nothing.
    OnGuildWarSetupEvent(ControlId(War::Ok));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(Shown(WND_GUILD_WAR_SETUP));

    std::vector<DWORD> codes;
    // Nine codes one hour apart, starting at month 4, date 5, afternoon 3; the combo lists only
    // the first seven.
    for (DWORD i = 0; i < 9; ++i)
        codes.push_back(8640 * 2 + 720 * 3 + 24 * 4 + 15 + i);
    Fill(codes);
    OnGuildWarSetupEvent(ControlId(War::ChooseTime));
    ASSERT_EQ(ui->GetPopSubMenu(), WND_COMBO_WAR_TIME);
    const std::vector<std::string> items = Items(WND_COMBO_WAR_TIME);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0], "4 Month 5 Date Afternoon3 Hours");
    EXPECT_EQ(items[6], "4 Month 5 Date Afternoon9 Hours");

    // Item 1 picks codes[1], the next hour, and closes the combo.
    OnWarTimeComboEvent(1);
    EXPECT_EQ(ui->GetPopSubMenu(), 0);
    EXPECT_EQ(community.dwWarTimeCode, codes[1]);
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, War::Time), "4 Month 5 Date Afternoon4 Hours");

    OnGuildWarSetupEvent(ControlId(War::ChooseMonument));
    ASSERT_EQ(ui->GetPopSubMenu(), WND_COMBO_WAR_MONUMENT);
    EXPECT_EQ(Items(WND_COMBO_WAR_MONUMENT), (std::vector<std::string>{"Do not own", "Own"}));
    OnWarMonumentComboEvent(1);
    EXPECT_EQ(community.byWarMonument, 1);
    EXPECT_EQ(Text(WND_GUILD_WAR_SETUP, War::Monument), "Own");

    OnGuildWarSetupEvent(ControlId(War::Ok));
    // The request carries the target guild 88, the chosen code and the monument byte 1.
    ExpectOneMessage(CS_GUILD_WAR_REQUEST, MessageBuilder().u32(88).u32(codes[1]).u8(1).Body());
    EXPECT_FALSE(Shown(WND_GUILD_WAR_SETUP));
}

TEST_F(GuildWarWindowTest, AnItemWithoutATimeChoosesNothingAndCancelCloses)
{
    CCommunityWindow& community = Community();
    community.dwWarTimeCode = CCommunityWindow::NO_WAR_TIME;
    Fill({100, 200, 300});
    OnGuildWarSetupEvent(ControlId(War::ChooseTime));
    // Seven rows, three of them with a time.
    EXPECT_EQ(Items(WND_COMBO_WAR_TIME), (std::vector<std::string>{GuildWarTimeText(100), GuildWarTimeText(200),
                                                                   GuildWarTimeText(300), "", "", "", ""}));
    // Rows 3 and 6 hold no time, and 7 and 0xFFFF lie past the seven rows; none of them changes
    // the time.
    for (int item : {3, 6, 7, 0xFFFF})
        OnWarTimeComboEvent(item);
    EXPECT_EQ(community.dwWarTimeCode, CCommunityWindow::NO_WAR_TIME);
    // The monument combo has two items, so item 2 changes nothing.
    OnWarMonumentComboEvent(2);
    EXPECT_EQ(community.byWarMonument, 0);

    Fill({});
    OnGuildWarSetupEvent(ControlId(War::ChooseTime));
    // With no entries, the combo still shows seven rows, all empty.
    EXPECT_EQ(Items(WND_COMBO_WAR_TIME), std::vector<std::string>(7, ""));
    ui->Show(WND_GUILD_WAR_SETUP, -1);
    OnGuildWarSetupEvent(ControlId(War::Cancel));
    EXPECT_FALSE(Shown(WND_GUILD_WAR_SETUP));
    EXPECT_TRUE(messages().empty());
}

TEST_F(GuildWarWindowTest, TheWarNpcMenuOpensTheCastleAreasAsksTheRewardOrApplies)
{
    using Warp = WarpTargetControl;
    OnGuildWarNpcMenuEvent(0);
    ASSERT_TRUE(Shown(WND_WARP_TARGET));
    EXPECT_EQ(GameWindowsTest::Text(WND_WARP_TARGET, ControlId(Warp::Hint)),
              "Click to move the area in Blood Evil Castle");
    const std::pair<Warp, const char*> areas[] = {{Warp::FirstPlace, "Soil Area"},
                                                  {Warp::SecondPlace, "Wood Area"},
                                                  {Warp::ThirdPlace, "Steel Area"},
                                                  {Warp::FourthPlace, "Fire Area"}};
    for (const auto& [control, name] : areas)
        EXPECT_EQ(GameWindowsTest::Text(WND_WARP_TARGET, ControlId(control)), name);
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, 2);
    // The counter is reset so the notice's value below is checked on its own.
    QuorGameEngine::g_nPostMsg = 0;

    OnGuildWarNpcMenuEvent(1);
    // The reward request is a single zero byte.
    ExpectOneMessage(CS_STRONGEST_GUILD_WAR_REWARD, MessageBuilder().u8(0).Body());

    OnGuildWarNpcMenuEvent(2);
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(NoticeLines(),
              "[Application of Strongest Guild War]|I apply the Strongest Guild War|(need 1,000,000 jeon)");
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_GUILD_WAR_APPLY);
    ui->HideNotice(WND_NOTICE);
}

TEST_F(GuildWarWindowTest, TheBetWindowChallengesForAnAmountInBounds)
{
    using Bet = PartyFightBetControl;
    CCharacter* own = Player(kOwn);
    // Each player leads their own party, 0x21 and 0x31, and Bob is the menu target.
    own->dwPartyId = 0x21;
    own->dwPartyLeaderId = kOwn;
    CCharacter* bob = Player(kBob);
    bob->dwPartyId = 0x31;
    bob->dwPartyLeaderId = kBob;
    g_LocalPlayer.dwMenuTargetId = kBob;
    struct Case {
        const char* typed;
        int control;
        const char* said; // null: sent
    };
    // An empty or zero price is refused. 2100000000 is the largest accepted price, so one more is
    // too high, and a 20-digit number is too high as well. The edit's own id acts like OK.
    const Case cases[] = {
        {"", ControlId(Bet::Ok), "Set a price."},
        {"0", ControlId(Bet::Edit), "Set a price."},
        {"2100000001", ControlId(Bet::Ok), "The price is too high."},
        {"99999999999999999999", ControlId(Bet::Ok), "The price is too high."},
        {"2100000000", ControlId(Bet::Ok), nullptr},
        {"50000", ControlId(Bet::Edit), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages().clear();
        Said().clear();
        ui->Show(WND_PARTY_FIGHT_BET, -1);
        ui->SetString(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit), c.typed, Arial());
        OnPartyFightBetEvent(c.control);
        if (c.said != nullptr) {
            EXPECT_EQ(Said(), (std::vector<std::pair<std::string, int>>{{c.said, 2}}));
            EXPECT_TRUE(messages().empty());
            EXPECT_TRUE(Shown(WND_PARTY_FIGHT_BET));
            // A refused price stays in the edit, and the window stays open.
            EXPECT_EQ(GameWindowsTest::Text(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit)), c.typed);
            continue;
        }
        const DWORD bet = static_cast<DWORD>(std::stoul(c.typed));
        ExpectOneMessage(CS_PARTY_FIGHT_REQUEST,
                         MessageBuilder().u8(0).u32(0x21).u32(kOwn).u32(0x31).u32(kBob).u32(bet).Body());
        EXPECT_FALSE(Shown(WND_PARTY_FIGHT_BET));
        EXPECT_EQ(GameWindowsTest::Text(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit)), "");
    }

    // Without the target's object nothing is sent, but the window still closes.
    messages().clear();
    // 0x7777 is not in the world table.
    g_LocalPlayer.dwMenuTargetId = 0x7777;
    ui->Show(WND_PARTY_FIGHT_BET, -1);
    ui->SetString(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit), "10", Arial());
    OnPartyFightBetEvent(ControlId(Bet::Ok));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(Shown(WND_PARTY_FIGHT_BET));
    // Cancel closes and clears.
    ui->Show(WND_PARTY_FIGHT_BET, -1);
    ui->SetString(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit), "10", Arial());
    OnPartyFightBetEvent(ControlId(Bet::Cancel));
    EXPECT_FALSE(Shown(WND_PARTY_FIGHT_BET));
    EXPECT_EQ(GameWindowsTest::Text(WND_PARTY_FIGHT_BET, ControlId(Bet::Edit)), "");
}

} // namespace

// The chat message's announcements in the notice list and its chat lines on their way to the
// routing, and the disconnection notices, on the demo layout with the demo word filter and the
// lucky find's sound in a package.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "InterfaceSounds.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "data/WordFilter.h"
#include "fmod/Observe.h"
#include "handlers/Announcements.h"
#include "handlers/ChatHandlers.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "net/Packet.h"
#include "ui/UIFrame.h"
#include "writers/DemoInstallWriter.h"
#include "writers/WordFilterWriter.h"

namespace {

using quortest::MessageBuilder;

// The sound id handed to the sound package; only the lucky find is expected to play it.
constexpr int kLuckyFindSound = 50001927;
// The sender id used wherever the sender field is not read as a channel number.
constexpr DWORD kSender = 400000123;

// A notice-list line as the tests compare it: its text and its colour index.
struct Line {
    std::string text;
    int colour;
    bool operator==(const Line&) const = default;
};
// Lets gtest print mismatched lines readably.
void PrintTo(const Line& line, std::ostream* os)
{
    *os << "(\"" << line.text << "\", " << line.colour << ")";
}

// A global because the chat hook is a captureless lambda.
std::vector<sChatMsg> g_routed;

class AnnouncementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        manager = ui.StartInterface(QuorTools::kDemoLayoutText, error);
        ASSERT_NE(manager, nullptr) << error;

        // The lines the notice list held when each sound started.
        sounds = std::make_unique<quortest::InterfaceSounds>(
            std::initializer_list<int>{kLuckyFindSound}, [this](const FmodPlayRecord& record) {
                // Records each sound along with how many notice lines existed when it started, so
                // a test can tell whether the line came first.
                played.push_back({record.sample, g_LocalPlayer.pSysMsgList[2]->vecLines.size()});
            });
        ASSERT_TRUE(sounds->Ready());
        luckySample = quortest::InterfaceSounds::Sample(kLuckyFindSound);
        ASSERT_NE(luckySample, nullptr);

        // A small list, so that filtered chat lines are easy to recognise.
        LoadWordFilterFromMemory(MakeWordFilterFile({"badword\tgoodword", "curse\tcheer", "rude\tkind"}));
        g_routed.clear();
        // Every routed chat message is appended to g_routed.
        g_pfnChatMessageHook = [](const sChatMsg& msg) { g_routed.push_back(msg); };
    }
    void TearDown() override
    {
        g_pfnChatMessageHook = nullptr;
        ReleaseWordFilter();
        sounds.reset();
        ui.StopInterface();
    }

    static int Handle(int (*handler)(CPacket*), const MessageBuilder& body)
    {
        CPacket packet;
        // Frame writes the body into a packet with opcode 0x3E00. The handler is called directly,
        // so nothing dispatches on the opcode.
        body.Frame(packet, 0x3E00);
        return handler(&packet);
    }
    // The notice list's lines after one chat message into an empty list.
    std::vector<Line> Announced(const MessageBuilder& body)
    {
        g_LocalPlayer.pSysMsgList[2]->Clear();
        played.clear();
        g_routed.clear();
        // Each announcement body is expected to be handled, with a return of 1.
        EXPECT_EQ(Handle(OnChat, body), 1);
        std::vector<Line> lines;
        for (const auto& line : g_LocalPlayer.pSysMsgList[2]->vecLines)
            lines.push_back({line->strText, line->nColour});
        return lines;
    }
    // The one chat line routed for a message.
    sChatMsg Routed(const MessageBuilder& body)
    {
        g_routed.clear();
        g_LocalPlayer.pSysMsgList[2]->Clear();
        Handle(OnChat, body);
        // A routed chat line is not also added to the notice list.
        EXPECT_EQ(g_routed.size(), 1u);
        EXPECT_TRUE(g_LocalPlayer.pSysMsgList[2]->vecLines.empty());
        return g_routed.empty() ? sChatMsg{} : g_routed[0];
    }
    // The text of a notice window's text control, its lines joined by "|" again; empty while
    // the window is hidden.
    std::string NoticeText(int wnd)
    {
        // The text control is 3 in WND_NOTICE and 2 in the other notice window.
        const int control = wnd == WND_NOTICE ? 3 : 2;
        QuorGameEngine::CUIFrameHandle* handle = manager->FindFrame(wnd);
        const QuorGameEngine::CUIControl* label =
            handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        if (label == nullptr || !manager->IsShow(wnd, QuorGameEngine::UI_FRAME_ITSELF))
            return "";
        std::string text;
        for (DWORD line = 0; line < label->GetText().GetLineNum(); ++line)
            text += (line > 0 ? "|" : "") + std::string(label->GetText().GetLineText(static_cast<int>(line)));
        return text;
    }
    void CloseNotices()
    {
        manager->HideNotice(WND_NOTICE);
        manager->HideNotice(WND_NOTICE_OK);
    }

    struct Sound {
        const FSOUND_SAMPLE* sample;
        std::size_t linesBefore;
    };

    quortest::UIManagerHarness ui;
    std::unique_ptr<quortest::InterfaceSounds> sounds;
    QuorGameEngine::CUIManager* manager = nullptr;
    const FSOUND_SAMPLE* luckySample = nullptr;
    std::vector<Sound> played;
};

MessageBuilder Chat(DWORD sender, BYTE kind)
{
    // Every chat body starts with the 32-bit sender and the kind byte; what follows depends on the
    // kind.
    return MessageBuilder().u32(sender).u8(kind);
}
MessageBuilder WorldEvent(DWORD code)
{
    // Kind 8 with sender 0 carries only a 32-bit event code.
    return Chat(0, 8).u32(code);
}
MessageBuilder Shout(BYTE kind, DWORD sender, DWORD zone, WORD x, WORD z)
{
    // Shouts carry the text, the sender name, a 32-bit zone and 16-bit x and z.
    return Chat(sender, kind).str("Gathering at the rock").str("Herald").u32(zone).u16(x).u16(z);
}
MessageBuilder Boost(BYTE item, BYTE scope, DWORD classId)
{
    // Kind 13 carries an empty text, the name "Mira", zone 6, an item byte, a scope byte, a 32-bit
    // class id and a guild name.
    return Chat(kSender, 13).str("").str("Mira").u32(6).u8(item).u8(scope).u32(classId).str("Wolves");
}

TEST_F(AnnouncementsTest, EachAnnouncementKindMakesItsLinesInItsColours)
{
    const std::string used = "'Mira' has used ";
    struct Case {
        const char* what;
        MessageBuilder body;
        std::vector<Line> lines;
    };
    // Coordinates are shown divided by 4 and truncated: 400, 800 gives 100, 200, and so does 401,
    // 803. Zone 8 has no name and shows "?". Kind 15 prints the sender field as a signed channel
    // number, so 0xFFFFFFFF shows -1. The shout cut, 4 + 1 + 24 + 9 + 4, covers the sender, the
    // kind, the text (2 + 21 + 1), "Herald" (2 + 6 + 1) and the zone. The coordinates are then
    // missing and read as 0, 0.
    const std::vector<Case> cases = {
        {"event 1", WorldEvent(1), {{"open Poison Evil Cave for 12 mins", 0}}},
        {"event 2", WorldEvent(2), {{"Closed Poison Evil Castle. It will open 2 hours later", 0}}},
        {"event 3", WorldEvent(3), {{"Open Arean for 2 hours", 0}}},
        {"event 4", WorldEvent(4), {{"Closed Arena", 0}}},
        {"event 9", WorldEvent(9), {{"", 0}}},
        {"shout 10",
         Shout(10, kSender, 1, 400, 800),
         {{"Herald : Gathering at the rock [ Bizzare Rock 100, 200 ]", 3}}},
        {"shout 11",
         Shout(11, kSender, 1, 400, 800),
         {{"Herald : Gathering at the rock [ Bizzare Rock 100, 200 ]", 4}}},
        {"shout 12",
         Shout(12, kSender, 1, 401, 803),
         {{"Herald : Gathering at the rock [ Bizzare Rock 100, 200 ]", 5}}},
        {"shout, unknown zone", Shout(11, kSender, 8, 4, 8), {{"Herald : Gathering at the rock [ ? 1, 2 ]", 4}}},
        {"channel 3", Shout(15, 3, 1, 400, 800), {{"Herald : Gathering at the rock [ 3 channel 100, 200 ]", 5}}},
        {"channel field signed",
         Shout(15, 0xFFFFFFFF, 1, 400, 800),
         {{"Herald : Gathering at the rock [ -1 channel 100, 200 ]", 5}}},
        {"shout cut after the zone",
         Shout(11, kSender, 1, 400, 800).Cut(4 + 1 + 24 + 9 + 4),
         {{"Herald : Gathering at the rock [ Bizzare Rock 0, 0 ]", 4}}},
        {"boost 3, class 2",
         Boost(3, 1, 2),
         {{used + "'Ring of Life' in 'Prairie Area'.", 6},
          {"From now,  only in 'Prairie Area''Mage''s life will be increased by 20%.", 6}}},
        {"boost 3, class 7",
         Boost(3, 1, 7),
         {{used + "'Ring of Life' in 'Prairie Area'.", 6},
          {"From now,  only in 'Prairie Area''''s life will be increased by 20%.", 6}}},
        {"boost 0, guild",
         Boost(0, 2, 2),
         {{used + "'Enchant Citation' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' 'Wolves' guild's damage will be increased by 20%.", 6}}},
        {"boost 0, scope 0",
         Boost(0, 0, 2),
         {{used + "'Enchant Citation' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' your damage will be increased by 20%.", 6}}},
        {"boost 0, scope 3",
         Boost(0, 3, 2),
         {{used + "'Enchant Citation' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' your damage will be increased by 20%.", 6}}},
        {"boost 7, class 2",
         Boost(7, 1, 2),
         {{used + "'Weakening Loop' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' monster defenese will be decreased by 20%.", 6}}},
        {"boost 10, guild",
         Boost(10, 2, 2),
         {{used + "'Store's gold plate' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' there will be no store fee.", 6}}},
        {"boost 11",
         Boost(11, 0, 0),
         {{used + "'vu's gold coin' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' elite items will be discounted by 50%.", 6}}},
        {"boost 12", Boost(12, 1, 2), {{used + "'' in 'Prairie Area'.", 6}, {"", 6}}},
        {"boost cut after the zone",
         Boost(3, 1, 2).Cut(4 + 1 + 3 + 7 + 4),
         {{used + "'Enchant Citation' in 'Prairie Area'.", 6},
          {"From now, only in 'Prairie Area' your damage will be increased by 20%.", 6}}},
        {"lucky find",
         Chat(kSender, 14).str("Gold Bar").str("Lucky"),
         {{"Congratulations! Lucky has obtained Gold Bar.", 6}}},
    };
    // The scope picks the boost format: 1 uses the class, 2 the guild, and 0 and 3 the plain text.
    // Class 7 has no name, so that part is empty, and item 12 gives an empty name and effect. The
    // boost cut, 4 + 1 + 3 + 7 + 4, ends after the zone. The item and scope then read as 0, which
    // gives the plain Enchant Citation lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Announced(c.body), c.lines);
        EXPECT_TRUE(g_routed.empty());
        // Only the lucky find plays a sound.
        const bool lucky = std::string(c.what) == "lucky find";
        ASSERT_EQ(played.size(), lucky ? 1u : 0u);
        if (lucky) {
            EXPECT_EQ(played[0].sample, luckySample);
            EXPECT_EQ(played[0].linesBefore, 1u) << "the sound comes after the line";
        }
    }
}

TEST(AnnouncementTexts, TheBoostTablesAndEventsAreWordForWord)
{
    struct Row {
        const char* name;
        const char* plain;
        const char* forClass;
        const char* forGuild;
        int value;
    };
    const Row rows[] = {
        {"Enchant Citation", "From now, only in '%s' your damage will be increased by %d%%.",
         "From now,  only in '%s' '%s''s damage will be increased by %d%%.",
         "From now, only in '%s' '%s' guild's damage will be increased by %d%%.", 20},
        {"Ring of Defense", "From now, only in '%s' your defense will be increased by %d%%.",
         "From now,  only in '%s' '%s''s defense will be increased by %d%%.",
         "From now, only in '%s' '%s' guild's defense will be increased by %d%%.", 20},
        {"Ring of Accuracy", "From now, only in '%s'your attack rating will be increased by %d%%.",
         "From now, only in '%s' '%s''s attack rating will be increased by %d%%.",
         "From now, only in '%s' '%s' guild's attack rating will be increased by %d%%.", 20},
        {"Ring of Life", "From now, only in '%s'your life will be increased by %d%%.",
         "From now,  only in '%s''%s''s life will be increased by %d%%.",
         "From now, only in '%s' '%s' guild's life will be increased by %d%%.", 20},
        {"Ring of Critical Hit", "From now, only in '%s' the chance of critical hit will be increased by %d%%.",
         "From now, only in '%s' '%s''s chance of critical hit will be increased by %d%%.",
         "From now, only in '%s' '%s' guild's chance of critical hit will be increased by %d%%.", 20},
        {"Charm of Experience", "From now, only in '%s' the party experience will be increased by %d%%.", nullptr,
         nullptr, 20},
        {"Gravity Ball", "From now, only in '%s' monster damage will be decreased by %d%%.", nullptr, nullptr, 20},
        {"Weakening Loop", "From now, only in '%s' monster defenese will be decreased by %d%%.", nullptr, nullptr, 20},
        {"Anti-accuracy Loop", "From now, only in '%s' monster attack rating will be decreased by %d%%.", nullptr,
         nullptr, 20},
        {"Fallen Soul", "From now, only in '%s' monster life will be decreased by %d%%.", nullptr, nullptr, 20},
        {"Store's gold plate", "From now, only in '%s' there will be no store fee.", nullptr, nullptr, 0},
        {"vu's gold coin", "From now, only in '%s' elite items will be discounted by %d%%.", nullptr, nullptr, 50},
        {"", "", nullptr, nullptr, 0},
    };
    // The tables are indexed by item, from 0 to 12. A row without a class or guild format falls
    // back to its plain format for scopes 1 and 2. The odd spacing and spelling are checked byte
    // for byte.
    for (int item = 0; item < static_cast<int>(std::size(rows)); ++item) {
        SCOPED_TRACE(item);
        const Row& row = rows[item];
        EXPECT_STREQ(GetBoostItemName(item), row.name);
        EXPECT_EQ(GetBoostValue(item), row.value);
        for (BYTE scope : {BYTE{0}, BYTE{3}})
            EXPECT_STREQ(GetBoostEffectFormat(item, scope), row.plain);
        EXPECT_STREQ(GetBoostEffectFormat(item, 1), row.forClass != nullptr ? row.forClass : row.plain);
        EXPECT_STREQ(GetBoostEffectFormat(item, 2), row.forGuild != nullptr ? row.forGuild : row.plain);
    }
    // Class ids 0 and 5 have empty names, and so does the out-of-range id below.
    const char* classes[] = {"", "Sword Man", "Mage", "Warrior", "Ghost Fighter", ""};
    for (DWORD id = 0; id < std::size(classes); ++id)
        EXPECT_STREQ(GetBoostClassName(id), classes[id]) << id;
    EXPECT_STREQ(GetBoostClassName(0xFFFFFFFF), "");
    // Codes 0 and 5 give empty event text, like code 9 in the earlier test.
    EXPECT_STREQ(GetWorldEventText(0), "");
    EXPECT_STREQ(GetWorldEventText(5), "");
}

TEST_F(AnnouncementsTest, ChatLinesAreCutWholeFilteredAndRoutedWithTheirFields)
{
    const std::string ascii(150, 'a');
    std::string korean;
    // 75 two-byte characters make 150 bytes.
    for (int i = 0; i < 75; ++i)
        korean += "\xB0\xA1";
    struct Case {
        const char* what;
        BYTE kind;
        std::string text;
        std::string routed;
    };
    // Chat text is cut to at most 99 bytes, never inside a character. 150 ASCII bytes keep 99. The
    // two-byte run keeps 98, because 99 would split the 50th character. "x" plus 49 characters
    // ends exactly at 99 and keeps all of it. "you badword" comes out as "yougoodword", with the
    // space gone. Kind 2 keeps all 162 bytes unfiltered. The unknown kind 16 is still routed and
    // filtered.
    const std::vector<Case> cases = {
        {"150 ascii bytes", 0, ascii, ascii.substr(0, 99)},
        {"a character across the cut", 0, korean, korean.substr(0, 98)},
        {"characters that end at the cut", 0, "x" + korean, ("x" + korean).substr(0, 99)},
        {"a filtered word", 0, "you badword", "yougoodword"},
        {"the server's notice line", 2, "you badword " + ascii, "you badword " + ascii},
        {"an unknown kind", 16, "rude", "kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sChatMsg msg = Routed(Chat(kSender, c.kind).str(c.text).str("Bob"));
        EXPECT_EQ(msg.strText, c.routed);
        EXPECT_EQ(msg.byKind, c.kind);
        EXPECT_EQ(msg.dwSenderId, kSender);
        EXPECT_EQ(msg.strSenderName, "Bob");
        // Only whispers fill in a partner.
        EXPECT_EQ(msg.nPartnerId, 0);
    }

    // Kind 1 adds a 32-bit partner id and a partner name after the sender name.
    const sChatMsg whisper = Routed(Chat(kSender, 1).str("psst").str("Bob").u32(77).str("Ann"));
    EXPECT_EQ(whisper.strText, "psst");
    EXPECT_EQ(whisper.nPartnerId, 77);
    EXPECT_EQ(whisper.strPartnerName, "Ann");
    // Kind 4 carries neither text nor name: what follows is not read as them.
    const sChatMsg bare = Routed(Chat(kSender, 4).str("stray").str("bytes"));
    EXPECT_EQ(bare.byKind, 4);
    EXPECT_EQ(bare.strText, "");
    EXPECT_EQ(bare.strSenderName, "");
}

TEST_F(AnnouncementsTest, HugeNamesAndTextsGiveBoundedLines)
{
    // 4000 bytes, far beyond the 255-byte line the test expects.
    const std::string huge(4000, 'n');
    // Each body puts the huge string in a different argument: the shout's sender name, the channel
    // message's text, the boost's guild name and the lucky find's item name.
    const std::vector<MessageBuilder> bodies = {
        Chat(kSender, 11).str("x").str(huge).u32(1).u16(4).u16(4),
        Chat(3, 15).str(huge).str("x").u32(1).u16(4).u16(4),
        Chat(kSender, 13).str("").str("x").u32(6).u8(0).u8(2).u32(0).str(huge),
        Chat(kSender, 14).str(huge).str("x"),
    };
    for (const MessageBuilder& body : bodies) {
        const std::vector<Line> lines = Announced(body);
        ASSERT_FALSE(lines.empty());
        // The long argument runs to the formatter's limit.
        EXPECT_EQ(lines.back().text.size(), 255u);
        // Ending in 'n' shows the cut falls inside the long argument, so the rest of the format is
        // dropped.
        EXPECT_EQ(lines.back().text.back(), 'n');
    }
}

TEST_F(AnnouncementsTest, DisconnectionReasonsShowTheirNoticeOnlyWhenNoneIsOpen)
{
    struct Case {
        BYTE reason;
        int wnd;
        const char* text;
        int kind;
    };
    const std::vector<Case> shown = {
        {1, WND_NOTICE_OK, NOTICE_TEXT_ILLEGAL_DATA, NOTICE_OK_QUIT},
        {2, WND_NOTICE_OK, NOTICE_TEXT_ILLEGAL_DATA, NOTICE_OK_QUIT},
        {3, WND_NOTICE_OK, NOTICE_TEXT_ILLEGAL_DATA, NOTICE_OK_QUIT},
        {4, WND_NOTICE, "Server is currently |under maintenance.|Please log out.", NOTICE_NONE},
        {9, WND_NOTICE, "This server is overcrowded.", NOTICE_NONE},
    };
    // The illegal-data text is checked word for word here, so the cases can use the constant.
    EXPECT_STREQ(
        NOTICE_TEXT_ILLEGAL_DATA,
        "Disconnect from server |due to incorrect data transfer.|Use of an illegal program |is punishable by law.");
    // Reasons 0 to 10 are tried, and any reason not in `shown` must open no notice.
    for (int reason = 0; reason <= 10; ++reason) {
        SCOPED_TRACE(reason);
        CloseNotices();
        // Set to 77 first, so the kind check below cannot pass on a leftover value.
        QuorGameEngine::g_nPostMsg = 77;
        EXPECT_EQ(Handle(OnDisconnectNotice, MessageBuilder().u8(static_cast<std::uint32_t>(reason))), 1);
        const Case* expected = nullptr;
        // Picks the case for this reason, or none.
        for (const Case& c : shown)
            expected = c.reason == reason ? &c : expected;
        if (expected == nullptr) {
            EXPECT_FALSE(manager->IsNotice());
            EXPECT_EQ(NoticeText(WND_NOTICE) + NoticeText(WND_NOTICE_OK), "");
            continue;
        }
        EXPECT_TRUE(manager->IsNotice());
        EXPECT_EQ(NoticeText(expected->wnd), expected->text);
        // The other notice window stays hidden.
        EXPECT_EQ(NoticeText(expected->wnd == WND_NOTICE ? WND_NOTICE_OK : WND_NOTICE), "");
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, expected->kind);
    }
    CloseNotices();
    // A body without the reason byte shows nothing.
    Handle(OnDisconnectNotice, MessageBuilder());
    EXPECT_FALSE(manager->IsNotice());

    // An open notice of the same window keeps its text and kind.
    struct Open {
        BYTE reason;
        int wnd;
        int kind;
    };
    // Reason 1 uses WND_NOTICE_OK and reason 9 uses WND_NOTICE. Each is tried with that same
    // window already open under another kind.
    for (const Open& open : {Open{1, WND_NOTICE_OK, NOTICE_NONE}, Open{9, WND_NOTICE, NOTICE_TRADE_REQUEST}}) {
        SCOPED_TRACE(static_cast<int>(open.reason));
        CloseNotices();
        ASSERT_TRUE(
            manager->ShowNotice("Already here", static_cast<BYTE>(open.wnd), static_cast<BYTE>(open.kind), 400, 300));
        Handle(OnDisconnectNotice, MessageBuilder().u8(open.reason));
        EXPECT_EQ(NoticeText(open.wnd), "Already here");
        // The open notice's kind is still in g_nPostMsg, so the handler did not show a notice of
        // its own.
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, open.kind);
    }
    CloseNotices();
}

} // namespace

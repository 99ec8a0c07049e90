// The bytes each builder hands to the send gate, written out by hand from the message layouts.
#include <functional>

#include "RequestCapture.h"
#include "data/ClientApp.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/WindowIds.h"
#include "requests/Requests.h"

namespace requests_test {
namespace {

// Shares its value with kSessionId, so in a body it reads "0D 0C 0B 0A", the same bytes the
// channel entry row takes from the session.
constexpr DWORD kMonsterId = 0x0A0B0C0D;
// Written little-endian as four bytes, so every item row shows it as "CD AB 00 00".
constexpr DWORD kItemUid = 0x0000ABCD;

// One builder call and the single message it must leave at the gate. Bodies are hand-written from
// the message layouts, and '|' marks field borders for the reader only, since Hex skips any
// non-hex character.
struct ByteRow {
    const char* name;
    // Runs after ResetState, so any client state the builder reads holds the fixture's known
    // values unless the lambda changes it first.
    std::function<void()> call;
    // 0: the call sends nothing.
    WORD opcode;
    // nullptr means the call must send nothing. "" means one message with an empty body, as the
    // options load row expects.
    const char* body;
};

// Builders whose bytes are more than their arguments in order, and one plain request per family.
const ByteRow kRows[] = {
    // Login, channels and characters.
    {"login: command-line account, mode 0, version, both texts", [] { SendLogin(); }, 0x4401,
     "03 00 61 62 00 | 02 00 30 00 | 04 03 02 01 | 03 00 78 7C 00 | 02 00 65 00"},
    {"login with an empty account still leads with its text field",
     [] {
         // Empties the stored account. The field still goes out as a text, with length 1 and only
         // the terminating zero ("01 00 00"), the same layout that turns "ab" into "03 00 61 62
         // 00".
         g_ClientApp.strAccount[0] = '\0';
         SendLogin();
     },
     0x4401, "01 00 00 | 02 00 30 00 | 04 03 02 01 | 03 00 78 7C 00 | 02 00 65 00"},
    {"typed login: typed account and mode 1", [] { SendLoginAccount("kim"); }, 0x4401,
     "04 00 6B 69 6D 00 | 02 00 31 00 | 04 03 02 01 | 03 00 78 7C 00 | 02 00 65 00"},
    {"channel entry ends with 357", [] { SendChannelEnter(); }, 0x4407, "03 00 61 62 00 | 0D 0C 0B 0A | 03 | 65 01"},
    {"player info carries the current map", [] { SendPlayerInfo(400000001); }, 0x440F, "01 84 D7 17 | 34 33 32 31"},
    {"player info list: map, count, ids",
     [] {
         // The id 0x0300 comes out as "00 03 00 00", which shows that each id is four bytes
         // little-endian. The count 3 is only two bytes ("03 00").
         const DWORD ids[] = {1, 2, 0x0300};
         SendPlayerInfoList(10, ids, 3);
     },
     0x4411, "0A 00 00 00 | 03 00 | 01 00 00 00 | 02 00 00 00 | 00 03 00 00"},
    {"character info: id and map of the record",
     [] {
         // A local record, not g_LocalPlayer, so the bytes prove the builder reads the record it
         // is given rather than the fixture's kOwnId and map 0.
         CLocalPlayer record;
         record.dwCharId = 0x0C0D0E0F;
         record.dwMapId = 7;
         SendCharacterInfo(&record);
     },
     0x4413, "0F 0E 0D 0C | 07 00 00 00"},
    {"character info without a record", [] { SendCharacterInfo(nullptr); }, 0, nullptr},
    {"keep-alive: time, moving-speed byte, event buff", [] { SendKeepAlive(5000); }, 0x442B, "88 13 00 00 | 2A | 01"},
    {"plain 0x44 request", [] { SendCharacterCreate(4, "Lee"); }, 0x440B, "04 | 04 00 4C 65 65 00"},

    // World entry, maps and movement.
    {"logout always leads with 1", [] { SendLogout(0, 1); }, 0x4303, "01 | 01"},
    {"portal entry without a position", [] { SendPortalEnter(0x0102); }, 0x4307,
     "02 01 00 00 | 00 00 00 00 | 00 00 00 00"},
    {"portal entry at a cell", [] { SendPortalEnterAt(0x0102, 2047, 0x0010); }, 0x4307, "02 01 00 00 | FF 07 | 10 00"},
    {"portal entry at x 2048", [] { SendPortalEnterAt(0x0102, 2048, 0x0010); }, 0, nullptr},
    {"move ends with the player's speed byte, not the caller's; the destination is not checked",
     [] { SendMove(kOwnId, 2047, 0x0123, 5, 3000, 0x0FFF, 6, 359, 0, 9); }, 0x430B,
     "54 53 52 51 | FF 07 | 23 01 | 05 | B8 0B | FF 0F | 06 | 67 01 | 00 | 2A"},
    {"move at x 2048", [] { SendMove(kOwnId, 2048, 0x0123, 5, 100, 100, 6, 359, 0, 9); }, 0, nullptr},
    {"move at z 2048", [] { SendMove(kOwnId, 100, 2048, 5, 100, 100, 6, 359, 0, 9); }, 0, nullptr},
    {"move update has the move's layout", [] { SendMoveUpdate(kOwnId, 1, 2, 3, 4, 5, 6, 7, 8, 9); }, 0x430D,
     "54 53 52 51 | 01 00 | 02 00 | 03 | 04 00 | 05 00 | 06 | 07 00 | 08 | 2A"},
    {"stop ends with the player's speed byte", [] { SendStop(kOwnId, 0x0100, 0x0200, 3, 1); }, 0x430F,
     "54 53 52 51 | 00 01 | 00 02 | 03 | 01 | 2A"},
    {"stop at z 2048", [] { SendStop(kOwnId, 0x0100, 2048, 3, 1); }, 0, nullptr},
    {"plain 0x43 request", [] { SendEnterWorld(0x0C0D0E0F, kSessionId); }, 0x4301, "0F 0E 0D 0C | 0D 0C 0B 0A"},

    // Server-side options.
    {"options: flags are 1 only for an option of 1",
     [] {
         // Each value tests the flag rule. Whisper 2 gives 00, relation 1 gives 01 and trade 0
         // gives 00, while the no-attack mode passes through as 02. 1000000000 is 0x3B9ACA00,
         // giving "00 CA 9A 3B", and 200 gives C8. The body opens with the player's own id.
         sQuorGameEngine_CreateInfo& options = g_GameOption;
         options.bWhisperOn = 2;
         options.bAcceptRelation = 1;
         options.bAcceptTrade = 0;
         options.byNoAttackMode = 2;
         options.dwTradeMoneyLimit = 1000000000;
         options.byPurchaseLimit = 200;
         options.bySellLimit = 7;
         SendOptionsSave();
     },
     0x3901, "54 53 52 51 | 00 | 01 | 00 | 02 | 00 CA 9A 3B | C8 | 07"},
    {"plain 0x39 request", [] { SendOptionsLoad(); }, 0x3903, ""},

    // Combat and martial arts.
    {"attack begin: target arguments go after the position",
     [] { SendAttackBegin(1, kOwnId, 3, kMonsterId, 100, 200, 4, 2); }, 0x4003,
     "01 | 54 53 52 51 | 64 00 | C8 00 | 04 | 03 | 0D 0C 0B 0A | 02"},
    {"attack hit takes its arguments in wire order", [] { SendAttackHit(1, kOwnId, 100, 200, 4, 3, kMonsterId, 2); },
     0x4005, "01 | 54 53 52 51 | 64 00 | C8 00 | 04 | 03 | 0D 0C 0B 0A | 02"},
    {"attack begin at z 2048", [] { SendAttackBegin(1, kOwnId, 3, kMonsterId, 100, 2048, 4, 2); }, 0, nullptr},
    {"skill begin with a target point at x 3000 is sent",
     [] { SendSkillBegin(0x21, 1, kOwnId, 100, 200, 4, 3, kMonsterId, 3000, 0x0200, 1); }, 0x4013,
     "21 00 00 00 | 01 | 54 53 52 51 | 64 00 | C8 00 | 04 | 03 | 0D 0C 0B 0A | B8 0B | 00 02 | 01"},
    {"skill hit with the caster at x 2048", [] { SendSkillHit(0x21, 1, kOwnId, 2048, 200, 4, 3, kMonsterId, 1, 1, 1); },
     0, nullptr},
    {"quick slot use always leads with 1; slot 11 is sent", [] { SendQuickslotUse(0, 0x21, 11); }, 0x4017,
     "01 | 21 00 00 00 | 0B"},
    {"quick slot use of martial art 0", [] { SendQuickslotUse(1, 0, 3); }, 0, nullptr},
    {"stat raise always ends with 1", [] { SendStatRaise(3, 0); }, 0x401D, "03 | 01"},
    {"plain 0x40 request", [] { SendSkillLearn(0x83); }, 0x4023, "83 00 00 00"},
    {"plain 0x3F request: an emote", [] { SendAction(10, 3, 0, 0); }, 0x3F03, "0A | 03 | 00 00 | 00 00 00 00"},

    // Objects and pets.
    {"monster info carries the current map", [] { SendMonsterInfo(0x0777); }, 0x352B, "77 07 00 00 | 34 33 32 31"},
    {"pet info carries the current map", [] { SendPetInfo(0x0501); }, 0x3537, "01 05 00 00 | 34 33 32 31"},
    {"pet data: the current map first", [] { SendPetData(0x0501); }, 0x353D, "34 33 32 31 | 01 05 00 00"},
    {"pet sack drop writes the height twice", [] { SendPetSackDrop(0x0501, 0x0602, 1, 4, 0x0010, 0x0020, 7, 9); },
     0x355B, "01 05 00 00 | 02 06 00 00 | 01 | 04 | 10 00 | 20 00 | 07 | 07 | 09 00 00 00"},
    {"pet sack drop at x 2048", [] { SendPetSackDrop(0x0501, 0x0602, 1, 4, 2048, 0x0020, 7, 9); }, 0, nullptr},
    {"pet pickup at z 2048", [] { SendPetPickup(1, 2, 3, 10, 2048, 255, 255, 4, 5); }, 0, nullptr},
    {"pet move at x 2048", [] { SendPetMove(0x0501, 2048, 1, 1, 1, 1, 1, 1, 1, 1); }, 0, nullptr},
    {"pet stop", [] { SendPetStop(0x0501, 0x0010, 0x0020, 3, 90, 1); }, 0x350B,
     "01 05 00 00 | 10 00 | 20 00 | 03 | 5A 00 | 01"},
    {"monster info list",
     [] {
         const DWORD ids[] = {0x0777};
         SendMonsterInfoList(10, ids, 1);
     },
     0x352D, "0A 00 00 00 | 01 00 | 77 07 00 00"},
    {"plain 0x35 request", [] { SendPetAction(4, 0x0501, 7, 0x0102); }, 0x350F, "04 | 01 05 00 00 | 07 | 02 01"},

    // Items, combining and mail.
    {"item drop has no position check", [] { SendItemDrop(1, 5, kItemUid, 3000, 0x0020, 2, 1); }, 0x4203,
     "01 | 05 | CD AB 00 00 | B8 0B | 20 00 | 02 | 01 00 00 00"},
    {"money drop at x 3000", [] { SendMoneyDrop(20042, 3000, 0x0020, 2, 100000); }, 0, nullptr},
    {"money drop always sends item code 20042", [] { SendMoneyDrop(0, 0x0010, 0x0020, 2, 100000); }, 0x4235,
     "4A 4E 00 00 | 10 00 | 20 00 | 02 | A0 86 01 00"},
    {"item pickup always sends 255", [] { SendItemPickup(3, kItemUid, 0x0010, 0x0020, 0, 4, 5); }, 0x4201,
     "03 00 00 00 | CD AB 00 00 | 10 00 | 20 00 | FF | 04 00 00 00 | 05 00 00 00"},
    {"item pickup at x 2048", [] { SendItemPickup(3, kItemUid, 2048, 0x0020, 255, 4, 5); }, 0, nullptr},
    {"recall point always leads with 1", [] { SendRecallPointSet(0, kItemUid, 2, 3); }, 0x4249,
     "01 | CD AB 00 00 | 02 | 03"},
    {"item repair", [] { SendItemRepair(kItemUid, 0, 5); }, 0x4228, "CD AB 00 00 | 00 | 05"},
    {"ground item info list",
     [] {
         const DWORD ids[] = {0x11, 0x22};
         SendGroundItemInfoList(0x0100, ids, 2);
     },
     0x423D, "00 01 00 00 | 02 00 | 11 00 00 00 | 22 00 00 00"},
    {"plain 0x42 request", [] { SendItemMove(1, 2, kItemUid, 2, 8, 0); }, 0x420D,
     "01 | 02 | CD AB 00 00 | 02 | 08 | 00 00 00 00"},

    // Party, friends, Five Elements.
    {"friend reply: the answer goes first on the wire", [] { SendFriendReply(kMonsterId, kOwnId, 9); }, 0x3B5C,
     "09 | 0D 0C 0B 0A | 54 53 52 51"},
    {"five elements use while alive", [] { SendFiveElementsUse(3); }, 0x3B72, "03"},
    {"five elements use while dead",
     [] {
         // ResetState sets bDead back to 0 before the next row, so only this row sees a dead
         // player.
         g_LocalPlayer.bDead = 1;
         SendFiveElementsUse(3);
     },
     0, nullptr},
    {"plain 0x3B request", [] { SendPartyInvite(kOwnId, kMonsterId, 0, 1); }, 0x3B46,
     "54 53 52 51 | 0D 0C 0B 0A | 00 | 01"},
    {"plain 0x3A request", [] { SendGuildBoardWrite(5, "t", "xy"); }, 0x3A4C,
     "05 00 00 00 | 02 00 74 00 | 03 00 78 79 00"},
    {"plain 0x37 request", [] { SendGuildWarRequest(1, 999, 2); }, 0x3719, "01 00 00 00 | E7 03 00 00 | 02"},
    {"plain 0x32 request", [] { SendQuestBegin(300); }, 0x3205, "2C 01 00 00"},

    // Chat.
    {"a leading % makes a kind-2 chat of the rest",
     [] {
         // The leading % is dropped and the kind becomes 2: "hello" is sent with length 6. The
         // empty name still goes out as "01 00 00".
         SendChat(sChatRequest{0, 0, "%hello", ""});
     },
     0x3E01, "02 | 00 00 00 00 | 06 00 68 65 6C 6C 6F 00 | 01 00 00"},
    {"a % inside the text stays",
     [] {
         SendChat(sChatRequest{0, 0, "a%", ""});
     },
     0x3E01, "00 | 00 00 00 00 | 03 00 61 25 00 | 01 00 00"},
    {"whisper: value and name",
     [] {
         SendChat(sChatRequest{1, 0x10, "hi", "bob"});
     },
     0x3E01, "01 | 10 00 00 00 | 03 00 68 69 00 | 04 00 62 6F 62 00"},
    {"kind 10 carries the current item's container and slot",
     [] {
         // The trailing "02 | 09" are kPendingPage and kPendingSlot as ResetState sets them, not
         // anything passed to the call.
         SendChat(sChatRequest{10, 0, "hi", "bob"});
     },
     0x3E01, "0A | 00 00 00 00 | 03 00 68 69 00 | 02 | 09"},
    {"kind 11 carries the current item's container and slot",
     [] {
         SendChat(sChatRequest{11, 0, "hi", "bob"});
     },
     0x3E01, "0B | 00 00 00 00 | 03 00 68 69 00 | 02 | 09"},
    {"kind 12 carries the current item's container and slot",
     [] {
         SendChat(sChatRequest{12, 0, "hi", ""});
     },
     0x3E01, "0C | 00 00 00 00 | 03 00 68 69 00 | 02 | 09"},
    {"kind 13 carries the name",
     [] {
         SendChat(sChatRequest{13, 0, "hi", "bob"});
     },
     0x3E01, "0D | 00 00 00 00 | 03 00 68 69 00 | 04 00 62 6F 62 00"},
    {"kind 15 carries the current item's container and slot", [] { SendChat(15, 7, "hi", "bob"); }, 0x3E01,
     "0F | 07 00 00 00 | 03 00 68 69 00 | 02 | 09"},
    {"kind 16 carries the name", [] { SendChat(16, 0, "hi", "bob"); }, 0x3E01,
     "10 | 00 00 00 00 | 03 00 68 69 00 | 04 00 62 6F 62 00"},

    // NPC shops, trade, storage.
    {"trade item: grid 3 and the player last clicked, whatever the caller passes",
     [] { SendTradeAddItem(1, 5, 0, 7, kItemUid, 3, 0x99999999); }, 0x3D95,
     "01 | 05 | 03 | 07 | CD AB 00 00 | 03 00 00 00 | 64 63 62 61"},
    {"trade item with no player dealt with",
     [] {
         // With no menu target the trade add sends nothing. Passing kRequesterId as the last
         // argument does not replace it, because the row above shows that argument ignored and
         // kMenuTargetId sent.
         g_LocalPlayer.dwMenuTargetId = 0;
         SendTradeAddItem(1, 5, 3, 7, kItemUid, 3, kRequesterId);
     },
     0, nullptr},
    {"trade item taken back ends with the trade partner's id, not the count",
     [] { SendTradeRemoveItem(2, 5, 1, 7, kItemUid, 3); }, 0x3D97, "02 | 05 | 01 | 07 | CD AB 00 00 | 74 73 72 71"},
    {"NPC buy", [] { SendNpcBuy(kMenuTargetId, 20042, 1, 0, 5, 1, 255); }, 0x3D30,
     "64 63 62 61 | 4A 4E 00 00 | 01 00 00 00 | 00 | 05 | 01 | FF"},
    {"plain 0x3D request", [] { SendStashPut(kOwnId, kItemUid, 1, 5, 9, 2); }, 0x3DA3,
     "54 53 52 51 | CD AB 00 00 | 01 | 05 | 09 | 02 00 00 00"},

    // Personal store.
    {"plain 0x31 request", [] { SendStoreBuy(kMonsterId, 4, kItemUid, 2, 6, 1000); }, 0x3110,
     "0D 0C 0B 0A | 04 | CD AB 00 00 | 02 | 06 | E8 03 00 00"},
};

// Every row runs in one test, so SCOPED_TRACE names the row in any failure.
TEST_F(RequestTest, EachBuilderWritesTheFieldsOfItsMessage)
{
    for (const ByteRow& row : kRows) {
        SCOPED_TRACE(row.name);
        // Required before every row. Rows change globals (the account, bDead, dwMenuTargetId), and
        // later rows would otherwise build from that changed state.
        ResetState();
        row.call();
        // Only nullptr selects this branch. An empty string still expects one message with a
        // zero-length body.
        if (row.body == nullptr) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        // Besides the opcode and body, this checks that the message's length field equals the
        // expected body size.
        ExpectOneMessage(row.opcode, Hex(row.body));
    }
}

// Twenty ids are offered, but only the first sixteen are written, and the count field says 16.
TEST_F(RequestTest, InfoListsHoldAtMostSixteenIds)
{
    DWORD ids[20];
    // Map 10 as four bytes, then the count 0x10 as two, before any id.
    Bytes expected = Hex("0A 00 00 00 | 10 00");
    for (DWORD i = 0; i < 20; ++i) {
        // Id 0x100 + i is written as "i 01 00 00"; for example, i = 15 gives 0x10F, which is "0F
        // 01 00 00".
        ids[i] = 0x100 + i;
        if (i < 16)
            expected.insert(expected.end(), {static_cast<BYTE>(i), 0x01, 0x00, 0x00});
    }
    // 20 is passed as the count, so the cap, not the caller, limits the ids to sixteen.
    SendNpcInfoList(10, ids, 20);
    ExpectOneMessage(0x3531, expected);

    ResetState();
    // A null id array with a nonzero count sends a count of 0 and no ids.
    SendPetInfoList(10, nullptr, 3);
    ExpectOneMessage(0x353B, Hex("0A 00 00 00 | 00 00"));

    ResetState();
    // A negative count also becomes 0, with no ids read.
    SendPlayerInfoList(10, ids, -1);
    ExpectOneMessage(0x4411, Hex("0A 00 00 00 | 00 00"));
}

TEST_F(RequestTest, TypedAccountBecomesTheSessionAccount)
{
    SendLoginAccount("kim");
    EXPECT_STREQ(g_ClientApp.strAccount, "kim");
    // Clears only the captured messages. ResetState would put "ab" back into the account, and the
    // channel entry must show the stored "kim".
    messages().clear();
    SendChannelEnter();
    ExpectOneMessage(0x4407, Hex("04 00 6B 69 6D 00 | 0D 0C 0B 0A | 03 | 65 01"));

    // The stored account has room for 19 bytes; what is sent is what is stored.
    ResetState();
    // Twenty-six letters are offered, and only the first nineteen are kept.
    SendLoginAccount("abcdefghijklmnopqrstuvwxyz");
    EXPECT_STREQ(g_ClientApp.strAccount, "abcdefghijklmnopqrs");
    ASSERT_EQ(messages().size(), 1u);
    // 0x14 is 20: the nineteen stored letters plus the terminating zero.
    const Bytes account = Hex("14 00 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 00");
    // Compares only the first 22 bytes: two length bytes, nineteen letters and the zero. The rest
    // of the login body is covered by the table rows.
    EXPECT_EQ(HexText(Bytes(messages()[0].body.begin(), messages()[0].body.begin() + 22)), HexText(account));
}

TEST_F(RequestTest, PortalEntryOpensTheLoadingWindow)
{
    SendPortalEnter(0x0102);
    // The hook records each window open as a (window, value) pair. Portal entry opens window 96
    // with value 0.
    EXPECT_EQ(windows(), (std::vector<std::pair<int, int>>{{96, 0}}));
    EXPECT_EQ(WND_LOADING, 96);

    // Even when the gate drops the message.
    ResetState();
    // With the gate closed the message is dropped, but the loading window is still opened.
    g_ServerConnection.bConnected = 0;
    SendPortalEnter(0x0102);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(windows().size(), 1u);

    // The window opens only for a player who is neither dead nor warping. The message goes out
    // whatever the flags are, unless x is outside the map.
    struct Case {
        const char* name;
        int dead;
        int warping;
        WORD x;
        bool sent;
        bool opens;
    };
    const Case cases[] = {
        {"alive", 0, 0, 100, true, true},
        {"dead", 1, 0, 100, true, false},
        {"teleport item", 0, 1, 100, true, false},
        {"both flags", 1, 1, 100, true, false},
        {"outside the map", 0, 0, 2048, false, false},
    };
    // Each case starts from ResetState, so the flags set here never leak into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        g_LocalPlayer.bDead = c.dead;
        g_LocalPlayer.bWarping = c.warping;
        SendPortalEnterAt(0x0102, c.x, 100);
        EXPECT_EQ(messages().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(windows().size(), c.opens ? 1u : 0u);
    }
}

TEST_F(RequestTest, RepairNotesTheItemForItsReply)
{
    SendItemRepair(kItemUid, 0, 5);
    // A page 0 repair notes the slot it was given, so the reply can find the item.
    EXPECT_EQ(g_LocalPlayer.byPendingItemPage, 0);
    EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, 5);

    // A bag item notes its container only.
    ResetState();
    SendItemRepair(kItemUid, 2, 7);
    EXPECT_EQ(g_LocalPlayer.byPendingItemPage, 2);
    // For a container other than 0, the slot is left at the kPendingSlot value from ResetState and
    // only the page changes.
    EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, kPendingSlot);
    ExpectOneMessage(0x4228, Hex("CD AB 00 00 | 02 | 07"));

    // Noted before building, even when nothing goes out.
    ResetState();
    // The gate is closed, yet slot 4 is still noted, which shows the note is written before the
    // message is built.
    g_ServerConnection.bConnected = 0;
    SendItemRepair(kItemUid, 0, 4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_LocalPlayer.byPendingItemSlot, 4);
}

TEST_F(RequestTest, ItemTransactionsCloseTheGateUntilCleared)
{
    struct Case {
        const char* name;
        std::function<void()> start;
        WORD opcode;
    };
    const Case cases[] = {
        {"NPC buy", [] { SendNpcBuy(kMenuTargetId, 20042, 1, 0, 5, 1, 255); }, 0x3D30},
        {"imbue put", [] { SendImbuePut(kItemUid, 1, 4); }, 0x4241},
    };
    // Both starters must set the pending flag, after which the gate drops every request until the
    // flag is cleared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        c.start();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].opcode, c.opcode);
        // The flag is read after the first message has passed, so that message itself was not
        // blocked.
        EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 1);

        // Everything is dropped meanwhile: another buy, the keep-alive, any request.
        SendNpcBuy(kMenuTargetId, 20042, 1, 0, 6, 1, 255);
        SendKeepAlive(5000);
        SendQuestList();
        EXPECT_EQ(messages().size(), 1u);

        // Clearing the flag by hand reopens the gate, and the quest list (0x3203) then passes as
        // the second message.
        g_LocalPlayer.bItemTransactionPending = 0;
        SendQuestList();
        ASSERT_EQ(messages().size(), 2u);
        EXPECT_EQ(messages()[1].opcode, 0x3203);
    }

    // Set even when the message itself was dropped.
    ResetState();
    // With no connection the imbue put sends nothing, but it still closes the gate for later
    // requests.
    g_ServerConnection.bConnected = 0;
    SendImbuePut(kItemUid, 1, 4);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 1);
}

TEST_F(RequestTest, NothingPassesAClosedConnection)
{
    // The closed gate drops login as well, not only in-game requests.
    g_ServerConnection.bConnected = 0;
    SendQuestList();
    SendChat(0, 0, "hi", "");
    SendLogin();
    EXPECT_TRUE(messages().empty());
}

TEST_F(RequestTest, AFieldThatDoesNotFitStopsTheWholeRequest)
{
    // The text cannot fit, so the two bytes after it would sit where the text belongs.
    testing::internal::CaptureStderr();
    // A text of 4090 bytes overflows the 4092-byte body. The request is dropped whole, and stderr
    // names its opcode.
    SendMailSend("r", "t", std::string(4090, 'x'), 0x11, 0x22);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(messages().empty());
    EXPECT_NE(said.find("0x424F"), std::string::npos) << said;
    // The longest text that fits still goes, every field in its place.
    SendMailSend("r", "t", std::string(4092 - 4 - 4 - 3 - 2, 'x'), 0x11, 0x22);
    ASSERT_EQ(messages().size(), 1u);
    // 4092 is the largest body. "r" and "t" take 4 bytes each, the text takes 2 + 4079 + 1, and
    // the two trailing bytes land at 4090 and 4091.
    EXPECT_EQ(messages()[0].length, 4092);
    EXPECT_EQ(messages()[0].body[4090], 0x11);
    EXPECT_EQ(messages()[0].body[4091], 0x22);
}

TEST_F(RequestTest, GuildMarkImageCarriesNoZeroByte)
{
    // 16 x 16 pixels of 3 bytes: every 0 byte goes out as 1, every other byte as it is.
    std::string image(768, '\0');
    // Every third byte is 0. The others are i % 256, which is also 0 at i = 256 and 512, so those
    // two bytes must be sent as 1 as well.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i % 3 == 0 ? 0 : i % 256);
    SendGuildMarkSet(0, 0x0123, image, 0x0777);
    ASSERT_EQ(messages().size(), 1u);
    const Bytes& body = messages()[0].body;
    // 780 bytes in all: the mode byte, the four-byte id, a two-byte length of 769 (768 image bytes
    // plus a zero), the image, and the four-byte trailing value.
    ASSERT_EQ(body.size(), 1u + 4u + 2u + 769u + 4u);
    // Mode 0, then 0x0123 as "23 01 00 00", then the length 0x0301 as "01 03".
    EXPECT_EQ(HexText(Bytes(body.begin(), body.begin() + 7)), "00 23 01 00 00 01 03");
    for (std::size_t i = 0; i < 768; ++i) {
        // Index 0 is a multiple of 3, and 256 and 512 are zeros of i % 256, so each of these
        // expects 1.
        const BYTE expected = i % 3 == 0 || i % 256 == 0 ? 1 : static_cast<BYTE>(i % 256);
        ASSERT_EQ(body[7 + i], expected) << "pixel byte " << i;
    }
    // Byte 775 is the image's terminating zero, followed by 0x0777 as four bytes.
    EXPECT_EQ(HexText(Bytes(body.begin() + 775, body.end())), "00 77 07 00 00");

    // Deleting sends an empty image.
    ResetState();
    // Mode 1 with an empty image sends only the terminating zero, with length 1 ("01 00 00").
    SendGuildMarkSet(1, 0x0123, "", 0x0777);
    ExpectOneMessage(0x3A5F, Hex("01 | 23 01 00 00 | 01 00 00 | 77 07 00 00"));
}

} // namespace
} // namespace requests_test

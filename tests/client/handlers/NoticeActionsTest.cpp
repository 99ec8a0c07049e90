// The Ok/Cancel notice's dispatcher and actions, and the window handler table, on the demo
// layout with the select scene, the own character and NPCs registered and the send gate
// captured.
#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CharSelectFixture.h"
#include "GuildSelection.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/NoticeActions.h"
#include "handlers/UIEventTable.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/NoticeKinds.h"
#include "interface/UIEventHandlers.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Opcodes.h"
#include "requests/Requests.h"
#include "win32/Window.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoInstallWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace {

// Each id below has its own byte pattern, so a request body that swaps two fields, such as the
// requester and the own id, fails the byte comparison.
constexpr DWORD kOwn = 0x51525354;
constexpr DWORD kRequester = 0x71727374;
// Also the server id of the monument NPC.
constexpr DWORD kMenuTarget = 0x61626364;
constexpr DWORD kChallengerParty = 0x21222324;
constexpr DWORD kBet = 0x31323334;
constexpr DWORD kPartyId = 0x41424344;
constexpr DWORD kLeaderId = 0x45464748;
constexpr DWORD kGuildId = 0x494A4B4C;
constexpr DWORD kPendingUid = 0x81828384;
// The recovery list's chosen item, which is not the pending item of an item use.
constexpr DWORD kRecoverUid = 0x91929394;
// The monument's own id in its NPC record.
constexpr DWORD kMonumentId = 0x0000ABCD;
// Slot 1 of the three characters SetUp gives, so the delete tests act on a slot that holds a
// character.
constexpr int kCurrentSlot = 1;
// With slot 1 this is 101, the id the delete cases expect in the body of CS_CHARACTER_DELETE for
// the current slot's character.
constexpr DWORD kCurrentSlotCharId = 100 + kCurrentSlot;

// A request body as the builders write it: little-endian numbers, texts with their length.
struct Body {
    std::vector<BYTE> bytes;
    Body& U8(BYTE value)
    {
        bytes.push_back(value);
        return *this;
    }
    // Writes the low byte first, four bytes in all: 0x01020304 becomes 04 03 02 01.
    Body& U32(DWORD value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(value >> shift));
        return *this;
    }
    // The length counts the terminating zero and goes first as two little-endian bytes: "Lions"
    // gives 06 00, then the five letters, then 00.
    Body& Str(const std::string& text)
    {
        const std::size_t count = text.size() + 1;
        bytes.push_back(static_cast<BYTE>(count));
        bytes.push_back(static_cast<BYTE>(count >> 8));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
};

// Whether Register puts the own character into the world table and g_pMyCharEntry.
enum class Own { Present, Absent };
// WithRecord attaches an sNpcInfo holding kMonumentId, WithoutRecord registers a bare character,
// and NotRegistered leaves nothing under kMenuTarget.
enum class Npc { WithRecord, WithoutRecord, NotRegistered };

// The defaults are the usual case. Cases override fields by brace initialisation in declaration
// order, so reordering these fields changes what the case lists mean.
struct Context {
    Own own = Own::Present;
    Npc npc = Npc::WithRecord;
    BYTE relationStage = 1;
    bool guildWindowShown = true;
};

class NoticeActionsTest : public quortest::CharSelectFixture {
protected:
    // The notice, menu, guild and select windows the tests look up come from the demo layout.
    const char* Layout() const override { return QuorTools::kDemoLayoutText; }

    // Puts the select scene in select mode on slot 1 with picking on, and fills the local player's
    // request context with the distinct ids above.
    void SetUp() override
    {
        quortest::CharSelectFixture::SetUp();
        // A failed base SetUp leaves no scene or manager to configure.
        if (HasFatalFailure())
            return;
        GiveCharacters(3);
        scene->byMode = kCharSelectSelectMode;
        scene->byCurSlot = kCurrentSlot;
        scene->bPickEnabled = 1;
        CLocalPlayer& player = g_LocalPlayer;
        player.dwCharId = kOwn;
        player.dwRequesterId = kRequester;
        player.dwMenuTargetId = kMenuTarget;
        player.dwChallengerPartyId = kChallengerParty;
        player.dwChallengeBet = kBet;
        player.byRelationKind = RELATION_MASTER;
        player.byRelationStage = 1;
        player.dwPendingItemUid = kPendingUid;
        // With row 1 chosen the recovery list yields kRecoverUid. Row 0 holds kPendingUid, so a
        // recover action that read the pending item id instead would send the wrong id.
        player.vecRecoverIds = {kPendingUid, kRecoverUid};
        player.nRecoverRow = 1;
        // Creates a held item only when none exists and records that, so TearDown resets only what
        // this fixture made.
        if (player.pHeldItem == nullptr) {
            player.pHeldItem = std::make_unique<CHeldItem>();
            madeHeldItem = true;
        }
        // Cleared first because registering keeps entries already in the map, as
        // RegisteringMapsEachHandlerAndKeepsWhatWasThere checks.
        g_UIEventHandlerMap.clear();
        RegisterUIEventHandlers();
    }
    // Restores every global the tests change, so each test starts from the same local player,
    // world table and handler map.
    void TearDown() override
    {
        g_UIEventHandlerMap.clear();
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        if (madeHeldItem)
            g_LocalPlayer.pHeldItem.reset();
        g_LocalPlayer.byRelationKind = 0;
        g_LocalPlayer.byRelationStage = 0;
        g_LocalPlayer.vecRecoverIds.clear();
        g_LocalPlayer.nRecoverRow = -1;
        QuorGameEngine::QuorInput::g_ptMouse = {0, 0};
        MSG drained{};
        // Removes WM_CLOSE messages the dispatched events left in this thread's queue, so a later
        // test's message handling doesn't receive them.
        while (PeekMessageA(&drained, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
        quortest::CharSelectFixture::TearDown();
    }

    // The own character with its party and guild, and the NPC under the menu target's key.
    void Register(const Context& context)
    {
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        if (context.own == Own::Present) {
            auto* own = new CCharacter();
            own->dwPartyId = kPartyId;
            own->dwPartyLeaderId = kLeaderId;
            own->dwGuildId = kGuildId;
            // Add returns the table entry. That entry becomes g_pMyCharEntry, which the party,
            // guild and fight actions read their ids from.
            g_pMyCharEntry = g_WorldObjectTable.Add(kOwn, OBJ_PLAYER, own);
            ASSERT_NE(g_pMyCharEntry, nullptr);
        }
        if (context.npc != Npc::NotRegistered) {
            auto* npc = new CCharacter();
            if (context.npc == Npc::WithRecord) {
                auto* record = new sNpcInfo();
                record->dwNpcId = kMonumentId;
                // The record is attached together with FreeNpcInfo as its release function.
                npc->pUserData = record;
                npc->pfnFreeUserData = FreeNpcInfo;
            }
            ASSERT_NE(g_WorldObjectTable.Add(kMenuTarget, OBJ_NPC, npc), nullptr);
        }
    }

    // A confirmation of the kind, with a pop-up menu and its sub-menu open beside it.
    void OpenNotice(int kind, BYTE style = NOTICE_STYLE_OK_CANCEL)
    {
        // Hides the notice from the previous case, so each case answers one freshly shown notice.
        manager->HideNotice(WND_NOTICE);
        ASSERT_TRUE(manager->ShowNotice("pending", style, static_cast<BYTE>(kind), 400, 300));
        manager->MakePopMenu(100, 100, WND_MENU_PLAYER, 2, 1, 0, "Trade", 1, 0, "Party");
        manager->MakePopSubMenu(0, 200, 100, WND_SUBMENU_RELATION, 1, 1, 0, "Friend");
        ASSERT_TRUE(manager->IsPopMenu());
        ASSERT_TRUE(manager->IsPopSubMenu());
    }

    // Packs the kind into the high 16 bits and the button into the low 16: kind 14 with button 2
    // gives 0x000E0002.
    static void Answer(int kind, int button)
    {
        DispatchUIEvent(WND_NOTICE, static_cast<LPARAM>((kind << 16) | button));
    }

    // Set only when SetUp created the held item.
    bool madeHeldItem = false;
};

TEST_F(NoticeActionsTest, EachKindsButtonsSendTheirAnswerAndCloseAsTheKindNeeds)
{
    // Button 1 is the notice's first button and 2 its second. The answer byte in a body differs
    // between the two for the same request (1 and 9, 12 and 13, 2 and 3), so a mixed-up button
    // shows in the bytes.
    struct Case {
        const char* what;
        int kind;
        int button;
        Context context;
        WORD opcode; // 0: nothing sent
        Body body;
        // Whether WND_NOTICE is still shown after the answer, either left up or replaced by a
        // follow-up question.
        bool shownAfter;
        // Stands for both the pop-up menu and its sub-menu, which are checked separately against
        // this one flag.
        bool menusDeleted;
    };
    // Own character present, NPC with record, relation stage 1, guild window shown.
    const Context any;
    const Context noOwn{Own::Absent};
    // Kind 18 picks its request by stage: 1 sends CS_RELATION_REQUEST, 2 sends CS_RELATION_END, 3
    // sends CS_RELATION_END with own and requester ids swapped and sends nothing on cancel, and 4
    // sends nothing.
    const auto stage = [](BYTE s) { return Context{Own::Present, Npc::WithRecord, s}; };
    const Context guildWindowHidden{Own::Present, Npc::WithRecord, 1, false};
    const std::vector<Case> cases = {
        {"trade ok", 1, 1, any, CS_TRADE_REQUEST, Body().U8(1).U32(kRequester).U32(kOwn), false, true},
        {"trade cancel", 1, 2, any, CS_TRADE_REQUEST, Body().U8(9).U32(kRequester).U32(kOwn), false, true},
        {"party create ok", 2, 1, any, CS_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(1).U8(0), false, true},
        {"party create cancel", 2, 2, any, CS_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(9).U8(0), false, true},
        {"party join ok", 3, 1, any, CS_RELATION_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(1).U8(0), false,
         true},
        {"party join cancel", 3, 2, any, CS_RELATION_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(9).U8(0), false,
         true},
        {"friend ok", 4, 1, any, CS_RELATION_REQUEST, Body().U8(RELATION_MASTER).U8(12).U32(kRequester).U32(kOwn),
         false, true},
        {"friend cancel", 4, 2, any, CS_RELATION_REQUEST, Body().U8(RELATION_MASTER).U8(13).U32(kRequester).U32(kOwn),
         false, true},
        {"guild join ok", 5, 1, any, CS_GUILD_JOIN, Body().U8(2).U32(kRequester).U32(kOwn), false, true},
        {"guild join cancel", 5, 2, any, CS_GUILD_JOIN, Body().U8(3).U32(kRequester).U32(kOwn), false, true},
        // the final warning takes the notice's place and stays up
        {"delete ok", 7, 1, any, 0, {}, true, true},
        {"delete cancel", 7, 2, any, 0, {}, false, true},
        {"guild close ok", 10, 1, any, CS_GUILD_CLOSE, {}, false, true},
        {"guild close cancel", 10, 2, any, 0, {}, false, true},
        {"establish ok", 11, 1, any, CS_GUILD_CREATE, Body().Str("Lions"), false, true},
        {"establish, window closed", 11, 1, guildWindowHidden, 0, {}, false, true},
        {"establish cancel", 11, 2, any, 0, {}, false, true},
        {"fight ok", 14, 1, any, CS_PARTY_FIGHT_REQUEST,
         Body().U8(1).U32(kChallengerParty).U32(kRequester).U32(kPartyId).U32(kLeaderId).U32(kBet), false, true},
        {"fight cancel", 14, 2, any, CS_PARTY_FIGHT_REQUEST,
         Body().U8(9).U32(kChallengerParty).U32(kRequester).U32(kPartyId).U32(kLeaderId).U32(kBet), false, true},
        {"fight, no own character", 14, 1, noOwn, 0, {}, false, true},
        {"monument bet ok", 15, 1, any, CS_GUILD_MONUMENT_BUY, Body().U32(kGuildId).U32(kMenuTarget), false, true},
        {"monument bet cancel", 15, 2, any, 0, {}, false, true},
        {"monument bet, no own character", 15, 1, noOwn, 0, {}, false, true},
        {"give up ok", 16, 1, any, CS_GUILD_MONUMENT_GIVE_UP, Body().U32(kMonumentId), false, true},
        {"give up cancel", 16, 2, any, 0, {}, false, true},
        {"give up, NPC without record", 16, 1, Context{Own::Present, Npc::WithoutRecord}, 0, {}, false, true},
        {"give up, NPC gone", 16, 1, Context{Own::Present, Npc::NotRegistered}, 0, {}, false, true},
        {"relation request ok", 18, 1, stage(1), CS_RELATION_REQUEST,
         Body().U8(RELATION_MASTER).U8(12).U32(kRequester).U32(kOwn), false, true},
        {"relation request cancel", 18, 2, stage(1), CS_RELATION_REQUEST,
         Body().U8(RELATION_MASTER).U8(13).U32(kRequester).U32(kOwn), false, true},
        {"relation end ok", 18, 1, stage(2), CS_RELATION_END,
         Body().U8(RELATION_MASTER).U8(12).U32(kRequester).U32(kOwn), false, true},
        {"relation end cancel", 18, 2, stage(2), CS_RELATION_END,
         Body().U8(RELATION_MASTER).U8(13).U32(kRequester).U32(kOwn), false, true},
        {"relation end without consent ok", 18, 1, stage(3), CS_RELATION_END,
         Body().U8(RELATION_MASTER).U8(15).U32(kOwn).U32(kRequester), false, true},
        {"relation end without consent cancel", 18, 2, stage(3), 0, {}, false, true},
        {"relation stage 4", 18, 1, stage(4), 0, {}, false, true},
        {"relation party ok", 24, 1, any, CS_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(1).U8(1), false, true},
        {"relation party cancel", 24, 2, any, CS_PARTY_INVITE, Body().U32(kRequester).U32(kOwn).U8(9).U8(1), false,
         true},
        {"mark delete ok", 27, 1, any, CS_GUILD_MARK_SET, Body().U8(1).U32(kGuildId).Str("NOT").U32(kMenuTarget), false,
         true},
        {"mark delete cancel", 27, 2, any, 0, {}, false, true},
        {"mark delete, no own character", 27, 1, noOwn, 0, {}, false, true},
        // the recovery list's chosen row, not the item id an item use left pending
        {"recover ok", 31, 1, any, CS_ITEM_RECOVER, Body().U8(0).U32(kRecoverUid), false, true},
        {"recover cancel", 31, 2, any, 0, {}, false, true},
        {"discard ok", 32, 1, any, CS_ITEM_RECOVER, Body().U8(1).U32(kRecoverUid), false, true},
        {"discard cancel", 32, 2, any, 0, {}, false, true},
        // the relation-ending item's second question follows at once; no menu is deleted
        {"relation end choose, teacher", 33, 1, any, 0, {}, true, false},
        {"relation end choose, lovers", 33, 2, any, 0, {}, true, false},
        {"guild war apply ok", 35, 1, any, CS_STRONGEST_GUILD_WAR_APPLY, Body().U32(kMenuTarget), false, true},
        {"guild war apply cancel", 35, 2, any, 0, {}, false, true},
        {"guild war reward ok", 36, 1, any, CS_STRONGEST_GUILD_WAR_REWARD, Body().U8(1), false, true},
        {"guild war reward cancel", 36, 2, any, 0, {}, false, true},
        {"delete final ok", 39, 1, any, CS_CHARACTER_DELETE, Body().U32(kCurrentSlotCharId), false, true},
        {"delete final cancel", 39, 2, any, 0, {}, false, true},
        // plain messages and kinds that are never raised only close
        {"plain message", 0, 1, any, 0, {}, false, true},
        {"kind 6", 6, 1, any, 0, {}, false, true},
        {"kind 13", 13, 2, any, 0, {}, false, true},
        {"kind 40", 40, 1, any, 0, {}, false, true},
        // a resurrection with no pet listed sends nothing
        {"resurrect, nothing listed", 22, 1, any, 0, {}, false, true},
        // kinds whose targets are still to come run the dispatcher's steps alone
        {"relation end confirm", 34, 1, any, 0, {}, false, false},
    };
    // Cases share the fixture, so every piece of state that an action reads is set again at the
    // top of each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Register(c.context));
        // Resets the relation kind and stage every pass, so a change one answer makes does not
        // alter the next case.
        g_LocalPlayer.byRelationKind = RELATION_MASTER;
        g_LocalPlayer.byRelationStage = c.context.relationStage;
        // The guild window is hidden first and shown only when the case asks. The name in control
        // 19 is the "Lions" that the establish case's CS_GUILD_CREATE body carries.
        manager->Hide(WND_GUILD_NONE, -1);
        if (c.context.guildWindowShown) {
            manager->Show(WND_GUILD_NONE, -1);
            manager->SetString(WND_GUILD_NONE, 19, "Lions", QuorGameEngine::GetFont("Arial", 15));
        }
        ASSERT_NO_FATAL_FAILURE(OpenNotice(c.kind));
        // Showing the notice and the menus may send nothing the case expects, so only what the
        // answer sends is counted.
        Sent().clear();
        Answer(c.kind, c.button);
        if (c.opcode == 0) {
            // On failure, prints the opcode of the first message sent.
            EXPECT_TRUE(Sent().empty()) << std::hex << (Sent().empty() ? 0 : Sent()[0].opcode);
        } else {
            ASSERT_EQ(Sent().size(), 1u);
            EXPECT_EQ(Sent()[0].opcode, c.opcode);
            EXPECT_EQ(Sent()[0].body, c.body.bytes);
        }
        EXPECT_EQ(Shown(WND_NOTICE), c.shownAfter);
        EXPECT_EQ(!manager->IsPopMenu(), c.menusDeleted);
        EXPECT_EQ(!manager->IsPopSubMenu(), c.menusDeleted);
        // The actions read the request context and leave it for the next raiser.
        EXPECT_EQ(g_LocalPlayer.dwRequesterId, kRequester);
        EXPECT_EQ(g_LocalPlayer.dwMenuTargetId, kMenuTarget);
        EXPECT_EQ(g_LocalPlayer.dwPendingItemUid, kPendingUid);
        // Deletes whatever menus the answer left, so the next OpenNotice starts from none.
        manager->DeletePopMenu();
        manager->DeletePopSubMenu();
    }
}

// Each case holds an item on the mouse, answers a purchase or sale notice, and checks what was
// sent, what was said, and where the item ends up.
TEST_F(NoticeActionsTest, TheHeldItemsPurchaseAndSaleNoticesFinishTheTransfer)
{
    constexpr DWORD kItemUid = 0x0D0E0F10;
    constexpr BYTE kSlot = 6;
    constexpr BYTE kTargetSlot = 9;
    enum class Left { Held, Back, Gone };
    struct Case {
        const char* what;
        int kind;
        int button;
        bool store;
        DWORD limit;
        std::function<void()> sends;
        const char* said;
        bool asksAgain;
        Left left;
    };
    // The expected messages are produced by calling the senders directly, so the cases compare
    // against the senders' own byte layout and do not spell it out.
    const auto storeBuy = [] { SendStoreBuy(kMenuTarget, kSlot, kItemUid, 1, kTargetSlot, 500); };
    const std::vector<Case> cases = {
        {"store buy ok", NOTICE_STORE_BUY, 1, true, 0, storeBuy, nullptr, false, Left::Held},
        {"store buy ok below the limit", NOTICE_STORE_BUY, 1, true, 501, storeBuy, nullptr, false, Left::Held},
        {"store buy ok at the limit asks again", NOTICE_STORE_BUY, 1, true, 500, nullptr, nullptr, true, Left::Held},
        {"store buy ok, store closed", NOTICE_STORE_BUY, 1, false, 0, nullptr, "Your personal store is closed.", false,
         Left::Gone},
        {"store buy cancel", NOTICE_STORE_BUY, 2, true, 0, nullptr, nullptr, false, Left::Back},
        {"store buy over the limit ok", NOTICE_STORE_SELL_PROTECTED, 1, true, 500, storeBuy, nullptr, false,
         Left::Held},
        {"store buy over the limit cancel", NOTICE_STORE_SELL_PROTECTED, 2, true, 500, nullptr, nullptr, false,
         Left::Back},
        {"shop buy ok", NOTICE_SELL_PROTECTED, 1, false, 0, [] { SendNpcBuy(kMenuTarget, 77, 4, 2, kSlot, 1, 255); },
         nullptr, false, Left::Held},
        {"shop buy cancel", NOTICE_SELL_PROTECTED, 2, false, 0, nullptr, nullptr, false, Left::Gone},
        {"sell ok", NOTICE_DROP_SELL_PROTECTED, 1, false, 0, [] { SendNpcSell(kMenuTarget, kItemUid, 2, kSlot); },
         nullptr, false, Left::Held},
        {"sell cancel", NOTICE_DROP_SELL_PROTECTED, 2, false, 0, nullptr, nullptr, false, Left::Gone},
    };
    // One held item object serves all cases. Each case holds a new item and deletes it at the end.
    CHeldItem& held = *g_LocalPlayer.pHeldItem;
    g_LocalPlayer.byInvenPage = 0;
    g_LocalPlayer.byShopTab = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CItemGrid* store = nullptr;
        if (c.store) {
            // Container 12 holds the visited store only in cases with an open store. Without it,
            // the store buy Ok reports that the store is closed and the item is gone.
            store = new CItemGrid(ITEMBOX_STORE_VISIT, 6, 6);
            g_LocalPlayer.pContainer[12] = store;
        }
        auto* item = new sItem;
        item->dwUid = kItemUid;
        item->wItemId = 77;
        item->bySlot = kSlot;
        item->byPage = 1;
        item->dwPrice = 500;
        item->nBuyAmount = 4;
        item->byClass = 23;
        // The shop-buy and sell notices take an inventory item. The store notices take an item
        // from the visited store, which is where a cancelled store buy puts it back.
        item->byContainerType = c.kind == NOTICE_DROP_SELL_PROTECTED ? ITEMBOX_INVENTORY
                                : c.kind == NOTICE_SELL_PROTECTED    ? ITEMBOX_INVENTORY
                                                                     : ITEMBOX_STORE_VISIT;
        held.HoldItem(item, 0);
        held.byTargetSlot = kTargetSlot;
        // Compared with the item's price of 500: a limit of 501 sends, a limit of 500 asks again
        // with the over-the-limit notice, and 0 sends in these cases.
        g_LocalPlayer.dwTradePriceLimit = c.limit;
        // The shop buy Ok case expects this to read 0 after the answer.
        g_LocalPlayer.dwPendingAmount = 3;
        ASSERT_NO_FATAL_FAILURE(OpenNotice(c.kind));
        Messages().clear();
        Sent().clear();
        Answer(c.kind, c.button);
        // Keeps what the answer sent, then clears the capture so that only the replayed senders
        // fill it.
        const std::vector<quortest::SentMessage> sent = Sent();
        Sent().clear();
        // Cleared before the replay and again after it, so a flag set by the answer or by the
        // replay carries neither into the comparison nor into the next case.
        g_LocalPlayer.bItemTransactionPending = 0;
        if (c.sends)
            c.sends();
        // The count must match as well, so an answer that sends twice, or sends where the case
        // sends nothing, fails.
        ASSERT_EQ(sent.size(), Sent().size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].opcode, Sent()[i].opcode);
            EXPECT_EQ(sent[i].body, Sent()[i].body);
        }
        g_LocalPlayer.bItemTransactionPending = 0;
        if (c.kind == NOTICE_SELL_PROTECTED && c.button == 1) {
            EXPECT_EQ(g_LocalPlayer.dwPendingAmount, 0u);
        }
        // Only the closed-store case reports a message, and it does so with a second value of 2.
        EXPECT_EQ(Messages().size(), c.said != nullptr ? 1u : 0u);
        if (c.said != nullptr && !Messages().empty()) {
            EXPECT_EQ(Messages()[0], std::make_pair(std::string(c.said), 2));
        }
        // Only the at-the-limit store buy keeps a notice up, and that notice is the over-the-limit
        // question.
        EXPECT_EQ(Shown(WND_NOTICE), c.asksAgain);
        if (c.asksAgain) {
            EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_STORE_SELL_PROTECTED);
        }
        // The icon shows again once the notice is answered.
        EXPECT_EQ(held.bShow, c.asksAgain ? 0 : 1);
        // Held: the item stays on the mouse after the request. Back: the item returns to the store
        // at its own slot. Gone: the item has left the mouse and is not put anywhere.
        switch (c.left) {
        case Left::Held: EXPECT_EQ(held.pItem, item); break;
        case Left::Back:
            EXPECT_EQ(held.pItem, nullptr);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetItem(kSlot), item);
            break;
        case Left::Gone: EXPECT_EQ(held.pItem, nullptr); break;
        }
        held.DeleteItem();
        manager->HideNotice(WND_NOTICE);
        // The container slot is emptied before the store is deleted, so the player never points at
        // a freed grid.
        g_LocalPlayer.pContainer[12] = nullptr;
        delete store;
    }
    g_LocalPlayer.dwTradePriceLimit = 0;
}

TEST_F(NoticeActionsTest, AButtonThatIsNoAnswerChangesNothing)
{
    // 0, 3, 100 and 0xFFFF are neither button. The notice, the menus and the request context must
    // stay as they were.
    for (const int button : {0, 3, 100, 0xFFFF}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(OpenNotice(NOTICE_TRADE_REQUEST));
        Sent().clear();
        Answer(NOTICE_TRADE_REQUEST, button);
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(Shown(WND_NOTICE));
        EXPECT_TRUE(manager->IsPopMenu());
        manager->DeletePopMenu();
        manager->DeletePopSubMenu();
    }
}

TEST_F(NoticeActionsTest, DeleteThenFinalWarningThenDelete)
{
    const std::string finalFirstLine = "Once deleted, you will NOT be able to";
    // The delete button acts only with a slot picked.
    scene->bSlotPicked = 1;
    // Event 3 on the select window is the delete button, the same value DeleteButtonTest passes to
    // OnCharSelectEvent.
    DispatchUIEvent(WND_CHAR_SELECT, 3);
    ASSERT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), "You have chosen to delete this character.");

    // Ok on the first question shows the final warning in the same notice, keeps picking off and
    // sends nothing yet.
    Answer(NOTICE_CHARACTER_DELETE, 1);
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), finalFirstLine);
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_CHARACTER_DELETE_FINAL);
    EXPECT_EQ(scene->bPickEnabled, 0);
    EXPECT_TRUE(Sent().empty());

    // Ok on the final warning sends the delete for slot 1's character, closes the notice and turns
    // picking back on.
    Answer(NOTICE_CHARACTER_DELETE_FINAL, 1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].opcode, CS_CHARACTER_DELETE);
    EXPECT_EQ(Sent()[0].body, Body().U32(kCurrentSlotCharId).bytes);
    EXPECT_EQ(scene->bPickEnabled, 1);
    EXPECT_FALSE(Shown(WND_NOTICE));
}

TEST_F(NoticeActionsTest, CancelOnEitherDeleteNoticeTurnsPickingOnAndSendsNothing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> answers;
    };
    const std::vector<Case> cases = {
        {"cancel the first", {{NOTICE_CHARACTER_DELETE, 2}}},
        {"cancel the final warning", {{NOTICE_CHARACTER_DELETE, 1}, {NOTICE_CHARACTER_DELETE_FINAL, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Picking was turned back on by the previous case, so the delete button can turn it off
        // again here.
        scene->bSlotPicked = 1;
        DispatchUIEvent(WND_CHAR_SELECT, 3);
        ASSERT_EQ(scene->bPickEnabled, 0);
        // Either path ends with a cancel, which turns picking on and closes without a request.
        for (const auto& [kind, button] : c.answers)
            Answer(kind, button);
        EXPECT_EQ(scene->bPickEnabled, 1);
        EXPECT_FALSE(Shown(WND_NOTICE));
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NoticeActionsTest, FinalWarningOnAnEmptySlotSendsNothing)
{
    // With one character given, slot 1 holds none.
    GiveCharacters(1);
    scene->byCurSlot = kCurrentSlot;
    // Picking is off as the delete button would leave it, and the answer has to turn it back on
    // even though it sends nothing.
    scene->bPickEnabled = 0;
    ASSERT_NO_FATAL_FAILURE(OpenNotice(NOTICE_CHARACTER_DELETE_FINAL));
    Answer(NOTICE_CHARACTER_DELETE_FINAL, 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(scene->bPickEnabled, 1);
}

TEST_F(NoticeActionsTest, RelationEndChoiceAsksAgainAtTheMouse)
{
    struct Case {
        int button;
        BYTE kind;
    };
    // Button 1 sets relation kind 100 and button 2 sets RELATION_LOVERS.
    for (const Case c : {Case{1, 100}, Case{2, RELATION_LOVERS}}) {
        SCOPED_TRACE(c.button);
        // Where the text stands with the notice at (400, 300).
        ASSERT_NO_FATAL_FAILURE(OpenNotice(NOTICE_RELATION_END_CHOOSE, NOTICE_STYLE_RELATION_KIND));
        EXPECT_EQ(Text(WND_NOTICE, 1), "Teach-Student");
        const QuorGameEngine::sRect at400 = manager->FindFrame(WND_NOTICE)->GetFrame()->FindControl(3)->GetRect();
        // The second question is placed from the mouse, so the shift of control 3 shows where it
        // went.
        QuorGameEngine::QuorInput::g_ptMouse = {500, 420};

        Answer(NOTICE_RELATION_END_CHOOSE, c.button);
        // The choice is kept in the local player for the second question to use.
        EXPECT_EQ(g_LocalPlayer.byRelationKind, c.kind);
        EXPECT_TRUE(Shown(WND_NOTICE));
        EXPECT_EQ(Text(WND_NOTICE, 3), "Would you disconnet chosen relation?");
        EXPECT_EQ(Text(WND_NOTICE, 1), "End Relationship");
        EXPECT_EQ(Text(WND_NOTICE, 2), "Cancel");
        EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_RELATION_END_CONFIRM);
        // At the mouse less (270, 90): (230, 330), 170 left of and 30 below (400, 300).
        const QuorGameEngine::sRect moved = manager->FindFrame(WND_NOTICE)->GetFrame()->FindControl(3)->GetRect();
        EXPECT_EQ(moved.left - at400.left, -170);
        EXPECT_EQ(moved.top - at400.top, 30);
        // The first question leaves the menus open because the second one follows at once.
        EXPECT_TRUE(manager->IsPopMenu());
        EXPECT_TRUE(manager->IsPopSubMenu());

        // The second question hides and leaves the menus alone.
        Answer(NOTICE_RELATION_END_CONFIRM, 2);
        EXPECT_FALSE(Shown(WND_NOTICE));
        EXPECT_TRUE(manager->IsPopMenu());
        EXPECT_TRUE(Sent().empty());
        manager->DeletePopMenu();
        manager->DeletePopSubMenu();
    }
}

TEST_F(NoticeActionsTest, GuildExpelRankAndQuitActOnlyOnAMemberStillListed)
{
    constexpr DWORD kMember = 0x0D0D0D0D;
    CLocalPlayer& player = g_LocalPlayer;
    // A community window is created only when none exists, and it is released at the end only in
    // that case.
    const bool madeCommunity = player.pCommunity == nullptr;
    if (madeCommunity)
        player.pCommunity = std::make_unique<CCommunityWindow>();
    CCommunityWindow& community = *player.pCommunity;
    struct Case {
        const char* what;
        int kind;
        int button;
        bool listed;
        WORD opcode; // 0: nothing sent
        Body body;
    };
    const std::vector<Case> cases = {
        {"expel", NOTICE_GUILD_EXPEL, 1, true, CS_GUILD_LEAVE, Body().U32(kMember).U32(4)},
        {"expel cancel", NOTICE_GUILD_EXPEL, 2, true, 0, {}},
        {"expel, member gone", NOTICE_GUILD_EXPEL, 1, false, 0, {}},
        {"rank change", NOTICE_GUILD_RANK_CHANGE, 1, true, CS_GUILD_SET_POSITION, Body().U32(kMember).U32(4).U32(1)},
        {"rank change cancel", NOTICE_GUILD_RANK_CHANGE, 2, true, 0, {}},
        {"rank change, member gone", NOTICE_GUILD_RANK_CHANGE, 1, false, 0, {}},
        {"quit", NOTICE_GUILD_QUIT, 1, true, CS_GUILD_LEAVE, Body().U32(kOwn).U32(2)},
        {"quit cancel", NOTICE_GUILD_QUIT, 2, true, 0, {}},
        {"quit, not listed", NOTICE_GUILD_QUIT, 1, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the list with the own row and the member row, then selects the
        // member.
        community.ClearGuild();
        sGuildMember own;
        own.nId = static_cast<int>(kOwn);
        // The bodies carry ranks from these rows: the member's 4 for expel and rank change, and
        // the own 2 for quit.
        own.nRank = 2;
        sGuildMember member;
        member.nId = static_cast<int>(kMember);
        member.nRank = 4;
        community.AddGuildMember(own);
        community.AddGuildMember(member);
        quortest::SelectGuildMember(community, kMember);
        ASSERT_EQ(community.GetSelectedId(), kMember);
        // Left the guild after the choice: the row stays selected, the list no longer holds it.
        if (!c.listed) {
            // Both rows go, because quit looks for the own row and expel and rank change look for
            // the member row.
            community.RemoveGuildMember(static_cast<int>(kOwn));
            community.RemoveGuildMember(static_cast<int>(kMember));
        }
        ASSERT_NO_FATAL_FAILURE(OpenNotice(c.kind));
        Sent().clear();
        Answer(c.kind, c.button);
        if (c.opcode == 0) {
            EXPECT_TRUE(Sent().empty());
        } else {
            ASSERT_EQ(Sent().size(), 1u);
            EXPECT_EQ(Sent()[0].opcode, c.opcode);
            EXPECT_EQ(Sent()[0].body, c.body.bytes);
        }
        // The notice closes whether or not anything was sent.
        EXPECT_FALSE(Shown(WND_NOTICE));
    }
    community.ClearGuild();
    if (madeCommunity)
        player.pCommunity.reset();
}

TEST_F(NoticeActionsTest, TradeAnswerLetsGoOfWhatTheMouseHolds)
{
    for (const int button : {1, 2}) {
        SCOPED_TRACE(button);
        // Any nonzero value shows that the trade answer reset it, whichever button is pressed.
        g_LocalPlayer.pHeldItem->dwSkillId = 42;
        ASSERT_NO_FATAL_FAILURE(OpenNotice(NOTICE_TRADE_REQUEST));
        Answer(NOTICE_TRADE_REQUEST, button);
        EXPECT_EQ(g_LocalPlayer.pHeldItem->dwSkillId, 0u);
        manager->DeletePopMenu();
        manager->DeletePopSubMenu();
    }
    // Without the held item object the answer still goes.
    std::unique_ptr<CHeldItem> kept = std::move(g_LocalPlayer.pHeldItem);
    ASSERT_NO_FATAL_FAILURE(OpenNotice(NOTICE_TRADE_REQUEST));
    Sent().clear();
    Answer(NOTICE_TRADE_REQUEST, 1);
    EXPECT_EQ(Sent().size(), 1u);
    g_LocalPlayer.pHeldItem = std::move(kept);
}

// The delete button with sounds on: the click is heard.
class DeleteButtonTest : public NoticeActionsTest {
protected:
    // The sound id the delete button plays, written into the package under this id.
    static constexpr int kClick = kSoundButtonClick;

    void SetUp() override
    {
        NoticeActionsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The working directory is changed because the package is opened by the relative name
        // "sounds.QPK".
        previousDir = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        QuorTools::QpkEntry sound;
        sound.id = kClick;
        sound.type = QuorTools::kQpkSound;
        sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
        ASSERT_TRUE(QuorTools::WriteQpk((dir.Path() / "sounds.QPK").string(), {sound}));
        // Selects OpenAL Soft's null backend unless ALSOFT_DRIVERS is already set; the last
        // argument 0 keeps an existing value.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {"sounds.QPK"};
        // Loads the one package. GetSound then returns the sample that the play hook is expected
        // to report.
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        click = QuorGameEngine::QuorPak::GetSound(kClick, 0);
        ASSERT_NE(click, nullptr);
        // The effect volume is saved here and restored in TearDown.
        savedVolume = g_GameOption.dwEffectVolume;
        g_GameOption.dwEffectVolume = 10;
        // Records each sample played, in order, so a test can check exactly which sounds played
        // and how many.
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record.sample); });
    }
    // The hook captures this, so it is removed before sound shuts down. The directory is restored
    // before the base TearDown runs.
    void TearDown() override
    {
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption.dwEffectVolume = savedVolume;
        std::filesystem::current_path(previousDir);
        NoticeActionsTest::TearDown();
    }

    ScopedTempDir dir;
    std::filesystem::path previousDir;
    DWORD savedVolume = 0;
    FSOUND_SAMPLE* click = nullptr;
    std::vector<const FSOUND_SAMPLE*> played;
};

TEST_F(DeleteButtonTest, AsksWithPickingOffAndTheClick)
{
    scene->bSlotPicked = 1;
    // Calls the select window's handler directly. The click must play once, and the delete
    // question must come up with no request sent.
    OnCharSelectEvent(3);
    EXPECT_EQ(scene->bPickEnabled, 0);
    EXPECT_EQ(played, (std::vector<const FSOUND_SAMPLE*>{click}));
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), "You have chosen to delete this character.");
    EXPECT_EQ(Text(WND_NOTICE, 1), "Ok");
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_CHARACTER_DELETE);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DeleteButtonTest, WithAnotherConfirmationOpenPickingStaysOn)
{
    scene->bSlotPicked = 1;
    // Another confirmation is already up when the delete button is pressed.
    ASSERT_TRUE(manager->ShowNotice("trade?", NOTICE_STYLE_OK_CANCEL, NOTICE_TRADE_REQUEST, 400, 300));
    OnCharSelectEvent(3);
    // The open trade question stays in place, and picking is not turned off for a delete question
    // that never appeared.
    EXPECT_EQ(scene->bPickEnabled, 1);
    EXPECT_EQ(Text(WND_NOTICE, 3), "trade?");
    EXPECT_EQ(QuorGameEngine::g_nPostMsg, NOTICE_TRADE_REQUEST);
}

// The window ids of the table in their order, and which of them take events.
struct TableId {
    int id;
    bool takesEvents;
};
// Compared row by row with UIEventRows, so an added, dropped or moved row fails.
const std::vector<TableId> kTableIds = {
    {17, true},    {35, true},    {38, true},    {39, true},    {41, true},    {42, true},    {43, true},
    {45, true},    {47, false},   {50, false},   {54, false},   {55, true},    {56, true},    {59, true},
    {61, true},    {62, true},    {63, true},    {64, true},    {66, false},   {67, true},    {68, false},
    {69, true},    {71, true},    {73, true},    {75, true},    {77, true},    {79, false},   {80, false},
    {81, true},    {82, true},    {83, true},    {84, true},    {86, true},    {89, true},    {91, true},
    {92, true},    {95, true},    {96, false},   {97, true},    {98, true},    {99, true},    {101, true},
    {102, true},   {103, true},   {104, true},   {105, true},   {106, true},   {108, true},   {109, true},
    {110, true},   {111, true},   {112, true},   {113, true},   {114, true},   {115, true},   {116, true},
    {117, true},   {118, true},   {119, true},   {120, true},   {123, true},   {124, true},   {125, true},
    {126, true},   {128, true},   {129, true},   {132, true},   {134, true},   {135, false},  {136, true},
    {138, true},   {139, true},   {147, true},   {149, true},   {153, false},  {154, true},   {10001, true},
    {10002, true}, {10003, true}, {10004, true}, {10005, true}, {10006, true}, {10007, true}, {10008, true},
    {10009, true}, {10010, true}, {10011, true}, {20004, true}, {20005, true}, {20006, true}, {20007, true},
    {20008, true}, {20009, true}, {20010, true}, {20011, true}, {30004, true}, {30005, true}, {30006, true},
    {30014, true}, {30015, true}, {30016, true}, {30017, true},
};

TEST_F(NoticeActionsTest, TheTableHoldsEveryWindowOnceInOrder)
{
    // The table is read through a span, and its size must equal the list's.
    const std::span<const UIEventRow> rows = UIEventRows();
    ASSERT_EQ(rows.size(), kTableIds.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(kTableIds[i].id);
        EXPECT_EQ(rows[i].nWindowId, kTableIds[i].id);
        EXPECT_EQ(rows[i].bTakesEvents, kTableIds[i].takesEvents);
        // A window that takes no events never holds a handler.
        if (!rows[i].bTakesEvents) {
            EXPECT_EQ(rows[i].pfnHandler, nullptr);
        }
    }
}

TEST_F(NoticeActionsTest, RegisteringMapsEachHandlerAndKeepsWhatWasThere)
{
    for (const UIEventRow& row : UIEventRows()) {
        SCOPED_TRACE(row.nWindowId);
        const auto found = g_UIEventHandlerMap.find(row.nWindowId);
        if (row.pfnHandler == nullptr) {
            EXPECT_EQ(found, g_UIEventHandlerMap.end());
        } else {
            ASSERT_NE(found, g_UIEventHandlerMap.end());
            EXPECT_EQ(found->second, row.pfnHandler);
        }
    }
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_NOTICE), &OnNoticeEvent);
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_CHAR_SELECT), &OnCharSelectEvent);

    static int seen = 0;
    // seen is static because a lambda that converts to the handler pointer type cannot capture.
    const UIEventHandler earlier = [](int) { ++seen; };
    g_UIEventHandlerMap.clear();
    g_UIEventHandlerMap.emplace(WND_NOTICE, earlier);
    RegisterUIEventHandlers();
    EXPECT_EQ(g_UIEventHandlerMap.at(WND_NOTICE), earlier);
    // 0x10001 is kind 1 with button 1, a trade Ok that OnNoticeEvent would answer with a request.
    // Nothing sent shows the earlier handler ran in its place.
    DispatchUIEvent(WND_NOTICE, 0x10001);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(NoticeActionsTest, EventsForWindowsWithoutAHandlerOnlyBracketAScene)
{
    RecordingDevice& device = ui.Device();
    // Three table windows that take no events, and 4242, which is not in the table at all.
    for (const int id : {WND_PANEL_47, WND_CHAT_LOG_LARGE, WND_BIG_MAP, 4242}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(g_UIEventHandlerMap.contains(id));
        device.ClearCalls();
        // A window without a handler returns 0 and still brackets exactly one BeginScene and one
        // EndScene.
        EXPECT_EQ(DispatchUIEvent(id, 1), 0);
        EXPECT_EQ(device.Count(D3DCall::BeginScene), 1u);
        EXPECT_EQ(device.Count(D3DCall::EndScene), 1u);
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(NoticeActionsTest, EveryWindowTakesOddValuesWithoutHarm)
{
    // The values include each kind with button 1 or 2 that appears packed, such as 0x270001 (kind
    // 39, button 1) and 0x7FFF0002 (kind 32767, button 2).
    const std::vector<LPARAM> values = {0,   1,       2,        100,        130 + 12, 190 + 10,
                                        200, 0x10001, 0x270001, 0x7FFF0002, 0xFFFF,   0xFFFFFFFF};
    std::vector<int> ids;
    for (const UIEventRow& row : UIEventRows())
        ids.push_back(row.nWindowId);
    // An id outside the table goes through the same values.
    ids.push_back(4242);
    for (const int id : ids) {
        for (const LPARAM value : values) {
            SCOPED_TRACE(testing::Message() << id << " " << std::hex << value);
            EXPECT_EQ(DispatchUIEvent(id, value), 0);
            MSG drained{};
            // Some events may post WM_CLOSE. The messages are drained after every dispatch so none
            // of them pile up.
            while (PeekMessageA(&drained, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
        }
    }
    // The notice handler: values whose button is not 1 or 2 sent nothing.
    Sent().clear();
    // The low 16 bits of these values, 0, 100, 142, 200 and 0xFFFF, are not a button, so the
    // notice handler must send nothing.
    for (const LPARAM value : {LPARAM{0}, LPARAM{100}, LPARAM{142}, LPARAM{200}, LPARAM{0xFFFF}})
        DispatchUIEvent(WND_NOTICE, value);
    EXPECT_TRUE(Sent().empty());
}

TEST(NoticeTexts, TheFightChallengeEndsInTheCurrencyWordOfCodePage949)
{
    // The expected text is written in UTF-8 and converted, so the constant is compared with its
    // CP949 bytes.
    std::string utf8 = "Do you accept|the request for a fight|with the betting amount below?|Betting Amount: %s 전";
    iconv_t const convert = iconv_open("CP949", "UTF-8");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
    // CP949 takes at most two bytes per character and UTF-8 at least one, so twice the input
    // length is always enough room.
    std::string out(utf8.size() * 2, '\0');
    char* in = utf8.data();
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // iconv returns (size_t)-1 when a character cannot be converted.
    const std::size_t done = iconv(convert, &in, &inLeft, &to, &outLeft);
    iconv_close(convert);
    ASSERT_NE(done, static_cast<std::size_t>(-1));
    // Trims the buffer to the bytes actually written.
    out.resize(out.size() - outLeft);
    EXPECT_EQ(out, NOTICE_TEXT_FIGHT_CHALLENGE);
}

} // namespace

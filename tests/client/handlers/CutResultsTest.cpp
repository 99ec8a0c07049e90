// Results cut short: a body that ends before the fields its handler acts on changes nothing
// (no text, no window, no notice, no item moved, no request), while a body that holds them acts,
// even without the fields after them that its result does not use.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/ServerMessages.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

// What a world must hold for a whole message to act on it.
enum class World { Plain, PartnerOffer, ItemForImbue, ImbueWindow, CombineWindow, BoughtGoodsHeld, MoneyHeld };

struct CutCase {
    const char* what;
    WORD opcode;
    MessageBuilder body;
    // The bytes the handler acts on: every shorter cut changes nothing, this many act. Zero: the
    // whole body.
    std::size_t acted;
    World world;
};

void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.what;
}

constexpr DWORD kBobId = 0x0B0B0B0B;
constexpr DWORD kOwnId = requests_test::kOwnId;

// A party member's record up to its map id.
std::vector<std::uint8_t> BobsRecord()
{
    return MessageBuilder().u32(kBobId).u8(1).str("Bob").u16(40).u16(400).u16(800).u16(90).u16(100).Body();
}

const CutCase kCases[] = {
    {"trade start", SC_TRADE_START, MessageBuilder().u8(0).u32(kBobId), 5, World::Plain},
    // The two u8 and two u32 after the slot are not used.
    {"trade item removal", SC_TRADE_REMOVE_ITEM,
     MessageBuilder().u8(0).u32(kBobId).u8(0).u8(0).u8(0).u8(0).u32(0).u32(0), 7, World::PartnerOffer},
    {"imbue put", SC_IMBUE_PUT, MessageBuilder().u8(0), 1, World::ItemForImbue},
    // Result 0 acts on the stat; the item name and amount are an extraction's.
    {"imbue", SC_IMBUE, MessageBuilder().u8(0).u8(3).u32(0xFFFFFFFEu).str("Gem").u8(4), 6, World::ImbueWindow},
    {"imbue extraction", SC_IMBUE, MessageBuilder().u8(13).u8(0).u32(0).str("Gem").u8(4), 0, World::ImbueWindow},
    {"combine", SC_COMBINE, MessageBuilder().u8(0).u8(2).u32(7), 6, World::CombineWindow},
    {"store set price", SC_STORE_SET_PRICE, MessageBuilder().u8(0).u32(500), 5, World::Plain},
    {"store open", SC_STORE_OPEN, MessageBuilder().u8(0).u8(1), 2, World::Plain},
    {"store withdraw", SC_STORE_WITHDRAW, MessageBuilder().u8(0).u32(9000).u32(1000).u32(500).str("G"), 0,
     World::Plain},
    {"store buy", SC_STORE_BUY, MessageBuilder().u8(0), 1, World::BoughtGoodsHeld},
    {"guild create", SC_GUILD_CREATE, MessageBuilder().u8(0).u32(7).str("Guild"), 0, World::Plain},
    {"guild close", SC_GUILD_CLOSE, MessageBuilder().u8(0), 1, World::Plain},
    {"lucky tag check", SC_LUCKY_TAG_CHECK, MessageBuilder().u8(0).u8(1).u32(3000), 6, World::Plain},
    {"party invite", SC_PARTY_INVITE, MessageBuilder().u32(kBobId).u32(0).u8(0).u8(0), 10, World::Plain},
    {"party create", SC_PARTY_CREATE, MessageBuilder().u32(77).u32(kOwnId).u8(0), 9, World::Plain},
    // A joining member's record is all used: the slot only leads to the fields after it.
    {"party join", SC_PARTY_JOIN, MessageBuilder().u32(0).raw(BobsRecord()), 0, World::Plain},
    // The party's id, count and kind act; its records come as far as the body holds them.
    {"party member add", SC_PARTY_MEMBER_ADD, MessageBuilder().u32(77).u8(1).u8(1).raw(BobsRecord()).u32(3), 6,
     World::Plain},
    {"trade money add", SC_TRADE_MONEY_ADD, MessageBuilder().u8(0).u32(kBobId).u32(1000), 9, World::MoneyHeld},
    {"trade money add refused", SC_TRADE_MONEY_ADD, MessageBuilder().u8(1).u32(kBobId).u32(1000), 1, World::MoneyHeld},
    {"selling tag", SC_SELLING_TAG, MessageBuilder().u8(0), 1, World::Plain},
    {"store set phrase", SC_STORE_SET_PHRASE, MessageBuilder().u8(0), 1, World::Plain},
    {"store item removal", SC_STORE_REMOVE_ITEM, MessageBuilder().u8(0), 1, World::Plain},
    {"lucky tag buy", SC_LUCKY_TAG_BUY, MessageBuilder().u8(0), 1, World::Plain},
    // The second amount is not used.
    {"lucky tag prize", SC_LUCKY_TAG_PRIZE, MessageBuilder().u64(5000000).u64(0), 8, World::Plain},
    {"lucky tag claim", SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(0).u32(3000), 5, World::Plain},
    {"lucky tag claim refused", SC_LUCKY_TAG_CLAIM, MessageBuilder().u8(4).u32(0), 1, World::Plain},
    {"combine kind 25", SC_COMBINE_KIND25, MessageBuilder().u8(0), 1, World::CombineWindow},
    {"combine mode", SC_COMBINE_MODE, MessageBuilder().u8(0), 1, World::CombineWindow},
    {"combine event", SC_COMBINE_EVENT, MessageBuilder().u8(0), 1, World::CombineWindow},
    {"combine kind 18", SC_COMBINE_KIND18, MessageBuilder().u8(0), 1, World::CombineWindow},
    {"combine special", SC_COMBINE_SPECIAL, MessageBuilder().u8(0), 1, World::CombineWindow},
    {"combine kind 29", SC_COMBINE_KIND29, MessageBuilder().u8(0), 1, World::CombineWindow},
};

// What a player could see change, and the requests sent.
struct Seen {
    std::vector<std::pair<std::string, int>> said;
    std::vector<int> shown;
    bool notice = false;
    const sItem* held = nullptr;
    int heldMoney = 0;
    // Every container and the records in its slots, in order.
    std::vector<const void*> items;
    std::size_t sent = 0;
    BYTE storeOpen = 0;
    DWORD requester = 0;
    DWORD tradeMoneyMine = 0;
    DWORD tradeMoneyOther = 0;
    DWORD partyId = 0;
    int partyKind = 0;
    std::vector<DWORD> partyMembers;

    bool operator==(const Seen&) const = default;
};

class CutResultsTest : public TradeTest, public ::testing::WithParamInterface<CutCase> {
protected:
    void Arrange(World world)
    {
        switch (world) {
        case World::Plain: break;
        case World::PartnerOffer:
            DispatchToHandler(SC_TRADE_START, MessageBuilder().u8(0).u32(kBob));
            ASSERT_EQ(Grid(kPartnerOffer)->SetItem(0, MakeItem(88)), 1);
            break;
        case World::ItemForImbue:
            g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
            g_LocalPlayer.OpenItemWindow(ITEMBOX_IMBUE);
            Held().HoldItem(MakeItem(1, ITEMBOX_INVENTORY, 4), 1);
            break;
        case World::ImbueWindow: g_LocalPlayer.OpenWindow(WND_IMBUE); break;
        case World::CombineWindow: g_LocalPlayer.OpenItemWindow(ITEMBOX_COMBINE); break;
        case World::BoughtGoodsHeld:
            g_LocalPlayer.OpenItemWindow(ITEMBOX_STORE_VISIT);
            Held().HoldItem(MakeItem(60, ITEMBOX_STORE_VISIT, 2), 0);
            break;
        case World::MoneyHeld: Held().HoldMoney(1000); break;
        }
    }
    Seen Look() const
    {
        Seen seen;
        seen.said = Said();
        for (const auto& [id, frame] : ui->ShownList())
            seen.shown.push_back(id);
        seen.notice = ui->IsNotice();
        seen.held = g_LocalPlayer.pHeldItem->pItem;
        seen.heldMoney = g_LocalPlayer.pHeldItem->HasMoney();
        for (const CItemContainer* grid : g_LocalPlayer.pContainer) {
            seen.items.push_back(grid);
            for (int slot = 0; grid != nullptr && slot < grid->bySlotCount; ++slot)
                seen.items.push_back(grid->GetItem(slot));
        }
        seen.sent = messages().size();
        seen.storeOpen = g_LocalPlayer.bStoreOpen;
        seen.requester = g_LocalPlayer.dwRequesterId;
        seen.tradeMoneyMine = g_LocalPlayer.dwTradeMoneyMine;
        seen.tradeMoneyOther = g_LocalPlayer.dwTradeMoneyOther;
        seen.partyId = Community().dwPartyId;
        seen.partyKind = Community().nPartyKind;
        for (const sPartyMember& member : Community().partyMembers)
            seen.partyMembers.push_back(member.dwId);
        return seen;
    }
};

TEST_P(CutResultsTest, ABodyCutBeforeTheFieldsActedOnChangesNothingAndOneHoldingThemActs)
{
    const CutCase& c = GetParam();
    const std::size_t acted = c.acted != 0 ? c.acted : c.body.Size();
    ASSERT_LE(acted, c.body.Size());
    Arrange(c.world);
    Said().clear();
    messages().clear();
    const Seen before = Look();
    for (std::size_t cut = 0; cut < acted; ++cut) {
        SCOPED_TRACE(cut);
        DispatchToHandler(c.opcode, c.body.Cut(cut));
        EXPECT_TRUE(Look() == before);
    }
    DispatchToHandler(c.opcode, c.body.Cut(acted));
    EXPECT_FALSE(Look() == before);
    Held().Cancel();
    Held().ClearMoney();
}

INSTANTIATE_TEST_SUITE_P(Results, CutResultsTest, ::testing::ValuesIn(kCases));

} // namespace
} // namespace quortest

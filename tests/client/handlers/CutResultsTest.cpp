// Results cut short: a body that ends before the fields its handler acts on changes nothing
// (no text, no window, no notice, no item moved, no request), while a body that holds them acts,
// even without the fields after them that its result does not use.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/ServerMessages.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

// What a world must hold for a whole message to act on it.
enum class World { Plain, PartnerOffer, ItemForImbue, ImbueWindow, CombineWindow, BoughtGoodsHeld };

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
};

// What a player could see change, and the requests sent.
struct Seen {
    std::vector<std::pair<std::string, int>> said;
    std::vector<int> shown;
    bool notice = false;
    const sItem* held = nullptr;
    // Every container and the records in its slots, in order.
    std::vector<const void*> items;
    std::size_t sent = 0;
    BYTE storeOpen = 0;
    DWORD requester = 0;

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
        for (const CItemContainer* grid : g_LocalPlayer.pContainer) {
            seen.items.push_back(grid);
            for (int slot = 0; grid != nullptr && slot < grid->bySlotCount; ++slot)
                seen.items.push_back(grid->GetItem(slot));
        }
        seen.sent = messages().size();
        seen.storeOpen = g_LocalPlayer.bStoreOpen;
        seen.requester = g_LocalPlayer.dwRequesterId;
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
}

INSTANTIATE_TEST_SUITE_P(Results, CutResultsTest, ::testing::ValuesIn(kCases));

} // namespace
} // namespace quortest

// Trading and the personal store, from the demo's bag: a player beside the own character asks to
// trade, the notice names him and its Ok accepts; both offers fill with an item each and the
// partner's money, the player accepts and the trade completes. Then a right press on the store
// licence sets up the own store with one good, the potions go from the bag onto a store cell with
// the price typed into the price window, the start button opens the store for business (sales
// shown) and closes it again, and the potions go back to the bag; last another player's store is
// viewed with its two goods and closed with the bag, and the trader leaves the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MessageBuilder.h"
#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/ItemWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using quortest::MessageBuilder;
using QuorTools::kDemoBagItems;
using worldroad::Wait;

constexpr std::uint32_t kOwn = 7001;
// Spawned players carry ids from 400,000,000.
constexpr std::uint32_t kTrader = 400000200;

// The leather armour the demo's bag puts on cell 2 of page 0: dragged onto the own offer.
constexpr int kArmourCell = 2;
constexpr std::uint32_t kArmourUid = 9003;
// The store licence comes into bag cell 14 of page 0; the potions (20 of them) lie in cell 12 and
// go onto the own store's cell 0 at 500 (the set-up's own good takes cell 2).
constexpr int kLicenceCell = 14;
constexpr std::uint32_t kLicenceUid = 9015;
constexpr int kPotionsCell = 12;
constexpr std::uint32_t kPotionsUid = 9005;
constexpr int kPotionsCount = 20;
constexpr int kStoreCell = 0;
constexpr int kPrice = 500;

// A server step sending one body.
std::string Send(const char* opcode, const std::vector<std::uint8_t>& body)
{
    std::string hex;
    char digits[3];
    for (std::uint8_t b : body) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return std::string(R"({"send": [{"opcode": ")") + opcode + R"(", "body": ")" + hex + R"("}]})";
}

// A server step expecting one request with those fields (type and value).
std::string Expect(const char* opcode, const std::vector<std::pair<const char*, std::uint32_t>>& fields)
{
    std::string list;
    for (const auto& [type, value] : fields)
        list += std::string(list.empty() ? "" : ", ") + "[\"" + type + "\", " + std::to_string(value) + "]";
    return std::string(R"(      {"expect": {"opcode": ")") + opcode + R"(", "fields": [)" + list + "]}}";
}

// The demo item of that row as the wire carries it.
std::vector<std::uint8_t> Item(int row, std::uint32_t uid, int count = 1)
{
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.wItemId = static_cast<std::uint16_t>(kDemoBagItems[row].typeId);
    item.wTypeId = static_cast<std::uint16_t>(kDemoBagItems[row].typeId);
    item.byClass = static_cast<std::uint8_t>(kDemoBagItems[row].itemClass);
    item.strName = kDemoBagItems[row].name;
    item.wCount = static_cast<std::uint16_t>(count);
    return QuorTools::BuildItem(item);
}

std::vector<std::uint8_t> Offer(std::uint32_t owner, int row, std::uint32_t uid)
{
    return MessageBuilder().u8(0).u32(owner).u8(0).u8(0).u8(1).u8(0).u32(uid).u32(1).raw(Item(row, uid)).Body();
}

std::string Steps()
{
    QuorTools::WirePlayer trader;
    trader.id = kTrader;
    trader.x = 997;
    trader.z = 1000;
    trader.name = "Trader";
    MessageBuilder setup;
    setup.u8(0).u32(0).u8(0).str("Hero's Shop").str("Cheap!").u32(0).u16(60).u8(1);
    setup.u8(2).raw(Item(4, 9303)).u32(500);
    MessageBuilder view;
    view.u8(0).u32(0).u8(2);
    view.u8(0).raw(Item(1, 9401)).u32(100);
    view.u8(3).raw(Item(2, 9402)).u32(9000);
    return worldroad::BagSetUpSteps() + ",\n" + Send("0x4410", QuorTools::PlayerInfoBody(trader)) + ",\n" +
           Send("0x3D92", MessageBuilder().u8(0).u32(kTrader).u32(0).Body()) + R"(,
      {"expect": {"opcode": "0x3D91", "fields": [["u8", 1], ["u32", )" +
           std::to_string(kTrader) + R"(], ["u32", 7001]]}},
)" + Send("0x3D94", MessageBuilder().u8(0).u32(kTrader).Body()) +
           R"(,
      {"expect": {"opcode": "0x3D95", "fields": [["u8", 1], ["u8", )" +
           std::to_string(kArmourCell) + R"(], ["u8", null], ["u8", 0], ["u32", )" + std::to_string(kArmourUid) +
           R"(], ["u32", null], ["u32", )" + std::to_string(kTrader) + R"(]]}},
)" + Send("0x3D96", Offer(kOwn, 2, kArmourUid)) +
           ",\n" + Send("0x4208", {1, static_cast<std::uint8_t>(kArmourCell), 0}) + ",\n" +
           Send("0x3D96", Offer(kTrader, 3, 9302)) + ",\n" +
           Send("0x3DAA", MessageBuilder().u8(0).u32(kTrader).u32(2500).Body()) + R"(,
      {"expect": {"opcode": "0x3D99", "fields": [["u8", 0], ["u32", )" +
           std::to_string(kTrader) + R"(]]}},
      {"send": [{"opcode": "0x3D9A", "fields": [["u8", 0], ["u32", 7001]]},
        {"opcode": "0x3D9A", "fields": [["u8", 0], ["u32", )" +
           std::to_string(kTrader) + R"(]]},
        {"opcode": "0x3D9C", "fields": [["u8", 0], ["u32", 0]]}]},
)" +
           Send("0x420A",
                MessageBuilder().u8(1).u8(kLicenceCell).raw(Item(QuorTools::kDemoLicenceIndex, kLicenceUid)).Body()) +
           ",\n" + Expect("0x4219", {{"u8", 1}, {"u8", kLicenceCell}, {"u32", kLicenceUid}}) + ",\n" +
           // The licence is used up as the store is set up.
           Send("0x4208", {1, static_cast<std::uint8_t>(kLicenceCell), 0}) + ",\n" + Send("0x3101", setup.Body()) +
           ",\n" +
           Expect("0x3106",
                  {{"u8", 1}, {"u8", kPotionsCell}, {"u32", kPotionsUid}, {"u8", kStoreCell}, {"u32", kPrice}}) +
           ",\n" + Send("0x3107", MessageBuilder().u8(0).u32(kPrice).Body()) + ",\n" +
           Send("0x3112",
                MessageBuilder().u8(1).u8(kStoreCell).u32(kPrice).raw(Item(4, kPotionsUid, kPotionsCount)).Body()) +
           ",\n" + Send("0x4208", {1, static_cast<std::uint8_t>(kPotionsCell), 0}) +
           R"(,
      {"expect": {"opcode": "0x310A", "fields": [["u8", 1]]}},
      {"send": [{"opcode": "0x310B", "fields": [["u8", 0], ["u8", 1]]},
        {"opcode": "0x3114", "fields": [["u32", 12345], ["u16", 59]]}]},
      {"expect": {"opcode": "0x310A", "fields": [["u8", 0]]}},
      {"send": [{"opcode": "0x310B", "fields": [["u8", 0], ["u8", 0]]}]},
)" + Expect("0x3108", {{"u8", kStoreCell}, {"u32", kPotionsUid}, {"u8", 1}, {"u8", kPotionsCell}}) +
           ",\n" + Send("0x3109", {0}) + ",\n" +
           Send("0x3113", MessageBuilder().u8(kStoreCell).u32(kPotionsUid).u32(0).Body()) + ",\n" +
           Send("0x420A", MessageBuilder().u8(1).u8(kPotionsCell).raw(Item(4, kPotionsUid, kPotionsCount)).Body()) +
           R"(,
      {"gate": "{gates}/trade-visit"},
)" + Send("0x310F", view.Body()) +
           R"(,
      {"gate": "{gates}/trade-over"},
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", )" +
           std::to_string(kTrader) + R"(], ["u8", 1], ["u32", 0]]}]})";
}

// The containers the item condition names: the bag's first page, the offers, the own store and
// the store visited.
constexpr int kBagPage = 0;
constexpr int kOwnOffer = 5;
constexpr int kPartnerOffer = 6;
constexpr int kOwnStore = 11;
constexpr int kVisitedStore = 12;
// The windows' first cells: the bag's, the own offer's, the own store's, the visited store's.
constexpr int kFirstBagCell = 17;
constexpr int kFirstOwnOfferCell = 37;
constexpr int kFirstStoreCell = 15;
// The trade window's Ok and the partner's money; the store's start button and sales; the price
// window's box.
constexpr int kTradeOk = 11;
constexpr int kPartnerMoney = 61;
constexpr int kStartSelling = 13;
constexpr int kSales = 54;
constexpr int kPriceEdit = 4;
// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";
const std::string kEnter = "+200 WM_KEYDOWN 13 " + std::to_string(28 << 16 | 1);

std::string InSlot(int container, int cell, std::uint32_t uid)
{
    return Wait("item " + std::to_string(container) + " " + std::to_string(cell) + " " + std::to_string(uid));
}

std::string Text(const char* window, int control, const std::string& word)
{
    return Wait(std::string("text ") + window + " " + std::to_string(control) + " " + word);
}

std::vector<std::string> Join(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Picks up what lies in one control and lays it on another, the mouse moved off after.
std::vector<std::string> Carry(worldroad::Road& road, const std::string& fromWindow, int from,
                               const std::string& toWindow, int to)
{
    return Join(Join(worldroad::ClickRect(road, fromWindow, from), worldroad::ClickRect(road, toWindow, to)),
                {"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500)});
}

const bool added = worldroad::AddChapter({
    1200,
    "trade",
    "",
    "",
    Steps(),
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({Wait("object player:" + std::to_string(kTrader))});
        ASSERT_TRUE(road.WaitForLog("sent 0x3d92", 60));
        road.Script({Wait("shown WND_NOTICE"), Text("WND_NOTICE", 3, "Trader%20has%20asked%20you%20to%20trade")});
        road.Script(worldroad::ClickRect(road, "WND_NOTICE", 1));
        // The armour from the bag onto the own offer's first cell; the partner's ring and money.
        ASSERT_TRUE(road.WaitForLog("sent 0x3d94", 30));
        road.Script({Wait("shown WND_TRADE"), Wait("shown WND_INVENTORY")});
        road.Script(Carry(road, "WND_INVENTORY", kFirstBagCell + kArmourCell, "WND_TRADE", kFirstOwnOfferCell));
        ASSERT_TRUE(road.WaitForLog("sent 0x3daa", 30)) << road.ServerLog();
        road.Script({InSlot(kOwnOffer, 0, kArmourUid), InSlot(kBagPage, kArmourCell, 0), InSlot(kPartnerOffer, 0, 9302),
                     Text("WND_TRADE", kPartnerMoney, "2,500"), "wait frames 3 10000"});
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("trade-offers", picture));
        // Accepted on both sides, the trade completes and its window goes.
        road.Script(worldroad::ClickRect(road, "WND_TRADE", kTradeOk));
        road.Script({Wait("hidden WND_TRADE")});

        // The licence comes into the bag; a right press on it uses it and sets the own store up.
        road.Script({InSlot(kBagPage, kLicenceCell, kLicenceUid)});
        worldroad::ControlRect licence;
        ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", kFirstBagCell + kLicenceCell, licence));
        const std::string at = scriptedclient::Point(licence.CentreX(), licence.CentreY());
        road.Script({"+300 WM_MOUSEMOVE 0 " + at, "+100 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at, Wait("shown WND_PERSONAL_STORE"), InSlot(kOwnStore, 2, 9303),
                     InSlot(kBagPage, kLicenceCell, 0), Wait("shown WND_INVENTORY")});
        // The potions from the bag onto the store's cell: the price window opens where they were
        // dropped; the price typed over its "0", and Enter in the box as its Ok (a press on the Ok
        // button while the potions are held is taken as their drop).
        std::vector<std::string> price =
            Join(worldroad::ClickRect(road, "WND_INVENTORY", kFirstBagCell + kPotionsCell),
                 worldroad::ClickRect(road, "WND_PERSONAL_STORE", kFirstStoreCell + kStoreCell));
        price.push_back(Wait("shown WND_ITEM_PRICE"));
        for (int i = 0; i < 4; ++i)
            price.push_back("+50 WM_KEYDOWN 8 0");
        price.push_back("+100 TEXTINPUT " + std::to_string(kPrice));
        price.push_back(Text("WND_ITEM_PRICE", kPriceEdit, std::to_string(kPrice)));
        price.push_back(kEnter);
        price.push_back("+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500));
        road.Script(price);
        // The server took the price: the good on the store cell, the potions gone from the bag.
        road.Script({Wait("hidden WND_ITEM_PRICE"), InSlot(kOwnStore, kStoreCell, kPotionsUid),
                     InSlot(kBagPage, kPotionsCell, 0)});
        // Open for business with the sales shown, then closed again.
        road.Script(worldroad::ClickRect(road, "WND_PERSONAL_STORE", kStartSelling));
        road.Script({Text("WND_PERSONAL_STORE", kStartSelling, "Stop%20Selling"),
                     Text("WND_PERSONAL_STORE", kSales, "12,345"), "wait frames 3 10000"});
        ASSERT_TRUE(road.Capture("store", picture));
        road.Script(worldroad::ClickRect(road, "WND_PERSONAL_STORE", kStartSelling));
        road.Script({Text("WND_PERSONAL_STORE", kStartSelling, "Start%20Selling")});
        // The store closed, the potions go back to their bag cell.
        road.Script(Carry(road, "WND_PERSONAL_STORE", kFirstStoreCell + kStoreCell, "WND_INVENTORY",
                          kFirstBagCell + kPotionsCell));
        road.Script({InSlot(kOwnStore, kStoreCell, 0), InSlot(kBagPage, kPotionsCell, kPotionsUid)});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("trade-visit");

        // Another player's store with its hat and armour, in place of the own; closed with the bag.
        ASSERT_TRUE(road.WaitForLog("sent 0x310f", 30)) << road.ServerLog();
        road.Script({Wait("shown WND_NPC_TRADE"), Wait("hidden WND_PERSONAL_STORE"), InSlot(kVisitedStore, 0, 9401),
                     InSlot(kVisitedStore, 3, 9402), Text("WND_NPC_TRADE", 0, "Personal%20Store")});
        road.Script({"+0 " + std::string(kKeyI), Wait("hidden WND_NPC_TRADE"), Wait("hidden WND_INVENTORY"),
                     "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        ASSERT_TRUE(worldroad::Sync(road));
        road.OpenGate("trade-over");
        road.Script({Wait("gone player:" + std::to_string(kTrader))});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("trade");
        // The trade accepted from the notice and from the window, the licence used, the price the
        // window sent and the potions taken back, each as the channel expected it.
        for (const char* request :
             {"recv 0x3d91", "recv 0x3d95", "recv 0x3d99", "recv 0x4219", "recv 0x3106", "recv 0x310a", "recv 0x3108"})
            EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
        worldroad::Picture evidence;
        EXPECT_TRUE(worldroad::ReadCapture("trade-offers", evidence));
        EXPECT_TRUE(worldroad::ReadCapture("store", evidence));
    },
});

} // namespace

// Trading and the personal store: a player beside the own character asks to trade, the notice
// names him and its Ok accepts; both offers fill with an item each and the partner's money, the
// player accepts and the trade completes. Then a right press on the store licence sets up the own
// store with one good, the potions go from the bag onto a store cell with the price typed into the
// price window, the start button opens the store for business (sales shown) and closes it again,
// and the potions go back to the bag; last another player's store is viewed with its two goods and
// closed with the bag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MessageBuilder.h"
#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoInstallWriter.h"
#include "writers/ItemWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using quortest::MessageBuilder;
using QuorTools::kDemoBagItems;
using worldroad::CountNear;
using worldroad::NearColour;

constexpr std::uint32_t kOwn = 7001;
// Spawned players carry ids from 400,000,000.
constexpr std::uint32_t kTrader = 400000200;

// The leather armour the items' list put on bag cell 2 of page 0: dragged onto the own offer.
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
    return Send("0x4410", QuorTools::PlayerInfoBody(trader)) + ",\n" +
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
)" + Send("0x310F", view.Body()) +
           R"(,
      {"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", )" +
           std::to_string(kTrader) + R"(], ["u8", 1], ["u32", 0]]}]})";
}

// The windows stand at (460, 0); the offers' cells from (8, 96) and (8, 276) inside the trade
// window, the store's from (8, 158), the visited store's from (8, 38), on a 41-pixel pitch.
constexpr int kLeft = 460;
constexpr int kCell = 19;
// The notice's text area above the ground's light squares.
constexpr int kNoticeLeft = 420;
constexpr int kNoticeTop = 315;
constexpr int kNoticeRight = 690;
constexpr int kNoticeBottom = 370;
// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

bool ReadCapture(const worldroad::Road& road, const std::string& name, worldroad::Picture& picture)
{
    return scriptedclient::ReadPicture(road.CapturePath(name).string(), picture);
}

// Glyph pixels: the text's white within a control's 128 x 20 cell.
int TextPixels(const worldroad::Picture& picture, int left, int top)
{
    return CountNear(picture, 0xFFFFFFFF, left, top, left + 128, top + 20, 40);
}

// A bag cell's centre: the bag at (740, 0), cells from (18, 248).
int BagX(int cell)
{
    return 740 + 18 + 41 * (cell % 6) + kCell;
}
int BagY(int cell)
{
    return 248 + 41 * (cell / 6) + kCell;
}
// An own store cell's centre.
int StoreX(int cell)
{
    return kLeft + 8 + 41 * (cell % 6) + kCell;
}
int StoreY(int cell)
{
    return 158 + 41 * (cell / 6) + kCell;
}

// A control of the price window, which opens 300 pixels left of the mouse, its top at the mouse.
QuorTools::DemoControlRect PricePlace(int control, int mouseX, int mouseY)
{
    QuorTools::DemoControlRect rect;
    QuorTools::DemoControlRect frame;
    EXPECT_TRUE(QuorTools::DemoControlPlace(102, control, rect) && QuorTools::DemoFramePlace(102, frame));
    rect.left += mouseX - 300 - frame.left;
    rect.top += mouseY - frame.top;
    return rect;
}

std::vector<std::string> RightClick(int x, int y)
{
    return {"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(x, y),
            "+100 WM_RBUTTONDOWN 2 " + scriptedclient::Point(x, y), "wait frames 2 10000",
            "+0 WM_RBUTTONUP 0 " + scriptedclient::Point(x, y)};
}

const bool added = worldroad::AddChapter({
    1200,
    "trade",
    "",
    "",
    Steps(),
    [](worldroad::Road& road) {
        worldroad::Picture picture;
        ASSERT_TRUE(road.WaitForLog("sent 0x3d92", 60));
        road.Script({"wait shown 55 5000"});
        ASSERT_TRUE(road.Capture("trade-ask", picture, 300));
        // The notice's Ok, as the notice set-up places the notice at (400, 300).
        road.Script(scriptedclient::Click(400 + 88, 300 + 124));
        // The armour from the bag (at (740, 0), cells from (18, 248)) onto the own offer's first cell.
        ASSERT_TRUE(road.WaitForLog("sent 0x3d94", 30));
        road.Script({"wait shown 45 5000", "wait shown 64 5000"});
        std::vector<std::string> drag = scriptedclient::Click(740 + 18 + 41 * kArmourCell + 19, 248 + 19);
        const std::vector<std::string> drop = scriptedclient::Click(kLeft + 8 + kCell, 276 + kCell);
        drag.insert(drag.end(), drop.begin(), drop.end());
        drag.push_back("+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500));
        road.Script(drag);
        ASSERT_TRUE(road.WaitForLog("sent 0x3daa", 30)) << road.ServerLog();
        road.Script({"wait shown 45 5000"});
        ASSERT_TRUE(road.Capture("trade-offers", picture, 500));
        road.Script(scriptedclient::ClickControl(45, 11));
        // The trade over, the licence comes into the bag; a right press on it uses it.
        ASSERT_TRUE(road.WaitForLog("sent 0x420a", 30)) << road.ServerLog();
        road.Script({"wait shown 64 5000"});
        ASSERT_TRUE(worldroad::CaptureUntil(road, "traded", picture, [](const worldroad::Picture& shot) {
            return !NearColour(shot.At(kLeft + 8 + kCell, 96 + kCell), kDemoBagItems[3].colour) &&
                   NearColour(shot.At(BagX(kLicenceCell), BagY(kLicenceCell)),
                              kDemoBagItems[QuorTools::kDemoLicenceIndex].colour);
        })) << "the trade stayed open or no licence in the bag";
        road.Script(RightClick(BagX(kLicenceCell), BagY(kLicenceCell)));
        ASSERT_TRUE(road.WaitForLog("sent 0x3101", 30)) << road.ServerLog();
        road.Script({"wait shown 101 5000", "wait shown 64 5000"});
        // The potions from the bag onto the store's cell: the price window opens where they were
        // dropped; the price typed over its "0".
        road.WaitFromHere();
        const int dropX = StoreX(kStoreCell);
        const int dropY = StoreY(kStoreCell);
        std::vector<std::string> price = scriptedclient::Click(BagX(kPotionsCell), BagY(kPotionsCell));
        for (const std::string& line : scriptedclient::Click(dropX, dropY))
            price.push_back(line);
        price.push_back("wait shown 102 5000");
        for (int i = 0; i < 4; ++i)
            price.push_back("+50 WM_KEYDOWN 8 0");
        price.push_back("+100 TEXTINPUT " + std::to_string(kPrice));
        road.Script(price);
        price.clear();
        ASSERT_TRUE(road.Capture("store-price", picture, 300));
        // Enter in the price box, as its Ok: a press on the Ok button while the potions are held
        // (hidden) is taken as their drop and does not reach the button.
        price.push_back("+200 WM_KEYDOWN 13 " + std::to_string(28 << 16 | 1));
        price.push_back("+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500));
        road.Script(price);
        // The server took the price: the good on the store cell, the potions gone from the bag.
        ASSERT_TRUE(road.WaitForLog("sent 0x4208", 30)) << road.ServerLog();
        road.Script(scriptedclient::ClickControl(101, 13));
        ASSERT_TRUE(road.WaitForLog("sent 0x3114", 30)) << road.ServerLog();
        // The check reads the last try.
        worldroad::CaptureUntil(road, "store", picture, [](const worldroad::Picture& shot) {
            return NearColour(shot.At(StoreX(kStoreCell), StoreY(kStoreCell)), kDemoBagItems[4].colour) &&
                   TextPixels(shot, kLeft + 144, 98) >= 10;
        });
        road.WaitFromHere();
        road.Script(scriptedclient::ClickControl(101, 13));
        ASSERT_TRUE(road.WaitForLog("sent 0x310b", 30)) << road.ServerLog();
        // The store closed, the potions go back to their bag cell.
        std::vector<std::string> back = scriptedclient::Click(dropX, dropY);
        for (const std::string& line : scriptedclient::Click(BagX(kPotionsCell), BagY(kPotionsCell)))
            back.push_back(line);
        back.push_back("+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 500));
        road.Script(back);
        ASSERT_TRUE(road.WaitForLog("sent 0x310f", 30)) << road.ServerLog();
        road.Script({"wait shown 43 5000"});
        ASSERT_TRUE(road.Capture("visited-store", picture, 500));
        road.Script({"+0 " + std::string(kKeyI), "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        ASSERT_TRUE(road.Capture("trade-end", picture, 300));
    },
    [](const worldroad::Road& road) {
        worldroad::Picture ask;
        ASSERT_TRUE(ReadCapture(road, "trade-ask", ask));
        EXPECT_GE(CountNear(ask, 0xFFFFFFFF, kNoticeLeft, kNoticeTop, kNoticeRight, kNoticeBottom, 40), 40)
            << "no trade notice";

        // The armour in the own offer's first cell (two cells square), gone from the bag, the
        // ring in the partner's, and the partner's money.
        worldroad::Picture offers;
        ASSERT_TRUE(ReadCapture(road, "trade-offers", offers));
        const int partnerX = kLeft + 8 + kCell;
        const int partnerY = 96 + kCell;
        const int ownY = 276 + kCell;
        EXPECT_TRUE(NearColour(offers.At(partnerX, partnerY), kDemoBagItems[3].colour))
            << "ring: " << std::hex << offers.At(partnerX, partnerY);
        EXPECT_TRUE(NearColour(offers.At(partnerX, ownY), kDemoBagItems[2].colour))
            << "armour: " << std::hex << offers.At(partnerX, ownY);
        const int bagX = 740 + 18 + 41 * kArmourCell + kCell;
        const int bagY = 248 + kCell;
        EXPECT_FALSE(NearColour(offers.At(bagX, bagY), kDemoBagItems[2].colour))
            << "the armour stayed in the bag: " << std::hex << offers.At(bagX, bagY);
        EXPECT_GE(TextPixels(offers, kLeft + 8, 74), 10) << "no money in the partner's offer";

        worldroad::Picture traded;
        ASSERT_TRUE(ReadCapture(road, "traded", traded));
        EXPECT_FALSE(NearColour(traded.At(partnerX, partnerY), kDemoBagItems[3].colour)) << "the trade stayed open";
        const std::uint32_t licence = kDemoBagItems[QuorTools::kDemoLicenceIndex].colour;
        EXPECT_TRUE(NearColour(traded.At(BagX(kLicenceCell), BagY(kLicenceCell)), licence))
            << "licence: " << std::hex << traded.At(BagX(kLicenceCell), BagY(kLicenceCell));

        // The price window opened left of the drop, the price typed in its box.
        worldroad::Picture price;
        ASSERT_TRUE(ReadCapture(road, "store-price", price));
        const QuorTools::DemoControlRect box = PricePlace(4, StoreX(kStoreCell), StoreY(kStoreCell));
        EXPECT_GE(CountNear(price, 0xFFFFFFFF, box.left, box.top, box.left + box.width, box.top + box.height, 40), 10)
            << "no price typed in the price window's box at " << box.left << ", " << box.top;

        // The set-up's good on store cell 2 and the priced potions on cell 0, gone from the bag
        // with the licence; "Stop Selling" on the start button, the sales.
        worldroad::Picture store;
        ASSERT_TRUE(ReadCapture(road, "store", store));
        for (int cell : {2, kStoreCell})
            EXPECT_TRUE(NearColour(store.At(StoreX(cell), StoreY(cell)), kDemoBagItems[4].colour))
                << "potions on store cell " << cell << ": " << std::hex << store.At(StoreX(cell), StoreY(cell));
        EXPECT_FALSE(NearColour(store.At(BagX(kPotionsCell), BagY(kPotionsCell)), kDemoBagItems[4].colour))
            << "the potions stayed in the bag";
        EXPECT_FALSE(NearColour(store.At(BagX(kLicenceCell), BagY(kLicenceCell)), licence))
            << "the licence stayed in the bag";
        EXPECT_GE(TextPixels(store, kLeft + 8, 71), 10) << "no caption on the start button";
        EXPECT_GE(TextPixels(store, kLeft + 144, 98), 10) << "no sales";

        // The hat and the armour (two cells square) in the visited store, gone with the bag.
        worldroad::Picture visited;
        worldroad::Picture end;
        ASSERT_TRUE(ReadCapture(road, "visited-store", visited));
        ASSERT_TRUE(ReadCapture(road, "trade-end", end));
        const int hatX = kLeft + 8 + kCell;
        const int hatY = 38 + kCell;
        const int armourX = kLeft + 8 + 3 * 41 + 2 * kCell;
        const int armourY = 38 + 2 * kCell;
        EXPECT_TRUE(NearColour(visited.At(hatX, hatY), kDemoBagItems[1].colour))
            << "hat: " << std::hex << visited.At(hatX, hatY);
        EXPECT_TRUE(NearColour(visited.At(armourX, armourY), kDemoBagItems[2].colour))
            << "armour: " << std::hex << visited.At(armourX, armourY);
        EXPECT_FALSE(NearColour(end.At(hatX, hatY), kDemoBagItems[1].colour)) << "the visited store stayed open";

        const std::string log = road.ChapterLog("trade");
        EXPECT_NE(log.find("recv 0x3d91"), std::string::npos) << log;
        EXPECT_NE(log.find("recv 0x3d99"), std::string::npos) << log;
        // The licence's use, the price the window sent, the potions taken back.
        for (const char* request : {"recv 0x4219", "recv 0x3106", "recv 0x3108"})
            EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
    },
});

} // namespace

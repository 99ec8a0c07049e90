// The keepers beside the entry on map 1: a click on the shopkeeper opens its ring menu, whose
// "Trade" asks for the goods of tab 0 and shows the NPC trade window; a click on the travel keeper
// and "Moving" list the areas, and the first button asks for the Bizarre Rock Area. The keepers
// then leave the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"
#include "writers/ItemWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using namespace spawnpictures;

constexpr std::uint32_t kShopkeeper = 610;
constexpr std::uint32_t kTravelKeeper = 505;
constexpr int kNpcTrade = 43;
constexpr int kFirstPlace = 12;
const std::string kEscape = "+200 WM_KEYDOWN 27 " + std::to_string(1 << 16 | 1);

QuorTools::Bytes Keepers()
{
    QuorTools::WireNpc shop;
    shop.id = kShopkeeper;
    shop.type = static_cast<std::uint8_t>(QuorTools::kDemoKeeperTypes[0]);
    shop.flag = 0;
    shop.x = 1004;
    shop.z = 995;
    shop.name = "Trader";
    QuorTools::WireNpc travel = shop;
    travel.id = kTravelKeeper;
    travel.type = static_cast<std::uint8_t>(QuorTools::kDemoKeeperTypes[2]);
    travel.x = 996;
    travel.z = 995;
    travel.name = "Guide";
    return QuorTools::NpcListBody({shop, travel});
}

// The goods of tab 0 from the second row's first cell (the goods tabs lie over the first row): the
// potion, the gem, the portal charm and the herbs
// of the demo bag's items, whose icons' hues the cells show.
constexpr std::size_t kGoods[] = {4, 5, 6, 9};
constexpr int kFirstGoodsSlot = 6;
// The grid's cells are controls 7 on.
constexpr int kFirstCell = 7;

QuorTools::Bytes Goods()
{
    QuorTools::Bytes body = {0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(std::size(kGoods)), 0};
    for (std::size_t cell = 0; cell < std::size(kGoods); ++cell) {
        const QuorTools::DemoBagItem& demo = QuorTools::kDemoBagItems[kGoods[cell]];
        QuorTools::WireItem item;
        item.wItemId = static_cast<std::uint16_t>(demo.typeId);
        item.wTypeId = static_cast<std::uint16_t>(demo.typeId);
        item.byClass = static_cast<std::uint8_t>(demo.itemClass);
        item.bySubClass = static_cast<std::uint8_t>(demo.subClass);
        item.strName = demo.name;
        item.dwPrice = 100;
        item.wCount = 1;
        const QuorTools::Bytes bytes =
            QuorTools::BuildNpcShopItem(item, static_cast<std::uint8_t>(kFirstGoodsSlot + static_cast<int>(cell)));
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return body;
}

// The first good bought: it comes into the bag's last cell.
constexpr std::uint8_t kBoughtCell = 35;

QuorTools::Bytes Bought()
{
    const QuorTools::DemoBagItem& demo = QuorTools::kDemoBagItems[kGoods[0]];
    QuorTools::WireItem item;
    item.dwUid = 9104;
    item.wItemId = static_cast<std::uint16_t>(demo.typeId);
    item.wTypeId = static_cast<std::uint16_t>(demo.typeId);
    item.byClass = static_cast<std::uint8_t>(demo.itemClass);
    item.strName = demo.name;
    item.dwPrice = 100;
    item.wCount = 1;
    QuorTools::Bytes body = {1, kBoughtCell};
    const QuorTools::Bytes bytes = QuorTools::BuildItem(item);
    body.insert(body.end(), bytes.begin(), bytes.end());
    return body;
}

QuorTools::Bytes Removal(std::uint32_t id)
{
    QuorTools::Bytes body = {0};
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    body.insert(body.end(), {5, 0, 0, 0, 0});
    return body;
}

const bool added = worldroad::AddChapter({
    1500,
    "keepers",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    worldroad::BagSetUpSteps() + ",\n" + Send("0x3532", Keepers()) + R"(,
      {"expect": {"opcode": "0x3533", "fields": [["u32", 1], ["u32", 610], ["u8", 0]]}},
)" + Send("0x3534", Goods()) +
        R"(,
      {"expect": {"opcode": "0x3D30", "fields": [["u32", 610], ["u32", 8005], ["u32", 1], ["u8", 0], ["u8", 6],
        ["u8", null], ["u8", 255]]}},
      {"send": [)" +
        Message("0x420A", Bought()) + R"(, {"opcode": "0x3D31", "fields": [["u8", 0]]}]},
      {"expect": {"opcode": "0x431A", "fields": [["u32", 1]]}},
)" + Send("0x3506", Removal(kShopkeeper)) +
        ",\n" + Send("0x3506", Removal(kTravelKeeper)),
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({worldroad::Wait("object " + std::to_string(kShopkeeper)),
                     worldroad::Wait("object " + std::to_string(kTravelKeeper))});
        // The shopkeeper's ring menu: Repair, Imbue, Trade.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "shop", kShopkeeper, "WND_MENU_NPC", 2));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x3533", 30)) << road.ServerLog();
        road.Script({worldroad::Wait("shown WND_NPC_TRADE"), "wait frames 3 10000"});
        worldroad::Picture shop;
        ASSERT_TRUE(road.Capture("shop", shop));
        // The first good right-clicked twice is bought, into the bag's last cell.
        worldroad::ControlRect good;
        ASSERT_TRUE(worldroad::Rect(road, "WND_NPC_TRADE", kFirstCell + kFirstGoodsSlot, good));
        const std::string at = scriptedclient::Point(good.CentreX(), good.CentreY());
        road.Script({"+300 WM_MOUSEMOVE 0 " + at, "+100 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at, "+150 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at});
        road.Script({worldroad::Wait("item 0 " + std::to_string(kBoughtCell) + " 9104")});
        road.Script({kEscape, worldroad::Wait("hidden WND_NPC_TRADE")});
        // The travel keeper's: Dialogue, Moving, Imbue; Moving lists the areas.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "travel", kTravelKeeper, "WND_MENU_WARP_NPC", 1));
        road.Script({worldroad::Wait("shown WND_WARP_TARGET")});
        road.Script(worldroad::ClickRect(road, "WND_WARP_TARGET", kFirstPlace));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x431a", 30)) << road.ServerLog();
        // Then both leave the view.
        road.Script({worldroad::Wait("gone " + std::to_string(kShopkeeper)),
                     worldroad::Wait("gone " + std::to_string(kTravelKeeper))});
        // The next chapter brings keeper 610 into view again.
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("keepers");
        const std::size_t asked = log.find("channel: recv 0x3533");
        ASSERT_NE(asked, std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x3d30", asked), std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x431a", asked), std::string::npos) << log;

        // The ring menus around the keepers, as evidence; each good's icon in its cell of the
        // trade window.
        worldroad::Picture menu;
        ASSERT_TRUE(worldroad::ReadCapture("shop-menu", menu));
        ASSERT_TRUE(worldroad::ReadCapture("travel-menu", menu));
        worldroad::Picture shop;
        ASSERT_TRUE(worldroad::ReadCapture("shop", shop));
        for (std::size_t cell = 0; cell < std::size(kGoods); ++cell) {
            QuorTools::DemoControlRect r;
            ASSERT_TRUE(
                QuorTools::DemoControlPlace(kNpcTrade, kFirstCell + kFirstGoodsSlot + static_cast<int>(cell), r));
            const std::uint32_t want = QuorTools::kDemoBagItems[kGoods[cell]].colour;
            EXPECT_GE(worldroad::CountNear(shop, want, r.left, r.top, r.left + r.width, r.top + r.height, 12),
                      r.width * r.height / 3)
                << "no " << QuorTools::kDemoBagItems[kGoods[cell]].name;
        }
    },
});

} // namespace

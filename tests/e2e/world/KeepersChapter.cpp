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
constexpr int kWarpTarget = 138;
constexpr int kFirstPlace = 12;
// The world's view above the message lists, whose alert lines are red.
constexpr int kViewBottom = 540;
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
constexpr int kBag = 64;
constexpr int kFirstBagCell = 17;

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

// The keepers' boxes, lit: the shopkeeper pure blue, the travel keeper purple.
bool ShopkeeperBody(std::uint32_t p)
{
    return Blue(p) > 100 && Red(p) * 100 < Blue(p) * 10 && Green(p) * 100 < Blue(p) * 10;
}
bool TravelKeeperBody(std::uint32_t p)
{
    return Blue(p) > 80 && Green(p) * 100 < Blue(p) * 12 && Red(p) * 100 > Blue(p) * 50 && Red(p) * 100 < Blue(p) * 85;
}

// A ring menu entry's flat button hue, drawn unlit.
auto MenuEntry(std::uint32_t imageId)
{
    const std::uint32_t want = QuorTools::DemoRingMenuButtonColour(imageId);
    return [want](std::uint32_t p) {
        return std::abs(Red(p) - Red(want)) < 10 && std::abs(Green(p) - Green(want)) < 10 &&
               std::abs(Blue(p) - Blue(want)) < 10;
    };
}

template<typename Test> bool Find(const worldroad::Picture& picture, Test test, int& x, int& y)
{
    return scriptedclient::FindPixels(
        picture, [&](int px, int py) { return !worldroad::OverWindow(px, py) && test(picture.At(px, py)); }, x, y,
        picture.height);
}

// Clicks the keeper found in a fresh capture, then the entry of its ring menu.
void Choose(worldroad::Road& road, const std::string& name, bool (*body)(std::uint32_t), std::uint32_t entry)
{
    // A keeper out of reach is walked to first: the menu opens on arrival, which a loaded
    // machine may take seconds to reach, so the capture is taken again until it shows the entry.
    // Where the walk ended short of the keeper's reach, the keeper is clicked again from there,
    // as a player would.
    int x = 0, y = 0;
    bool found = false;
    for (int click = 0; click < 2 && !found; ++click) {
        worldroad::Picture view;
        ASSERT_TRUE(road.Capture(name + "-keeper", view, 500));
        worldroad::PixelBox keeper;
        ASSERT_TRUE(worldroad::SolidPatch(
            view, [&](int px, int py) { return !worldroad::OverWindow(px, py) && body(view.At(px, py)); }, kViewBottom,
            keeper))
            << "no " << name << " keeper in view";
        x = keeper.CentreX();
        y = keeper.CentreY();
        road.Script(scriptedclient::Click(x, y));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        worldroad::Picture menu;
        for (int i = 0; i < 8 && !found; ++i) {
            ASSERT_TRUE(road.Capture(name + "-menu", menu, 500));
            worldroad::PixelBox button;
            const auto hue = MenuEntry(entry);
            found = worldroad::SolidPatch(
                menu, [&](int px, int py) { return !worldroad::OverWindow(px, py) && hue(menu.At(px, py)); },
                menu.height, button);
            x = button.CentreX();
            y = button.CentreY();
        }
    }
    ASSERT_TRUE(found) << "no ring menu entry " << entry;
    road.Script(scriptedclient::Click(x, y));
}

const bool added = worldroad::AddChapter({
    1500,
    "keepers",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    Send("0x3532", Keepers()) + R"(,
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
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3532", 30));
        Choose(road, "shop", ShopkeeperBody, 459);
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x3533", 30)) << road.ServerLog();
        road.Script({"wait shown " + std::to_string(kNpcTrade) + " 5000"});
        worldroad::Picture shop;
        ASSERT_TRUE(road.Capture("shop", shop, 500));
        // The first good right-clicked twice is bought.
        QuorTools::DemoControlRect good;
        ASSERT_TRUE(QuorTools::DemoControlPlace(kNpcTrade, kFirstCell + kFirstGoodsSlot, good));
        const std::string at = scriptedclient::Point(good.CentreX(), good.CentreY());
        road.Script({"+300 WM_MOUSEMOVE 0 " + at, "+100 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at, "+150 WM_RBUTTONDOWN 2 " + at, "wait frames 2 10000",
                     "+0 WM_RBUTTONUP 0 " + at});
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3d31", 30)) << road.ServerLog();
        worldroad::Picture bought;
        ASSERT_TRUE(road.Capture("bought", bought, 500));
        road.Script({kEscape});
        Choose(road, "travel", TravelKeeperBody, 1097);
        road.Script({"wait shown " + std::to_string(kWarpTarget) + " 5000"});
        worldroad::Picture warp;
        ASSERT_TRUE(road.Capture("warp", warp, 300));
        road.Script(scriptedclient::ClickControl(kWarpTarget, kFirstPlace));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x431a", 30)) << road.ServerLog();
        worldroad::Picture after;
        ASSERT_TRUE(road.Capture("warp-asked", after, 500));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("keepers");
        const std::size_t asked = log.find("channel: recv 0x3533");
        ASSERT_NE(asked, std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x3d30", asked), std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x431a", asked), std::string::npos) << log;

        // The ring menus around the keepers: the shopkeeper's with its trade entry, the travel
        // keeper's with its moving entry.
        worldroad::Picture menu;
        int x = 0, y = 0;
        ASSERT_TRUE(worldroad::ReadCapture("shop-menu", menu));
        EXPECT_TRUE(Find(menu, MenuEntry(459), x, y)) << "no trade entry";
        EXPECT_TRUE(Find(menu, MenuEntry(467), x, y)) << "no repair entry";
        ASSERT_TRUE(worldroad::ReadCapture("travel-menu", menu));
        EXPECT_TRUE(Find(menu, MenuEntry(1097), x, y)) << "no moving entry";

        // The trade window drawn where the layout places it, and the travel window's buttons
        // while it is up, gone once a place was chosen.
        const auto changedIn = [](const worldroad::Picture& a, const worldroad::Picture& b,
                                  const QuorTools::DemoControlRect& r) {
            int changed = 0;
            for (int py = r.top + 2; py < r.top + r.height - 2; ++py)
                for (int px = r.left + 2; px < r.left + r.width - 2 && px < a.width; ++px)
                    changed += a.At(px, py) != b.At(px, py) ? 1 : 0;
            return changed;
        };
        QuorTools::DemoControlRect trade;
        ASSERT_TRUE(QuorTools::DemoFramePlace(kNpcTrade, trade));
        worldroad::Picture before, shop;
        ASSERT_TRUE(worldroad::ReadCapture("shop-keeper", before));
        ASSERT_TRUE(worldroad::ReadCapture("shop", shop));
        EXPECT_GE(changedIn(before, shop, trade), trade.width * trade.height / 3) << "no trade window";
        // Each good's icon in its cell.
        for (std::size_t cell = 0; cell < std::size(kGoods); ++cell) {
            QuorTools::DemoControlRect r;
            ASSERT_TRUE(
                QuorTools::DemoControlPlace(kNpcTrade, kFirstCell + kFirstGoodsSlot + static_cast<int>(cell), r));
            const std::uint32_t want = QuorTools::kDemoBagItems[kGoods[cell]].colour;
            int hits = 0;
            for (int py = r.top; py < r.top + r.height; ++py)
                for (int px = r.left; px < r.left + r.width; ++px)
                    hits += std::abs(Red(shop.At(px, py)) - Red(want)) < 12 &&
                                    std::abs(Green(shop.At(px, py)) - Green(want)) < 12 &&
                                    std::abs(Blue(shop.At(px, py)) - Blue(want)) < 12
                                ? 1
                                : 0;
            EXPECT_GE(hits, r.width * r.height / 3) << "no " << QuorTools::kDemoBagItems[kGoods[cell]].name;
        }
        // The bought potion in the bag's cell, which showed none before.
        worldroad::Picture bought;
        ASSERT_TRUE(worldroad::ReadCapture("bought", bought));
        QuorTools::DemoControlRect cell;
        ASSERT_TRUE(QuorTools::DemoControlPlace(kBag, kFirstBagCell + kBoughtCell, cell));
        const std::uint32_t potion = QuorTools::kDemoBagItems[kGoods[0]].colour;
        const auto potionIn = [&](const worldroad::Picture& p) {
            int hits = 0;
            for (int py = cell.top; py < cell.top + cell.height; ++py)
                for (int px = cell.left; px < cell.left + cell.width && px < p.width; ++px)
                    hits += std::abs(Red(p.At(px, py)) - Red(potion)) < 12 &&
                                    std::abs(Green(p.At(px, py)) - Green(potion)) < 12 &&
                                    std::abs(Blue(p.At(px, py)) - Blue(potion)) < 12
                                ? 1
                                : 0;
            return hits;
        };
        EXPECT_LT(potionIn(shop), cell.width * cell.height / 10) << "the cell held a potion before";
        EXPECT_GE(potionIn(bought), cell.width * cell.height / 3) << "no bought potion in the bag";
        QuorTools::DemoControlRect place;
        ASSERT_TRUE(QuorTools::DemoControlPlace(kWarpTarget, kFirstPlace, place));
        worldroad::Picture warp, after;
        ASSERT_TRUE(worldroad::ReadCapture("warp", warp));
        ASSERT_TRUE(worldroad::ReadCapture("warp-asked", after));
        EXPECT_GE(changedIn(warp, after, place), place.width * place.height / 3)
            << "the travel window's first button was not drawn, or stayed";
    },
});

} // namespace

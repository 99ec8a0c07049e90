// The keepers beside the entry on map 1: the storage keeper's "Trade" opens the stash, and a ring
// carried from the bag onto a stash cell is kept there; the lottery keeper's "Lucky tag." offers its
// sub-menu, whose "Buy" opens the number picker, and four numbers picked buy a tag; the crafting
// NPC's "Combine" opens the combining grid; the guide's "Dialogue" opens the help's first question;
// the shopkeeper's "Imbue" opens the imbue window, where a sword and a gem laid in its slots are
// imbued. The keepers then leave the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using spawnpictures::Blue;
using spawnpictures::Green;
using spawnpictures::Red;

constexpr std::uint32_t kStorageKeeper = 611;
constexpr std::uint32_t kLotteryKeeper = 612;
constexpr std::uint32_t kShopkeeper = 610;
constexpr std::uint32_t kCrafter = 613;
constexpr std::uint32_t kGuide = 614;
constexpr int kCombine = 126;
constexpr int kCombineCells = 24;
constexpr int kFirstCombineCell = 7;
constexpr int kHelpQuestion = 134;
constexpr int kHelpText = 3;
constexpr int kHelpStop = 1;
constexpr int kNpcTrade = 43;
constexpr int kBag = 64;
constexpr int kFirstBagCell = 17;
constexpr int kFirstStashCell = 7;
// The ring comes into bag cell 33 of page 0 and goes to stash cell 3.
constexpr int kRingCell = 33;
constexpr int kStashCell = 3;
constexpr int kLuckyTag = 123;
constexpr int kFirstNumber = 9;
constexpr int kBuy = 5;
// Picked out of order: the request lists them ascending.
constexpr int kPicks[] = {17, 3, 25, 9};
constexpr int kNoticeOk = 56;
// The sword (two cells tall) and the gem come into bag cells 28 and 29, and go to the imbue
// window's slots 0 and 1; its Imbue button.
constexpr int kSwordCell = 28;
constexpr int kGemCell = 29;
constexpr int kImbue = 71;
constexpr int kImbueSlot = 5;
constexpr int kImbueButton = 9;
// The message notice stands at (400, 300); its Ok button at (102, 110), 96 x 28.
constexpr int kNoticeLeft = 400;
constexpr int kNoticeTop = 300;
constexpr int kOkX = kNoticeLeft + 102 + 48;
constexpr int kOkY = kNoticeTop + 110 + 14;
// A sub-menu opens 5 pixels right of the ring entry, its rows 90 x 36.
constexpr int kSubMenuGap = 5;
constexpr int kSubMenuHalfWidth = 45;
constexpr int kSubMenuHalfRow = 18;
// The world's view above the message lists.
constexpr int kViewBottom = 540;
// The bag, which the stash opens beside it, stays open at the right edge.
constexpr int kBagLeft = 735;
constexpr int kBagBottom = 525;
const std::string kEscape = "+200 WM_KEYDOWN 27 " + std::to_string(1 << 16 | 1);
const std::uint32_t kRingColour = QuorTools::kDemoBagItems[3].colour;
const std::uint32_t kSwordColour = QuorTools::kDemoBagItems[0].colour;
const std::uint32_t kGemColour = QuorTools::kDemoBagItems[5].colour;
// The lower message list, where the results' lines come.
constexpr int kLinesLeft = 10;
constexpr int kLinesTop = 545;
constexpr int kLinesWidth = 320;
constexpr int kLinesHeight = 95;

// A keeper of the demo's keeper types (by index) at a cell.
QuorTools::WireNpc Keeper(std::uint32_t id, std::size_t type, std::uint16_t x, std::uint16_t z, const char* name)
{
    QuorTools::WireNpc npc;
    npc.id = id;
    npc.type = static_cast<std::uint8_t>(QuorTools::kDemoKeeperTypes[type]);
    npc.flag = 0;
    npc.x = x;
    npc.z = z;
    npc.name = name;
    return npc;
}

QuorTools::Bytes Keepers()
{
    return QuorTools::NpcListBody({Keeper(kStorageKeeper, 1, 1004, 995, "Storage"),
                                   Keeper(kLotteryKeeper, 3, 996, 995, "Lottery"),
                                   Keeper(kShopkeeper, 0, 1000, 993, "Trader"),
                                   Keeper(kCrafter, 4, 1008, 995, "Crafter"), Keeper(kGuide, 5, 992, 995, "Sage")});
}

std::string Removal(std::uint32_t id)
{
    return R"({"send": [{"opcode": "0x3506", "fields": [["u8", 0], ["u32", )" + std::to_string(id) +
           R"(], ["u8", 5], ["u32", 0]]}]})";
}

// The ring's record (class 7) under a uid of this chapter's.
const std::string kRing = R"(["u32", 9301], ["u16", 8004], ["u8", 7], ["u8", 0], ["u16", 8004], ["str", ""],
        ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
        ["u8", 0], ["u16", 100], ["u16", 100], ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0],
        ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u8", 0], ["u8", 0], ["u8", 0])";

// The sword of grade 200 and the gem (class 25), under uids of this chapter's.
const std::string kSword = R"(["u32", 9303], ["u16", 8001], ["u8", 1], ["u8", 0], ["u16", 8001], ["str", ""],
        ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
        ["u8", 0], ["u16", 15], ["u16", 100], ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0],
        ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u8", 200], ["u8", 0], ["u8", 1], ["u8", 0],
        ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 10], ["u8", 21], ["u8", 50])";
const std::string kGem = R"(["u32", 9304], ["u16", 8006], ["u8", 25], ["u8", 0], ["u16", 8006], ["str", ""],
        ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u8", 2], ["u16", 25], ["u16", 25])";

std::string IntoBag(int cell, const std::string& record)
{
    return R"({"opcode": "0x420A", "fields": [["u8", 1], ["u8", )" + std::to_string(cell) + "], " + record + "]}";
}

// The ring, the sword and the gem into the bag; the keepers; the stash (kind 1, a potion in cell 0); the put answered as
// the server does (the held ring now lies on its side, then the fee with the ring in its cell); the
// tag bought; the sword taken into the imbue window's first slot; the imbue a success raising the
// damage by 5.
const std::string kSteps = "      {\"send\": [" + IntoBag(kRingCell, kRing) + ", " + IntoBag(kSwordCell, kSword) +
                           ", " + IntoBag(kGemCell, kGem) + "]},\n" + spawnpictures::Send("0x3532", Keepers()) + R"(,
      {"expect": {"opcode": "0x3D9D", "fields": [["u32", 611]]}},
      {"send": [{"opcode": "0x3D9E", "fields": [["u8", 1], ["u32", 1], ["u8", 0], ["u32", 9302], ["u16", 8005],
        ["u8", 23], ["u8", 0], ["u16", 8005], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 20],
        ["u16", 100], ["u16", 0]]}]},
      {"expect": {"opcode": "0x3DA3", "fields": [["u32", null], ["u32", 9301], ["u8", 1], ["u8", )" +
                           std::to_string(kRingCell) + R"(], ["u8", )" + std::to_string(kStashCell) +
                           R"(], ["u32", null]]}},
      {"send": [{"opcode": "0x3DA2", "fields": [["u8", 0], ["u32", 0]]}, {"opcode": "0x3DA4", "fields": [["u8", 0]]},
        {"opcode": "0x3DA0", "fields": [["u8", 1], ["u8", )" +
                           std::to_string(kStashCell) + "], " + kRing + R"(]}]},
      {"expect": {"opcode": "0x3DAD", "fields": [["u8", 3], ["u8", 9], ["u8", 17], ["u8", 25]]}},
      {"send": [{"opcode": "0x3DAE", "fields": [["u8", 0]]}]},
      {"expect": {"opcode": "0x4241", "fields": [["u32", 9303], ["u8", 1], ["u8", )" +
                           std::to_string(kSwordCell) + R"(]]}},
      {"send": [{"opcode": "0x4242", "fields": [["u8", 0]]}]},
      {"expect": {"opcode": "0x4243", "fields": [["u32", 610], ["u32", 9303], ["u8", null], ["u8", )" +
                           std::to_string(kSwordCell) + R"(], ["u32", 9304], ["u8", null], ["u8", )" +
                           std::to_string(kGemCell) + R"(], ["u32", 0], ["u8", 0], ["u8", 255], ["u32", 0],
        ["u8", 0], ["u8", 255]]}},
      {"send": [{"opcode": "0x4244", "fields": [["u8", 0], ["u8", 0], ["u32", 5], ["str", ""], ["u8", 0]]}]},
)" + Removal(kStorageKeeper) +
                           ",\n" + Removal(kLotteryKeeper) + ",\n" + Removal(kShopkeeper) + ",\n" + Removal(kCrafter) +
                           ",\n" + Removal(kGuide);

// The keepers' boxes, lit: the storage keeper olive (red and green alike, no blue), the lottery
// keeper orange (red, half as much green, no blue: apart from the own body's red in any light).
bool StorageKeeperBody(std::uint32_t p)
{
    return Red(p) > 70 && std::abs(Red(p) - Green(p)) * 100 < Red(p) * 15 && Blue(p) * 100 < Red(p) * 20;
}
bool ShopkeeperBody(std::uint32_t p)
{
    return Blue(p) > 100 && Red(p) * 100 < Blue(p) * 10 && Green(p) * 100 < Blue(p) * 10;
}
// The crafting NPC magenta (red and blue alike, no green: apart from the monsters' pink and the
// arena portal's violet), the guide spring green (green, some blue).
bool CrafterBody(std::uint32_t p)
{
    return Red(p) > 90 && std::abs(Red(p) - Blue(p)) * 100 < Red(p) * 15 && Green(p) * 100 < Red(p) * 12;
}
bool GuideBody(std::uint32_t p)
{
    return Green(p) > 120 && Red(p) * 100 < Green(p) * 10 && Blue(p) * 100 > Green(p) * 20 &&
           Blue(p) * 100 < Green(p) * 60;
}
bool LotteryKeeperBody(std::uint32_t p)
{
    return Red(p) > 100 && Green(p) * 100 > Red(p) * 38 && Green(p) * 100 < Red(p) * 65 && Blue(p) * 100 < Red(p) * 15;
}

auto MenuEntry(std::uint32_t imageId)
{
    const std::uint32_t want = QuorTools::DemoRingMenuButtonColour(imageId);
    return [want](std::uint32_t p) {
        return std::abs(Red(p) - Red(want)) < 10 && std::abs(Green(p) - Green(want)) < 10 &&
               std::abs(Blue(p) - Blue(want)) < 10;
    };
}

// The entry's button: the solid patch of its hue off the windows (a box around every pixel of
// that hue took in the monsters' labels beside the menu).
bool EntryBox(const worldroad::Picture& menu, std::uint32_t entry, worldroad::PixelBox& box)
{
    const auto hue = MenuEntry(entry);
    return worldroad::SolidPatch(
        menu, [&](int x, int y) { return !worldroad::OverWindow(x, y) && hue(menu.At(x, y)); }, menu.height, box);
}

// The centre of the pixels passing `test` around the densest square of them, above the message
// lists (their alert lines are red too), off the windows and the bag: the keeper's box, not
// stray pixels of a like hue elsewhere pulling a centre of all of them onto open ground.
bool LargestPatch(const worldroad::Picture& view, bool (*test)(std::uint32_t), int& x, int& y)
{
    constexpr int kReach = 48;
    const auto counts = [&](int px, int py) {
        return !worldroad::OverWindow(px, py) && !(px >= kBagLeft && py < kBagBottom) && test(view.At(px, py));
    };
    const worldroad::DenseSquare square = worldroad::DensestSquare(view, counts, kViewBottom);
    if (!square.Full())
        return false;
    const int bestX = square.left + worldroad::DenseSquare::kSize / 2;
    const int bestY = square.top + worldroad::DenseSquare::kSize / 2;
    long sumX = 0, sumY = 0, n = 0;
    for (int py = std::max(0, bestY - kReach); py < std::min(kViewBottom, bestY + kReach); ++py)
        for (int px = std::max(0, bestX - kReach); px < std::min(view.width, bestX + kReach); ++px)
            if (counts(px, py)) {
                sumX += px;
                sumY += py;
                ++n;
            }
    x = static_cast<int>(sumX / n);
    y = static_cast<int>(sumY / n);
    return true;
}

// Clicks the keeper found in a fresh capture, waits for its ring menu and answers the box of the
// entry asked for, not yet clicked.
void OpenMenu(worldroad::Road& road, const std::string& name, bool (*body)(std::uint32_t), std::uint32_t entry,
              worldroad::PixelBox& found)
{
    // The walk to a keeper out of reach ends before the menu opens: captured again until it
    // shows. Where the walk ended short of the keeper's reach, the keeper is clicked again.
    bool shown = false;
    for (int click = 0; click < 2 && !shown; ++click) {
        worldroad::Picture view;
        ASSERT_TRUE(road.Capture(name + "-keeper", view, 500));
        int x = 0, y = 0;
        ASSERT_TRUE(LargestPatch(view, body, x, y)) << "no " << name << " keeper in view";
        road.Script(scriptedclient::Click(x, y));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        worldroad::Picture menu;
        for (int i = 0; i < 8 && !shown; ++i) {
            ASSERT_TRUE(road.Capture(name + "-menu", menu, 500));
            shown = EntryBox(menu, entry, found);
        }
    }
    ASSERT_TRUE(shown) << "no ring menu entry " << entry;
}

QuorTools::DemoControlRect Place(int window, int control)
{
    QuorTools::DemoControlRect rect;
    EXPECT_TRUE(QuorTools::DemoControlPlace(window, control, rect)) << window << "/" << control;
    return rect;
}

// The pixels near the colour inside the rectangle.
int Hits(const worldroad::Picture& p, const QuorTools::DemoControlRect& r, std::uint32_t colour)
{
    int hits = 0;
    for (int y = r.top; y < r.top + r.height && y < p.height; ++y)
        for (int x = r.left; x < r.left + r.width && x < p.width; ++x)
            hits += worldroad::NearColour(p.At(x, y), colour) ? 1 : 0;
    return hits;
}

int Changed(const worldroad::Picture& a, const worldroad::Picture& b, int left, int top, int width, int height)
{
    return worldroad::ChangedPixels(a, b, left, top, left + width, top + height, 60);
}

const bool added = worldroad::AddChapter({
    1550,
    "services",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3532", 30));
        worldroad::PixelBox entry;
        ASSERT_NO_FATAL_FAILURE(OpenMenu(road, "storage", StorageKeeperBody, 459, entry));
        road.Script(scriptedclient::Click(entry.CentreX(), entry.CentreY()));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x3d9d", 30)) << road.ServerLog();
        road.Script({"wait shown " + std::to_string(kNpcTrade) + " 5000"});
        worldroad::Picture stash;
        ASSERT_TRUE(road.Capture("stash", stash, 500));
        // The ring taken from its bag cell and laid on the stash cell.
        const QuorTools::DemoControlRect from = Place(kBag, kFirstBagCell + kRingCell);
        const QuorTools::DemoControlRect to = Place(kNpcTrade, kFirstStashCell + kStashCell);
        std::vector<std::string> lines = scriptedclient::Click(from.CentreX(), from.CentreY());
        const std::vector<std::string> drop = scriptedclient::Click(to.CentreX(), to.CentreY());
        lines.insert(lines.end(), drop.begin(), drop.end());
        lines.push_back("+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740));
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3da0", 30)) << road.ServerLog();
        worldroad::Picture kept;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("stash-kept", kept, 400));
            if (Hits(kept, to, kRingColour) >= to.width * to.height / 3)
                break;
        }
        road.Script({kEscape});

        ASSERT_NO_FATAL_FAILURE(OpenMenu(road, "lottery", LotteryKeeperBody, 1278, entry));
        road.Script(scriptedclient::Click(entry.CentreX(), entry.CentreY()));
        // "Buy", the sub-menu's first row.
        const int buyX = entry.right + 1 + kSubMenuGap + kSubMenuHalfWidth;
        const int buyY = entry.top + kSubMenuHalfRow;
        worldroad::Picture sub;
        ASSERT_TRUE(road.Capture("lottery-submenu", sub, 500));
        road.Script(scriptedclient::Click(buyX, buyY));
        road.Script({"wait shown " + std::to_string(kLuckyTag) + " 5000"});
        worldroad::Picture picker;
        ASSERT_TRUE(road.Capture("lucky-picker", picker, 300));
        lines.clear();
        for (int number : kPicks) {
            const std::vector<std::string> press = scriptedclient::ClickControl(kLuckyTag, kFirstNumber + number - 1);
            lines.insert(lines.end(), press.begin(), press.end());
        }
        lines.push_back("+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740));
        road.Script(lines);
        worldroad::Picture picked;
        ASSERT_TRUE(road.Capture("lucky-pick", picked, 400));
        road.Script(scriptedclient::ClickControl(kLuckyTag, kBuy));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x3dad", 30)) << road.ServerLog();
        road.Script({"wait shown " + std::to_string(kNoticeOk) + " 5000"});
        worldroad::Picture bought;
        ASSERT_TRUE(road.Capture("lucky-bought", bought, 300));
        road.Script(scriptedclient::Click(kOkX, kOkY));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});

        ASSERT_NO_FATAL_FAILURE(OpenMenu(road, "crafter", CrafterBody, 1292, entry));
        road.Script(scriptedclient::Click(entry.CentreX(), entry.CentreY()));
        road.Script({"wait shown " + std::to_string(kCombine) + " 5000",
                     "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        worldroad::Picture combine;
        ASSERT_TRUE(road.Capture("combine", combine, 400));
        road.Script({kEscape});

        ASSERT_NO_FATAL_FAILURE(OpenMenu(road, "guide", GuideBody, 1097, entry));
        road.Script(scriptedclient::Click(entry.CentreX(), entry.CentreY()));
        road.Script({"wait shown " + std::to_string(kHelpQuestion) + " 5000",
                     "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        worldroad::Picture help;
        ASSERT_TRUE(road.Capture("help-question", help, 400));
        road.Script(scriptedclient::ClickControl(kHelpQuestion, kHelpStop));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
        ASSERT_TRUE(road.Capture("help-closed", help, 400));

        ASSERT_NO_FATAL_FAILURE(OpenMenu(road, "shop", ShopkeeperBody, 857, entry));
        road.Script(scriptedclient::Click(entry.CentreX(), entry.CentreY()));
        road.Script({"wait shown " + std::to_string(kImbue) + " 5000"});
        const QuorTools::DemoControlRect sword = Place(kBag, kFirstBagCell + kSwordCell);
        const QuorTools::DemoControlRect gem = Place(kBag, kFirstBagCell + kGemCell);
        const QuorTools::DemoControlRect slot0 = Place(kImbue, kImbueSlot);
        const QuorTools::DemoControlRect slot1 = Place(kImbue, kImbueSlot + 1);
        worldroad::Picture imbue;
        ASSERT_TRUE(road.Capture("imbue", imbue, 500));
        lines = scriptedclient::Click(sword.CentreX(), sword.CentreY());
        const std::vector<std::string> into = scriptedclient::Click(slot0.CentreX(), slot0.CentreY());
        lines.insert(lines.end(), into.begin(), into.end());
        road.Script(lines);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4242", 30)) << road.ServerLog();
        lines = scriptedclient::Click(gem.CentreX(), gem.CentreY());
        const std::vector<std::string> material = scriptedclient::Click(slot1.CentreX(), slot1.CentreY());
        lines.insert(lines.end(), material.begin(), material.end());
        lines.push_back("+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740));
        road.Script(lines);
        worldroad::Picture staged;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("imbue-staged", staged, 400));
            if (Hits(staged, slot1, kGemColour) >= slot1.width * slot1.height / 3)
                break;
        }
        road.Script(scriptedclient::ClickControl(kImbue, kImbueButton));
        road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4244", 30)) << road.ServerLog();
        worldroad::Picture imbued;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(road.Capture("imbued", imbued, 400));
            if (Changed(staged, imbued, kLinesLeft, kLinesTop, kLinesWidth, kLinesHeight) >= 60)
                break;
        }
        road.Script({kEscape, "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("services");
        EXPECT_NE(log.find("channel: recv 0x3d9d"), std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x3da3"), std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x3dad"), std::string::npos) << log;
        EXPECT_NE(log.find("channel: recv 0x4243"), std::string::npos) << log;

        // The ring in the stash cell and no longer in its bag cell.
        worldroad::Picture stash, kept;
        ASSERT_TRUE(worldroad::ReadCapture("stash", stash));
        ASSERT_TRUE(worldroad::ReadCapture("stash-kept", kept));
        const QuorTools::DemoControlRect from = Place(kBag, kFirstBagCell + kRingCell);
        const QuorTools::DemoControlRect to = Place(kNpcTrade, kFirstStashCell + kStashCell);
        const int cellArea = to.width * to.height;
        EXPECT_GE(Hits(stash, from, kRingColour), cellArea / 3) << "no ring in the bag before";
        EXPECT_LT(Hits(stash, to, kRingColour), cellArea / 10) << "the stash cell held a ring before";
        EXPECT_GE(Hits(kept, to, kRingColour), cellArea / 3) << "no ring in the stash cell";
        EXPECT_LT(Hits(kept, from, kRingColour), cellArea / 10) << "the ring stayed in the bag";

        // The four picked numbers pressed: each button's look changed, a number left alone did not.
        worldroad::Picture picker, picked, bought;
        ASSERT_TRUE(worldroad::ReadCapture("lucky-picker", picker));
        ASSERT_TRUE(worldroad::ReadCapture("lucky-pick", picked));
        ASSERT_TRUE(worldroad::ReadCapture("lucky-bought", bought));
        for (int number : kPicks) {
            const QuorTools::DemoControlRect r = Place(kLuckyTag, kFirstNumber + number - 1);
            EXPECT_GE(Changed(picker, picked, r.left + 2, r.top + 2, r.width - 4, r.height - 4),
                      (r.width - 4) * (r.height - 4) / 3)
                << "number " << number << " not pressed";
        }
        const QuorTools::DemoControlRect unpicked = Place(kLuckyTag, kFirstNumber + 1);
        EXPECT_LT(Changed(picker, picked, unpicked.left + 2, unpicked.top + 2, unpicked.width - 4, unpicked.height - 4),
                  (unpicked.width - 4) * (unpicked.height - 4) / 10)
            << "number 2 changed";
        // The bought tag's notice over the place.
        EXPECT_GE(Changed(picked, bought, kNoticeLeft + 20, kNoticeTop + 20, 260, 60), 100) << "no notice";

        // The sword and the gem laid in the imbue slots, out of their bag cells; after the imbue the
        // window is gone and the result's lines stand in the message list.
        worldroad::Picture imbue, staged, imbued;
        ASSERT_TRUE(worldroad::ReadCapture("imbue", imbue));
        ASSERT_TRUE(worldroad::ReadCapture("imbue-staged", staged));
        ASSERT_TRUE(worldroad::ReadCapture("imbued", imbued));
        const QuorTools::DemoControlRect slot0 = Place(kImbue, kImbueSlot);
        const QuorTools::DemoControlRect slot1 = Place(kImbue, kImbueSlot + 1);
        const QuorTools::DemoControlRect sword = Place(kBag, kFirstBagCell + kSwordCell);
        const int slotArea = slot0.width * slot0.height;
        EXPECT_GE(Hits(imbue, sword, kSwordColour), slotArea / 3) << "no sword in the bag before";
        EXPECT_LT(Hits(imbue, slot0, kSwordColour), slotArea / 10) << "the slot held a sword before";
        EXPECT_GE(Hits(staged, slot0, kSwordColour), slotArea / 3) << "no sword in the imbue slot";
        EXPECT_GE(Hits(staged, slot1, kGemColour), slotArea / 3) << "no gem in the second slot";
        EXPECT_LT(Hits(staged, sword, kSwordColour), slotArea / 10) << "the sword stayed in the bag";
        EXPECT_LT(Hits(imbued, slot0, kSwordColour), slotArea / 10) << "the imbue window stayed";
        EXPECT_GE(Changed(staged, imbued, kLinesLeft, kLinesTop, kLinesWidth, kLinesHeight), 60) << "no result lines";

        // The combining grid: its 24 cells in the slot look, unlike the panel between them.
        worldroad::Picture combine;
        ASSERT_TRUE(worldroad::ReadCapture("combine", combine));
        const QuorTools::DemoControlRect first = Place(kCombine, kFirstCombineCell);
        const std::uint32_t cellLook = combine.At(first.CentreX(), first.CentreY());
        EXPECT_GT(worldroad::ColourDistance(cellLook, combine.At(first.left + first.width + 1, first.CentreY())), 20)
            << "no cell drawn";
        for (int cell = 1; cell < kCombineCells; ++cell) {
            const QuorTools::DemoControlRect r = Place(kCombine, kFirstCombineCell + cell);
            EXPECT_TRUE(worldroad::NearColour(combine.At(r.CentreX(), r.CentreY()), cellLook)) << "cell " << cell;
        }

        // The help's first question written in its text control, gone with Stop.
        worldroad::Picture question, closed;
        ASSERT_TRUE(worldroad::ReadCapture("help-question", question));
        ASSERT_TRUE(worldroad::ReadCapture("help-closed", closed));
        const QuorTools::DemoControlRect text = Place(kHelpQuestion, kHelpText);
        int glyphs = 0;
        for (int y = text.top; y < text.top + text.height; ++y)
            for (int x = text.left; x < text.left + text.width; ++x) {
                const std::uint32_t p = question.At(x, y);
                glyphs += Red(p) > 200 && Green(p) > 200 && Blue(p) > 200 ? 1 : 0;
            }
        EXPECT_GE(glyphs, 40) << "no question text";
        EXPECT_GE(Changed(question, closed, text.left, text.top, text.width, text.height), glyphs / 2)
            << "the help stayed";
    },
});

} // namespace

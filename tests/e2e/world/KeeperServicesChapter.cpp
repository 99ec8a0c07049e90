// The keepers beside the entry on map 1, with the demo's bag and a ring, a sword and a gem added:
// the storage keeper's "Trade" opens the stash, and a ring carried from the bag onto a stash cell
// is kept there; the lottery keeper's "Lucky tag." offers its sub-menu, whose "Buy" opens the
// number picker, and four numbers picked buy a tag; the crafting NPC's "Combine" opens the
// combining grid; the guide's "Dialogue" opens the help's first question; the shopkeeper's "Imbue"
// opens the imbue window, where a sword and a gem laid in its slots are imbued. The keepers then
// leave the view, and the sword and the gem the bag.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

using worldroad::Wait;

constexpr std::uint32_t kStorageKeeper = 611;
constexpr std::uint32_t kLotteryKeeper = 612;
constexpr std::uint32_t kShopkeeper = 610;
constexpr std::uint32_t kCrafter = 613;
constexpr std::uint32_t kGuide = 614;
// The containers the item condition names: the bag's first page, the stash, the imbue slots.
constexpr int kBagPage = 0;
constexpr int kStash = 4;
constexpr int kImbueSlots = 7;
// Bag cells are the bag window's controls from 17 on, stash cells the stash window's from 7 on.
constexpr int kFirstBagCell = 17;
constexpr int kFirstStashCell = 7;
// The ring comes into bag cell 33 of page 0 and goes to stash cell 3.
constexpr int kRingCell = 33;
constexpr int kStashCell = 3;
constexpr std::uint32_t kRingUid = 9301;
// The number picker's first number and its Buy; picked out of order, the request lists them
// ascending.
constexpr int kFirstNumber = 9;
constexpr int kBuy = 5;
constexpr int kPicks[] = {17, 3, 25, 9};
// The sword (two cells tall) and the gem come into bag cells 28 and 29, and go to the imbue
// window's slots 0 and 1 (its controls 5 and 6); its Imbue button.
constexpr int kSwordCell = 28;
constexpr int kGemCell = 29;
constexpr std::uint32_t kSwordUid = 9303;
constexpr std::uint32_t kGemUid = 9304;
constexpr int kFirstImbueSlot = 5;
constexpr int kImbueButton = 9;
// The help question's Stop and text.
constexpr int kHelpStop = 1;
constexpr int kHelpText = 3;
const std::string kEscape = "+200 WM_KEYDOWN 27 " + std::to_string(1 << 16 | 1);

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

// The demo's bag with the ring, the sword and the gem; the keepers; the stash (kind 1, a potion in cell 0); the put answered as
// the server does (the held ring now lies on its side, then the fee with the ring in its cell); the
// tag bought; the sword taken into the imbue window's first slot; the imbue a success raising the
// damage by 5.
const std::string kSteps = worldroad::BagSetUpSteps() + ",\n      {\"send\": [" + IntoBag(kRingCell, kRing) + ", " +
                           IntoBag(kSwordCell, kSword) + ", " + IntoBag(kGemCell, kGem) + "]},\n" +
                           spawnpictures::Send("0x3532", Keepers()) + R"(,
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
                           ",\n" + Removal(kGuide) + R"(,
      {"gate": "{gates}/services-over"},
      {"send": [{"opcode": "0x4208", "fields": [["u8", 1], ["u8", )" +
                           std::to_string(kSwordCell) + R"(], ["u8", 0]]},
        {"opcode": "0x4208", "fields": [["u8", 1], ["u8", )" +
                           std::to_string(kGemCell) + R"(], ["u8", 0]]}]})";

std::string InSlot(int container, int cell, std::uint32_t uid)
{
    return Wait("item " + std::to_string(container) + " " + std::to_string(cell) + " " + std::to_string(uid));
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
                {"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
}

const bool added = worldroad::AddChapter({
    1550,
    "services",
    R"({"opcode": "0x430B", "any_body": true}, {"opcode": "0x430F", "any_body": true})",
    "",
    kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({InSlot(kBagPage, kRingCell, kRingUid), InSlot(kBagPage, kSwordCell, kSwordUid),
                     InSlot(kBagPage, kGemCell, kGemUid)});
        for (std::uint32_t keeper : {kStorageKeeper, kLotteryKeeper, kShopkeeper, kCrafter, kGuide})
            road.Script({Wait("object npc:" + std::to_string(keeper))});

        // The stash beside the bag: the ring carried onto its cell is kept there.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "storage", kStorageKeeper, "WND_MENU_NPC", 2));
        road.Script({Wait("shown WND_NPC_TRADE"), Wait("shown WND_INVENTORY"), InSlot(kStash, 0, 9302)});
        road.Script(
            Carry(road, "WND_INVENTORY", kFirstBagCell + kRingCell, "WND_NPC_TRADE", kFirstStashCell + kStashCell));
        road.Script({InSlot(kStash, kStashCell, kRingUid), InSlot(kBagPage, kRingCell, 0), "wait frames 3 10000"});
        worldroad::Picture kept;
        ASSERT_TRUE(road.Capture("stash-kept", kept));
        road.Script({kEscape, Wait("hidden WND_NPC_TRADE")});

        // The lottery keeper's "Lucky tag.": its sub-menu's "Buy" opens the number picker.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "lottery", kLotteryKeeper, "WND_MENU_NPC", 1));
        road.Script({Wait("shown WND_SUBMENU_LUCKY_TAG")});
        road.Script(worldroad::ClickRect(road, "WND_SUBMENU_LUCKY_TAG", 0));
        road.Script({Wait("shown WND_LUCKY_TAG")});
        std::vector<std::string> lines;
        for (int number : kPicks)
            lines = Join(lines, worldroad::ClickRect(road, "WND_LUCKY_TAG", kFirstNumber + number - 1));
        road.Script(Join(lines, worldroad::ClickRect(road, "WND_LUCKY_TAG", kBuy)));
        ASSERT_TRUE(road.WaitForLog("channel: recv 0x3dad", 30)) << road.ServerLog();
        road.Script({Wait("shown WND_NOTICE_OK"), Wait("text WND_NOTICE_OK 2 You%20have%20bought%20a%20lucky%20tag")});
        road.Script(worldroad::ClickRect(road, "WND_NOTICE_OK", 1));
        road.Script({Wait("hidden WND_NOTICE_OK"), "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});

        // The crafting NPC's "Combine" opens the combining grid.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "crafter", kCrafter, "WND_MENU_REFINE_NPC", 2));
        road.Script({Wait("shown WND_COMBINE"), kEscape, Wait("hidden WND_COMBINE")});

        // The guide's "Dialogue" asks the help's first question; Stop ends it.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "guide", kGuide, "WND_MENU_IMBUE_NPC", 0));
        road.Script({Wait("shown WND_HELP_QUESTION"),
                     Wait("text WND_HELP_QUESTION " + std::to_string(kHelpText) + " How%20can%20I%20help%20you?")});
        road.Script(worldroad::ClickRect(road, "WND_HELP_QUESTION", kHelpStop));
        road.Script({Wait("hidden WND_HELP_QUESTION"), "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300)});

        // The shopkeeper's "Imbue": the sword and the gem into its slots, then the imbue; its
        // result closes the window and writes its lines.
        ASSERT_NO_FATAL_FAILURE(worldroad::ChooseFromRingMenu(road, "shop", kShopkeeper, "WND_MENU_NPC", 1));
        road.Script({Wait("shown WND_IMBUE"), Wait("shown WND_INVENTORY")});
        road.Script(Carry(road, "WND_INVENTORY", kFirstBagCell + kSwordCell, "WND_IMBUE", kFirstImbueSlot));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4242", 30)) << road.ServerLog();
        road.Script({InSlot(kImbueSlots, 0, kSwordUid), InSlot(kBagPage, kSwordCell, 0)});
        road.Script(Carry(road, "WND_INVENTORY", kFirstBagCell + kGemCell, "WND_IMBUE", kFirstImbueSlot + 1));
        road.Script({InSlot(kImbueSlots, 1, kGemUid)});
        road.Script(worldroad::ClickRect(road, "WND_IMBUE", kImbueButton));
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x4244", 30)) << road.ServerLog();
        road.Script({Wait("hidden WND_IMBUE"), Wait("message 1 Item%20is%20imbued"), Wait("message 1 5%20Increased"),
                     kEscape, "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300), Wait("hidden WND_INVENTORY")});

        // The keepers leave the view; then the sword and the gem the bag.
        for (std::uint32_t keeper : {kStorageKeeper, kLotteryKeeper, kShopkeeper, kCrafter, kGuide})
            road.Script({Wait("gone npc:" + std::to_string(keeper))});
        road.OpenGate("services-over");
        road.Script({InSlot(kBagPage, kSwordCell, 0), InSlot(kBagPage, kGemCell, 0)});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        // The stash opened for the storage keeper, the ring put as the channel expected it, the
        // tag bought with the four numbers, the sword and the gem imbued.
        const std::string log = road.ChapterLog("services");
        for (const char* request : {"recv 0x3d9d", "recv 0x3da3", "recv 0x3dad", "recv 0x4241", "recv 0x4243"})
            EXPECT_NE(log.find(request), std::string::npos) << request << "\n" << log;
        worldroad::Picture evidence;
        EXPECT_TRUE(worldroad::ReadCapture("stash-kept", evidence));
        for (const char* menu : {"storage-menu", "lottery-menu", "crafter-menu", "guide-menu", "shop-menu"})
            EXPECT_TRUE(worldroad::ReadCapture(menu, evidence)) << menu;
    },
});

} // namespace

// The item tooltip: with the bag open, the mouse rests on a book whose level requirement is above
// the character's, on the worn sword with its force marks, on a ring in the bag's right half and
// on a quest item; each box stands by its cell with its lines in their colours and its frame in
// the colour of the item's state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"

namespace {

// The demo's bag, then a copy of the book (required level 10, the character is at 1) and the
// quest item on the bag's first page.
constexpr const char* kSteps = R"(
      {"send": [
        {"opcode": "0x4418", "fields": [["u8", 1], ["u8", 2],
          ["u8", 1], ["u32", 9010], ["u16", 8009], ["u8", 21], ["u8", 0], ["u16", 8009], ["str", ""],
          ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 10], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 7], ["u32", 9011], ["u16", 8010], ["u8", 26], ["u8", 0], ["u16", 8010], ["str", ""],
          ["u32", 0], ["u16", 1], ["u8", 0], ["u16", 1]]}]})";

// The I key, as the keyboard reports it (scan code 23).
constexpr const char* kKeyI = "WM_KEYDOWN 73 1507329";

// The box's colours and its line height.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kSkyBlue = 0xFF00C8FF;
constexpr std::uint32_t kLightCyan = 0xFFCCFFFF;
constexpr std::uint32_t kFrame = 0xD2323232;
constexpr std::uint32_t kLowDurabilityFrame = 0x788C0000;
constexpr int kFirstLine = 20;

// A bag cell of the first page (38 pixels square) and the weapon slot.
QuorTools::DemoControlRect BagCell(int slot)
{
    QuorTools::DemoControlRect first;
    QuorTools::DemoControlPlace(64, 17, first);
    return {first.left + 41 * (slot % 6), first.top + 41 * (slot / 6), 38, 38};
}
QuorTools::DemoControlRect WeaponSlot()
{
    QuorTools::DemoControlRect rect;
    QuorTools::DemoControlPlace(64, 11, rect);
    return rect;
}

// Where the box stands: below the cell, from 50 left of its left edge to 180 right of it, or
// ending at its right edge for the bag's right half.
struct Box {
    int left, top, right;
};
Box BoxBelow(const QuorTools::DemoControlRect& cell, bool rightHalf)
{
    const int bottom = cell.top + cell.height;
    if (rightHalf)
        return {cell.left + cell.width - 230, bottom, cell.left + cell.width};
    return {cell.left - 50, bottom, cell.left + 180};
}

// The item under the mouse: a bag cell of the first page, or the weapon slot.
struct Hover {
    const char* capture;
    int slot;
    bool rightHalf;
    QuorTools::DemoControlRect Cell() const { return slot < 0 ? WeaponSlot() : BagCell(slot); }
    Box Place() const { return BoxBelow(Cell(), rightHalf); }
};
constexpr Hover kBook{"tooltip-book", 1, false};
constexpr Hover kSword{"tooltip-sword", -1, false};
constexpr Hover kRing{"tooltip-right", 5, true};
constexpr Hover kQuest{"tooltip-quest", 7, false};

// The pixels of a column inside the box's edge, off its centred lines, that show `frame` over
// what the capture without a box shows there.
int FrameMatches(const worldroad::Picture& shown, const worldroad::Picture& before, int x, int top, int bottom,
                 std::uint32_t frame)
{
    int matches = 0;
    for (int y = top; y < bottom; ++y)
        matches += worldroad::NearColour(shown.At(x, y), worldroad::Blend(frame, before.At(x, y))) ? 1 : 0;
    return matches;
}

// More pixels near `colour` in the rectangle than the capture without a box shows.
int Gained(const worldroad::Picture& shown, const worldroad::Picture& before, std::uint32_t colour, int left, int top,
           int right, int bottom)
{
    return worldroad::CountNear(shown, colour, left, top, right, bottom) -
           worldroad::CountNear(before, colour, left, top, right, bottom);
}

const bool added = worldroad::AddChapter({
    650,
    "tooltip",
    "",
    "",
    worldroad::BagSetUpSteps() + "," + kSteps,
    [](worldroad::Road& road) {
        road.Script(worldroad::BagSetUpWaits());
        road.Script({worldroad::Wait("item 0 1 9010"), worldroad::Wait("item 0 7 9011"),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(400, 400), "+0 " + std::string(kKeyI),
                     worldroad::Wait("shown WND_INVENTORY"), "wait frames 5 10000"});
        worldroad::Picture none;
        ASSERT_TRUE(road.Capture("tooltip-none", none));
        // The box follows the hovered item at once: a few frames after the move it stands still.
        for (const Hover* hover : {&kBook, &kSword, &kRing, &kQuest}) {
            worldroad::ControlRect cell;
            ASSERT_TRUE(worldroad::Rect(road, "WND_INVENTORY", hover->slot < 0 ? 11 : 17 + hover->slot, cell));
            road.Script(
                {"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(cell.CentreX(), cell.CentreY()), "wait frames 5 10000"});
            worldroad::Picture shown;
            ASSERT_TRUE(road.Capture(hover->capture, shown));
        }
        // Left as found: the mouse off the bag and the bag shut.
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 300), "+100 " + std::string(kKeyI),
                     worldroad::Wait("hidden WND_INVENTORY")});
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road&) {
        worldroad::Picture none;
        ASSERT_TRUE(worldroad::ReadCapture("tooltip-none", none));

        // The book: its white name in the first line, the light cyan description, the level it
        // asks in red; the frame in its usual colour.
        worldroad::Picture book;
        ASSERT_TRUE(worldroad::ReadCapture(kBook.capture, book));
        Box box = kBook.Place();
        EXPECT_GE(Gained(book, none, kWhite, box.left, box.top, box.right, box.top + kFirstLine), 15) << "book name";
        EXPECT_GE(Gained(book, none, kLightCyan, box.left, box.top + kFirstLine, box.right, box.top + 160), 15)
            << "book description";
        EXPECT_GE(Gained(book, none, kRed, box.left, box.top + kFirstLine, box.right, box.top + 200), 15)
            << "book level requirement";
        EXPECT_GE(FrameMatches(book, none, box.right - 5, box.top + 4, box.top + 60, kFrame), 50) << "book frame";

        // The sword: the force marks make its name sky blue; the combining line is green; worn to
        // 10 % it turns the frame dark red.
        worldroad::Picture sword;
        ASSERT_TRUE(worldroad::ReadCapture(kSword.capture, sword));
        box = kSword.Place();
        EXPECT_GE(Gained(sword, none, kSkyBlue, box.left, box.top, box.right, box.top + kFirstLine), 15)
            << "sword name";
        EXPECT_GE(Gained(sword, none, kGreen, box.left, box.top + kFirstLine, box.right, box.top + 300), 15)
            << "sword's green lines";
        EXPECT_GE(Gained(sword, none, kWhite, box.left, box.top + kFirstLine, box.right, box.top + 300), 40)
            << "sword's white lines";
        EXPECT_GE(FrameMatches(sword, none, box.right - 5, box.top + 4, box.top + 60, kLowDurabilityFrame), 50)
            << "sword frame: " << std::hex << sword.At(box.right - 5, box.top + 30);

        // The ring in the bag's right half: the box ends at the cell's right edge.
        worldroad::Picture ring;
        ASSERT_TRUE(worldroad::ReadCapture(kRing.capture, ring));
        box = kRing.Place();
        EXPECT_GE(FrameMatches(ring, none, box.right - 4, box.top + 4, box.top + 60, kFrame), 50) << "ring frame";
        int unchanged = 0;
        for (int y = box.top + 4; y < box.top + 60; ++y)
            unchanged += worldroad::NearColour(ring.At(box.right + 8, y), none.At(box.right + 8, y)) ? 1 : 0;
        EXPECT_GE(unchanged, 50) << "the box reaches past the ring's cell";
        EXPECT_GE(Gained(ring, none, kGreen, box.left, box.top + kFirstLine, box.right, box.top + 160), 15)
            << "ring's second description";

        // The quest item: its yellow mark and the red trade lines.
        worldroad::Picture quest;
        ASSERT_TRUE(worldroad::ReadCapture(kQuest.capture, quest));
        box = kQuest.Place();
        EXPECT_GE(Gained(quest, none, kYellow, box.left, box.top + kFirstLine, box.right, box.top + 60), 15)
            << "quest mark";
        EXPECT_GE(Gained(quest, none, kRed, box.left, box.top + kFirstLine, box.right, box.top + 260), 15)
            << "quest item's trade lines";
    },
});

} // namespace

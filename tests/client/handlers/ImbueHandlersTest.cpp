// The imbue and refine results with their stat lines, the combining window's results, and the
// chest combat's result on the demo windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/ImbueHandlers.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

using Lines = std::vector<std::pair<std::string, int>>;

class ImbueHandlersTest : public TradeTest {
protected:
    // Reads the texture id that the UI holds for one control of the chest combat window. The tests
    // read controls 9, 11, 13 and 15 after each result.
    int Texture(int control) const { return ui->GetData(WND_CHEST_COMBAT, control, QuorGameEngine::UIGET_TEXTURE); }
};

// Each message starts with result 0 and the byte 3, then the left index, the right index, the left
// mark and the right mark. Each index chooses a picture for control 9 or 11, and each mark chooses
// one for control 13 or 15.
TEST_F(ImbueHandlersTest, TheChestCombatResultSetsThePicturesByIndexAndTheMarks)
{
    // Holds the six bytes a case sends and the four textures it expects afterwards.
    struct Case {
        const char* what;
        BYTE left, right, leftMark, rightMark;
        int leftPicture, rightPicture, leftMarkPicture, rightMarkPicture;
    };
    // An index past the tables keeps the picture set before.
    const Case cases[] = {
        {"first pictures, both marks 1", 0, 0, 1, 1, 1521, 1517, 1528, 1529},
        {"last pictures, no marks", 7, 7, 0, 0, 1519, 1523, 1529, 1528},
        {"indexes 8 and 255", 8, 255, 2, 2, 1519, 1523, 1529, 1528},
        {"middle pictures", 3, 4, 1, 0, 1516, 1521, 1528, 1528},
    };
    // The cases run in order on one window, so pictures that are not replaced carry over from one
    // case to the next. In the third case, indexes 8 and 255 leave the 1519 and 1523 set by the
    // second case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the collected lines so each case sees only the single line its own result adds.
        Said().clear();
        DispatchToHandler(SC_CHEST_COMBAT_RESULT,
                          MessageBuilder().u8(0).u8(3).u8(c.left).u8(c.right).u8(c.leftMark).u8(c.rightMark));
        EXPECT_EQ(Texture(9), c.leftPicture);
        EXPECT_EQ(Texture(11), c.rightPicture);
        EXPECT_EQ(Texture(13), c.leftMarkPicture);
        EXPECT_EQ(Texture(15), c.rightMarkPicture);
        // Every accepted result adds this same line in colour 0, whatever the indexes and marks.
        EXPECT_EQ(Said(), (Lines{{"3 \xC0\xCC\xB0\xE5\xB3\xDF.. \xC0\xDF \xC7\xDF\xB4\xE7 \xA4\xBB", 0}}));
    }
    Said().clear();
    // Result 1 on its own makes the error line in colour 2, with no further bytes needed.
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(1));
    EXPECT_EQ(Said(), (Lines{{"Internal error.", 2}}));
    // Cut short or another result: nothing changes.
    Said().clear();
    // Three bytes stop before the right index and the marks. This body adds no line and changes no
    // picture, and the next body, result 2, does the same.
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(0).u8(3).u8(0));
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(2));
    EXPECT_TRUE(Said().empty());
    // 1516 is what the last table case, index 3, left in control 9, so neither message replaced
    // it.
    EXPECT_EQ(Texture(9), 1516);
}

TEST_F(ImbueHandlersTest, ImbueAndRefineResultsSayTheirLinesAndCloseBothWindows)
{
    struct Case {
        const char* what;
        MessageBuilder body;
        bool refine;
        Lines lines;
    };
    // Builds the reply as result, kind, a 32-bit value, the item name "Gem" and a trailing 4. The
    // name and the 4 show up only in the extraction line "Extracted Gem 4".
    auto imbue = [](BYTE result, BYTE kind, DWORD value) {
        return MessageBuilder().u8(result).u8(kind).u32(value).str("Gem").u8(4);
    };
    // Value 0xFFFFFFFE reads as -2 and gives "Decreased", so the value is taken as signed and its
    // sign picks the word. 0x80000000 shows the lowest 32-bit value, -2147483648. Kinds 16 and 255
    // add no stat line. A failed refine still adds its stat line, but a failed remake with kind 15
    // does not.
    const Case cases[] = {
        {"critical hit down",
         imbue(0, 3, 0xFFFFFFFEu),
         false,
         {{"Item is imbued", 0}, {"Critical Hit -2 Decreased", 0}}},
        {"damage up", imbue(0, 0, 5), false, {{"Item is imbued", 0}, {"Damage 5 Increased", 0}}},
        {"durability at the lowest value",
         imbue(0, 13, 0x80000000u),
         false,
         {{"Item is imbued", 0}, {"Maximum Durability -2147483648 Decreased", 0}}},
        {"moving speed", imbue(0, 14, 2), false, {{"Item is imbued", 0}, {"Moving Speed changes to 2", 0}}},
        {"repair discount",
         imbue(0, 15, 30),
         false,
         {{"Item is imbued", 0}, {"Increase discount of repairing fee to 30%", 0}}},
        {"kind 16", imbue(0, 16, 30), false, {{"Item is imbued", 0}}},
        {"kind 255", imbue(0, 255, 30), false, {{"Item is imbued", 0}}},
        {"refined", imbue(0, 1, 3), true, {{"Completed refining item ", 0}, {"Defense 3 Increased", 0}}},
        {"remake failed with kind 15", imbue(5, 15, 30), false, {{"Failed to remake", 2}}},
        {"refine failed", imbue(5, 1, 3), true, {{"Failure refining", 2}, {"Defense 3 Increased", 0}}},
        {"no resource to refine", imbue(3, 0, 0), true, {{"No resource to refine item", 2}}},
        {"extracted", imbue(13, 0, 0), false, {{"Extracted Gem 4", 0}}},
        {"recoverable", imbue(30, 0, 0), false, {{"Item is imbued", 0}, {"It is able to be recovered", 0}}},
        {"result 4", imbue(4, 0, 0), false, {{"error(4)", 2}}},
        {"result 200", imbue(200, 0, 0), false, {{"error(200)", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refine case also opens the refine item window, so the checks below show that the reply
        // hides WND_REFINE as well as WND_IMBUE.
        if (c.refine)
            g_LocalPlayer.OpenItemWindow(ITEMBOX_REFINE);
        g_LocalPlayer.OpenWindow(WND_IMBUE, 0);
        Said().clear();
        DispatchToHandler(SC_IMBUE, c.body);
        EXPECT_EQ(Said(), c.lines);
        // Both windows are hidden after every case, the error results included.
        EXPECT_FALSE(ui->IsShow(WND_REFINE, -1));
        EXPECT_FALSE(ui->IsShow(WND_IMBUE, -1));
    }
}

TEST_F(ImbueHandlersTest, CombiningResultsSayTheirLinesAndCloseTheWindowUnlessTheyKeepIt)
{
    // staysOpen is true when grid 14, the combining container, still exists after the reply.
    struct Case {
        WORD opcode;
        MessageBuilder body;
        Lines lines;
        bool staysOpen;
    };
    // The same success line comes before the stat line or the mode line in every successful
    // combine.
    const std::string success = "Success of Combining items";
    // Codes the handlers do not list (10, 7, 14, 2 and 3 under their opcodes) add no line and keep
    // the window open, as results 1 and 3 of SC_COMBINE do. Every other listed code closes it.
    // Kind 15 after success adds no stat line.
    const Case cases[] = {
        {SC_COMBINE, MessageBuilder().u8(0).u8(2).u32(7), {{success, 0}, {"Attack Rating 7 Increased", 0}}, false},
        {SC_COMBINE, MessageBuilder().u8(0).u8(15).u32(7), {{success, 0}}, false},
        {SC_COMBINE, MessageBuilder().u8(1), {{"Cannot find the item.", 2}}, true},
        {SC_COMBINE, MessageBuilder().u8(3), {{"Lack of Combining items", 2}}, true},
        {SC_COMBINE, MessageBuilder().u8(4), {{"Different kind of Combining items", 2}}, false},
        {SC_COMBINE, MessageBuilder().u8(9), {{"Internal error.", 2}}, false},
        {SC_COMBINE, MessageBuilder().u8(10), {}, true},
        {SC_COMBINE_KIND25, MessageBuilder().u8(3), {{"Able to combine by same kind of stones and power", 2}}, false},
        {SC_COMBINE_KIND25, MessageBuilder().u8(7), {}, true},
        {SC_COMBINE_MODE,
         MessageBuilder().u8(8),
         {{success, 0},
          {"\xB4\xF5 \xC0\xCC\xBB\xF3 \xB4\xC9\xB7\xC2\xC4\xA1 \xC3\xDF\xB0\xA1\xB0\xAA\xC0\xBA "
           "\xC1\xF5\xB0\xA1\xC7\xCF\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.",
           0}},
         false},
        {SC_COMBINE_MODE,
         MessageBuilder().u8(13),
         {{success, 0},
          {"\xB4\xF5 \xC0\xCC\xBB\xF3 \xC3\xDF\xB0\xA1 \xBC\xBA\xB0\xF8\xB7\xFC\xC0\xBA "
           "\xC1\xF5\xB0\xA1\xC7\xCF\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.",
           0}},
         false},
        {SC_COMBINE_MODE, MessageBuilder().u8(12), {{"\xC4\xED\xC6\xF9\xB5\xEE\xB7\xCF\xBD\xC7\xC6\xD0", 2}}, false},
        {SC_COMBINE_MODE, MessageBuilder().u8(10), {{"Registered the event coupon", 0}}, false},
        {SC_COMBINE_MODE, MessageBuilder().u8(14), {}, true},
        {SC_COMBINE_EVENT, MessageBuilder().u8(0), {{"Get 1 event point", 0}}, false},
        {SC_COMBINE_EVENT, MessageBuilder().u8(2), {}, true},
        {SC_COMBINE_KIND18, MessageBuilder().u8(1), {{"Many factors of combining items", 0}}, false},
        {SC_COMBINE_SPECIAL, MessageBuilder().u8(1), {{"Can't combine", 2}}, false},
        {SC_COMBINE_KIND29, MessageBuilder().u8(2), {{"Different combining items", 2}}, false},
        {SC_COMBINE_KIND29, MessageBuilder().u8(3), {}, true},
    };
    for (const Case& c : cases) {
        // Body()[0] is the result byte, which every case sends, so the trace names the opcode and
        // the result.
        SCOPED_TRACE(std::string(ServerMessageName(c.opcode)) + " " + std::to_string(c.body.Body()[0]));
        // Reopens the combining window before each case, because the case before may have closed
        // it.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_COMBINE);
        Said().clear();
        DispatchToHandler(c.opcode, c.body);
        EXPECT_EQ(Said(), c.lines);
        EXPECT_EQ(Grid(14) != nullptr, c.staysOpen);
    }
}

TEST_F(ImbueHandlersTest, APlacedItemTakesSlotZeroAndSendsTheItemThereBackToItsCell)
{
    // Opening the inventory makes grid 0, the bag page, and grid 7, the list that placed items go
    // into.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    CItemContainer* bag = Grid(0);
    CItemContainer* list = Grid(7);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(list, nullptr);
    // Makes an item in a bag slot and puts it on the mouse, which is the state SC_IMBUE_PUT
    // expects.
    auto holdFromBag = [&](DWORD uid, BYTE slot) {
        sItem* item = MakeItem(uid, ITEMBOX_INVENTORY, slot);
        Held().HoldItem(item, 1);
        return item;
    };
    // Sets the pending flag first, so every call checks that the reply clears it, whatever its
    // result.
    auto put = [](BYTE result) {
        g_LocalPlayer.bItemTransactionPending = 1;
        DispatchToHandler(SC_IMBUE_PUT, MessageBuilder().u8(result));
        EXPECT_EQ(g_LocalPlayer.bItemTransactionPending, 0);
    };
    // Nothing held: no list changes.
    put(0);
    EXPECT_EQ(list->GetItem(0), nullptr);

    sItem* sword = holdFromBag(1, 4);
    put(0);
    EXPECT_EQ(Held().pItem, nullptr);
    // The placed item takes slot 0 of the list and leaves the mouse, and it records container 0
    // and slot 4 as where it came from.
    ASSERT_EQ(list->GetItem(0), sword);
    EXPECT_EQ(sword->bySrcContainer, 0);
    EXPECT_EQ(sword->bySrcSlot, 4);

    // A second item sends the first back to its free cell.
    sItem* ring = holdFromBag(2, 9);
    put(0);
    EXPECT_EQ(list->GetItem(0), ring);
    // The ring replaces the sword in slot 0. The sword returns to bag cell 4 as an inventory item
    // again.
    EXPECT_EQ(bag->GetItem(4), sword);
    EXPECT_EQ(sword->byContainerType, ITEMBOX_INVENTORY);

    // Its cell taken since, or its page gone: the client copy goes (the sanitizer sees it freed
    // once) and the cell keeps what lies there.
    sItem* there = MakeItem(3);
    // Fills cell 9, the ring's own cell. When the next item is placed, the ring cannot go back, so
    // its client copy is freed and the cell keeps what lies there.
    ASSERT_EQ(bag->SetItem(9, there), 1);
    holdFromBag(4, 11);
    put(0);
    EXPECT_EQ(bag->GetItem(9), there);
    // Gives the item now in the list a source container of 9, a page that does not exist. The next
    // placement then frees it instead of returning it.
    list->GetItem(0)->bySrcContainer = 9;
    sItem* last = holdFromBag(5, 12);
    put(0);
    EXPECT_EQ(list->GetItem(0), last);

    struct Case {
        BYTE result;
        const char* text;
    };
    // Each refusal adds its text in colour 2. The held item goes back to bag cell 20, and slot 0
    // of the list keeps last.
    const Case cases[] = {{1, "Error : There is no such item"},
                          {2, "This item cannot be mixed."},
                          {3, "This item cannot be imbued."},
                          {7, "error(7)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sItem* item = holdFromBag(6, 20);
        Said().clear();
        put(c.result);
        EXPECT_EQ(Said(), (Lines{{c.text, 2}}));
        EXPECT_EQ(Held().pItem, nullptr);
        EXPECT_EQ(bag->GetItem(20), item);
        EXPECT_EQ(list->GetItem(0), last);
        // Empties cell 20 with the true flag so the next case can make a new item with uid 6 for
        // the same cell.
        bag->RemoveItem(20, true);
    }

    // While the refine window is shown the item goes into the refine list.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_REFINE);
    sItem* gem = holdFromBag(7, 21);
    put(0);
    ASSERT_NE(Grid(15), nullptr);
    EXPECT_EQ(Grid(15)->GetItem(0), gem);
    EXPECT_EQ(list->GetItem(0), last);
}

} // namespace
} // namespace quortest

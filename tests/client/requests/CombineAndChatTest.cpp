// The combining list built from the combining window's grid, and the chat line's word filter.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "RequestCapture.h"
#include "data/WordFilter.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "requests/Requests.h"
#include "writers/WordFilterWriter.h"

namespace requests_test {
namespace {

constexpr int kCombineIndex = 14;

// A 6 x 4 grid that reports an item for every cell it covers.
class CombineGrid : public CItemContainer {
public:
    sItem* GetItem(int slot) const override
    {
        return slot >= 0 && slot < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(slot)] : nullptr;
    }

    // Places the item on the given cells.
    sItem& Add(DWORD uid, BYTE width, BYTE height, BYTE srcContainer, BYTE srcSlot, std::vector<int> covered)
    {
        auto item = std::make_unique<sItem>();
        item->dwUid = uid;
        item->byWidth = width;
        item->byHeight = height;
        item->bySrcContainer = srcContainer;
        item->bySrcSlot = srcSlot;
        for (int cell : covered)
            cells[static_cast<std::size_t>(cell)] = item.get();
        items.push_back(std::move(item));
        return *items.back();
    }

    std::array<sItem*, 24> cells{};

private:
    std::vector<std::unique_ptr<sItem>> items;
};

class CombineTest : public RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        g_LocalPlayer.pContainer[kCombineIndex] = &grid;
    }

    CombineGrid grid;
};

// The seven combining requests with the prefix each writes before the list.
struct CombineRow {
    const char* name;
    std::function<void()> call;
    WORD opcode;
    const char* prefix;
};

const CombineRow kCombineRows[] = {
    {"combine: no prefix", [] { SendCombine(0); }, 0x4259, ""},
    {"kind 25: no prefix, whatever the caller passes", [] { SendCombineKind25(7); }, 0x425B, ""},
    {"mode byte", [] { SendCombineMode(2); }, 0x425F, "02"},
    {"event value", [] { SendCombineEvent(kMenuTargetId); }, 0x4263, "64 63 62 61"},
    {"kind 18 value", [] { SendCombineKind18(0x18); }, 0x4265, "18 00 00 00"},
    {"special item code", [] { SendCombineSpecial(20507); }, 0x426B, "1B 50 00 00"},
    {"kind 29 value", [] { SendCombineKind29(0x29); }, 0x426D, "29 00 00 00"},
};

TEST_F(CombineTest, EmptyGridSendsNoEntries)
{
    for (const CombineRow& row : kCombineRows) {
        SCOPED_TRACE(row.name);
        messages().clear();
        row.call();
        ExpectOneMessage(row.opcode, Hex((std::string(row.prefix) + " 00").c_str()));
    }
}

TEST_F(CombineTest, LargeItemIsListedOnceAtItsLastCell)
{
    // A 2 x 2 item over cells 0, 1, 6 and 7; 1 x 1 items at cells 2 and 8.
    grid.Add(0xAA, 2, 2, 0, 3, {0, 1, 6, 7});
    grid.Add(0xBB, 1, 1, 1, 10, {2});
    grid.Add(0xCC, 1, 1, 0, 11, {8});
    // In cell order: B at cell 2, A where its fourth cell is met (7), C at cell 8.
    const std::string list = " 03 | BB 00 00 00 02 0A | AA 00 00 00 01 03 | CC 00 00 00 01 0B";
    for (const CombineRow& row : kCombineRows) {
        SCOPED_TRACE(row.name);
        messages().clear();
        row.call();
        ExpectOneMessage(row.opcode, Hex((std::string(row.prefix) + list).c_str()));
    }
}

TEST_F(CombineTest, CountAndEntriesFollowTheSameRule)
{
    // A 2 x 1 item that the grid reports at three cells: listed where its two cells are met and
    // again at the further cell, and counted both times.
    grid.Add(0xAA, 2, 1, 1, 4, {5, 6, 12});
    grid.Add(0xBB, 1, 2, 0, 0, {20, 23});
    SendCombine(0);
    ExpectOneMessage(0x4259, Hex("03 | AA 00 00 00 02 04 | AA 00 00 00 02 04 | BB 00 00 00 01 00"));
}

TEST_F(CombineTest, CellsBeyondTheGridAreNotAsked)
{
    // Only the 24 cells of the grid are walked.
    class CountingGrid : public CItemContainer {
    public:
        sItem* GetItem(int slot) const override
        {
            asked.push_back(slot);
            return nullptr;
        }
        mutable std::vector<int> asked;
    } counting;
    g_LocalPlayer.pContainer[kCombineIndex] = &counting;
    SendCombine(0);
    ASSERT_EQ(counting.asked.size(), 48u);
    for (int cell = 0; cell < 24; ++cell) {
        EXPECT_EQ(counting.asked[static_cast<std::size_t>(cell)], cell);
        EXPECT_EQ(counting.asked[static_cast<std::size_t>(24 + cell)], cell);
    }
}

TEST_F(CombineTest, NoGridSendsNothing)
{
    g_LocalPlayer.pContainer[kCombineIndex] = nullptr;
    // Another container does not stand in for it.
    g_LocalPlayer.pContainer[kCombineIndex + 1] = &grid;
    grid.Add(0xBB, 1, 1, 1, 10, {2});
    for (const CombineRow& row : kCombineRows) {
        SCOPED_TRACE(row.name);
        row.call();
    }
    EXPECT_TRUE(messages().empty());
}

class ChatFilterTest : public RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        LoadWordFilterFromMemory(MakeWordFilterFile({"bad\tgood", "long\tLONGER"}));
    }

    void TearDown() override
    {
        ReleaseWordFilter();
        RequestTest::TearDown();
    }
};

TEST_F(ChatFilterTest, TextPassesTheWordFilter)
{
    struct Case {
        const char* name;
        sChatRequest request;
        const char* body;
    };
    const Case cases[] = {
        {"a listed word is replaced", {0, 0, "bad", ""}, "00 | 00 00 00 00 | 05 00 67 6F 6F 64 00 | 01 00 00"},
        {"after the % is taken off", {5, 0, "%bad", ""}, "02 | 00 00 00 00 | 05 00 67 6F 6F 64 00 | 01 00 00"},
        {"the name is not filtered", {1, 0, "hi", "bad"}, "01 | 00 00 00 00 | 03 00 68 69 00 | 04 00 62 61 64 00"},
        {"a text without listed words stays", {0, 0, "ok", ""}, "00 | 00 00 00 00 | 03 00 6F 6B 00 | 01 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        SendChat(c.request);
        ExpectOneMessage(0x3E01, Hex(c.body));
    }
}

TEST_F(ChatFilterTest, TextIsCutToTheWorkBuffer)
{
    // At most 99 bytes go through the 100-byte buffer.
    SendChat(sChatRequest{0, 0, std::string(150, 'a'), ""});
    ASSERT_EQ(messages().size(), 1u);
    const Bytes& body = messages()[0].body;
    ASSERT_EQ(body.size(), 1u + 4u + 2u + 100u + 3u);
    EXPECT_EQ(body[5], 100);
    EXPECT_EQ(body[6], 0);
    EXPECT_EQ(Bytes(body.begin() + 7, body.begin() + 106), Bytes(99, 'a'));
    EXPECT_EQ(body[106], 0);

    // A replacement may grow the text up to the buffer's end: 95 bytes and a 4-byte word would
    // become 95 + 6 = 101 > 99, so the word is removed.
    messages().clear();
    SendChat(sChatRequest{0, 0, std::string(95, 'a') + "long", ""});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].body[5], 96);

    // 90 + 6 = 96 fits.
    messages().clear();
    SendChat(sChatRequest{0, 0, std::string(90, 'a') + "long", ""});
    ASSERT_EQ(messages().size(), 1u);
    const Bytes& grown = messages()[0].body;
    EXPECT_EQ(grown[5], 97);
    EXPECT_EQ(std::string(grown.begin() + 7 + 90, grown.begin() + 7 + 96), "LONGER");
}

} // namespace
} // namespace requests_test

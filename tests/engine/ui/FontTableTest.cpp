/*
 * Tests the engine's global font table, which GetFont fills by face and height. A face and height
 * seen before give back the same entry. The face match is case-sensitive, and a new pair takes the
 * next free slot up to kFontTableSize. UninitializeFontSystem deletes the fonts and resets the
 * count, so later entries start again from slot 0. Every test starts with InitializeFontSystem and
 * ends with UninitializeFontSystem, so the global table is empty when each test begins.
 */
#include "QuorGameEngine/Font.h"

#include "gdi/Gdi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QuorGameEngine;

class FontTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitializeFontSystem(), 1); }
    void TearDown() override { UninitializeFontSystem(); }
};

TEST_F(FontTableTest, SameFaceAndHeightGiveTheSameEntry)
{
    sFont* first = GetFont("Arial", 12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_nFontCount, 1);
    EXPECT_EQ(GetFont("Arial", 12), first);
    EXPECT_EQ(g_nFontCount, 1);
    EXPECT_EQ(first, &g_FontTable[0]);
    EXPECT_EQ(first->face, "Arial");
    EXPECT_EQ(first->height, 12);
    EXPECT_NE(first->font, nullptr);
    // The metrics are the font's: a positive height is the cell height.
    EXPECT_EQ(first->metrics.tmHeight, 12);
    EXPECT_EQ(first->metrics.tmAscent + first->metrics.tmDescent, 12);
}

TEST_F(FontTableTest, HeightAndLetterCaseMakeDistinctEntries)
{
    sFont* twelve = GetFont("Arial", 12);
    sFont* thirteen = GetFont("Arial", 13);
    sFont* upper = GetFont("ARIAL", 12);
    ASSERT_NE(twelve, nullptr);
    ASSERT_NE(thirteen, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(twelve, thirteen);
    EXPECT_NE(twelve, upper);
    EXPECT_NE(thirteen, upper);
    EXPECT_EQ(g_nFontCount, 3);
    EXPECT_EQ(thirteen->metrics.tmHeight, 13);
}

TEST_F(FontTableTest, AnEleventhFontIsRefusedAndEntriesStayPut)
{
    // Fills every slot with a distinct height, 10, 11 and so on.
    sFont* entries[kFontTableSize] = {};
    for (int i = 0; i < kFontTableSize; ++i) {
        entries[i] = GetFont("Arial", 10 + i);
        ASSERT_NE(entries[i], nullptr) << i;
    }
    // With the table full, a new pair returns null and the count stays put. Each earlier pair must
    // still find its own slot.
    EXPECT_EQ(GetFont("Arial", 40), nullptr);
    EXPECT_EQ(g_nFontCount, kFontTableSize);
    for (int i = 0; i < kFontTableSize; ++i) {
        EXPECT_EQ(GetFont("Arial", 10 + i), entries[i]);
        EXPECT_EQ(entries[i]->height, 10 + i);
    }
}

TEST_F(FontTableTest, ReleaseDeletesTheFontsAndStartsAgainFromEntryZero)
{
    sFont* before = GetFont("Arial", 12);
    ASSERT_NE(before, nullptr);
    GetFont("Arial", 14);
    const HFONT oldFont = before->font;
    UninitializeFontSystem();
    EXPECT_EQ(g_nFontCount, 0);
    EXPECT_EQ(g_FontTable[0].font, nullptr);
    EXPECT_EQ(g_FontTable[0].face, "Arial"); // the strings stay until the library goes
    // The deleted font is gone from GDI.
    EXPECT_FALSE(DeleteObject(oldFont));

    sFont* again = GetFont("Arial", 14);
    EXPECT_EQ(again, &g_FontTable[0]);
    EXPECT_EQ(again->height, 14);
    EXPECT_EQ(g_nFontCount, 1);
}

TEST_F(FontTableTest, AFontThatCannotBeMadeLeavesTheTableAlone)
{
    // GDI cannot make a font of this height, so GetFont returns null without using up a slot.
    EXPECT_EQ(GetFont("Arial", 100000), nullptr);
    EXPECT_EQ(g_nFontCount, 0);
}

} // namespace

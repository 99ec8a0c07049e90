// The buff list's entries: the 20-entry rule, tooltip lines, and the running count behind the
// event buff flag.
#include <gtest/gtest.h>

#include <vector>

#include "interface/BuffList.h"
#include "interface/LocalPlayer.h"

namespace {

std::vector<int> Ids(const CBuffList& list)
{
    std::vector<int> ids;
    for (const auto& [id, entry] : list.Entries())
        ids.push_back(id);
    return ids;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

TEST(BuffList, AFullListLosesItsLowestIdWhateverMakesTheNewEntry)
{
    CBuffList list;
    for (int id = 20; id >= 1; --id)
        list.Add(id, 1116, id);
    EXPECT_EQ(Ids(list), Range(1, 20));
    // An update of a full list still pushes the lowest out first.
    list.Add(20, 1117, 5);
    EXPECT_EQ(Ids(list), Range(2, 20));
    EXPECT_EQ(list.Find(20)->nIcon, 1117);
    list.AddTimed(30, "t", 1);
    std::vector<int> expected = Range(2, 20);
    expected.push_back(30);
    EXPECT_EQ(Ids(list), expected);
    // Updating the lowest id of a full list makes it afresh.
    list.AddLine(2, "old");
    list.Add(2, 0, 0);
    EXPECT_TRUE(list.Find(2)->lines.empty());
    // A line for a new id makes its entry within the 20 as well.
    list.AddLine(40, "x");
    ASSERT_EQ(list.Entries().size(), 20u);
    EXPECT_EQ(list.Find(2), nullptr);
    ASSERT_NE(list.Find(40), nullptr);
    EXPECT_EQ(list.Find(40)->lines.at(0), "x");
}

TEST(BuffList, LinesAreNumberedOnAcrossAClear)
{
    CBuffList list;
    list.Add(3, 1116, 0);
    list.AddLine(3, "a");
    list.AddLine(3, "b");
    list.ClearLines(3);
    list.AddLine(3, "c");
    const sBuffEntry* entry = list.Find(3);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->lines.size(), 1u);
    EXPECT_EQ(entry->lines.begin()->second, "c");
    // Unknown ids: nothing.
    list.ClearLines(9);
    list.ShowEntry(9);
    list.HideEntry(9);
    EXPECT_EQ(list.Find(9), nullptr);
    EXPECT_EQ(list.GetActiveCount(), 0);
}

TEST(BuffList, TheFlagFollowsTheRunningBuffsNotTheScreen)
{
    g_LocalPlayer.bEventBuffShown = 0;
    CBuffList list;
    list.Add(3, 1116, 10);
    list.Add(7, 1118, 20);
    list.ShowEntry(3);
    list.ShowEntry(7);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    list.HideAll();
    EXPECT_EQ(list.Find(3)->bShown, 0);
    EXPECT_EQ(list.Find(7)->bShown, 0);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    EXPECT_EQ(list.GetActiveCount(), 2);
    list.HideEntry(3);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    EXPECT_EQ(list.Find(3)->nValue, 0);
    list.HideEntry(7);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 0);
    // An end more than started leaves the count at 0, so that the next start and end set and
    // clear the flag again.
    list.HideEntry(7);
    EXPECT_EQ(list.GetActiveCount(), 0);
    list.ShowEntry(7);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 1);
    list.HideEntry(7);
    EXPECT_EQ(g_LocalPlayer.bEventBuffShown, 0);
    // Clear keeps the count.
    list.ShowEntry(7);
    list.Clear();
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.GetActiveCount(), 1);
    g_LocalPlayer.bEventBuffShown = 0;
}

} // namespace

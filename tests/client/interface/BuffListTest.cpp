// The buff list's entries: the 20-entry rule, tooltip lines, and the running count behind the
// event buff flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "UIManagerHarness.h"
#include "d3d9/RecordingDevice.h"
#include "interface/BuffList.h"
#include "interface/LocalPlayer.h"

namespace {

// Returns the ids in the order Entries() gives them. The first test adds 20 down to 1 and reads 1
// to 20 back, so that order is ascending.
std::vector<int> Ids(const CBuffList& list)
{
    std::vector<int> ids;
    for (const auto& [id, entry] : list.Entries())
        ids.push_back(id);
    return ids;
}

// Returns the ids first to last, both included.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

// Add, AddTimed and AddLine all make entries. When a full list of 20 is asked for a change, the
// lowest id goes first, even if the change only updates an entry that exists.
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
    // Id 2 is now the lowest of 20, so it is pushed out and made again, and its line "old" is
    // gone.
    list.Add(2, 0, 0);
    EXPECT_TRUE(list.Find(2)->lines.empty());
    // A line for a new id makes its entry within the 20 as well.
    list.AddLine(40, "x");
    ASSERT_EQ(list.Entries().size(), 20u);
    // The new id 40 pushes out 2, the lowest again, and the list keeps 20 entries.
    EXPECT_EQ(list.Find(2), nullptr);
    ASSERT_NE(list.Find(40), nullptr);
    EXPECT_EQ(list.Find(40)->lines.at(0), "x");
}

// Lines cleared from an entry are gone and a later line is kept. Reading it through begin() rather
// than at(0) keeps the check valid whatever key the numbering gives it.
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
    // ShowEntry on an unknown id does not count as a running buff.
    EXPECT_EQ(list.GetActiveCount(), 0);
}

// The flag stays set while a shown entry has not ended. HideAll only takes entries off the screen
// (bShown 0) and keeps the count at 2. HideEntry ends an entry, zeroes its value and lowers the
// count, and the flag drops with the last one.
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
    // The flag is global, so it is reset for the tests that follow.
    g_LocalPlayer.bEventBuffShown = 0;
}

// The list drawn on the recording device, with its titles in real fonts and the shared tooltip
// box of the controller.
class BuffListDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global device is the recording one. Two 4x4 textures stand for the icons of 1116 and
        // 1117; any other icon id has no texture.
        device = static_cast<RecordingDevice*>(QuorGameEngine::g_pDirect3DDevice);
        ASSERT_NE(device, nullptr);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &icons[i], nullptr), D3D_OK);
        g_LocalPlayer.pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
        list = std::make_unique<CBuffList>();
        list->mapIcons[1116] = icons[0];
        list->mapIcons[1117] = icons[1];
        // The mouse starts at 600,600, away from the icons at x 9 to 44, so no entry is hovered
        // until a test moves it.
        QuorGameEngine::QuorInput::g_ptMouse = {600, 600};
    }
    void TearDown() override
    {
        // The list is destroyed first, while the textures in its icon map are still alive.
        list.reset();
        g_LocalPlayer.pItemToolTip.reset();
        g_LocalPlayer.bEventBuffShown = 0;
        for (IDirect3DTexture9* icon : icons)
            icon->Release();
        QuorGameEngine::g_Device.Clear();
    }
    void Show(int id, int icon, const std::string& title, std::vector<std::string> lines = {})
    {
        list->Add(id, icon, 1);
        list->AddTimed(id, title, 0);
        for (const std::string& line : lines)
            list->AddLine(id, line);
        list->ShowEntry(id);
    }
    // The objects bound as stream source and as texture of stage 0 by one Draw, in order.
    void DrawAndRecord()
    {
        QuorGameEngine::g_Device.Clear();
        // Both the engine's draw state and the call record are emptied first, so only this Draw's
        // calls are read.
        device->ClearCalls();
        list->Draw();
        streams.clear();
        textures.clear();
        for (const RecordedCall& call : device->Calls()) {
            if (call.call == D3DCall::SetStreamSource)
                streams.push_back(call.object);
            // Only stage 0 is kept, the stage the icon textures are checked on.
            if (call.call == D3DCall::SetTexture && call.args[0] == 0)
                textures.push_back(call.object);
        }
    }
    bool Streamed(const void* buffer) const
    {
        return std::find(streams.begin(), streams.end(), buffer) != streams.end();
    }
    std::string TipLine(int i) const
    {
        const QuorGameEngine::CIPopUp& box = *g_LocalPlayer.pItemToolTip;
        // "(none)" marks a line the box does not have, so a box that is too short fails the
        // comparison rather than reading past its end.
        return i < box.GetLineCount() ? box.GetLineText(i).GetLineText(0) : std::string("(none)");
    }
    // The box counts as drawn when its vertex buffer was bound as a stream source.
    bool BoxDrawn() const { return Streamed(g_LocalPlayer.pItemToolTip->GetVertexBuffer()); }

    quortest::UIManagerHarness harness;
    RecordingDevice* device = nullptr;
    IDirect3DTexture9* icons[2] = {};
    std::unique_ptr<CBuffList> list;
    std::vector<const void*> streams;
    std::vector<const void*> textures;
};

// Rows are 35 high from y 249, so row 19 starts at 249 + 19 * 35 = 914. Icons run from x 9 to 44
// and titles from 54 to 300. Rows are filled by id, not by the order entries were shown, so id 3
// takes row 0 though it was shown second.
TEST_F(BuffListDrawTest, ShownEntriesStackInEffectIdOrder)
{
    Show(7, 1116, "seven");
    Show(3, 1117, "three");
    EXPECT_EQ(list->GetIconRect(0), (QuorGameEngine::sRect{9, 249, 44, 284}));
    EXPECT_EQ(list->GetIconRect(19), (QuorGameEngine::sRect{9, 914, 44, 949}));
    EXPECT_EQ(list->GetTitleRect(0), (QuorGameEngine::sRect{54, 249, 300, 284}));
    EXPECT_EQ(list->GetTitleRect(1), (QuorGameEngine::sRect{54, 284, 300, 319}));
    EXPECT_STREQ(list->GetTitle(0).GetLineText(0), "three");
    EXPECT_STREQ(list->GetTitle(1).GetLineText(0), "seven");
    DrawAndRecord();
    EXPECT_TRUE(Streamed(list->GetIconBuffer(0)));
    EXPECT_TRUE(Streamed(list->GetIconBuffer(1)));
    // Two shown entries bind two icon quads, and quad 2 stays unused.
    EXPECT_FALSE(Streamed(list->GetIconBuffer(2)));
    // Id 3's icon in the top row, then id 7's.
    ASSERT_GE(textures.size(), 2u);
    // Id 3 uses icon 1117, which is bound first.
    EXPECT_EQ(textures.front(), icons[1]);
    EXPECT_NE(std::find(textures.begin(), textures.end(), icons[0]), textures.end());
    // A hidden entry gives its row up.
    list->HideEntry(3);
    EXPECT_STREQ(list->GetTitle(0).GetLineText(0), "seven");
}

TEST_F(BuffListDrawTest, AnUnloadedIconIsNotDrawnButKeepsItsHoverRow)
{
    Show(1, 1116, "first", {"one"});
    // Icon 1200 has no texture in mapIcons.
    Show(2, 1200, "second", {"two"});
    Show(3, 1117, "third", {"three"});
    DrawAndRecord();
    // Two drawn icons take the two top quads.
    EXPECT_TRUE(Streamed(list->GetIconBuffer(0)));
    EXPECT_TRUE(Streamed(list->GetIconBuffer(1)));
    EXPECT_FALSE(Streamed(list->GetIconBuffer(2)));
    // The hover rows count every shown entry: the second row is the unloaded entry's.
    QuorGameEngine::QuorInput::g_ptMouse = {20, 290};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), 1);
    EXPECT_EQ(TipLine(0), "two");
    // y 330 falls in row 2 (319 to 354).
    QuorGameEngine::QuorInput::g_ptMouse = {20, 330};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), 2);
    EXPECT_EQ(TipLine(0), "three");
}

TEST_F(BuffListDrawTest, TheTooltipIsBuiltOnEnteringAnIconAndOnlyThen)
{
    Show(1, 1116, "first", {"Target: All monsters", "Damage +10"});
    Show(2, 1117, "second", {"two"});
    Show(3, 1117, "third");
    QuorGameEngine::CIPopUp& box = *g_LocalPlayer.pItemToolTip;
    // Enter icon 0: built with its lines.
    QuorGameEngine::QuorInput::g_ptMouse = {9, 249};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), 0);
    EXPECT_EQ(box.GetLineCount(), 2);
    EXPECT_EQ(TipLine(0), "Target: All monsters");
    EXPECT_EQ(TipLine(1), "Damage +10");
    EXPECT_TRUE(BoxDrawn());
    // Staying draws what the box holds without building it again.
    const QuorGameEngine::sRect anchor{0, 0, 10, 10};
    // The marker written into the box shows whether the next draw rebuilt it.
    box.SetToolTip(8, &anchor, 1, "marker", 0xFFFFFFFF, 2);
    // 44,283 is still on icon 0, so the box is not rebuilt and keeps the marker.
    QuorGameEngine::QuorInput::g_ptMouse = {44, 283};
    DrawAndRecord();
    EXPECT_EQ(TipLine(0), "marker");
    EXPECT_TRUE(BoxDrawn());
    // Another icon builds anew.
    QuorGameEngine::QuorInput::g_ptMouse = {30, 300};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), 1);
    EXPECT_EQ(TipLine(0), "two");
    // Leaving: nothing hovered, no box.
    QuorGameEngine::QuorInput::g_ptMouse = {45, 300};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), -1);
    EXPECT_FALSE(BoxDrawn());
    // An entry without lines shows no box and leaves the box alone.
    QuorGameEngine::QuorInput::g_ptMouse = {20, 340};
    DrawAndRecord();
    EXPECT_EQ(list->GetHovered(), 2);
    EXPECT_FALSE(BoxDrawn());
    // The box still holds entry 2's line.
    EXPECT_EQ(TipLine(0), "two");
}

// Each case starts from a fresh list with ids 1 and 2 and the flag at 0. A second show of a shown
// entry, or an end for one never shown, does not move the count. An entry pushed out of the full
// list can still be ended.
TEST_F(BuffListDrawTest, TheFlagFollowsTheEffectsStartedAndNotEnded)
{
    struct Case {
        const char* name;
        void (*steps)(CBuffList&);
        int flag;
    };
    const Case cases[] = {
        {"show, hide",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.HideEntry(1);
         },
         0},
        {"show twice, hide once",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.ShowEntry(1);
             l.HideEntry(1);
         },
         0},
        {"hide a hidden entry",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.HideEntry(2);
             l.HideEntry(2);
         },
         1},
        {"two shown, one hidden",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.ShowEntry(2);
             l.HideEntry(2);
         },
         1},
        {"a shown entry pushed out, then ended",
         [](CBuffList& l) {
             // Adding ids 10 to 29 fills the list: 28 pushes out 1 and 29 pushes out 2.
             l.ShowEntry(1);
             for (int id = 10; id < 30; ++id)
                 l.Add(id, 0, 0);
             l.HideEntry(1);
         },
         0},
        {"hide all after shows",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.ShowEntry(2);
             l.HideAll();
         },
         1},
        {"clear after a show, then ended",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.Clear();
             l.HideEntry(1);
         },
         0},
        {"clear after a show",
         [](CBuffList& l) {
             l.ShowEntry(1);
             l.Clear();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuffList fresh;
        fresh.Add(1, 1116, 1);
        fresh.Add(2, 1117, 1);
        g_LocalPlayer.bEventBuffShown = 0;
        c.steps(fresh);
        EXPECT_EQ(g_LocalPlayer.bEventBuffShown, c.flag);
        // In every case the count agrees with the flag.
        EXPECT_EQ(fresh.GetActiveCount() > 0, c.flag != 0);
    }
}

// Each of the kCapacity icon buffers gets an extra reference here. After the list is destroyed the
// Release must return 0, which holds only if the list released its own reference and no other is
// left.
TEST_F(BuffListDrawTest, TheListGivesBackItsTwentyQuads)
{
    std::vector<IDirect3DVertexBuffer9*> buffers;
    for (int row = 0; row < CBuffList::kCapacity; ++row) {
        IDirect3DVertexBuffer9* buffer = list->GetIconBuffer(row);
        ASSERT_NE(buffer, nullptr) << row;
        buffer->AddRef();
        buffers.push_back(buffer);
    }
    list.reset();
    for (IDirect3DVertexBuffer9* buffer : buffers)
        EXPECT_EQ(buffer->Release(), 0u);
}

} // namespace

// The martial-art windows, the main bar and the status window of the demo layout on the real UI
// manager, with martial-art and item tables written by each test, the sends, sounds and system
// messages captured and the clock injected.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameWindowsFixture.h"
#include "QuorGameEngine/UIControl.h"
#include "data/IndexTable.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/QuickSlotBar.h"
#include "interface/SkillList.h"
#include "interface/WindowIds.h"
#include "ui/UIFrame.h"
#include "win32/Clock.h"
#include "writers/IndexFileWriter.h"

namespace arts_test {

// One tooltip line: text and colour index (0 white, 1 yellow, 2 red).
using TipLine = std::pair<std::string, int>;

// Plain copy of a control's tooltip; the defaulted equality lets a test compare a whole tooltip in
// one EXPECT_EQ.
struct ToolTip {
    std::string title;
    int placement = 0;
    int titleByte = 0;
    std::vector<TipLine> lines;
    bool operator==(const ToolTip&) const = default;
};

// Googletest finds this through argument-dependent lookup, so a failed comparison prints the
// title, placement, title byte and each line with its colour instead of raw bytes.
inline void PrintTo(const ToolTip& tip, std::ostream* out)
{
    *out << "{\"" << tip.title << "\" " << tip.placement << " " << tip.titleByte;
    for (const TipLine& line : tip.lines)
        *out << "\n  \"" << line.first << "\" " << line.second;
    *out << "}";
}

// Builds one table row of count zeros with the listed columns set, e.g. Ints(4, {{1, 7}}) gives
// {0, 7, 0, 0}; every column must be below count.
inline std::vector<std::int32_t> Ints(int count, std::initializer_list<std::pair<int, int>> set)
{
    std::vector<std::int32_t> ints(static_cast<std::size_t>(count), 0);
    for (const auto& [column, value] : set)
        ints[static_cast<std::size_t>(column)] = value;
    return ints;
}

class MartialArtsTest : public GameWindowsTest {
protected:
    static constexpr int kTemplateInts = 12;
    static constexpr int kListInts = 38;
    static constexpr int kRebirthInts = 56;

    // Each test starts at class 1, level 1, 1000 max mana, no stats or points, bag page 0 and
    // clock time 100000.
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        sounds().clear();
        notes().clear();
        // The hooks take lambdas without captures, which is why the lists live behind static
        // accessors rather than in members.
        g_pfnPlaySoundHook = [](int id) { sounds().push_back(id); };
        g_pfnSystemMessageHook = [](const char* text, int colour) { notes().emplace_back(text, colour); };
        now() = 100000;
        // The injected clock reads now(), so a test moves time by writing now(), and the next
        // clock read sees the new value.
        SetClockSource([] { return now(); });
        CLocalPlayer& p = g_LocalPlayer;
        p.byClass = 1;
        p.wLevel = 1;
        p.wMaxMana = 1000;
        for (WORD& stat : p.wStat)
            stat = 0;
        p.wSkillPoints = 0;
        p.wFiveElementSkill = 0;
        p.byInvenPage = 0;
    }
    void TearDown() override
    {
        // Undoes SetUp's globals before the base tear-down, then empties all seven tables so rows
        // from one test never reach the next.
        SetClockSource({});
        g_pfnPlaySoundHook = nullptr;
        g_pfnSystemMessageHook = nullptr;
        for (CIndexTable* table : {&g_idxMugongTemplate, &g_idxMugongList, &g_idxOutMugongGum, &g_idxInMugongGum,
                                   &g_idxOutMugongYun, &g_idxRebirthMugong, &g_idxItemType})
            table->Clear();
        GameWindowsTest::TearDown();
    }

    // Function-local statics outlive each test, so SetUp clears them instead of relying on
    // construction.
    static std::vector<int>& sounds()
    {
        static std::vector<int> list;
        return list;
    }
    static std::vector<std::pair<std::string, int>>& notes()
    {
        static std::vector<std::pair<std::string, int>> list;
        return list;
    }
    static DWORD& now()
    {
        static DWORD value = 0;
        return value;
    }

    static void Load(CIndexTable& table, const IndexFileWriter& writer)
    {
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        // A failed load records a fatal failure but returns only from this helper; the caller goes
        // on unless it checks HasFatalFailure.
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    QuorGameEngine::CUIControl* Control(int wnd, int ctrl)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        // A missing frame or control yields nullptr plus a non-fatal failure naming both ids, so
        // the helpers built on this return empty values instead of dereferencing null.
        QuorGameEngine::CUIControl* control = handle != nullptr ? handle->GetFrame()->FindControl(ctrl) : nullptr;
        EXPECT_NE(control, nullptr) << "window " << wnd << " control " << ctrl;
        return control;
    }
    ToolTip TipOf(int wnd, int ctrl)
    {
        ToolTip tip;
        const QuorGameEngine::CUIControl* c = Control(wnd, ctrl);
        if (c == nullptr)
            return tip;
        tip.title = c->GetToolTipTitle();
        tip.placement = c->GetToolTipPlacement();
        tip.titleByte = c->GetToolTipTitleStyle();
        // Reading stops at the first empty line or at kUIToolTipLines, so a blank line hides every
        // line after it.
        for (int i = 0; i < QuorGameEngine::kUIToolTipLines && !c->GetToolTipLine(i).empty(); ++i)
            tip.lines.emplace_back(c->GetToolTipLine(i), c->GetToolTipLineColor(i));
        return tip;
    }
    int TextureOf(int wnd, int ctrl) { return ui->GetData(wnd, ctrl, QuorGameEngine::UIGET_TEXTURE); }
    std::string TextOf(int wnd, int ctrl)
    {
        const QuorGameEngine::CUIControl* c = Control(wnd, ctrl);
        // Only the first text line is returned; a missing control or an empty text gives "".
        if (c == nullptr || c->GetText().GetLineNum() == 0)
            return "";
        return c->GetText().GetLineText(0);
    }
    // The mouse over the middle of a control, one UI update done.
    void MouseOn(int wnd, int ctrl, bool left = false)
    {
        RECT rect{};
        ui->GetRegionData(wnd, ctrl, rect);
        // Integer centre of the control's region, e.g. left 10 and right 41 give x 25.
        harness.Step((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, left);
    }

    // A bag item of a type of the item table, in a cell of bag page 0 or 1.
    sItem* PutInBag(BYTE page, BYTE cell, WORD type, DWORD uid, int count = 1)
    {
        // If the container is missing or SetItem returns 0, the unique_ptr deletes the item and
        // nullptr comes back; on success, release() leaves the item alive for the bag.
        auto item = std::make_unique<sItem>();
        item->wTypeId = type;
        item->dwUid = uid;
        item->nCount = count;
        item->byPage = page;
        CItemContainer* bag = g_LocalPlayer.Container(page);
        EXPECT_NE(bag, nullptr);
        if (bag == nullptr || bag->SetItem(cell, item.get()) == 0)
            return nullptr;
        return item.release();
    }
};

} // namespace arts_test

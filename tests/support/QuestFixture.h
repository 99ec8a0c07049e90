// The quest tests' world: the chat and party world (game windows on the real UI manager, sends
// captured, system messages seen, the own character) with a quest table loaded, and readers of
// the quest window's texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "data/IndexTable.h"
#include "interface/WindowIds.h"
#include "interface/windows/QuestWindow.h"
#include "ui/UIFrame.h"
#include "writers/IndexFileWriter.h"

namespace quortest {

class QuestTest : public ChatPartyTest {
protected:
    // A quest with a row in the table: its message comes from there.
    static constexpr int kTableQuest = 700;
    static constexpr const char* kTableMessage = "From the table|second line";

    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        IndexFileWriter table(1, 1);
        table.AddRow({{kTableQuest}, {kTableMessage}});
        std::vector<std::uint8_t> const bytes = table.Bytes();
        ASSERT_EQ(g_idxQuest.LoadFromMemory(bytes.data(), bytes.size()), 1);
        g_LocalPlayer.dwFame = 0;
    }
    void TearDown() override
    {
        g_idxQuest.Clear();
        g_LocalPlayer.dwFame = 0;
        ChatPartyTest::TearDown();
    }

    static CQuestWindow& Quests() { return *g_LocalPlayer.pQuestWindow; }

    static std::string Line(const QuorGameEngine::CText2D& text)
    {
        return text.GetLineNum() == 0 ? std::string() : std::string(text.GetLineText(0));
    }
    static DWORD Colour(const QuorGameEngine::CText2D& text) { return text.GetLine(0).GetColor(); }

    // The shown list as "title level state" rows, blank rows left out.
    static std::vector<std::string> ListRows()
    {
        std::vector<std::string> rows;
        CQuestWindow& w = Quests();
        for (int r = 0; r < CQuestWindow::LIST_ROWS; ++r) {
            if (Line(w.txtTitle[r]) == " " || Line(w.txtTitle[r]).empty())
                continue;
            rows.push_back(Line(w.txtTitle[r]) + " " + Line(w.txtLevel[r]) + " " + Line(w.txtState[r]));
        }
        return rows;
    }
    // The detail's rows as "text|amount", trailing blank rows left out.
    static std::vector<std::string> DetailRows()
    {
        std::vector<std::string> rows;
        CQuestWindow& w = Quests();
        for (int r = 0; r < CQuestWindow::DETAIL_ROWS; ++r) {
            std::string const amount = Line(w.txtDetailAmount[r]);
            rows.push_back(Line(w.txtDetailText[r]) + (amount == " " ? "" : "|" + amount));
        }
        while (!rows.empty() && rows.back() == " ")
            rows.pop_back();
        return rows;
    }
    std::string ControlText(int control)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(WND_QUEST);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        return item != nullptr ? Line(item->GetText()) : std::string("<none>");
    }
    DWORD ControlColour(int control)
    {
        const QuorGameEngine::CUIControl* item = ui->FindFrame(WND_QUEST)->GetFrame()->FindControl(control);
        return Colour(item->GetText());
    }
    int Scroll(QuestControl control, int code) { return ui->GetData(WND_QUEST, ControlId(control), code); }
};

} // namespace quortest

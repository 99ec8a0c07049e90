// The mail tests' world: the chat and party world (the demo layout's game windows on the real
// UI manager, sends captured, system messages seen) with a carrier pigeon of five uses in the
// bag and an empty mail manager, and readers of the three mail windows' controls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/windows/MailWindows.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"

namespace quortest {

class MailTest : public ChatPartyTest {
protected:
    static constexpr BYTE kPigeonSlot = 3;
    static constexpr WORD kPigeonUses = 5;

    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        g_MailManager.Clear();
        auto* pigeon = new sItem;
        pigeon->wItemId = 20600;
        pigeon->wUseKind = MAIL_ITEM_USE_KIND;
        pigeon->wDurability = kPigeonUses;
        pigeon->byWidth = 1;
        pigeon->byHeight = 1;
        CItemContainer* bag = g_LocalPlayer.Container(0);
        ASSERT_NE(bag, nullptr);
        ASSERT_EQ(bag->SetItem(kPigeonSlot, pigeon), 1);
        g_MailManager.byPigeonPage = 1;
        g_MailManager.byPigeonSlot = kPigeonSlot;
    }
    void TearDown() override
    {
        g_MailManager.Clear();
        g_MailManager.byPigeonPage = 0;
        g_MailManager.byPigeonSlot = 0;
        g_MailManager.ReleaseQuad();
        MoveMouse(0, 0);
        ChatPartyTest::TearDown();
    }

    static CMailManager& Mail() { return g_MailManager; }

    const QuorGameEngine::CUIControl* Control(int wnd, int control)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        return handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
    }
    // The control's first line, "" for an empty one, "<none>" for a missing control.
    std::string Text(int wnd, int control)
    {
        const QuorGameEngine::CUIControl* item = Control(wnd, control);
        if (item == nullptr)
            return "<none>";
        return item->GetText().GetLineNum() == 0 ? std::string() : std::string(item->GetText().GetLineText(0));
    }
    DWORD Colour(int wnd, int control)
    {
        const QuorGameEngine::CUIControl* item = Control(wnd, control);
        return item != nullptr && item->GetText().GetLineNum() != 0 ? item->GetText().GetLine(0).GetColor() : 0;
    }
    template<typename C> std::string Text(int wnd, C base, int offset = 0)
    {
        return Text(wnd, ControlId(base) - offset);
    }
    // The edit box's text as the windows read it.
    std::string Edit(int control)
    {
        char text[256] = {};
        ui->GetString(WND_MAILBOX, control, text, QuorGameEngine::UIGET_TEXT);
        return text;
    }
    void Type(int control, const char* text)
    {
        ui->SetString(WND_MAILBOX, control, text, QuorGameEngine::GetFont("Arial", 15));
    }
    // A check box's forced state: 0 checked, 1 not.
    int CheckState(int row)
    {
        return ui->GetData(WND_MAIL_RECIPIENTS, ControlId(MailRecipientsControl::CheckRow) - row,
                           QuorGameEngine::UIGET_VALUE);
    }
    // The toolkit asks the cursor, the game the engine's mouse.
    static void MoveMouse(int x, int y)
    {
        SetCursorPos(x, y);
        QuorGameEngine::QuorInput::g_ptMouse = {x, y};
    }
    // The mouse in the middle of a control.
    void PointAt(int wnd, int control)
    {
        RECT rect{};
        ui->GetRegionData(wnd, control, rect);
        MoveMouse(static_cast<int>((rect.left + rect.right) / 2), static_cast<int>((rect.top + rect.bottom) / 2));
    }
    // n mails with ids 1..n from "Sender<i>", dated i hours, titled "Title<i>", odd ones read.
    static void AddMails(int n)
    {
        for (int i = 1; i <= n; ++i)
            Mail().AddMail(i, "Sender" + std::to_string(i), i, "Title" + std::to_string(i), static_cast<BYTE>(i % 2));
    }
    // The body of a mail request as the builder writes it.
    static requests_test::Bytes SendBody(const std::string& name, const std::string& title, const std::string& text)
    {
        return MessageBuilder().str(name).str(title).str(text).u8(1).u8(kPigeonSlot).Body();
    }
    // The bodies of the mail requests sent, in order.
    static std::vector<requests_test::Bytes> Sent(WORD opcode)
    {
        std::vector<requests_test::Bytes> bodies;
        for (const requests_test::Captured& message : messages()) {
            if (message.opcode == opcode)
                bodies.push_back(message.body);
        }
        return bodies;
    }
};

} // namespace quortest

// The trade and personal store tests' world: the chat and party fixture's demo windows, own
// character and two named players, with the sounds heard, the send gate captured, and items
// made for the containers and the wire.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChatPartyFixture.h"
#include "HandlerTestSupport.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "writers/ItemWriter.h"

namespace quortest {

class TradeTest : public ChatPartyTest {
protected:
    static constexpr int kOwnOffer = 5;
    static constexpr int kPartnerOffer = 6;
    static constexpr int kOwnStore = 11;
    static constexpr int kVisitedStore = 12;

    void SetUp() override
    {
        ChatPartyTest::SetUp();
        if (HasFatalFailure())
            return;
        Sounds().clear();
        g_pfnPlaySoundHook = [](int sound) { Sounds().push_back(sound); };
        g_LocalPlayer.dwCharId = kOwn;
        g_LocalPlayer.dwMenuTargetId = 0;
        g_LocalPlayer.bTradeAccepted = 0;
        g_LocalPlayer.dwStoreSales = 0;
        g_LocalPlayer.bDead = 0;
    }
    void TearDown() override
    {
        g_pfnPlaySoundHook = nullptr;
        g_LocalPlayer.bItemTransactionPending = 0;
        g_LocalPlayer.bTradeAccepted = 0;
        g_LocalPlayer.dwTradeMoneyMine = 0;
        g_LocalPlayer.dwTradeMoneyOther = 0;
        g_LocalPlayer.dwStoreSales = 0;
        g_LocalPlayer.dwMenuTargetId = 0;
        if (ui != nullptr) {
            ui->DeletePopMenu();
            // A window opened with a post value must not hand it to a later test's click.
            ui->SetPostMsg(0);
        }
        ChatPartyTest::TearDown();
    }

    static std::vector<int>& Sounds()
    {
        static std::vector<int> sounds;
        return sounds;
    }
    static bool SoundPlayed(int sound) { return std::find(Sounds().begin(), Sounds().end(), sound) != Sounds().end(); }
    static CHeldItem& Held() { return *g_LocalPlayer.pHeldItem; }
    static CItemContainer* Grid(int entry) { return g_LocalPlayer.Container(entry); }
    // The first line of a control's text; "" when it has none.
    std::string Text(int wnd, int control) const
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }
    static sItem* MakeItem(DWORD uid, BYTE containerType = ITEMBOX_INVENTORY, BYTE slot = 0)
    {
        auto* item = new sItem;
        item->dwUid = uid;
        item->nCount = 1;
        item->byContainerType = containerType;
        item->bySlot = slot;
        return item;
    }
    static QuorTools::WireItem Wire(DWORD uid, const std::string& name, int count = 1)
    {
        QuorTools::WireItem item;
        item.dwUid = uid;
        item.byClass = 7;
        item.wTypeId = 100;
        item.strName = name;
        item.wCount = static_cast<std::uint16_t>(count);
        return item;
    }
    // A goods record: slot, item, price.
    static MessageBuilder& Goods(MessageBuilder& b, BYTE slot, const QuorTools::WireItem& item, DWORD price)
    {
        return b.u8(slot).raw(QuorTools::BuildItem(item)).u32(price);
    }
    // The requests that passed the send gate since the last call, and forgets them.
    std::vector<requests_test::Captured> Sent()
    {
        std::vector<requests_test::Captured> sent = messages();
        messages().clear();
        return sent;
    }
    // The one request sent since the last look: its opcode and body.
    void ExpectSent(WORD opcode, const char* body)
    {
        const std::vector<requests_test::Captured> sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].opcode, opcode);
        EXPECT_EQ(sent[0].body, requests_test::Hex(body));
    }
};

} // namespace quortest

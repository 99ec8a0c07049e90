// The item windows with what the pick-up, click and drop rules reach besides: the notice, the
// amount, price, horn, charm, money input and mailbox windows with wide text controls, the
// trade and combine grids, system messages recorded, the clock and the Ctrl key injected, and
// NPCs and pets registered on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ItemWindowsFixture.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/Cursors.h"
#include "interface/NoticeKinds.h"
#include "ui/UIFrame.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace item_windows_test {

// The first grid cells of the own and partner trade offers and of the combine grid.
inline constexpr int kTradeMineFirst = 37;
inline constexpr int kTradeOtherFirst = 13;
inline constexpr int kCombineFirst = 7;
inline constexpr DWORD kNpcId = requests_test::kMenuTargetId;

class ItemRulesTest : public ItemWindowsTest {
public:
    std::string ExtraFrames() const override
    {
        // Template 2 is the item windows' wide text control.
        std::string text;
        auto frame = [&text](int wnd, std::initializer_list<int> controls) {
            text += "frame " + std::to_string(wnd) + " 900 700 255 0\n";
            int y = 0;
            for (int c : controls) {
                text += "control 2 500 " + std::to_string(y) + " " + std::to_string(c) + " 6\n";
                y += 22;
            }
        };
        frame(WND_NOTICE, {1, 2, 3});
        frame(WND_AMOUNT, {2, 3});
        frame(WND_ITEM_PRICE, {1, 2, 4});
        frame(WND_HORNPIPE, {1, 2});
        frame(WND_PORTAL_CHARM, {3, 4});
        frame(WND_MONEY_INPUT, {1, 6});
        frame(WND_MAILBOX, {38});
        frame(WND_MAIL_RECIPIENTS, {1});
        auto grid = [&text](int first, int cells) {
            for (int cell = 0; cell < cells; ++cell)
                text += "control 1 " + std::to_string(kGridX + 41 * (cell % 6)) + " " +
                        std::to_string(kGridY + 41 * (cell / 6)) + " " + std::to_string(first + cell) + " 6\n";
        };
        text += "frame " + std::to_string(WND_TRADE) + " 900 700 255 0\n";
        grid(kTradeOtherFirst, 24);
        grid(kTradeMineFirst, 24);
        text += "frame " + std::to_string(WND_COMBINE) + " 900 700 255 0\n";
        grid(kCombineFirst, 24);
        return text;
    }

    void SetUp() override
    {
        ItemWindowsTest::SetUp();
        if (HasFatalFailure())
            return;
        g_pfnSystemMessageHook = [](const char* text, int colour) { Said().emplace_back(text, colour); };
        Said().clear();
        SetClockSource([this] { return now; });
        g_nCursorKind = CURSOR_GENERAL;
        CLocalPlayer& p = g_LocalPlayer;
        p.dwPendingAmount = 0;
        p.bTradeAccepted = 0;
        p.bRepairMode = 0;
        p.bRepairNoCost = 0;
        p.dwTradePriceLimit = 0;
        p.byPurchaseLimit = 0;
        p.bySellLimit = 0;
        p.byShopTab = 2;
        p.bPortalAllowed = 1;
        p.wLife = 100;
        p.byLastClickSlot = 0;
        p.dwLastClickTime = 0;
        p.nPendingChoice = 0;
        g_bDoubleClickDone = 0;
        Bag()->Activate();
        Equipment()->Activate();
    }

    void TearDown() override
    {
        Win32_SetKeyDown(VK_CONTROL, false);
        g_nCursorKind = CURSOR_GENERAL;
        g_LocalPlayer.bRepairMode = 0;
        g_LocalPlayer.dwTradePriceLimit = 0;
        g_LocalPlayer.bPortalAllowed = 1;
        g_LocalPlayer.bDead = 0;
        g_LocalPlayer.bWarping = 0;
        g_pfnSystemMessageHook = nullptr;
        SetClockSource({});
        ForgetObjects();
        ItemWindowsTest::TearDown();
    }

    // Every pet and world object gone; the pets' records give the fixture's containers back first.
    void ForgetObjects()
    {
        for (const auto& [id, entry] : g_PetManager.GetPets()) {
            if (CPetInfo* record = g_PetManager.GetPetInfo(id)) {
                if (record->pEquip.get() == &petEquip)
                    static_cast<void>(record->pEquip.release());
                if (record->pSack[1].get() == &petSack)
                    static_cast<void>(record->pSack[1].release());
            }
        }
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
    }

    static std::vector<std::pair<std::string, int>>& Said()
    {
        static std::vector<std::pair<std::string, int>> list;
        return list;
    }

    // A control's text lines joined by "|"; empty for none.
    std::string Text(int wnd, int control)
    {
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        const QuorGameEngine::CUIControl* item = handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
        std::string text;
        for (int line = 0; item != nullptr && static_cast<DWORD>(line) < item->GetText().GetLineNum(); ++line)
            text += (line == 0 ? "" : "|") + std::string(item->GetText().GetLineText(line));
        return text;
    }
    bool Shown(int wnd) { return ui->IsShow(wnd, -1); }

    // An item put into the container's slot; class, size and sub-class from the type table
    // for the fixture's types, else as given.
    static sItem* Put(CItemContainer* box, BYTE slot, WORD typeId, DWORD uid, BYTE cls = 0, BYTE subClass = 0)
    {
        auto* item = new sItem;
        item->wTypeId = typeId;
        item->dwUid = uid;
        item->nCount = 1;
        item->byClass = cls;
        item->bySubClass = subClass;
        item->byWidth = 1;
        item->byHeight = 1;
        if (box == nullptr || box->SetItem(slot, item) != 1) {
            delete item;
            ADD_FAILURE() << "slot " << int{slot} << " refused";
            return nullptr;
        }
        return item;
    }
    // A record on the mouse as if picked up from the container type's slot.
    sItem* HoldNew(BYTE type, BYTE slot, WORD typeId, DWORD uid, BYTE cls = 0, BYTE page = 0)
    {
        auto* item = new sItem;
        item->wTypeId = typeId;
        item->dwUid = uid;
        item->nCount = 1;
        item->byClass = cls;
        item->byWidth = 1;
        item->byHeight = 1;
        item->byContainerType = type;
        item->byPage = page;
        item->bySlot = slot;
        Held().HoldItem(item, 1);
        return item;
    }

    static sPoint CellCentre(int cell) { return {Cell(cell).left + 19, Cell(cell).top + 19}; }
    static sPoint ListCentre(int control) { return {ListControl(control).left + 19, ListControl(control).top + 19}; }

    // The NPC dealt with, of the type.
    static void AddNpc(BYTE npcType, bool withRecord = true)
    {
        auto* npc = new CCharacter;
        if (withRecord) {
            auto* record = new sNpcInfo;
            record->byNpcType = npcType;
            npc->pUserData = record;
            npc->pfnFreeUserData = FreeNpcInfo;
        }
        ASSERT_NE(g_WorldObjectTable.Add(kNpcId, OBJ_NPC, npc), nullptr);
    }

    // A pet with the name and its sack and equipment containers owned by the test.
    void AddPet(DWORD id, const char* name)
    {
        auto* record = new CPetInfo;
        record->dwPetId = id;
        record->strName = name;
        // The record holds the fixture's containers; TearDown takes them back before the records go.
        record->pEquip.reset(&petEquip);
        record->pSack[1].reset(&petSack);
        record->bySackPage = 1;
        auto* pet = new CCharacter;
        pet->byKind = OBJ_PET;
        pet->pUserData = record;
        pet->pfnFreeUserData = FreePetInfo;
        ASSERT_EQ(g_PetManager.AddPet(g_WorldObjectTable.Add(id, OBJ_PET, pet)), 1);
    }

    // The messages sent since the last call, as (opcode, body) pairs.
    static std::vector<std::pair<WORD, requests_test::Bytes>> TakeSent()
    {
        std::vector<std::pair<WORD, requests_test::Bytes>> sent;
        for (const requests_test::Captured& m : messages())
            sent.emplace_back(m.opcode, m.body);
        messages().clear();
        g_LocalPlayer.bItemTransactionPending = 0;
        return sent;
    }

    DWORD now = 100000;
    CItemSlotList petEquip{ITEMBOX_PET, 6};
    CItemGrid petSack{ITEMBOX_PET_INVENTORY, 6, 4};
};

using Body = quortest::MessageBuilder;

} // namespace item_windows_test

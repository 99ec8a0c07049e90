// Opening and closing plain game windows: the sounds, the layer, each window's set-up and the
// dependent windows a close takes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/TextList.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/QuestWindow.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::CUIManager;
using QuorGameEngine::UIGET_TEXT;
using QuorGameEngine::UIGET_VALUE;

// Buttons (template 1), edits (template 2, which read their text back), labels (3), choice
// groups (4, which read their selection back) and scroll bars (5) where the set-ups write.
constexpr const char* kLayout =
    "template 1 1 0  0 0 30 20 1 1 0  0 0 30 20 1 1 0  0 0 30 20 1 1 0\n"
    "template 3 2 0  0 0 160 20 1 1 0\n"
    "template 6 3 0  0 0 100 20 1 1 0\n"
    "template 4 4 0  0 0 20 20 1 1 0  20 0 20 20 1 1 0\n"
    "template 5 5 0  0 0 100 16 1 1 0\n"
    "frame 92 300 200 255 0\ncontrol 5 10 10 11 5\ncontrol 5 10 30 12 5\ncontrol 5 10 50 13 5\n"
    "control 5 10 70 14 5\n"
    "frame 139 300 100 255 0\ncontrol 4 10 10 38 4\ncontrol 4 40 10 39 4\ncontrol 4 70 10 40 4\n"
    "control 4 100 10 41 4\n"
    "frame 86 300 100 255 0\n"
    "frame 81 100 100 255 0\nframe 89 100 100 255 0\n"
    "frame 42 300 100 255 0\ncontrol 1 10 10 6 1\ncontrol 1 50 10 7 1\ncontrol 1 90 10 8 1\n"
    "frame 43 100 100 255 0\n"
    "frame 64 100 100 255 0\nframe 45 100 100 255 0\nframe 69 100 100 255 0\n"
    "frame 71 100 100 255 0\nframe 101 100 100 255 0\nframe 126 100 100 255 0\n"
    "frame 128 100 100 255 0\nframe 149 100 100 255 0\nframe 154 100 100 255 0\n"
    "frame 73 300 100 255 0\ncontrol 2 10 10 2 3\ncontrol 2 10 40 3 3\n"
    "frame 77 100 100 255 0\nframe 82 100 100 255 0\nframe 83 100 100 255 0\ncontrol 2 10 10 7 3\n"
    "frame 84 100 100 255 0\n"
    "frame 91 300 100 255 0\ncontrol 4 10 10 7 4\ncontrol 4 50 10 8 4\ncontrol 4 90 10 9 4\n"
    "control 4 130 10 10 4\ncontrol 4 170 10 11 4\ncontrol 4 210 10 12 4\n"
    "frame 102 300 100 255 0\ncontrol 2 10 10 4 3\n"
    "frame 115 100 100 255 0\n"
    "frame 132 300 100 255 0\ncontrol 3 10 10 10 6\ncontrol 3 10 70 23 6\ncontrol 2 10 30 20 3\n"
    "control 2 10 50 21 3\n";

std::vector<int> g_opened;

class WindowPolicyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_manager = m_ui.StartInterface(kLayout, error);
        ASSERT_NE(m_manager, nullptr) << error;
        m_saved = g_GameOptionEdit;
        m_savedOption = g_GameOption;
    }
    void TearDown() override
    {
        m_ui.StopInterface();
        g_GameOptionEdit = m_saved;
        g_GameOption = m_savedOption;
    }

    std::string Text(int wnd, int control) const { return m_manager->GetString(wnd, control, UIGET_TEXT); }
    int Value(int wnd, int control) const { return m_manager->GetData(wnd, control, UIGET_VALUE); }
    bool Shown(int wnd) const { return m_manager->IsShow(wnd, -1); }

    quortest::UIManagerHarness m_ui;
    CUIManager* m_manager = nullptr;
    sQuorGameEngine_CreateInfo m_saved{};
    sQuorGameEngine_CreateInfo m_savedOption{};
};

TEST_F(WindowPolicyTest, OpenShowsAndSetsUpAndCloseTakesTheDependents)
{
    // The hook sees every open, also of a window already shown.
    g_pfnOpenWindowHook = [](int wnd, int) { g_opened.push_back(wnd); };
    g_opened.clear();
    g_LocalPlayer.OpenWindow(64, 0);
    g_LocalPlayer.OpenWindow(64, 0);
    g_pfnOpenWindowHook = nullptr;
    EXPECT_EQ(g_opened, (std::vector<int>{64, 64}));
    EXPECT_TRUE(Shown(64));

    // The attack-target buttons.
    for (BYTE mode : {0, 1, 2, 7}) {
        g_GameOption.byNoAttackMode = mode;
        g_LocalPlayer.OpenWindow(WND_SKILL_HARD, 0);
        int const chosen = mode == 0 ? 6 : (mode == 1 ? 7 : 8);
        for (int control : {6, 7, 8})
            EXPECT_EQ(Value(WND_SKILL_HARD, control), control == chosen ? 2 : -1) << int{mode} << " " << control;
    }

    // The amount window by kind.
    struct Amount {
        int kind;
        const char* label;
        const char* edit;
    };
    for (const Amount& a :
         {Amount{1, "Money", "1"}, Amount{2, "Amount", "10"}, Amount{3, "Money", "1"}, Amount{4, "none", "1"}}) {
        m_manager->SetString(WND_AMOUNT, 2, "none", QuorGameEngine::GetFont("Arial", 15));
        g_LocalPlayer.CloseWindow(WND_AMOUNT);
        g_LocalPlayer.OpenWindow(WND_AMOUNT, a.kind);
        EXPECT_EQ(g_LocalPlayer.byAmountKind, a.kind);
        EXPECT_EQ(Text(WND_AMOUNT, 2), a.label) << a.kind;
        EXPECT_EQ(Text(WND_AMOUNT, 3), a.edit) << a.kind;
    }
    // Closed while hidden, the edit still shows 1 again.
    g_LocalPlayer.CloseWindow(WND_AMOUNT);
    m_manager->SetString(WND_AMOUNT, 3, 55, 0);
    g_LocalPlayer.CloseWindow(WND_AMOUNT);
    EXPECT_EQ(Text(WND_AMOUNT, 3), "1");

    // The two give windows hide each other; closing the guild window closes both and the ranks.
    g_LocalPlayer.OpenWindow(WND_GIVE_POSITION, 0);
    g_LocalPlayer.OpenWindow(WND_GIVE_NAME, 0);
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));
    g_LocalPlayer.OpenWindow(WND_GIVE_POSITION, 0);
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
    m_manager->Show(WND_GIVE_NAME, -1);
    m_manager->Show(WND_GUILD_RANKS, -1);
    g_LocalPlayer.CloseWindow(WND_GUILD);
    EXPECT_FALSE(Shown(WND_GIVE_POSITION));
    EXPECT_FALSE(Shown(WND_GIVE_NAME));
    EXPECT_FALSE(Shown(WND_GUILD_RANKS));

    // The item price edit shows 0 again.
    g_LocalPlayer.OpenWindow(WND_ITEM_PRICE, 0);
    m_manager->SetString(WND_ITEM_PRICE, 4, 77, 0);
    g_LocalPlayer.CloseWindow(WND_ITEM_PRICE);
    EXPECT_FALSE(Shown(WND_ITEM_PRICE));
    EXPECT_EQ(Text(WND_ITEM_PRICE, 4), "0");

    // The board list goes with its window.
    g_LocalPlayer.pGuildBoardList = std::make_unique<CTextListHolder>();
    g_LocalPlayer.CloseWindow(WND_GUILD_BOARD_LIST);
    EXPECT_EQ(g_LocalPlayer.pGuildBoardList, nullptr);
}

TEST_F(WindowPolicyTest, TheTradeOptionWindowShowsTheWorkingCopysLimits)
{
    g_GameOptionEdit.dwTradeMoneyLimit = 1234567;
    g_GameOptionEdit.byPurchaseLimit = 50;
    g_GameOptionEdit.bySellLimit = 200;
    g_LocalPlayer.OpenWindow(WND_OPTION_TRADE, 0);
    EXPECT_EQ(Text(WND_OPTION_TRADE, 20), "50");
    EXPECT_EQ(Text(WND_OPTION_TRADE, 21), "200");
}

// The quest window's refresh, counted.
class CountingQuestWindow : public CQuestWindow {
public:
    void Refresh() override { ++refreshes; }
    int refreshes = 0;
};

// What the option, party, quest and amount windows' set-ups write, read back from their controls.
TEST_F(WindowPolicyTest, SetUpsReadTheWorkingCopyAndTheCommunityIntoTheirControls)
{
    // 91: choice 0 for an option that is on (1), else 1.
    sQuorGameEngine_CreateInfo& edit = g_GameOptionEdit;
    edit.bWhisperOn = 1;
    edit.bAcceptRelation = 0;
    edit.bAcceptTrade = 1;
    edit.bShowDialogue = 0;
    edit.bShowCharName = 1;
    edit.bShowMonsterName = 2;
    g_LocalPlayer.OpenWindow(WND_OPTION_GAME, 0);
    const int choices[] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Value(WND_OPTION_GAME, 7 + i), choices[i]) << 7 + i;

    // 92: the four bars at the working copy's steps, the floats truncated.
    for (int control = 11; control <= 14; ++control)
        m_manager->SetData(WND_OPTION_ENVIRONMENT, control, QuorGameEngine::UISET_SCROLL_RANGE, 10, 0, 0);
    edit.fViewDistance = 7.9f;
    edit.fPolyDetail = 3.2f;
    edit.dwBGMVolume = 4;
    edit.dwEffectVolume = 10;
    g_LocalPlayer.OpenWindow(WND_OPTION_ENVIRONMENT, 0);
    const int positions[] = {7, 3, 4, 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_manager->GetData(WND_OPTION_ENVIRONMENT, 11 + i, QuorGameEngine::UIGET_SCROLL_POS), positions[i])
            << 11 + i;

    // 132: the money limit with separators, in text style 8 (aligned as that style aligns).
    edit.dwTradeMoneyLimit = 1234567;
    g_LocalPlayer.OpenWindow(WND_OPTION_TRADE, 0);
    QuorGameEngine::CUIFrame* trade = m_manager->FindFrame(WND_OPTION_TRADE)->GetFrame();
    const QuorGameEngine::CText2D& limit = trade->FindControl(10)->GetText();
    EXPECT_EQ(std::string(limit.GetLineText(0)), "1,234,567 jeon");
    // The same text on a label of the same column starts where style 8 puts it, and elsewhere
    // in Arial 15.
    const auto left = [trade] { return trade->FindControl(23)->GetText().GetLine(0).GetLineRect().left; };
    m_manager->SetString(WND_OPTION_TRADE, 23, "1,234,567 jeon", 8);
    EXPECT_EQ(limit.GetLine(0).GetLineRect().left, left());
    m_manager->SetString(WND_OPTION_TRADE, 23, "1,234,567 jeon", QuorGameEngine::GetFont("Arial", 15));
    EXPECT_NE(limit.GetLine(0).GetLineRect().left, left());

    // 139: each distribution's pair of radios from the community window's bytes.
    ASSERT_NE(g_LocalPlayer.pCommunity, nullptr);
    g_LocalPlayer.pCommunity->byDistribution[0] = 1;
    g_LocalPlayer.pCommunity->byDistribution[1] = 0;
    g_LocalPlayer.OpenWindow(WND_PARTY_OPTIONS, 0);
    EXPECT_EQ(Value(WND_PARTY_OPTIONS, 38), 0);
    EXPECT_EQ(Value(WND_PARTY_OPTIONS, 39), 1);
    EXPECT_EQ(Value(WND_PARTY_OPTIONS, 40), 1);
    EXPECT_EQ(Value(WND_PARTY_OPTIONS, 41), 0);

    // 86: the quest window refreshes at every open.
    auto* quest = new CountingQuestWindow;
    g_LocalPlayer.pQuestWindow.reset(quest);
    g_LocalPlayer.OpenWindow(WND_QUEST, 0);
    g_LocalPlayer.OpenWindow(WND_QUEST, 0);
    EXPECT_EQ(quest->refreshes, 2);

    // 73: at the mouse, 300 to its left, or 100 while the NPC shop shows.
    SetCursorPos(500, 400);
    QuorGameEngine::QuorInput::UpdateInput();
    for (const bool shop : {false, true}) {
        if (shop)
            m_manager->Show(WND_NPC_TRADE, -1);
        g_LocalPlayer.OpenWindow(WND_AMOUNT, 1);
        RECT place{};
        m_manager->GetRegionData(WND_AMOUNT, -1, place);
        EXPECT_EQ(place.left, shop ? 400 : 200);
        EXPECT_EQ(place.top, 400);
    }
}

int g_moneyTexts = 0;

// Every item window's containers and window: what opening makes or activates and what closing
// deactivates, deletes and hides.
TEST_F(WindowPolicyTest, ItemWindowsMakeActivateAndDeleteTheirContainers)
{
    for (int index : {0, 1, 2, 7, 10, 17}) {
        ASSERT_NE(g_LocalPlayer.pContainer[index], nullptr) << index;
        g_LocalPlayer.pContainer[index]->bActive = 0;
    }
    g_pfnUpdateMoneyTextHook = [] { ++g_moneyTexts; };
    struct Case {
        BYTE type;
        std::vector<int> indices; // made or activated by the open, deactivated by the close
        bool transient;
        int wnd;
    };
    const std::vector<Case> cases = {
        {ITEMBOX_INVENTORY, {0, 2}, false, WND_INVENTORY},
        {ITEMBOX_TRADE_MINE, {5, 6}, true, WND_TRADE},
        {ITEMBOX_NPC_TRADE, {3}, true, WND_NPC_TRADE},
        {ITEMBOX_STORAGE, {4}, true, WND_NPC_TRADE},
        {ITEMBOX_MY_STORE, {11}, true, WND_PERSONAL_STORE},
        {ITEMBOX_STORE_VISIT, {12}, true, WND_NPC_TRADE},
        {ITEMBOX_ITEM_MALL, {8}, true, WND_NPC_TRADE},
        {ITEMBOX_COMBINE, {14}, true, WND_COMBINE},
        {ITEMBOX_REFINE, {15}, true, WND_REFINE},
        {ITEMBOX_SELLING_TAG, {16}, true, WND_NPC_TRADE},
        {ITEMBOX_GATHERING, {10}, false, WND_GATHERING},
        {ITEMBOX_CHEST_COMBAT, {17}, false, WND_CHEST_COMBAT},
        {ITEMBOX_IMBUE, {7}, false, WND_IMBUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.type});
        g_moneyTexts = 0;
        g_LocalPlayer.OpenItemWindow(c.type);
        EXPECT_EQ(g_moneyTexts, 1);
        EXPECT_TRUE(Shown(c.wnd));
        for (int index : c.indices) {
            ASSERT_NE(g_LocalPlayer.pContainer[index], nullptr) << index;
            EXPECT_EQ(g_LocalPlayer.pContainer[index]->bActive, 1) << index;
        }
        CItemContainer* kept[CLocalPlayer::CONTAINER_COUNT];
        std::copy(std::begin(g_LocalPlayer.pContainer), std::end(g_LocalPlayer.pContainer), kept);
        g_LocalPlayer.CloseItemWindow(c.type, 0);
        EXPECT_FALSE(Shown(c.wnd));
        for (int index : c.indices) {
            if (c.transient) {
                EXPECT_EQ(g_LocalPlayer.pContainer[index], nullptr) << index;
            } else {
                ASSERT_EQ(g_LocalPlayer.pContainer[index], kept[index]) << index;
                EXPECT_EQ(g_LocalPlayer.pContainer[index]->bActive, 0) << index;
            }
        }
    }
    // A type of no window only refreshes the money.
    g_moneyTexts = 0;
    g_LocalPlayer.OpenItemWindow(2);
    g_LocalPlayer.CloseItemWindow(2, 0);
    EXPECT_EQ(g_moneyTexts, 1);

    // The same type opened twice keeps one container; the open store keeps its window.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_MY_STORE);
    g_LocalPlayer.bStoreOpen = 1;
    g_LocalPlayer.CloseItemWindow(ITEMBOX_MY_STORE, 0);
    EXPECT_NE(g_LocalPlayer.pContainer[11], nullptr);
    EXPECT_TRUE(Shown(WND_PERSONAL_STORE));
    g_LocalPlayer.bStoreOpen = 0;
    g_LocalPlayer.CloseItemWindow(ITEMBOX_MY_STORE, 0);
    EXPECT_EQ(g_LocalPlayer.pContainer[11], nullptr);

    // Imbue acts only while its window shows.
    g_LocalPlayer.pContainer[7]->bActive = 1;
    g_LocalPlayer.CloseItemWindow(ITEMBOX_IMBUE, 0);
    EXPECT_EQ(g_LocalPlayer.pContainer[7]->bActive, 1);

    // While the selling tag exists the bag and the shop frame stay up; arg 1 keeps the tag.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    g_LocalPlayer.CloseItemWindow(ITEMBOX_INVENTORY, 0);
    g_LocalPlayer.CloseItemWindow(ITEMBOX_NPC_TRADE, 0);
    EXPECT_TRUE(Shown(WND_INVENTORY));
    EXPECT_TRUE(Shown(WND_NPC_TRADE));
    EXPECT_EQ(g_LocalPlayer.pContainer[3], nullptr);
    m_manager->Hide(WND_INVENTORY, -1);
    m_manager->Hide(WND_NPC_TRADE, -1);
    g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 1);
    EXPECT_NE(g_LocalPlayer.pContainer[16], nullptr);
    EXPECT_TRUE(Shown(WND_INVENTORY));
    EXPECT_TRUE(Shown(WND_NPC_TRADE));
    EXPECT_EQ(g_LocalPlayer.pContainer[0]->bActive, 1);
    g_pfnUpdateMoneyTextHook = nullptr;
}

// The selling tag's close as the send gate sees it.
class SellingTagSendTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::string error;
        ASSERT_NE(m_ui.StartInterface(kLayout, error), nullptr) << error;
    }
    void TearDown() override
    {
        m_ui.StopInterface();
        RequestTest::TearDown();
        g_LocalPlayer.bEventBuffShown = 0;
    }

    quortest::UIManagerHarness m_ui;
};

TEST_F(SellingTagSendTest, OnlyTheFinalCloseSendsTheMinigameRequest)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_SELLING_TAG);
    messages().clear();
    g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 1);
    EXPECT_TRUE(messages().empty());
    ASSERT_NE(g_LocalPlayer.pContainer[16], nullptr);

    g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    ExpectOneMessage(CS_MINIGAME, {});
    EXPECT_EQ(g_LocalPlayer.pContainer[16], nullptr);

    // Without the tag's container a close sends nothing more.
    g_LocalPlayer.CloseItemWindow(ITEMBOX_SELLING_TAG, 0);
    EXPECT_EQ(messages().size(), 1u);
}

// The pet's two item windows act on the active pet's equipment and current sack page, and do
// nothing without a pet.
TEST_F(WindowPolicyTest, ThePetWindowsActOnTheActivePetsContainers)
{
    g_LocalPlayer.OpenItemWindow(ITEMBOX_PET_INVENTORY);
    g_LocalPlayer.OpenItemWindow(ITEMBOX_PET);
    EXPECT_FALSE(Shown(WND_PET_INVENTORY));
    EXPECT_FALSE(Shown(WND_PET));

    auto* record = new CPetInfo;
    CItemContainer& equipment = *record->pEquip;
    CItemContainer* const pages[2] = {record->pSack[0].get(), record->pSack[1].get()};
    record->bySackPage = 1;
    auto* pet = new CCharacter;
    pet->byKind = OBJ_PET;
    pet->pUserData = record;
    pet->pfnFreeUserData = FreePetInfo;
    CWorldObjectEntry* entry = g_WorldObjectTable.Add(9, OBJ_PET, pet);
    ASSERT_EQ(g_PetManager.AddPet(entry), 1);

    g_LocalPlayer.OpenItemWindow(ITEMBOX_PET_INVENTORY);
    EXPECT_TRUE(Shown(WND_PET_INVENTORY));
    EXPECT_EQ(pages[1]->bActive, 1);
    EXPECT_EQ(pages[0]->bActive, 0) << "only the current page";
    g_LocalPlayer.CloseItemWindow(ITEMBOX_PET_INVENTORY, 0);
    EXPECT_FALSE(Shown(WND_PET_INVENTORY));
    EXPECT_EQ(pages[1]->bActive, 0);
    EXPECT_EQ(record->pSack[1].get(), pages[1]) << "kept, not deleted";

    g_LocalPlayer.OpenItemWindow(ITEMBOX_PET);
    EXPECT_TRUE(Shown(WND_PET));
    EXPECT_EQ(equipment.bActive, 1);
    g_LocalPlayer.CloseItemWindow(ITEMBOX_PET, 0);
    EXPECT_FALSE(Shown(WND_PET));
    EXPECT_EQ(equipment.bActive, 0);
    EXPECT_EQ(record->pEquip.get(), &equipment);

    // The record and its containers go with the object.
    g_PetManager.Clear();
    g_WorldObjectTable.Remove(entry);
}

TEST(FormatStringTest, CutsAt255AndPrintsArgumentsAsTheyStand)
{
    QuorGameEngine::sString out = "old";
    FormatString(&out, "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(out, std::string(255, 'x'));
    FormatString(&out, "%s has %d", "name %d %s", 3);
    EXPECT_EQ(out, "name %d %s has 3");
}

} // namespace

// The interface controller's record and the lifetime of the interface objects it owns.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "InterfaceObjects.h"
#include "QuorGameEngine/PopUp.h"
#include "interface/BuffList.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "interface/TextList.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/SkillWindow.h"

namespace {

// Every field of the character record and a few of the interface state, each a value of its own
// counted up from base.
void Fill(CLocalPlayer& p, unsigned base)
{
    // next pre-increments, so base 1000 gives dwMapId 1001, dwCharId 1002 and so on. Two records
    // filled from bases 4000 apart differ in every field, including the byte casts, since 4000 mod
    // 256 is 160.
    unsigned n = base;
    auto next = [&n] { return ++n; };
    p.dwMapId = next();
    p.dwCharId = next();
    p.dwCharKey = next();
    p.dwListValue = next();
    p.byClass = static_cast<BYTE>(next());
    p.wLevel = static_cast<WORD>(next());
    p.wLife = static_cast<WORD>(next());
    p.wMaxLife = static_cast<WORD>(next());
    p.wMana = static_cast<WORD>(next());
    p.wMaxMana = static_cast<WORD>(next());
    for (WORD& v : p.wStat)
        v = static_cast<WORD>(next());
    p.strName = "name" + std::to_string(next());
    p.strGuildName = "guild" + std::to_string(next());
    p.strListText1 = "text1 " + std::to_string(next());
    p.strListText2 = "text2 " + std::to_string(next());
    for (int i = 0; i < CLocalPlayer::EQUIP_SLOTS; ++i) {
        p.wEquipType[i] = static_cast<WORD>(next());
        p.byEquipGrade[i] = static_cast<BYTE>(next());
        p.byEquipLook[i] = static_cast<BYTE>(next());
    }
    p.byListFlag = static_cast<BYTE>(next());
    p.byRebirthCount = static_cast<BYTE>(next());
    for (BYTE& v : p.byEntryBytes)
        v = static_cast<BYTE>(next());
    for (std::uint64_t& v : p.qwExp)
        v = (std::uint64_t{next()} << 32) | next();
    p.dwStatusValue1 = next();
    p.wStatPoints = static_cast<WORD>(next());
    p.dwStatusValue2 = next();
    p.wSkillPoints = static_cast<WORD>(next());
    p.wDamage = static_cast<WORD>(next());
    p.dwDamageTotal = next();
    p.wDefense = static_cast<WORD>(next());
    p.dwDefenseTotal = next();
    p.wAttackRating = static_cast<WORD>(next());
    p.dwAttackRatingTotal = next();
    p.wAttackRange = static_cast<WORD>(next());
    p.byMoveSpeed = static_cast<BYTE>(next());
    p.byStatusByte1 = static_cast<BYTE>(next());
    p.byMoveSpeedBonus = static_cast<BYTE>(next());
    p.byStatusByte2 = static_cast<BYTE>(next());
    p.dwStatusValue3 = next();
    p.dwMoney = next();
    p.wCriticalHit = static_cast<WORD>(next());
    p.byStatusByte3 = static_cast<BYTE>(next());
    p.dwFame = next();
    p.wFiveElementSkill = static_cast<WORD>(next());
    p.dwFiveElementValue = next();
    p.dwFiveElementMax = next();
    p.dwFiveElementCharge = next();
    for (WORD& v : p.wFiveElement)
        v = static_cast<WORD>(next());
    p.fEntryCellX = static_cast<float>(next());
    p.fEntryCellZ = static_cast<float>(next());
    p.byEntryDir = static_cast<BYTE>(next());
    p.wEntryValue = static_cast<WORD>(next());
    p.byEntryState = static_cast<BYTE>(next());
    p.byInvenPage = static_cast<BYTE>(next());
    p.dwRequesterId = next();
    p.bChatLock = static_cast<BYTE>(next());
    p.byChargePoints = static_cast<BYTE>(next());
    p.dwStatusValue5 = next();
}

// The array size comes from both types, so arrays of different lengths do not compile.
template<typename T, std::size_t N> bool Same(const T (&a)[N], const T (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

// Only four fields start at 1: minimap rotation, list request on enter, portal permission and
// every chat filter. The rest checked here start at zero or empty, and no interface object exists.
TEST(LocalPlayerTest, ConstructionZeroesAllButFourDefaultsAndMakesNoObject)
{
    const CLocalPlayer p;
    EXPECT_EQ(p.bMiniMapRotate, 1);
    EXPECT_EQ(p.bRequestListsOnEnter, 1);
    EXPECT_EQ(p.bPortalAllowed, 1);
    for (BYTE filter : p.byChatFilter)
        EXPECT_EQ(filter, 1);
    EXPECT_EQ(p.dwMoney, 0u);
    EXPECT_EQ(p.byLastClickSlot, 0);
    EXPECT_EQ(p.bChatLock, 0);
    EXPECT_TRUE(p.strName.empty());
    quortest::ExpectNoInterfaceObjects(p);
}

// dst and before are filled from the same base. Any field CopyCharInfo leaves alone must still
// equal before, and any copied field must equal src.
TEST(LocalPlayerTest, CopyCharInfoCopiesTheCharacterListRecordOnly)
{
    CLocalPlayer src;
    Fill(src, 1000);
    CLocalPlayer dst;
    Fill(dst, 5000);
    CLocalPlayer before;
    Fill(before, 5000);

    dst.CopyCharInfo(src);

    EXPECT_EQ(dst.dwMapId, src.dwMapId);
    EXPECT_EQ(dst.dwCharId, src.dwCharId);
    EXPECT_EQ(dst.strName, src.strName);
    EXPECT_EQ(dst.byClass, src.byClass);
    EXPECT_EQ(dst.wLevel, src.wLevel);
    EXPECT_EQ(dst.wLife, src.wLife);
    EXPECT_EQ(dst.wMaxLife, src.wMaxLife);
    EXPECT_EQ(dst.wMana, src.wMana);
    EXPECT_EQ(dst.wMaxMana, src.wMaxMana);
    EXPECT_TRUE(Same(dst.wStat, src.wStat));
    EXPECT_EQ(dst.dwListValue, src.dwListValue);
    EXPECT_EQ(dst.strGuildName, src.strGuildName);
    EXPECT_EQ(dst.strListText1, src.strListText1);
    EXPECT_EQ(dst.strListText2, src.strListText2);
    EXPECT_TRUE(Same(dst.wEquipType, src.wEquipType));
    EXPECT_TRUE(Same(dst.byEquipGrade, src.byEquipGrade));
    EXPECT_TRUE(Same(dst.byEquipLook, src.byEquipLook));
    EXPECT_TRUE(Same(dst.byEntryBytes, src.byEntryBytes));
    EXPECT_TRUE(Same(dst.qwExp, src.qwExp));
    EXPECT_EQ(dst.dwStatusValue1, src.dwStatusValue1);
    EXPECT_EQ(dst.wStatPoints, src.wStatPoints);
    EXPECT_EQ(dst.dwStatusValue2, src.dwStatusValue2);
    EXPECT_EQ(dst.wSkillPoints, src.wSkillPoints);
    EXPECT_EQ(dst.wDamage, src.wDamage);
    EXPECT_EQ(dst.dwDamageTotal, src.dwDamageTotal);
    EXPECT_EQ(dst.wDefense, src.wDefense);
    EXPECT_EQ(dst.dwDefenseTotal, src.dwDefenseTotal);
    EXPECT_EQ(dst.wAttackRating, src.wAttackRating);
    EXPECT_EQ(dst.dwAttackRatingTotal, src.dwAttackRatingTotal);
    EXPECT_EQ(dst.wAttackRange, src.wAttackRange);
    EXPECT_EQ(dst.byMoveSpeed, src.byMoveSpeed);
    EXPECT_EQ(dst.byStatusByte1, src.byStatusByte1);
    EXPECT_EQ(dst.byMoveSpeedBonus, src.byMoveSpeedBonus);
    EXPECT_EQ(dst.byStatusByte2, src.byStatusByte2);
    EXPECT_EQ(dst.dwStatusValue3, src.dwStatusValue3);
    EXPECT_EQ(dst.fEntryCellX, src.fEntryCellX);
    EXPECT_EQ(dst.fEntryCellZ, src.fEntryCellZ);
    EXPECT_EQ(dst.byEntryDir, src.byEntryDir);
    EXPECT_EQ(dst.wEntryValue, src.wEntryValue);
    EXPECT_EQ(dst.byEntryState, src.byEntryState);
    EXPECT_EQ(dst.byRebirthCount, src.byRebirthCount);

    // Left for the world entry to fill, and the interface state.
    EXPECT_EQ(dst.dwCharKey, before.dwCharKey);
    EXPECT_EQ(dst.byListFlag, before.byListFlag);
    EXPECT_EQ(dst.dwMoney, before.dwMoney);
    EXPECT_EQ(dst.wCriticalHit, before.wCriticalHit);
    EXPECT_EQ(dst.byStatusByte3, before.byStatusByte3);
    EXPECT_EQ(dst.dwFame, before.dwFame);
    EXPECT_EQ(dst.wFiveElementSkill, before.wFiveElementSkill);
    EXPECT_EQ(dst.dwFiveElementValue, before.dwFiveElementValue);
    EXPECT_EQ(dst.dwFiveElementMax, before.dwFiveElementMax);
    EXPECT_EQ(dst.dwFiveElementCharge, before.dwFiveElementCharge);
    EXPECT_TRUE(Same(dst.wFiveElement, before.wFiveElement));
    EXPECT_EQ(dst.byInvenPage, before.byInvenPage);
    EXPECT_EQ(dst.dwRequesterId, before.dwRequesterId);
    EXPECT_EQ(dst.bChatLock, before.bChatLock);
    EXPECT_EQ(dst.byChargePoints, before.byChargePoints);
    EXPECT_EQ(dst.dwStatusValue5, before.dwStatusValue5);
}

// Every test's objects are destroyed in TearDown, even when a check fails partway.
class LocalPlayerWindowsTest : public ::testing::Test {
protected:
    void TearDown() override { m_player.DestroyWindows(); }
    CLocalPlayer m_player;
};

// Only the six listed entries are made: the two inventory pages, equipment, imbue, gathering and
// chest combat, all inactive. Only the inventory ones are grids.
TEST_F(LocalPlayerWindowsTest, CreateWindowsMakesThePermanentObjectsOnly)
{
    m_player.CreateWindows();
    struct Made {
        int index;
        BYTE type;
        BYTE slots;
    };
    const Made made[] = {{0, ITEMBOX_INVENTORY, 36}, {1, ITEMBOX_INVENTORY, 36},  {2, ITEMBOX_EQUIP, 9},
                         {7, ITEMBOX_IMBUE, 4},      {10, ITEMBOX_GATHERING, 10}, {17, ITEMBOX_CHEST_COMBAT, 3}};
    for (int index = 0; index < CLocalPlayer::CONTAINER_COUNT; ++index) {
        SCOPED_TRACE(index);
        const Made* expected = nullptr;
        for (const Made& m : made)
            expected = m.index == index ? &m : expected;
        CItemContainer* container = m_player.pContainer[index];
        if (expected == nullptr) {
            EXPECT_EQ(container, nullptr);
            continue;
        }
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->byType, expected->type);
        EXPECT_EQ(container->bySlotCount, expected->slots);
        EXPECT_EQ(container->IsActive(), 0);
        const bool grid = dynamic_cast<CItemGrid*>(container) != nullptr;
        EXPECT_EQ(grid, expected->type == ITEMBOX_INVENTORY);
    }
    EXPECT_NE(m_player.pChatLog, nullptr);
    // Each system message list is made with its own index as its kind.
    for (int kind = 0; kind < CLocalPlayer::MESSAGE_LIST_COUNT; ++kind) {
        ASSERT_NE(m_player.pSysMsgList[kind], nullptr);
        EXPECT_EQ(m_player.pSysMsgList[kind]->nKind, kind);
    }
    ASSERT_NE(m_player.pBuffList, nullptr);
    // The buff list is made with these four icons in its map.
    for (int icon : {1116, 1117, 1118, 1119})
        EXPECT_TRUE(m_player.pBuffList->mapIcons.contains(icon)) << icon;
    EXPECT_NE(m_player.pItemToolTip, nullptr);
    EXPECT_NE(m_player.pSkillList, nullptr);
    EXPECT_NE(m_player.pQuickSlotBar, nullptr);
    EXPECT_NE(m_player.pCommunity, nullptr);
    EXPECT_NE(m_player.pQuestWindow, nullptr);
    EXPECT_NE(m_player.pHeldItem, nullptr);
    // No guild board list and no store sales are made at creation.
    EXPECT_EQ(m_player.pGuildBoardList, nullptr);
    EXPECT_EQ(m_player.dwStoreSales, 0u);
}

TEST_F(LocalPlayerWindowsTest, ASecondCreateWindowsStartsFromNothing)
{
    // The state changed here must not survive a second CreateWindows: chat lines, activation,
    // quick slot, tooltip lines and held money.
    m_player.CreateWindows();
    m_player.pChatLog->AddLine(sChatMsg{});
    m_player.pContainer[0]->Activate();
    m_player.pQuickSlotBar->SetSlot(3, 42);
    m_player.pItemToolTip->AddToolTip("left over", 0xFFFFFFFFu);
    m_player.pHeldItem->HoldMoney(10);
    // An entry outside the permanent set is null after the second creation.
    m_player.pContainer[4] = new CItemGrid(ITEMBOX_STORAGE, 6, 11);

    m_player.CreateWindows();
    EXPECT_TRUE(m_player.pChatLog->dqLines.empty());
    EXPECT_EQ(m_player.pContainer[0]->IsActive(), 0);
    EXPECT_EQ(m_player.pQuickSlotBar->values[3], 0u);
    EXPECT_EQ(m_player.pItemToolTip->GetLineCount(), 0);
    EXPECT_EQ(m_player.pHeldItem->IsHolding(), 0);
    EXPECT_EQ(m_player.pContainer[4], nullptr);
}

TEST_F(LocalPlayerWindowsTest, DestroyWindowsLeavesNothingAndAllowsPortals)
{
    m_player.CreateWindows();
    // Every non-permanent container entry is filled, so DestroyWindows must empty them all.
    for (int index : {3, 4, 5, 6, 8, 11, 12, 14, 16})
        m_player.pContainer[index] = new CItemGrid(ITEMBOX_STORAGE, 6, 4);
    m_player.pContainer[15] = new CItemSlotList(ITEMBOX_REFINE, 4);
    m_player.pGuildBoardList = std::make_unique<CTextListHolder>();
    // Cleared so the test can see DestroyWindows set portal permission back to 1.
    m_player.bPortalAllowed = 0;
    // A bag item on the mouse belongs to the held item, which frees it.
    auto* item = new sItem;
    item->byContainerType = ITEMBOX_INVENTORY;
    m_player.pHeldItem->HoldItem(item, 1);

    m_player.DestroyWindows();
    quortest::ExpectNoInterfaceObjects(m_player);
    EXPECT_EQ(m_player.bPortalAllowed, 1);
    m_player.DestroyWindows(); // twice is safe
}

// A shop grid that owns its items, as the NPC shop's grid does.
class ShopGrid : public CItemGrid {
public:
    ShopGrid() : CItemGrid(ITEMBOX_NPC_TRADE, 6, 11) {}
    ~ShopGrid() override { delete pOwned; }
    sItem* pOwned = nullptr;
};

// The held item holds an item this grid owns, so DestroyWindows must leave the freeing to the
// grid; the item is freed once.
TEST_F(LocalPlayerWindowsTest, AShopItemOnTheMouseIsFreedOnceByItsGrid)
{
    m_player.CreateWindows();
    auto* shop = new ShopGrid;
    m_player.pContainer[3] = shop;
    shop->pOwned = new sItem;
    shop->pOwned->byContainerType = ITEMBOX_NPC_TRADE;
    m_player.pHeldItem->HoldItem(shop->pOwned, 1);
    // Under the sanitizer a second delete of the item fails the run.
    m_player.DestroyWindows();
    quortest::ExpectNoInterfaceObjects(m_player);
}

// Entries 9, 13, 18 and 19 return null even when set. Negative and out-of-range indices also
// return null, and the test never writes them into the array.
TEST(LocalPlayerContainerTest, OnlyItemContainerEntriesAreReturned)
{
    CLocalPlayer player;
    CItemGrid grid(ITEMBOX_STORAGE, 6, 11);
    struct Case {
        int index;
        bool container;
    };
    const Case cases[] = {{0, true},  {4, true},  {8, true},   {9, false},  {10, true},  {12, true},  {13, false},
                          {14, true}, {17, true}, {18, false}, {19, false}, {-1, false}, {20, false}, {255, false}};
    for (const Case& c : cases) {
        // One borrowed grid is put into the entry for the call and set back to null after it, so
        // the player never holds it past the check.
        if (c.index >= 0 && c.index < CLocalPlayer::CONTAINER_COUNT)
            player.pContainer[c.index] = &grid;
        EXPECT_EQ(player.Container(c.index), c.container ? &grid : nullptr) << c.index;
        if (c.index >= 0 && c.index < CLocalPlayer::CONTAINER_COUNT)
            player.pContainer[c.index] = nullptr;
    }
}

} // namespace

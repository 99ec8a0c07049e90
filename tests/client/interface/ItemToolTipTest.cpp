// The item tooltip read back from the real box line by line: name colour and placement, marks,
// descriptions, requirements against the own character, repair, storage and selling prices,
// counters and force elements.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ItemWindowsFixture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "interface/Cursors.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"

namespace item_windows_test {
namespace {

// Colours the tests expect. When a line mismatches, gtest prints it through TipLine's stream
// operator, which shows the colour in hex.
constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kYellow = 0xFFFFFF00;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kLightCyan = 0xFFCCFFFF;
constexpr DWORD kOrange = 0xFFE88800;
constexpr DWORD kPurple = 0xFFA500FF;
constexpr DWORD kSkyBlue = 0xFF00C8FF;
constexpr DWORD kMagenta = 0xFFFF00FF;

// Item and type ids the item type table does not know, so a record keeps its fields.
constexpr WORD kFreeType = 9000;
// kBlade, kBook and kLongTip key rows of the item tip table. kBook, kBookFiveElements, kBookLevel
// and kLongArt key rows of the martial-art description table. kRebirthBook keys the rebirth
// table's row and kQuestType the quest table's row. SetUp loads all of these.
constexpr WORD kBlade = 1000;
constexpr WORD kQuestType = 9100;
constexpr WORD kBook = 3000;
constexpr WORD kBookFiveElements = 3001;
constexpr WORD kBookLevel = 3002;
constexpr WORD kRebirthBook = 21110;
constexpr WORD kLongTip = 4000;
constexpr WORD kLongArt = 3003;
// Key under which AddMenuNpc stores the NPC in the world object table; it is also the id set as
// the menu target.
constexpr DWORD kMenuNpc = 77;

// One box line as read back: its text, the colour of its first line, and the height of its font,
// or -1 when the line has no font. The defaulted equality compares all three, so a test fails on a
// difference in any of them.
struct TipLine {
    std::string text;
    DWORD colour;
    int height;

    friend bool operator==(const TipLine&, const TipLine&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TipLine& l)
    {
        // Switches back to decimal after the colour, so the height prints in decimal.
        return out << '"' << l.text << "\" " << std::hex << l.colour << std::dec << " h" << l.height;
    }
};

// A long string of two-byte characters behind two single-byte ones, so a cut at 63 bytes
// would split a character.
std::string LongTwoByteText(std::size_t pairs)
{
    // With 150 pairs the text is 302 bytes: "AB" followed by 150 two-byte characters. A cut that
    // keeps characters whole therefore leaves an even number of bytes after the prefix.
    std::string text = "AB";
    for (std::size_t i = 0; i < pairs; ++i)
        text += "\xB0\xA1";
    return text;
}

class ToolTipTest : public ItemWindowsTest {
protected:
    // Loads four description tables from rows built in memory. It also gives the own character
    // class 1, level 30, every stat 20, 1000 money and 127 fame. The expected colours rest on
    // these values, for example a red line for a requirement above them.
    void SetUp() override
    {
        ItemWindowsTest::SetUp();
        // A fatal failure in the fixture's SetUp leaves the interface down, so the tables are not
        // loaded.
        if (HasFatalFailure())
            return;
        // Each tip row is one int (the id) and two strings. The blade's first string splits at '|'
        // into "Sharp" and "edge", and the empty pieces are dropped. Its second string shows as a
        // green line, while the book's "~" adds no line.
        Load(g_idxItemTip, 1, 2,
             {{{kBlade}, {"Sharp||edge|", "Forged in fire"}},
              {{kBook}, {"A book", "~"}},
              {{kLongTip}, {LongDescription(), "~"}}});
        // For kBook the tests expect 500 as the experience lost, 25 as the required energy and "3"
        // as the trainable level. kLongArt's second string is the long two-byte text, used to
        // check the cut at 63 bytes.
        Load(g_idxMugongDesc, 4, 2,
             {{{kBook, 500, 1, 25}, {"Art of the fist", "3"}},
              {{kBookFiveElements, 600, 5, 9}, {"Art of elements", "5"}},
              {{kBookLevel, 700, 0, 40}, {"Art of levels", "2"}},
              {{kLongArt, 1, 1, 1}, {"x", LongTwoByteText(150)}}});
        // Gives the experience lost of 900 and the trainable level "9" that MartialArtBooks
        // expects for kRebirthBook.
        Load(g_idxRebirthMugongDesc, 2, 2, {{{kRebirthBook, 900}, {"Reborn art", "9"}}});
        // The first string gives the two white lines "Find the" and "elder"; the second gives the
        // light-cyan hint.
        Load(g_idxQuestItem, 1, 2, {{{kQuestType}, {"Find the|elder", "Quest hint"}}});
        g_LocalPlayer.byClass = 1;
        g_LocalPlayer.wLevel = 30;
        for (WORD& stat : g_LocalPlayer.wStat)
            stat = 20;
        g_LocalPlayer.dwMoney = 1000;
        g_LocalPlayer.dwFame = 127;
    }
    // Puts back every global the tests touch before the fixture's own TearDown. These include the
    // open-window entries, world objects, cursor, account flag, repair flags, character values and
    // tables. They outlive the test and would otherwise change the next test's tooltips.
    void TearDown() override
    {
        // Clears the entries that Open may point at the member stand_in, so no entry keeps that
        // pointer once the fixture is destroyed.
        for (int entry : {3, 4, 11, 12, 16})
            g_LocalPlayer.pContainer[entry] = nullptr;
        g_WorldObjectTable.RemoveAll();
        g_nCursorKind = 0;
        g_ClientApp.byAccountFlag = 0;
        g_LocalPlayer.bRepairMode = 0;
        g_LocalPlayer.bRepairNoCost = 0;
        g_LocalPlayer.dwMenuTargetId = 0;
        g_LocalPlayer.byClass = 0;
        g_LocalPlayer.wLevel = 0;
        for (WORD& stat : g_LocalPlayer.wStat)
            stat = 0;
        g_LocalPlayer.dwMoney = 0;
        g_LocalPlayer.dwFame = 0;
        for (CIndexTable* table : {&g_idxItemTip, &g_idxMugongDesc, &g_idxRebirthMugongDesc, &g_idxQuestItem})
            table->Clear();
        ItemWindowsTest::TearDown();
    }

    // Forty pieces, "piece0|" to "piece39|", which is more lines than the box holds.
    static std::string LongDescription()
    {
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "piece" + std::to_string(i) + "|";
        return text;
    }
    // Writes the rows into an in-memory index file with that many int and string columns, then
    // loads it. A failing ASSERT ends only this helper; the caller carries on, with the test
    // already marked failed.
    static void Load(CIndexTable& table, int ints, int strings, std::vector<IndexFileRow> rows)
    {
        IndexFileWriter writer(ints, strings);
        for (IndexFileRow& row : rows)
            writer.AddRow(std::move(row));
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        ASSERT_EQ(table.LoadFromMemory(bytes.data(), bytes.size()), 1);
    }

    // A plain record the item type table leaves alone.
    static sItem Item(BYTE cls, BYTE subClass = 0)
    {
        // Fields not set here keep their default values; the tests then change only what a case
        // needs.
        sItem item;
        item.wTypeId = kFreeType;
        item.byClass = cls;
        item.bySubClass = subClass;
        item.strName = "Thing";
        item.nCount = 1;
        item.byWidth = 1;
        item.byHeight = 1;
        return item;
    }

    // The item put in the bag's slot (then moved to the container type) and its tooltip built.
    sItem* Place(const sItem& proto, BYTE containerType = ITEMBOX_INVENTORY, BYTE slot = 0)
    {
        // Clears whatever an earlier call left in the slot, so each build starts from an empty
        // slot.
        CItemContainer* bag = Bag();
        bag->RemoveItem(slot, true);
        // The bag holds its own copy, so the caller's prototype can be edited and built again. The
        // returned pointer lets a test read corrections made to the stored record.
        auto* item = new sItem(proto);
        if (bag->SetItem(slot, item) != 1) {
            delete item;
            ADD_FAILURE() << "the bag refused the item";
            return nullptr;
        }
        // Set after SetItem and before BuildItemTooltip. This way the tooltip is built for the
        // chosen container type, such as a shop's or a store's, even though the item sits in the
        // bag.
        item->byContainerType = containerType;
        bag->BuildItemTooltip(slot);
        return item;
    }
    // The box is global, so the lines read back always reflect the latest build only.
    std::vector<TipLine> Build(const sItem& proto, BYTE containerType = ITEMBOX_INVENTORY)
    {
        Place(proto, containerType);
        return Lines();
    }
    static QuorGameEngine::CIPopUp& Box() { return *g_LocalPlayer.pItemToolTip; }
    static std::vector<TipLine> Lines()
    {
        // Reads only the first line of each box entry, since each entry here holds a single line.
        std::vector<TipLine> lines;
        for (int i = 0; i < Box().GetLineCount(); ++i) {
            const QuorGameEngine::CText2D& text = Box().GetLineText(i);
            const QuorGameEngine::sFont* font = text.GetLine(0).GetLineFont();
            lines.push_back({text.GetLineText(0), text.GetLine(0).GetColor(), font != nullptr ? font->height : -1});
        }
        return lines;
    }
    static bool HasText(const std::vector<TipLine>& lines, const std::string& text)
    {
        for (const TipLine& l : lines) {
            if (l.text == text)
                return true;
        }
        return false;
    }
    static std::optional<TipLine> FindLine(const std::vector<TipLine>& lines, const std::string& prefix)
    {
        for (const TipLine& l : lines) {
            // rfind starting at position 0 can only match at the start, so this is a prefix test.
            // The first matching line wins.
            if (l.text.rfind(prefix, 0) == 0)
                return l;
        }
        return std::nullopt;
    }
    // The NPC under the menu target's key, with a record of the type or none.
    static void AddMenuNpc(int npcType)
    {
        // A negative npcType leaves the NPC without a record, which RepairAtAnNpc uses. Otherwise
        // the record is attached with FreeNpcInfo as its release function.
        auto* npc = new CCharacter();
        if (npcType >= 0) {
            auto* record = new sNpcInfo();
            record->byNpcType = static_cast<BYTE>(npcType);
            npc->pUserData = record;
            npc->pfnFreeUserData = FreeNpcInfo;
        }
        // A failed add ends the helper before the menu target is set.
        ASSERT_NE(g_WorldObjectTable.Add(kMenuNpc, OBJ_NPC, npc), nullptr);
        g_LocalPlayer.dwMenuTargetId = kMenuNpc;
    }
    // Any container stands for an open window of that entry.
    void Open(int entry) { g_LocalPlayer.pContainer[entry] = &stand_in; }

    // Only its address is used, as a non-null entry.
    CItemContainer stand_in;
};

// A class-1 weapon checked against SetUp's character. Level 30 equals the own level and shows
// white, while strength 25 is above the own 20 and shows red. Its durability of 18 out of 100
// changes the frame colour.
sItem Weapon()
{
    sItem item;
    item.wTypeId = kFreeType;
    item.wItemId = kBlade;
    item.byClass = 1;
    item.strName = "Blade";
    item.nCount = 1;
    item.byWidth = 1;
    item.byHeight = 1;
    item.byGrade = 200;
    item.byForceCount = 2;
    item.byForce[0] = 10;
    item.byForce[1] = 11;
    item.wReqLevel = 30;
    item.wReqStrength = 25;
    item.byReqClass = 1;
    item.wDamage = 50;
    item.wDurability = 18;
    item.wMaxDurability = 100;
    item.dwPrice = 1000;
    item.byCombineKind = 6;
    return item;
}

TEST_F(ToolTipTest, AWeaponInTheBagAndInTheShop)
{
    const std::vector<TipLine> bag = Build(Weapon());
    const std::vector<TipLine> expected = {
        {"Blade", kSkyBlue, 18},
        {"Sharp", kLightCyan, 13},
        {"edge", kLightCyan, 13},
        {"Forged in fire", kGreen, 13},
        {"Required Level: 30", kWhite, 15},
        {"Required Strength: 25", kRed, 15},
        {"Damage: 50", kWhite, 15},
        {"Required Character Class : Sword Man", kWhite, 15},
        {"Durability: 18 / 100", kWhite, 15},
        {"Force number: 2", kWhite, 15},
        {" Fire11%", kWhite, 15},
        {"Combination for moving fast", kGreen, 15},
    };
    EXPECT_EQ(bag, expected);
    EXPECT_EQ(Box().GetFrameColor(), 0x788C0000u) << "18 % durability";

    // In the shop the name loses its colour, and a price line is inserted at index 9, before the
    // force count. 1,000 falls in the white price band.
    std::vector<TipLine> shop = expected;
    shop[0].colour = kWhite;
    shop.insert(shop.begin() + 9, TipLine{"Price :1,000", kWhite, 15});
    EXPECT_EQ(Build(Weapon(), ITEMBOX_NPC_TRADE), shop);

    // Another class and a level above the own make both lines red.
    g_LocalPlayer.byClass = 2;
    g_LocalPlayer.wLevel = 29;
    const std::vector<TipLine> other = Build(Weapon());
    EXPECT_EQ(*FindLine(other, "Required Level"), (TipLine{"Required Level: 30", kRed, 15}));
    EXPECT_EQ(FindLine(other, "Required Character")->colour, kRed);
}

TEST_F(ToolTipTest, NameColours)
{
    struct Case {
        const char* what;
        void (*set)(sItem&);
        DWORD colour;
    };
    // The expected name colours by case: grades 1 to 127 are orange, 128 to 254 green and 255
    // purple. byReqClass 251 turns a grade-255 name green, while 250 changes nothing. Force marks
    // give sky blue even over grade 255. Class 25 is green with option kind 2 and a force but
    // white with kind 1. Class 18 with byOptionKind2 set is green for sub-class 0 and magenta for
    // sub-class 1.
    const Case cases[] = {
        {"grade 0", [](sItem&) {}, kWhite},
        {"grade 1", [](sItem& i) { i.byGrade = 1; }, kOrange},
        {"grade 127", [](sItem& i) { i.byGrade = 127; }, kOrange},
        {"grade 128", [](sItem& i) { i.byGrade = 128; }, kGreen},
        {"grade 254", [](sItem& i) { i.byGrade = 254; }, kGreen},
        {"grade 255", [](sItem& i) { i.byGrade = 255; }, kPurple},
        {"special 251",
         [](sItem& i) {
             i.byReqClass = 251;
             i.byGrade = 255;
         },
         kGreen},
        {"250 is not special", [](sItem& i) { i.byReqClass = 250; }, kWhite},
        {"force marks",
         [](sItem& i) {
             i.byGrade = 255;
             i.byForceCount = 1;
             i.byForce[0] = 10;
         },
         kSkyBlue},
        {"gem option",
         [](sItem& i) {
             i.byClass = 25;
             i.byOptionKind = 2;
             i.byForceCount = 1;
         },
         kGreen},
        {"gem option 1",
         [](sItem& i) {
             i.byClass = 25;
             i.byOptionKind = 1;
         },
         kWhite},
        {"pocket 0",
         [](sItem& i) {
             i.byClass = 18;
             i.byOptionKind2 = 1;
         },
         kGreen},
        {"pocket 1",
         [](sItem& i) {
             i.byClass = 18;
             i.bySubClass = 1;
             i.byOptionKind2 = 1;
         },
         kMagenta},
    };
    for (const Case& c : cases) {
        // A fresh item for each case, so no earlier change carries over.
        sItem item = Item(1);
        c.set(item);
        EXPECT_EQ(Build(item)[0].colour, c.colour) << c.what;
    }
}

TEST_F(ToolTipTest, SpecialItemsHideTheAttributesAndShowTheirRepairsLeft)
{
    // With byReqClass 251 the tooltip drops the dexterity and energy lines and shows only the
    // repairs left, two lines in all. With 0, dexterity 5 shows white and energy 50 red against
    // the own stats of 20.
    sItem item = Item(2);
    item.wReqDexterity = 5;
    item.wReqEnergy = 50;
    item.byRepairsLeft = 3;
    item.byReqClass = 251;
    std::vector<TipLine> lines = Build(item);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.back(), (TipLine{"Remaining numbers of repairing: 3", kGreen, 15}));
    item.byReqClass = 250;
    EXPECT_EQ(Build(item).size(), 1u) << "neither the attributes nor the repairs left";
    item.byReqClass = 0;
    lines = Build(item);
    const std::vector<TipLine> expected = {
        {"Thing", kWhite, 18}, {"Required Dexterity: 5", kWhite, 15}, {"Required Energy: 50", kRed, 15}};
    EXPECT_EQ(lines, expected);
}

TEST_F(ToolTipTest, ASealShowsItsAbsorptionInPlaceOfTheLifeLine)
{
    // Class 9 in state 2. The expected lines map wDamageAbsorb 5 to the absorption rate, wDamage 7
    // to "Absorb Damage" and wLife 100 to "Steal Life", with the sealed-pet count shown out of 3.
    // Level 40 is above the own 30, so it is red.
    sItem seal = Item(9);
    seal.wState = 2;
    seal.wReqLevel = 40;
    seal.wDamageAbsorb = 5;
    seal.wLife = 100;
    seal.wDamage = 7;
    seal.byImbueCount = 2;
    const std::vector<TipLine> expected = {
        {"Thing", kWhite, 18},
        {"Required Level: 40", kRed, 15},
        {"Damage Absorption Rate: 5%", kWhite, 15},
        {"Absorb Damage : 7", kWhite, 15},
        {"Steal Life : 100", kWhite, 15},
        {"Number of pets sealed: 2 / 3", kWhite, 15},
    };
    EXPECT_EQ(Build(seal), expected);
}

TEST_F(ToolTipTest, MartialArtBooks)
{
    // A class-21 book keyed by kBook. It shows the tip row's line, then the art row's name,
    // trainable level, experience and energy. Its required class 2 differs from the own class 1,
    // so the class line is red.
    sItem book = Item(21);
    book.wItemId = kBook;
    book.byReqClass = 2;
    book.wReqLevel = 10;
    const std::vector<TipLine> energy = {
        {"Thing", kWhite, 18},
        {"A book", kLightCyan, 13},
        {"Art of the fist", kLightCyan, 13},
        {"Level of martial arts you can train:3", kWhite, 15},
        {"Experience Lost: 500", kWhite, 15},
        {"Required Character Class : Mage", kRed, 15},
        {"Required Energy: 25", kWhite, 15},
        {"Required Level: 10", kWhite, 15},
    };
    EXPECT_EQ(Build(book), energy) << "the class line once, from the book's row";

    // For this row the test expects no experience line, and the tooltip ends with the
    // five-elements requirement.
    book.wItemId = kBookFiveElements;
    book.wReqLevel = 0;
    std::vector<TipLine> lines = Build(book);
    EXPECT_FALSE(HasText(lines, "Experience Lost: 600"));
    EXPECT_EQ(lines.back().text, "Required Five Elements Skill");

    // This row's level line is expected only when the container type is the NPC shop's.
    book.wItemId = kBookLevel;
    EXPECT_FALSE(HasText(Build(book), "Required Level: 40")) << "in the bag";
    EXPECT_TRUE(HasText(Build(book, ITEMBOX_NPC_TRADE), "Required Level: 40")) << "in a shop";

    // The rebirth book shows "Rebirthed" where a plain book shows its level, so the level of 50
    // stays hidden.
    book.wItemId = kRebirthBook;
    book.byReqClass = 1;
    book.wReqLevel = 50;
    const std::vector<TipLine> rebirth = {
        {"Thing", kWhite, 18},
        {"Reborn art", kLightCyan, 13},
        {"Level of martial arts you can train:9", kWhite, 15},
        {"Experience Lost: 900", kWhite, 15},
        {"Required Character Class : Sword Man", kWhite, 15},
        {"Require level: Rebirthed", kWhite, 15},
    };
    EXPECT_EQ(Build(book), rebirth) << "no plain level line for the rebirth books";
    book.wTypeId = 105;
    EXPECT_TRUE(HasText(Build(book), "Required Level: 50")) << "type ids 105 to 110 show it";
}

TEST_F(ToolTipTest, RepairCostByFameAndItem)
{
    // Repair mode is set, so the cost line appears without any menu NPC, unlike in RepairAtAnNpc.
    g_nCursorKind = CURSOR_REPAIR;
    g_LocalPlayer.bRepairMode = 1;
    sItem item = Item(1);
    item.wDurability = 60;
    item.wMaxDurability = 90;
    item.dwPrice = 1000;
    struct Case {
        BYTE flag;
        DWORD fame;
        WORD itemId;
        const char* line;
    };
    // With account flag 0, fame has no effect: the cost is 33, the same as flag 1 with fame 127.
    // With flag 1, fame above 127 lowers the cost (130 gives 31, 227 gives 26) and fame below
    // raises it (126 gives 36, 27 gives 46). Item 20601 costs 16 without the flag and 22 at fame
    // 27.
    const Case cases[] = {
        {0, 0, 0, "Repair Cost :33"},     {1, 127, 0, "Repair Cost :33"},    {1, 130, 0, "Repair Cost :31"},
        {1, 227, 0, "Repair Cost :26"},   {1, 126, 0, "Repair Cost :36"},    {1, 27, 0, "Repair Cost :46"},
        {0, 0, 20601, "Repair Cost :16"}, {1, 27, 20601, "Repair Cost :22"},
    };
    for (const Case& c : cases) {
        g_ClientApp.byAccountFlag = c.flag;
        g_LocalPlayer.dwFame = c.fame;
        item.wItemId = c.itemId;
        const std::optional<TipLine> line = FindLine(Build(item), "Repair Cost");
        ASSERT_TRUE(line.has_value()) << c.line;
        EXPECT_EQ(*line, (TipLine{c.line, kWhite, 15}));
    }
    g_ClientApp.byAccountFlag = 0;
    item.wItemId = 0;
    // A durability of 95 is above the maximum of 90.
    item.wDurability = 95;
    EXPECT_FALSE(FindLine(Build(item), "Repair Cost").has_value()) << "above its maximum costs nothing";
    item.wDurability = 60;
    // The no-cost flag removes the line even under the repair cursor.
    g_LocalPlayer.bRepairNoCost = 1;
    EXPECT_FALSE(FindLine(Build(item), "Repair Cost").has_value());
    g_LocalPlayer.bRepairNoCost = 0;
    g_nCursorKind = 0;
    EXPECT_FALSE(FindLine(Build(item), "Repair Cost").has_value()) << "only under the repair cursor";
}

TEST_F(ToolTipTest, RepairAtAnNpc)
{
    // Repair mode is off here, so the cost line depends on the menu NPC and its record.
    g_nCursorKind = CURSOR_REPAIR;
    sItem item = Item(1);
    item.wDurability = 60;
    item.wMaxDurability = 90;
    item.dwPrice = 1000;
    item.nCount = 5;

    // Without the NPC the tooltip ends before the line.
    std::vector<TipLine> lines = Build(item);
    EXPECT_EQ(lines.size(), 1u);
    // An NPC in the table without a record gives the same one-line tooltip as no NPC.
    AddMenuNpc(-1);
    EXPECT_EQ(Build(item).size(), 1u) << "an NPC without its record";
    g_WorldObjectTable.RemoveAll();

    // NPC type 1 brings the cost line, followed by the durability and the stack amount of 5.
    AddMenuNpc(1);
    lines = Build(item);
    const std::vector<TipLine> expected = {{"Thing", kWhite, 18},
                                           {"Repair Cost :33", kWhite, 15},
                                           {"Durability: 60 / 90", kWhite, 15},
                                           {"Amount  : 5", kWhite, 15}};
    EXPECT_EQ(lines, expected);
    // 32 money is one below the cost of 33.
    g_LocalPlayer.dwMoney = 32;
    EXPECT_EQ(FindLine(Build(item), "Repair Cost")->colour, kRed) << "too little money";
    g_LocalPlayer.dwMoney = 1000;
    g_WorldObjectTable.RemoveAll();
    AddMenuNpc(2);
    EXPECT_EQ(FindLine(Build(item), "Repair Cost")->colour, kRed) << "an NPC that repairs class 2 only";
}

TEST_F(ToolTipTest, StorageCostsAndSellingPrices)
{
    // Open(4) stands for an open storage window and adds the storage cost. It is 1 for one item
    // priced 50 and 6 for three priced 250. With 5 money the cost of 6 cannot be paid and shows
    // red.
    Open(4);
    sItem cheap = Item(23);
    cheap.dwPrice = 50;
    EXPECT_EQ(*FindLine(Build(cheap), "Storage"), (TipLine{"Storage Cost :1", kWhite, 15}));
    sItem stack = Item(23);
    stack.dwPrice = 250;
    stack.nCount = 3;
    EXPECT_EQ(*FindLine(Build(stack), "Storage"), (TipLine{"Storage Cost :6", kWhite, 15}));
    g_LocalPlayer.dwMoney = 5;
    EXPECT_EQ(FindLine(Build(stack), "Storage")->colour, kRed);
    g_LocalPlayer.pContainer[4] = nullptr;

    EXPECT_FALSE(FindLine(Build(stack), "Selling").has_value()) << "no shop open";
    Open(3);
    // 300 for three items at 250, and 400 for one at 1000 at full durability, are both two fifths
    // of the total price.
    EXPECT_EQ(*FindLine(Build(stack), "Selling"), (TipLine{"Selling Price :300", kWhite, 15}));
    sItem worn = Item(1);
    worn.dwPrice = 1000;
    worn.wDurability = 120;
    worn.wMaxDurability = 100;
    // Place returns the stored record, so the test sees that the durability above the maximum was
    // lowered to 100.
    const sItem* placed = Place(worn);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->wDurability, 100) << "corrected in the record";
    EXPECT_EQ(*FindLine(Lines(), "Selling"), (TipLine{"Selling Price :400", kWhite, 15}));
    worn.wMaxDurability = 0;
    EXPECT_FALSE(FindLine(Build(worn), "Selling").has_value()) << "no maximum, no price";
    g_LocalPlayer.pContainer[3] = nullptr;
    Open(16);
    EXPECT_TRUE(FindLine(Build(stack), "Selling").has_value()) << "the selling tag";
}

TEST_F(ToolTipTest, ForceElements)
{
    struct Case {
        BYTE count;
        BYTE marks[3];
        const char* line;
    };
    // Each case gives the force count, up to three marks and the expected element line at index 2.
    // Marks 10 and 10 give 6% where 10 and 11 give 11%. A count of 1 with zero marks keeps the
    // count line but adds no element line.
    const Case cases[] = {
        {2, {10, 11, 0}, " Fire11%"},           {2, {10, 10, 0}, " Fire6%"}, {2, {21, 50, 0}, " Water10% Soil5%"},
        {3, {31, 30, 41}, " Wood11% Steel10%"}, {1, {0, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        sItem item = Item(1);
        item.byForceCount = c.count;
        // Copies all three marks over the item's array.
        std::memcpy(item.byForce, c.marks, 3);
        const std::vector<TipLine> lines = Build(item);
        // The plain item has no other lines before it, so the force count is always the second
        // line.
        EXPECT_EQ(lines[1].text, "Force number: " + std::to_string(c.count));
        if (c.line != nullptr)
            EXPECT_EQ(lines.at(2), (TipLine{c.line, kWhite, 15}));
        else
            EXPECT_EQ(lines.size(), 2u);
    }
}

TEST_F(ToolTipTest, GemsLotteryTicketsAndPortalCharms)
{
    // A class-25, sub-class-1 gem with this icon. It shows the attack rating and two green lines,
    // plus a tier line at tier 25 but not at 30.
    sItem gem = Item(25, 1);
    gem.wAddAttackRating = 25;
    gem.nIconId = 50001354;
    gem.wGemTier = 25;
    const std::vector<TipLine> tiered = {
        {"Thing", kWhite, 18},
        {"Additional Attack Rating: 25%", kWhite, 15},
        {"Increase rate of success of remaking item", kGreen, 15},
        {"Increase additional value of skill", kGreen, 15},
        {"[1\xC2\xF7]", kGreen, 15},
    };
    EXPECT_EQ(Build(gem), tiered);
    gem.wGemTier = 30;
    EXPECT_EQ(Build(gem), std::vector<TipLine>(tiered.begin(), tiered.end() - 1)) << "tier 30 has no tier line";

    // The ticket is built while storage is open. In state 2 it shows the draw, the numbers, the
    // state and the balance, and the prize of 5,000,000 prints as 5,000,000,000 jeon. Neither the
    // amount of 4 nor level 99 appears. State 7 leaves three lines.
    Open(4);
    sItem ticket = Item(27);
    ticket.dwLotteryDraw = 12;
    const BYTE numbers[4] = {1, 2, 3, 4};
    std::memcpy(ticket.byLotteryNumbers, numbers, 4);
    ticket.byLotteryState = 2;
    ticket.dwLotteryPrize = 5000000;
    ticket.nCount = 4;
    ticket.wReqLevel = 99;
    const std::vector<TipLine> won = {
        {"Thing", kWhite, 18},
        {"12 draw", kWhite, 15},
        {"1 2 3 4", kWhite, 15},
        {"2", kWhite, 15},
        {"Balance: 5,000,000,000 jeon", kWhite, 15},
    };
    EXPECT_EQ(Build(ticket), won);
    ticket.byLotteryState = 7;
    EXPECT_EQ(Build(ticket).size(), 3u);
    g_LocalPlayer.pContainer[4] = nullptr;

    // A class-22, sub-class-1 charm. Map 2 prints "Volcano Area" and the recorded 41 and 80 print
    // as "(10,20)". The amount follows, but no level or durability line appears.
    sItem charm = Item(22, 1);
    charm.dwRecallMapId = 2;
    charm.wRecallX = 41;
    charm.wRecallZ = 80;
    charm.dwPrice = 500;
    charm.nCount = 2;
    charm.wReqLevel = 99;
    charm.wDurability = 3;
    const std::vector<TipLine> recorded = {
        {"Thing", kWhite, 18}, {"Volcano Area", kWhite, 15}, {"(10,20)", kWhite, 15}, {"Amount  : 2", kWhite, 15}};
    EXPECT_EQ(Build(charm), recorded);
    charm.dwRecallMapId = 0;
    EXPECT_EQ(Build(charm)[1].text, "No location is recorded.");
    // Entry 11 is marked open, and the container type is set to the own store's, for the store
    // case.
    Open(11);
    const std::vector<TipLine> store = Build(charm, ITEMBOX_MY_STORE);
    const std::vector<TipLine> inStore = {{"Thing", kWhite, 18},
                                          {"No location is recorded.", kWhite, 15},
                                          {"Selling Price :500", kWhite, 15},
                                          {"Selling Price :500", kWhite, 15},
                                          {"Amount  : 2", kWhite, 15}};
    EXPECT_EQ(store, inStore);
}

TEST_F(ToolTipTest, QuestItemsAndGapLines)
{
    // A class-26 item of kQuestType in state 1. It shows the yellow quest mark, the quest row's
    // strings, then two red trade restrictions.
    sItem quest = Item(26);
    quest.wTypeId = kQuestType;
    quest.wState = 1;
    const std::vector<TipLine> expected = {
        {"Thing", kWhite, 18},
        {"(Quest Item)", kYellow, 13},
        {"Find the", kWhite, 13},
        {"elder", kWhite, 13},
        {"Quest hint", kLightCyan, 13},
        {"Trade between characters.", kRed, 15},
        {"Cannot sell this to a store.", kRed, 15},
    };
    EXPECT_EQ(Build(quest), expected);
    // Line 3 of the box (the first of the row) stands 8 pixels further down.
    EXPECT_EQ(Box().GetLineRect(2).top - Box().GetLineRect(1).top, 26);
    // Lines after the first of the row follow at the plain 18-pixel step, so the gap is 8 pixels.
    EXPECT_EQ(Box().GetLineRect(3).top - Box().GetLineRect(2).top, 18);

    // The sword event's mark is line 2 under the first gap and moves the gap to line 3.
    sItem event = Item(1);
    // Item 20861 adds a mark line, giving four lines: name, mark, damage and defense.
    event.wItemId = 20861;
    event.wDamage = 3;
    event.wDefense = 4;
    Build(event);
    ASSERT_EQ(Box().GetLineCount(), 4);
    EXPECT_EQ(Box().GetLineRect(1).top - Box().GetLineRect(0).top, 26);
    EXPECT_EQ(Box().GetLineRect(2).top - Box().GetLineRect(1).top, 26);
    // The last step is plain, so only the two steps after the name and after the mark carry a gap.
    EXPECT_EQ(Box().GetLineRect(3).top - Box().GetLineRect(2).top, 18);
}

TEST_F(ToolTipTest, LargeAmountsPrintWhole)
{
    sItem dear = Item(23);
    // 3,000,000,000 still fits an unsigned 32-bit value and prints with separators. With
    // 3,500,000,000 money it takes the top price band's colour; with one below the price it is
    // red.
    dear.dwPrice = 3000000000u;
    g_LocalPlayer.dwMoney = 3500000000u;
    EXPECT_EQ(*FindLine(Build(dear, ITEMBOX_NPC_TRADE), "Price"), (TipLine{"Price :3,000,000,000", 0xFFFF9900, 15}));
    g_LocalPlayer.dwMoney = 2999999999u;
    EXPECT_EQ(FindLine(Build(dear, ITEMBOX_NPC_TRADE), "Price")->colour, kRed);
}

TEST_F(ToolTipTest, LongTextsStayInsideTheBoxAndWholeCharacters)
{
    sItem item = Item(23);
    item.wItemId = kLongTip;
    Build(item);
    // Forty pieces are more than the box's maximum, and the count stops exactly there.
    EXPECT_EQ(Box().GetLineCount(), QuorGameEngine::kPopUpMaxLines);

    sItem book = Item(21);
    book.wItemId = kLongArt;
    // The level text is the prefix plus 302 bytes. The line must end between 61 and 63 bytes, and
    // an even number of bytes after "AB" shows the cut fell between characters.
    const std::optional<TipLine> level = FindLine(Build(book), "Level of martial arts");
    ASSERT_TRUE(level.has_value());
    const std::string prefix = "Level of martial arts you can train:AB";
    ASSERT_LE(level->text.size(), 63u);
    EXPECT_GT(level->text.size(), 60u);
    EXPECT_EQ(level->text.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ((level->text.size() - prefix.size()) % 2, 0u) << "a two-byte character split";
}

TEST_F(ToolTipTest, PlacementAndFrame)
{
    struct Case {
        BYTE type;
        BYTE slot;
        bool rightAligned;
    };
    // Slots 2 and 12 (columns 2 and 0) put the box's left edge 50 pixels left of the cell. Slots 3
    // and 11 (columns 3 and 5) line its right edge up with the cell's.
    const Case cases[] = {{ITEMBOX_INVENTORY, 2, false},
                          {ITEMBOX_INVENTORY, 3, true},
                          {ITEMBOX_INVENTORY, 11, true},
                          {ITEMBOX_INVENTORY, 12, false}};
    for (const Case& c : cases) {
        Place(Item(23), c.type, c.slot);
        const sRect cell = Cell(c.slot);
        if (c.rightAligned)
            EXPECT_EQ(Box().GetFrame().right, cell.right) << int{c.slot};
        else
            EXPECT_EQ(Box().GetFrame().left, cell.left - 50) << int{c.slot};
        // Empties the slot, so later cases and builds see only their own item.
        Bag()->RemoveItem(c.slot, true);
    }
    // Equipment slot 5's box lines up right with the slot rectangle; slot 4's starts 50 pixels
    // left of it.
    CItemSlotList* equipment = Equipment();
    for (BYTE slot : {4, 5}) {
        auto* item = new sItem(Item(23));
        ASSERT_EQ(equipment->SetItem(slot, item), 1);
        equipment->BuildItemTooltip(slot);
        const sRect anchor = *equipment->vecSlotRects[slot];
        if (slot == 5)
            EXPECT_EQ(Box().GetFrame().right, anchor.right);
        else
            EXPECT_EQ(Box().GetFrame().left, anchor.left - 50);
    }

    // 20 out of 100 gives the warning frame colour, and 21 out of 100 the default.
    sItem worn = Item(1);
    worn.wMaxDurability = 100;
    worn.wDurability = 20;
    Build(worn);
    EXPECT_EQ(Box().GetFrameColor(), 0x788C0000u);
    worn.wDurability = 21;
    Build(worn);
    EXPECT_EQ(Box().GetFrameColor(), QuorGameEngine::kPopUpFrameColor);
}

TEST(PriceColour, Bands)
{
    // The bands change at each power of ten from 100,000: white below, then yellow, green,
    // 0xFF00CCFF and magenta. From 1,000,000,000 up the colour is 0xFFFF9900, including
    // 5,000,000,000, which is beyond 32 bits.
    const std::pair<unsigned long long, DWORD> cases[] = {
        {0, kWhite},           {99999, kWhite},       {100000, kYellow},        {999999, kYellow},
        {1000000, kGreen},     {9999999, kGreen},     {10000000, 0xFF00CCFF},   {99999999, 0xFF00CCFF},
        {100000000, kMagenta}, {999999999, kMagenta}, {1000000000, 0xFFFF9900}, {5000000000ULL, 0xFFFF9900},
    };
    for (const auto& [amount, colour] : cases)
        EXPECT_EQ(CItemContainer::GetPriceColor(amount), colour) << amount;
}

} // namespace
} // namespace item_windows_test

// The windows that show the character record, over the demo layout and the real UI manager: the
// money text, the main bar's gauges and texts, the status, five elements and pet windows, the
// top bar, the minimap's place line, the big map toggles and the option windows' clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameWindowsFixture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "interface/ItemContainer.h"
#include "interface/WindowIds.h"
#include "interface/windows/MinimapWindow.h"
#include "ui/UIFrame.h"
#include "ui/UIGauge.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using QuorGameEngine::CUIControl;

class CharacterPanelsTest : public GameWindowsTest {
protected:
    // Resets every player field, global and manager these tests change. Minimap rotation goes back
    // to 1, the value the rotation test expects to start from.
    void TearDown() override
    {
        CLocalPlayer& p = g_LocalPlayer;
        p.wLevel = 0;
        p.wLife = p.wMaxLife = p.wMana = p.wMaxMana = 0;
        for (std::uint64_t& e : p.qwExp)
            e = 0;
        p.dwFame = 0;
        p.byRebirthCount = 0;
        p.strName.clear();
        p.dwMoney = 0;
        p.wDamage = 0;
        p.dwDamageTotal = 0;
        p.wFiveElementSkill = 0;
        for (WORD& e : p.wFiveElement)
            e = 0;
        p.dwFiveElementValue = p.dwFiveElementMax = p.dwFiveElementCharge = 0;
        p.bBigMapOpen = 0;
        p.bMapSizeToggle = 0;
        p.bMiniMapRotate = 1;
        g_byBigMapMode = 0;
        g_pMyCharEntry = nullptr;
        // The pet and world object tables are emptied, so a pet added by one test is not found by
        // the next.
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveAll();
        GameWindowsTest::TearDown();
    }

    const CUIControl* Control(int wnd, int control)
    {
        // Null when the window has no frame.
        QuorGameEngine::CUIFrameHandle* handle = ui->FindFrame(wnd);
        return handle != nullptr ? handle->GetFrame()->FindControl(control) : nullptr;
    }
    std::string Text(int wnd, int control)
    {
        const CUIControl* item = Control(wnd, control);
        // Only the first line is read; a missing control or one without lines gives an empty text.
        if (item == nullptr || item->GetText().GetLineNum() == 0)
            return "";
        return item->GetText().GetLineText(0);
    }
    DWORD Colour(int wnd, int control)
    {
        const CUIControl* item = Control(wnd, control);
        // Returns the first line's colour, so callers write a text first.
        return item != nullptr ? item->GetText().GetLine(0).GetColor() : 0;
    }
    const QuorGameEngine::sFont* Font(int wnd, int control)
    {
        const CUIControl* item = Control(wnd, control);
        return item != nullptr ? item->GetText().GetLine(0).GetLineFont() : nullptr;
    }
    static QuorGameEngine::sFont* Arial(int size) { return QuorGameEngine::GetFont("Arial", size); }
    int Gauge(int wnd, int control)
    {
        // Returns -1 when the control is missing or is not a gauge, so a wrong id fails the
        // comparison instead of reading 0.
        const auto* gauge = dynamic_cast<const QuorGameEngine::CUIGauge*>(Control(wnd, control));
        return gauge != nullptr ? gauge->GetPercentage() : -1;
    }
    // The colour a text style draws in, from a control written in that style.
    DWORD StyleColour(int style)
    {
        // Status control 48 serves as scratch. Writing "x" in a style and reading its colour gives
        // the value to compare against.
        ui->SetString(WND_STATUS, 48, "x", style);
        return Colour(WND_STATUS, 48);
    }
    void SetExp(std::uint64_t e0, std::uint64_t e1, std::uint64_t e2)
    {
        // Slots 3 and 4 copy slots 1 and 2, so both experience gauges see the same range unless a
        // test sets them apart.
        g_LocalPlayer.qwExp[0] = e0;
        g_LocalPlayer.qwExp[1] = e1;
        g_LocalPlayer.qwExp[2] = e2;
        g_LocalPlayer.qwExp[3] = e1;
        g_LocalPlayer.qwExp[4] = e2;
    }
};

// The style steps up as the amount grows: 0 below 100,000, 9 from 100,000, 10 from 1,000,000, 11
// from 10,000,000, 12 from 100,000,000 up to 999,999,999, and 13 from 1,000,000,000. The text uses
// comma separators and is drawn in the style's colour.
TEST_F(CharacterPanelsTest, MoneyTextTakesTheStyleOfItsAmountAndMarksTheItemTooltips)
{
    struct Case {
        DWORD money;
        const char* text;
        int style;
    };
    const Case cases[] = {
        {99999, "99,999", 0},
        {100000, "100,000", 9},
        {999999, "999,999", 9},
        {1000000, "1,000,000", 10},
        {999999999, "999,999,999", 12},
        {1000000000, "1,000,000,000", 13},
        {4294967295u, "4,294,967,295", 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        // The three containers' tooltip flags are cleared first, so the check after the update
        // shows that UpdateMoneyText marked each one.
        for (int entry : {0, 1, 2})
            g_LocalPlayer.pContainer[entry]->bTooltipDirty = 0;
        g_LocalPlayer.dwMoney = c.money;
        EXPECT_EQ(g_LocalPlayer.GetMoneyColor(c.money), c.style);
        g_LocalPlayer.UpdateMoneyText();
        EXPECT_EQ(Text(WND_INVENTORY, 53), c.text);
        EXPECT_EQ(Colour(WND_INVENTORY, 53), StyleColour(c.style));
        for (int entry : {0, 1, 2})
            EXPECT_EQ(g_LocalPlayer.pContainer[entry]->bTooltipDirty, 1) << entry;
    }
    EXPECT_EQ(g_LocalPlayer.GetMoneyColor(10000000), 11);
    EXPECT_EQ(g_LocalPlayer.GetMoneyColor(100000000), 12);
}

TEST_F(CharacterPanelsTest, MainBarLifeAndManaAreBoundedAndWrittenOut)
{
    struct Case {
        WORD value, maximum;
        int gauge;
        const char* text;
    };
    // Life at three times its maximum shows a full gauge, not what a byte would keep of 300.
    const Case cases[] = {{300, 400, 75, "300 / 400"}, {0, 0, 100, "0 / 0"}, {1200, 400, 100, "1200 / 400"}};
    // 300 of 400 gives 75, and with a maximum of 0 the gauge shows full (100).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_LocalPlayer.wLife = c.value;
        g_LocalPlayer.wMaxLife = c.maximum;
        g_LocalPlayer.wMana = c.value;
        g_LocalPlayer.wMaxMana = c.maximum;
        g_LocalPlayer.UpdateMainBar();
        EXPECT_EQ(Gauge(WND_MAIN_BAR, 8), c.gauge);
        EXPECT_EQ(Gauge(WND_MAIN_BAR, 6), c.gauge);
        EXPECT_EQ(Text(WND_MAIN_BAR, 20), c.text);
        EXPECT_EQ(Text(WND_MAIN_BAR, 19), c.text);
        EXPECT_EQ(Font(WND_MAIN_BAR, 20), Arial(12));
    }
}

// Gauge and rate are (e0 - e1) / (e2 - e1), with e1 the level's start and e2 its end. 2000 in 1000
// to 3000 gives 50, and 1005 gives "0.50 %" while the whole-number gauge shows 0. From level 80
// the gauges read 0, and at 100 the rate text is not written.
TEST_F(CharacterPanelsTest, MainBarExperienceGaugesAndRates)
{
    struct Case {
        WORD level;
        std::uint64_t e0, e1, e2;
        int gauge;
        const char* rate; // null: the text keeps what it showed
    };
    // In the last case, read as signed 64-bit numbers, e1 is the lowest value, e2 is 0 and e0 is
    // the highest. So e0 lies past the level's end and the rate is 100.00 %.
    const Case cases[] = {
        {12, 2000, 1000, 3000, 50, "50.00 %"},
        {12, 3000, 1000, 3000, 0, "100.00 %"}, // a full gauge shows 0
        {12, 1005, 1000, 2000, 0, "0.50 %"},
        {79, 1500, 1000, 2000, 50, "50.00 %"},
        {80, 1500, 1000, 2000, 0, "50.00 %"}, // the gauges stop, the texts go on
        {99, 1750, 1000, 2000, 0, "75.00 %"},
        {100, 1500, 1000, 2000, 0, nullptr},
        {12, 1500, 2000, 2000, 0, "0.00 %"}, // a range of 0
        {12, 500, 1000, 2000, 0, "0.00 %"}, // below the level's start
        // Counters at the ends of the signed range: the differences are held, never overflowed.
        {12, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0, 0, "100.00 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.e0);
        // Both rate texts are set to "before" each time, so a case that must leave them alone can
        // be told from one that writes.
        ui->SetString(WND_MAIN_BAR, 16, "before", Arial(10));
        ui->SetString(WND_MAIN_BAR, 17, "before", Arial(10));
        g_LocalPlayer.wLevel = c.level;
        SetExp(c.e0, c.e1, c.e2);
        g_LocalPlayer.UpdateMainBar();
        EXPECT_EQ(Gauge(WND_MAIN_BAR, 12), c.gauge);
        EXPECT_EQ(Gauge(WND_MAIN_BAR, 13), c.gauge);
        EXPECT_EQ(Text(WND_MAIN_BAR, 16), c.rate != nullptr ? c.rate : "before");
        EXPECT_EQ(Text(WND_MAIN_BAR, 17), c.rate != nullptr ? c.rate : "before");
    }
    // The second gauge has its own counters.
    g_LocalPlayer.wLevel = 12;
    SetExp(2000, 1000, 3000);
    // The second gauge reads e0 against slots 3 and 4: 2000 in 0 to 8000 is 25.
    g_LocalPlayer.qwExp[3] = 0;
    g_LocalPlayer.qwExp[4] = 8000;
    g_LocalPlayer.UpdateMainBar();
    EXPECT_EQ(Gauge(WND_MAIN_BAR, 13), 25);
    EXPECT_EQ(Text(WND_MAIN_BAR, 17), "25.00 %");
    // Counters at the far ends of the range (the sanitizer sees no overflow): no gain shown.
    SetExp(0xD784000000000000ull, 0x6B00000000000017ull, 0x6B00000000000018ull);
    g_LocalPlayer.UpdateMainBar();
    EXPECT_EQ(Text(WND_MAIN_BAR, 16), "0.00 %");
}

// A fame of 127 splits the two captions. 127 and above shows "Fame Level" fame - 127 in style 0,
// so 200 gives 73. Below 127 shows "Notoriety" 127 - fame in style 1, so 120 gives 7 and 0 gives
// 127. Damage shows the base plus the bonus, 120 + 30 for a total of 150, or the total alone when
// the two match.
TEST_F(CharacterPanelsTest, StatusWindowShowsTheRecord)
{
    CLocalPlayer& p = g_LocalPlayer;
    p.wStat[0] = 4;
    p.wStat[1] = 1;
    p.wStat[2] = 2;
    p.wStat[3] = 3;
    p.wStatPoints = 9;
    p.wLife = 300;
    p.wMaxLife = 400;
    p.wMana = 50;
    p.wMaxMana = 200;
    p.byMoveSpeedBonus = 3;
    p.wCriticalHit = 7;
    // The top bar is shown so that its level text gets written.
    ui->Show(WND_GAME_TIME, -1);
    struct Case {
        DWORD fame;
        const char* caption;
        const char* fameLevel;
        int fameStyle;
        WORD damage;
        DWORD damageTotal;
        const char* damageText;
        WORD level;
        const char* levelText;
        int levelStyle; // -1: a number
        const char* experience;
    };
    // Level 100 and above reads "Max Master" in style 9. Experience shows e0 - e1 against e2 - e1,
    // 500 / 1000 here, below level 80 only, and "-" from 80 on.
    const Case cases[] = {
        {127, "Fame Level", "Level 0", 0, 120, 150, "120 + 30", 79, "79", -1, "500 / 1000"},
        {120, "Notoriety", "Level 7", 1, 150, 150, "150", 80, "80", -1, "-"},
        {0, "Notoriety", "Level 127", 1, 120, 150, "120 + 30", 99, "99", -1, "-"},
        {200, "Fame Level", "Level 73", 0, 150, 150, "150", 100, "Max Master", 9, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fame);
        p.dwFame = c.fame;
        p.wDamage = c.damage;
        p.dwDamageTotal = c.damageTotal;
        p.wLevel = c.level;
        SetExp(1500, 1000, 2000);
        p.UpdateCharacterWindow();
        EXPECT_EQ(Text(WND_STATUS, 32), c.caption);
        EXPECT_EQ(Colour(WND_STATUS, 32), StyleColour(c.fameStyle));
        EXPECT_EQ(Text(WND_STATUS, 40), c.fameLevel);
        EXPECT_EQ(Colour(WND_STATUS, 40), StyleColour(c.fameStyle));
        EXPECT_EQ(Text(WND_STATUS, 33), c.damageText);
        EXPECT_EQ(Font(WND_STATUS, 33), Arial(15));
        EXPECT_EQ(Text(WND_STATUS, 43), c.levelText);
        if (c.levelStyle >= 0) {
            EXPECT_EQ(Colour(WND_STATUS, 43), StyleColour(c.levelStyle));
        }
        EXPECT_EQ(Text(WND_STATUS, 44), c.experience);
        // The top bar follows.
        EXPECT_EQ(Text(WND_GAME_TIME, 2), c.level >= 100 ? "Max Master" : "Level " + std::to_string(c.level));
    }
    // Energy is kept first and shown last.
    EXPECT_EQ(Text(WND_STATUS, 14), "1");
    EXPECT_EQ(Text(WND_STATUS, 15), "2");
    EXPECT_EQ(Text(WND_STATUS, 16), "3");
    EXPECT_EQ(Text(WND_STATUS, 17), "4");
    EXPECT_EQ(Text(WND_STATUS, 24), "9");
    EXPECT_EQ(Text(WND_STATUS, 36), "+ 3");
    EXPECT_EQ(Text(WND_STATUS, 37), "+ 7");
    EXPECT_EQ(Text(WND_STATUS, 38), "300 / 400");
    EXPECT_EQ(Text(WND_STATUS, 39), "50 / 200");
    // A rebirth count names itself after the name, also from the main bar.
    ui->SetString(WND_STATUS, 41, "Hero", Arial(15));
    p.strName = "Hero";
    p.UpdateCharacterWindow();
    EXPECT_EQ(Text(WND_STATUS, 41), "Hero");
    p.byRebirthCount = 2;
    p.UpdateMainBar();
    EXPECT_EQ(Text(WND_STATUS, 41), "Hero(2 time(s) rebirthed)");
}

// The sum is the skill plus the five elements: 2499 + 5 * 1000 = 7499 stays below the limit of
// 7500, so the gauge shows value over maximum, 50 / 200 = 25. At 7500 the gauge is 0 and the rate
// is a blank. The charge of 2500 shows 50 on gauge 14 and text 43 in every case.
TEST_F(CharacterPanelsTest, FiveElementsRatioUntilTheSumReachesItsLimit)
{
    CLocalPlayer& p = g_LocalPlayer;
    struct Case {
        WORD skill;
        WORD element;
        DWORD value, maximum;
        int gauge; // -1: as before
        const char* rate; // null: as before
    };
    // In the last case the sum is 5 + 4 * 65535 = 262145. Kept in 16 bits it would wrap to 1 and
    // fall below the limit, yet the rate is blanked as for a reached limit.
    const Case cases[] = {
        {2499, 1000, 50, 200, 25, "25.00%"}, // sum 7,499
        {2500, 1000, 50, 200, 0, " "}, // sum 7,500
        {10, 10, 50, 0, -1, nullptr}, // no maximum: unchanged
        {10, 10, 50000000, 100000000, 50, "50.00%"}, // the product passes 32 bits
        {5, 65535, 1, 4, 0, " "}, // the sum passes 16 bits and does not wrap below the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill << " " << c.value);
        // Gauge 17 and text 19 are preset to 77 and "before", so a case that leaves them unchanged
        // shows it.
        ui->SetData(WND_FIVE_ELEMENTS, 17, QuorGameEngine::UISET_VALUE, 77, 0, 0);
        ui->SetString(WND_FIVE_ELEMENTS, 19, "before", Arial(15));
        p.wFiveElementSkill = c.skill;
        for (WORD& e : p.wFiveElement)
            e = c.element;
        // The fifth element is 0 in the 65535 case, which leaves four elements at 65535.
        p.wFiveElement[4] = c.element == 65535 ? 0 : c.element;
        p.dwFiveElementValue = c.value;
        p.dwFiveElementMax = c.maximum;
        p.dwFiveElementCharge = 2500;
        p.UpdateFiveElementsWindow();
        EXPECT_EQ(Gauge(WND_FIVE_ELEMENTS, 17), c.gauge >= 0 ? c.gauge : 77);
        EXPECT_EQ(Text(WND_FIVE_ELEMENTS, 19), c.rate != nullptr ? c.rate : "before");
        EXPECT_EQ(Text(WND_FIVE_ELEMENTS, 18), std::to_string(c.skill));
        EXPECT_EQ(Text(WND_FIVE_ELEMENTS, 30), std::to_string(c.element));
        EXPECT_EQ(Gauge(WND_FIVE_ELEMENTS, 14), 50);
        EXPECT_EQ(Text(WND_FIVE_ELEMENTS, 43), "50 %");
    }
}

TEST_F(CharacterPanelsTest, PetWindowShowsTheActivePetOnly)
{
    ui->SetString(WND_PET, 20, "before", Arial(15));
    // Without a pet the update returns null and writes nothing.
    EXPECT_EQ(g_LocalPlayer.UpdatePetInfoWindow(), nullptr);
    EXPECT_EQ(Text(WND_PET, 20), "before");

    auto* record = new CPetInfo;
    record->strName = "Rex";
    record->wLevel = 7;
    record->wLife = 90;
    record->wMaxLife = 120;
    // Experience is shown from the base: 0x150 - 0x100 = 80 of 0x300 - 0x100 = 512. The three
    // counters share the bit above 32, and the subtraction removes it.
    record->qwExp = 0x100000150ull;
    record->qwExpBase = 0x100000100ull;
    record->qwExpNext = 0x100000300ull;
    record->byWildness = 40;
    record->wDamage = 11;
    record->wDefense = 12;
    record->wAttackRating = 13;
    auto* pet = new CCharacter;
    pet->byKind = OBJ_PET;
    pet->pUserData = record;
    pet->pfnFreeUserData = FreePetInfo;
    // AddPet must return 1 for the pet registered under world id 9.
    ASSERT_EQ(g_PetManager.AddPet(g_WorldObjectTable.Add(9, OBJ_PET, pet)), 1);
    ui->Show(WND_PET, -1);
    // The name edit is focused first, so the test sees the update take the focus away before
    // writing "Rex" into it.
    ui->SetFocus(WND_PET, 6);
    ASSERT_TRUE(ui->IsFocus(WND_PET, 6));

    EXPECT_EQ(g_LocalPlayer.UpdatePetInfoWindow(), record);
    EXPECT_FALSE(ui->IsFocus(WND_PET, 6));
    EXPECT_EQ(std::string(ui->GetString(WND_PET, 6, QuorGameEngine::UIGET_TEXT)), "Rex");
    const std::pair<int, const char*> shown[] = {{20, "7"},  {21, "90 / 120"}, {22, "80 / 512"}, {23, "40"},
                                                 {24, "11"}, {25, "12"},       {26, "13"},       {27, "0"}};
    for (const auto& [control, text] : shown)
        EXPECT_EQ(Text(WND_PET, control), text) << control;
}

TEST_F(CharacterPanelsTest, PlaceAndLevelTextsEachFrame)
{
    // Without the own character, nothing.
    ui->SetString(WND_MINIMAP, ControlId(MinimapControl::Location), "before", Arial(15));
    // No own character entry is set, so the minimap line keeps "before".
    g_LocalPlayer.UpdateLocationText();
    EXPECT_EQ(Text(WND_MINIMAP, 1), "before");

    // The handle owns its object.
    CWorldObjectEntry entry;
    entry.pObject = new CCharacter;
    entry.pObject->vPos = {403.0f, 0.0f, -1027.0f};
    g_pMyCharEntry = &entry;
    const DWORD mapId = g_MapManager.nMapId;
    // Map id 9999 is set so that the expected text can be built from GetZoneName(9999). The real
    // id is put back afterwards.
    g_MapManager.nMapId = 9999;
    g_LocalPlayer.UpdateLocationText();
    EXPECT_EQ(Text(WND_MINIMAP, 1), std::string(" ") + GetZoneName(9999) + " 100,256");
    g_MapManager.nMapId = mapId;

    // The level: only while the top bar is shown; from 100 on the level itself stays at 100.
    g_LocalPlayer.wLevel = 101;
    ui->SetString(WND_GAME_TIME, 2, "before", Arial(15));
    // With the top bar hidden, neither the text nor the level changes. Once it is shown, 101 reads
    // "Max Master" and the level is stored as 100.
    g_LocalPlayer.UpdateLevelText();
    EXPECT_EQ(Text(WND_GAME_TIME, 2), "before");
    EXPECT_EQ(g_LocalPlayer.wLevel, 101);
    ui->Show(WND_GAME_TIME, -1);
    g_LocalPlayer.UpdateLevelText();
    EXPECT_EQ(Text(WND_GAME_TIME, 2), "Max Master");
    EXPECT_EQ(g_LocalPlayer.wLevel, 100);
    g_LocalPlayer.wLevel = 42;
    g_LocalPlayer.UpdateLevelText();
    EXPECT_EQ(Text(WND_GAME_TIME, 2), "Level 42");

    // Month 1 gives Jan and 12 gives Dec, while 0 and 13 leave the name blank before " 3.1200
    // 14:00".
    const std::pair<BYTE, const char*> months[] = {
        {0, " 3.1200 14:00"}, {1, "Jan 3.1200 14:00"}, {12, "Dec 3.1200 14:00"}, {13, " 3.1200 14:00"}};
    for (const auto& [month, text] : months) {
        g_LocalPlayer.SetGameTimeText(1200, month, 3, 14);
        EXPECT_EQ(Text(WND_GAME_TIME, 1), text) << int{month};
    }
    g_pMyCharEntry = nullptr;
}

TEST_F(CharacterPanelsTest, BigMapHotKeyStepsAndTheButtonToggles)
{
    CLocalPlayer& p = g_LocalPlayer;
    struct Step {
        int toggle;
        bool shown;
        int mode;
        int open;
    };
    // The hot key (toggle 0) cycles closed, mode 1, mode 2, closed, and the button (toggle 1)
    // opens in mode 1 and then closes. bMapSizeToggle is cleared before each step, so its value
    // shows what that step alone asked.
    const Step steps[] = {{0, true, 1, 1}, {0, true, 2, 1}, {0, false, 0, 0}, {1, true, 1, 1}, {1, false, 0, 0}};
    for (const Step& s : steps) {
        p.bMapSizeToggle = 0;
        p.ToggleBigMap(s.toggle);
        EXPECT_EQ(Shown(WND_BIG_MAP), s.shown);
        EXPECT_EQ(g_byBigMapMode, s.mode);
        EXPECT_EQ(p.bBigMapOpen, s.open);
        // The hot key asks the minimap's update for the other size.
        EXPECT_EQ(p.bMapSizeToggle, s.toggle == 0 && s.shown ? 1 : 0);
    }
    // Rotation starts at 1; each call flips it and returns the new value.
    EXPECT_EQ(p.ToggleMiniMapRotation(), 0);
    EXPECT_EQ(p.ToggleMiniMapRotation(), 1);
}

TEST_F(CharacterPanelsTest, OptionClicksToggleTheWorkingCopyAndTheTradeLimitOpensTheAmount)
{
    using QuorGameEngine::UIGET_VALUE;
    using QuorGameEngine::UISET_STATE;
    ui->Show(WND_OPTION_GAME, -1);
    int* const options[] = {&g_GameOptionEdit.bWhisperOn,    &g_GameOptionEdit.bAcceptRelation,
                            &g_GameOptionEdit.bAcceptTrade,  &g_GameOptionEdit.bShowDialogue,
                            &g_GameOptionEdit.bShowCharName, &g_GameOptionEdit.bShowMonsterName};
    // For each of controls 7 to 12, the mouse is put on the control and its state set to 1, then
    // to 0. HandleOptionClicks copies the state into the matching option of g_GameOptionEdit, and
    // the value read back is its opposite. Each option is preset to 5, so one the click missed
    // would keep it.
    for (int control = 7; control <= 12; ++control) {
        RECT rect{};
        ui->GetRegionData(WND_OPTION_GAME, control, rect);
        // Two pixels inside the top-left corner keeps the point on the control.
        harness.Step(rect.left + 2, rect.top + 2);
        for (int value : {1, 0}) {
            SCOPED_TRACE(testing::Message() << control << " value " << value);
            ui->SetData(WND_OPTION_GAME, control, UISET_STATE, value, 0, 0);
            *options[control - 7] = 5;
            g_LocalPlayer.HandleOptionClicks();
            EXPECT_EQ(*options[control - 7], value == 1 ? 1 : 0);
            EXPECT_EQ(ui->GetData(WND_OPTION_GAME, control, UIGET_VALUE), value == 1 ? 0 : 1);
            // Only the control under the mouse.
            if (control != 7) {
                EXPECT_NE(*options[0], 5);
            }
        }
    }
    ui->Hide(WND_OPTION_GAME, -1);

    ui->Show(WND_OPTION_TRADE, -1);
    RECT rect{};
    ui->GetRegionData(WND_OPTION_TRADE, 11, rect);
    // The region's edges count as inside: both corners open the amount window, while a point one
    // past the right edge or one above the top does not.
    const std::pair<QuorGameEngine::sPoint, bool> points[] = {{{rect.right, rect.bottom}, true},
                                                              {{rect.left, rect.top}, true},
                                                              {{rect.right + 1, rect.bottom}, false},
                                                              {{rect.left, rect.top - 1}, false}};
    for (const auto& [point, opens] : points) {
        // The amount window is hidden before each point, so Shown reports what this click alone
        // did.
        ui->Hide(WND_AMOUNT, -1);
        QuorGameEngine::QuorInput::g_ptMouse = point;
        g_LocalPlayer.HandleOptionClicks();
        EXPECT_EQ(Shown(WND_AMOUNT), opens) << point.x << "," << point.y;
    }
    // The trade limit opens the amount window in kind 3, the kind that stores dwTradeMoneyLimit.
    EXPECT_EQ(g_LocalPlayer.byAmountKind, 3);
}

} // namespace

// The three option pages on the demo layout: Ok keeps the working copy, saves it to the settings
// store and tells the server only of its own options; Cancel drops the copy; the tabs carry the
// copy from page to page; the sliders and the trade limits edit it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GameWindowsFixture.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "interface/Music.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/AmountWindow.h"
#include "interface/windows/OptionWindows.h"
#include "net/Opcodes.h"
#include "ui/UIFrame.h"
#include "win32/Registry.h"
#include "world/WorldGlobals.h"

namespace {

using QuorGameEngine::UIGET_SCROLL_POS;
using QuorGameEngine::UISET_SCROLL_POS;
using requests_test::Hex;

// Each test starts with fixed live options, zeroed trade limits on the player, a fresh
// settings-store file and music started; TearDown puts both the live options and the edit copy
// back to what they were before SetUp.
class OptionWindowsTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // If the base fixture failed fatally, the option and store set-up below is skipped.
        if (HasFatalFailure())
            return;
        // The store starts with two unrelated values under the key Stored reads, so any BV, SN or
        // VD found later was written by the code under test; the Cancel test relies on VD being
        // absent.
        std::ofstream(store) << "[HKLM\\Software\\Tolmera\\Quor Online]\n"
                                "InstallDir=str:/games/quor\nVersion=dword:1204\n";
        // Taken before any change so TearDown can restore both the live options and the edit copy
        // from it.
        saved = g_GameOption;
        sQuorGameEngine_CreateInfo& o = g_GameOption;
        o.bWhisperOn = 1;
        o.bAcceptRelation = 1;
        o.bAcceptTrade = 0;
        o.byNoAttackMode = 2;
        o.bShowDialogue = 1;
        o.bShowCharName = 1;
        o.bShowMonsterName = 1;
        // Step 5 is what the Ok test expects back as VD and as a view range of 576; Cancel checks
        // it stays 5 after the copy was set to 1.
        o.fViewDistance = 5.0f;
        o.fPolyDetail = 9.0f;
        // 10 is the music step each Ok case that leaves the music slider alone expects in BV, in
        // dwBGMVolume and in the volume-table lookup.
        o.dwBGMVolume = 10;
        o.dwEffectVolume = 10;
        o.dwTradeMoneyLimit = 0;
        o.byPurchaseLimit = 0;
        o.bySellLimit = 0;
        // The player's own trade limits start at zero so the Ok test can tell when Ok copies the
        // edited limits onto them.
        g_LocalPlayer.dwTradePriceLimit = 0;
        g_LocalPlayer.byPurchaseLimit = 0;
        g_LocalPlayer.bySellLimit = 0;
        // Music is started because Ok sets its volume, which GetMusicVolume reads back;
        // ReleaseMusic in TearDown ends it.
        InitMusic(255);
        // Zeroed so a 576 after Ok shows that Ok applied the view distance, not a value left from
        // earlier.
        g_MapRenderInfo.wViewRange = 0;
    }
    void TearDown() override
    {
        ReleaseMusic();
        g_GameOption = saved;
        // The edit copy is reset too, since a Cancel or a failed case can leave edits in it that
        // would reach the next test.
        g_GameOptionEdit = saved;
        g_LocalPlayer.dwTradePriceLimit = 0;
        g_LocalPlayer.byPurchaseLimit = 0;
        g_LocalPlayer.bySellLimit = 0;
        GameWindowsTest::TearDown();
    }

    // The value in the settings store, or -1 when it is not there.
    static long long Stored(const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return -1;
        DWORD type = 0;
        DWORD value = 0;
        // size is the byte size of a DWORD; a value longer than that makes the query fail, so
        // found is false.
        DWORD size = sizeof value;
        bool const found =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        // A value of another type under the same name, such as a string, also yields -1, as does a
        // key that cannot be opened.
        return found && type == REG_DWORD ? static_cast<long long>(value) : -1;
    }
    // Opens the options as the O key does and turns to a page by its tab on the Game page.
    void OpenPage(int wnd)
    {
        // Toggling shows the Game page first, so reaching Environment or Trade means pressing that
        // page's tab on the Game page.
        ToggleOptionWindow();
        if (wnd == WND_OPTION_ENVIRONMENT)
            OnOptionGameEvent(ControlId(GameOptionControl::EnvironmentTab));
        else if (wnd == WND_OPTION_TRADE)
            OnOptionGameEvent(ControlId(GameOptionControl::TradeTab));
        // An ASSERT in a helper only leaves the helper; the failure is still recorded and the
        // calling test goes on.
        ASSERT_TRUE(Shown(wnd));
        // Messages sent while opening are dropped so each test sees only what its own actions
        // send.
        messages().clear();
    }
    void Slide(EnvironmentOptionControl slider, int position)
    {
        // The scroll position is set before the event because the handler takes the slider's value
        // from the control, as the slider test's results show.
        ui->SetData(WND_OPTION_ENVIRONMENT, ControlId(slider), UISET_SCROLL_POS, position, 0, 0);
        OnOptionEnvironmentEvent(ControlId(slider));
    }

    // Declared before store and env because members initialise in declaration order: store is
    // built from dir.Path() and env from store, so reordering them would use a path not yet made.
    ScopedTempDir dir;
    std::filesystem::path store = dir.Path() / "registry.ini";
    // Points QUOR_REGISTRY at the store file for as long as the fixture lives.
    ScopedEnv env{"QUOR_REGISTRY", store.string()};
    sQuorGameEngine_CreateInfo saved{};
};

// Every case opens one page, makes one edit, presses that page's Ok and checks the whole saved
// state, so each case shows both what Ok sends and that it saves values it was not asked to
// change.
TEST_F(OptionWindowsTest, OkSavesTheCopyAndSendsOnlyAServerSideChange)
{
    using Trade = TradeOptionControl;
    struct Case {
        const char* change;
        int page;
        std::function<void()> edit;
        // The page's event handler that receives the Ok control id.
        void (*handler)(int);
        int ok;
        const char* sent; // null: nothing sent
        DWORD music; // "BV" in the store and the music's step
        DWORD moneyLimit; // the controller's trade copies after Ok
        BYTE purchaseLimit;
        // Defaults to the 2 set in SetUp; only the do-not-attack case expects 0.
        BYTE noAttackMode = 2;
    };
    const Case cases[] = {
        {"the music volume only", WND_OPTION_ENVIRONMENT, [this] { Slide(EnvironmentOptionControl::Music, 3); },
         OnOptionEnvironmentEvent, ControlId(EnvironmentOptionControl::Ok), nullptr, 3, 0, 0},
        {"accept requests for a trade", WND_OPTION_GAME,
         [this] {
             RECT rect{};
             ui->GetRegionData(WND_OPTION_GAME, ControlId(GameOptionControl::AcceptTrade), rect);
             // The pointer is stepped just inside the check box and its state set to 1 before the
             // player's option-click handling runs on it.
             harness.Step(rect.left + 2, rect.top + 2);
             ui->SetData(WND_OPTION_GAME, ControlId(GameOptionControl::AcceptTrade), QuorGameEngine::UISET_STATE, 1, 0,
                         0);
             g_LocalPlayer.HandleOptionClicks();
         },
         OnOptionGameEvent, ControlId(GameOptionControl::Ok), "54 53 52 51 01 01 01 02 00 00 00 00 00 00", 10, 0, 0},
        {"the money limit from the amount window", WND_OPTION_TRADE,
         [this] {
             // The amount window is opened over the Trade page and the typed 70000 confirmed,
             // which the case expects back as the player's money limit after Ok.
             g_LocalPlayer.OpenWindow(WND_AMOUNT, 3);
             ui->SetString(WND_AMOUNT, ControlId(AmountControl::Edit), "70000", QuorGameEngine::GetFont("Arial", 15));
             OnAmountEvent(ControlId(AmountControl::Ok));
         },
         OnOptionTradeEvent, ControlId(Trade::Ok), "54 53 52 51 01 01 00 02 70 11 01 00 00 00", 10, 70000, 0},
        // The martial-art window saves this choice itself: Ok only copies it back.
        {"the do-not-attack choice", WND_OPTION_GAME, [] { g_GameOptionEdit.byNoAttackMode = 0; }, OnOptionGameEvent,
         ControlId(GameOptionControl::Ok), nullptr, 10, 0, 0, 0},
        {"the purchase limit", WND_OPTION_TRADE, [] { OnOptionTradeEvent(ControlId(Trade::PurchaseLimitUp)); },
         OnOptionTradeEvent, ControlId(Trade::Ok), "54 53 52 51 01 01 00 02 00 00 00 00 01 00", 10, 0, 1},
    };
    // All cases share one fixture, so each ends by restoring the live options and the player's
    // limits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Snapshot of the live options, put back after the checks so each change starts from
        // SetUp's values.
        sQuorGameEngine_CreateInfo const before = g_GameOption;
        OpenPage(c.page);
        c.edit();
        c.handler(c.ok);
        // A null sent marks a change that stays local, so Ok must send no message at all.
        if (c.sent == nullptr)
            EXPECT_TRUE(messages().empty());
        else
            ExpectOneMessage(CS_OPTIONS_SAVE, Hex(c.sent));
        EXPECT_FALSE(Shown(c.page));
        // BV, SN and VD are checked in every case because Ok writes the whole copy: the music case
        // stores 3 while SN and VD keep SetUp's 1 and 5.
        EXPECT_EQ(Stored("BV"), c.music);
        EXPECT_EQ(Stored("SN"), 1);
        EXPECT_EQ(Stored("VD"), 5);
        // The music's volume is the table entry at the stored step, so the music case expects
        // g_VolTbl[3] and the others g_VolTbl[10].
        EXPECT_EQ(GetMusicVolume(), QuorGameEngine::g_VolTbl[c.music]);
        EXPECT_EQ(g_MapRenderInfo.wViewRange, 576) << "the view range of step 5";
        EXPECT_EQ(g_GameOption.dwBGMVolume, c.music);
        EXPECT_EQ(g_LocalPlayer.dwTradePriceLimit, c.moneyLimit);
        EXPECT_EQ(g_LocalPlayer.byPurchaseLimit, c.purchaseLimit);
        EXPECT_EQ(g_GameOption.byNoAttackMode, c.noAttackMode);
        // Back to the starting options for the next change.
        g_GameOption = before;
        g_LocalPlayer.dwTradePriceLimit = 0;
        g_LocalPlayer.byPurchaseLimit = 0;
    }
}

// Each page's Close and Cancel must hide it, send nothing, leave the live options as they were and
// write nothing to the store.
TEST_F(OptionWindowsTest, CancelDropsTheCopy)
{
    struct Case {
        int page;
        void (*handler)(int);
        int control;
    };
    const Case cases[] = {
        {WND_OPTION_GAME, OnOptionGameEvent, ControlId(GameOptionControl::Close)},
        {WND_OPTION_GAME, OnOptionGameEvent, ControlId(GameOptionControl::Cancel)},
        {WND_OPTION_ENVIRONMENT, OnOptionEnvironmentEvent, ControlId(EnvironmentOptionControl::Close)},
        {WND_OPTION_ENVIRONMENT, OnOptionEnvironmentEvent, ControlId(EnvironmentOptionControl::Cancel)},
        {WND_OPTION_TRADE, OnOptionTradeEvent, ControlId(TradeOptionControl::Close)},
        {WND_OPTION_TRADE, OnOptionTradeEvent, ControlId(TradeOptionControl::Cancel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " control " << c.control);
        OpenPage(c.page);
        // A change on another page rides in the copy.
        g_GameOptionEdit.fViewDistance = 1.0f;
        g_GameOptionEdit.byPurchaseLimit = 9;
        c.handler(c.control);
        EXPECT_FALSE(Shown(c.page));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(g_GameOption.fViewDistance, 5.0f);
        // VD was never in the store file, so -1 after each of the six closes shows none of them
        // saved.
        EXPECT_EQ(Stored("VD"), -1) << "nothing saved";
    }
    // Opened again, the pages show the kept options.
    OpenPage(WND_OPTION_ENVIRONMENT);
    EXPECT_EQ(ui->GetData(WND_OPTION_ENVIRONMENT, ControlId(EnvironmentOptionControl::ViewRange), UIGET_SCROLL_POS), 5);
    EXPECT_EQ(Text(WND_OPTION_ENVIRONMENT, ControlId(EnvironmentOptionControl::ViewRangeStep)), "5");
    // The purchase limit likewise reads 0 rather than the discarded 9.
    OnOptionEnvironmentEvent(ControlId(EnvironmentOptionControl::TradeTab));
    EXPECT_EQ(Text(WND_OPTION_TRADE, ControlId(TradeOptionControl::PurchaseLimit)), "0");
}

// Each tab press hides the source page, shows the target and sets the target's own tab buttons so
// only the one for the target page is pressed.
TEST_F(OptionWindowsTest, TabsCarryTheCopyAndPressTheTargetsOwnTab)
{
    using Trade = TradeOptionControl;
    struct Case {
        int from;
        void (*handler)(int);
        int tab;
        int to;
        int tabs[3]; // the target's tab buttons: game, environment, trade
        int pressed; // which of them is pressed
    };
    // Tab ids differ by page: Game and Environment use 4, 5 and 6 while Trade uses 5, 6 and 7, so
    // from Game 5 goes to Environment but from Trade 5 goes to Game.
    const Case cases[] = {
        {WND_OPTION_GAME, OnOptionGameEvent, 5, WND_OPTION_ENVIRONMENT, {4, 5, 6}, 1},
        {WND_OPTION_GAME, OnOptionGameEvent, 6, WND_OPTION_TRADE, {5, 6, 7}, 2},
        {WND_OPTION_ENVIRONMENT, OnOptionEnvironmentEvent, 4, WND_OPTION_GAME, {4, 5, 6}, 0},
        {WND_OPTION_ENVIRONMENT, OnOptionEnvironmentEvent, 6, WND_OPTION_TRADE, {5, 6, 7}, 2},
        {WND_OPTION_TRADE, OnOptionTradeEvent, 5, WND_OPTION_GAME, {4, 5, 6}, 0},
        {WND_OPTION_TRADE, OnOptionTradeEvent, 6, WND_OPTION_ENVIRONMENT, {4, 5, 6}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " tab " << c.tab);
        OpenPage(c.from);
        // Each target tab is first forced to the opposite of what is expected, -1 for the one that
        // should be pressed and 2 for the rest, so the checks pass only if the handler rewrites
        // all three.
        for (int i = 0; i < 3; ++i)
            ui->SetData(c.to, c.tabs[i], QuorGameEngine::UISET_STATE, i == c.pressed ? -1 : 2, 0, 0);
        c.handler(c.tab);
        EXPECT_FALSE(Shown(c.from));
        EXPECT_TRUE(Shown(c.to));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Forced(c.to, c.tabs[i]), i == c.pressed ? 2 : -1) << c.tabs[i];
        // The target is closed so the next case starts with no option page shown.
        g_LocalPlayer.CloseWindow(c.to);
    }

    // Trade, Game and back to Trade: the edited limits stay in the copy and on the page.
    OpenPage(WND_OPTION_TRADE);
    // One purchase step and two sell steps from 0 give 1 and 2, which must survive leaving for
    // Game and coming back.
    OnOptionTradeEvent(ControlId(Trade::PurchaseLimitUp));
    OnOptionTradeEvent(ControlId(Trade::SellLimitUp));
    OnOptionTradeEvent(ControlId(Trade::SellLimitUp));
    OnOptionTradeEvent(ControlId(Trade::GameTab));
    OnOptionGameEvent(ControlId(GameOptionControl::TradeTab));
    EXPECT_EQ(g_GameOptionEdit.byPurchaseLimit, 1);
    EXPECT_EQ(g_GameOptionEdit.bySellLimit, 2);
    EXPECT_EQ(Text(WND_OPTION_TRADE, ControlId(Trade::PurchaseLimit)), "1");
    EXPECT_EQ(Text(WND_OPTION_TRADE, ControlId(Trade::SellLimit)), "2");
    EXPECT_EQ(g_GameOption.byPurchaseLimit, 0) << "kept only on Ok";
}

// Each up or down press moves one limit by one within 0 to 200 and leaves the other limit alone.
TEST_F(OptionWindowsTest, TradeLimitsStepWithinTheirBounds)
{
    using Trade = TradeOptionControl;
    struct Case {
        BYTE start;
        Trade button;
        BYTE end;
    };
    // Pairs at each bound for both limits: 199 up gives 200 and 200 up stays 200; 1 down gives 0
    // and 0 down stays 0.
    const Case cases[] = {
        {199, Trade::PurchaseLimitUp, 200}, {200, Trade::PurchaseLimitUp, 200}, {1, Trade::PurchaseLimitDown, 0},
        {0, Trade::PurchaseLimitDown, 0},   {199, Trade::SellLimitUp, 200},     {200, Trade::SellLimitUp, 200},
        {1, Trade::SellLimitDown, 0},       {0, Trade::SellLimitDown, 0},
    };
    OpenPage(WND_OPTION_TRADE);
    for (const Case& c : cases) {
        bool const purchase = c.button == Trade::PurchaseLimitUp || c.button == Trade::PurchaseLimitDown;
        // References into the edit copy, so the start value set here is what the handler sees and
        // its result is read straight back.
        BYTE& limit = purchase ? g_GameOptionEdit.byPurchaseLimit : g_GameOptionEdit.bySellLimit;
        BYTE& other = purchase ? g_GameOptionEdit.bySellLimit : g_GameOptionEdit.byPurchaseLimit;
        Trade const text = purchase ? Trade::PurchaseLimit : Trade::SellLimit;
        SCOPED_TRACE(testing::Message() << int{c.start} << " button " << ControlId(c.button));
        limit = c.start;
        // The other limit is set to 7 to catch a button that changes the wrong one.
        other = 7;
        // The shown text starts at the start value so the last check proves the handler rewrote
        // it.
        ui->SetString(WND_OPTION_TRADE, ControlId(text), c.start, 0);
        OnOptionTradeEvent(ControlId(c.button));
        EXPECT_EQ(limit, c.end);
        EXPECT_EQ(other, 7);
        EXPECT_EQ(Text(WND_OPTION_TRADE, ControlId(text)), std::to_string(c.end));
    }
}

// Moving a slider writes its position into the edit copy and into its step text, but not into the
// live options.
TEST_F(OptionWindowsTest, SlidersStoreTheirPositionsAndShowThem)
{
    using Env = EnvironmentOptionControl;
    OpenPage(WND_OPTION_ENVIRONMENT);
    for (int position : {0, 9}) {
        SCOPED_TRACE(position);
        // All four sliders go to the same position so one value checks each of them: position 9
        // must give view distance and detail 9.0f and both volumes 9.
        for (Env slider : {Env::ViewRange, Env::Detail, Env::Music, Env::Effects})
            Slide(slider, position);
        EXPECT_EQ(g_GameOptionEdit.fViewDistance, static_cast<float>(position));
        EXPECT_EQ(g_GameOptionEdit.fPolyDetail, static_cast<float>(position));
        EXPECT_EQ(g_GameOptionEdit.dwBGMVolume, static_cast<DWORD>(position));
        EXPECT_EQ(g_GameOptionEdit.dwEffectVolume, static_cast<DWORD>(position));
        for (Env text : {Env::ViewRangeStep, Env::DetailStep, Env::MusicStep, Env::EffectsStep})
            EXPECT_EQ(Text(WND_OPTION_ENVIRONMENT, ControlId(text)), std::to_string(position)) << ControlId(text);
    }
    // The live music volume stays at SetUp's 10 because no Ok was pressed.
    EXPECT_EQ(g_GameOption.dwBGMVolume, 10u) << "kept only on Ok";
}

} // namespace

// Playing with a game pad, the action flags set by the test: the lock-on and acting on the locked
// object, the potion buttons, the low-life rumble on a virtual pad, the menu over the two bars and
// the martial-art slots chosen with the selection buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "UIManagerHarness.h"
#include "VirtualPad.h"
#include "data/ClientApp.h"
#include "dinput/DInput.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/QuickSlotBar.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"
#include "scenes/GamepadControl.h"
#include "scenes/TargetInteraction.h"
#include "win32/Window.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

namespace QI = QuorGameEngine::QuorInput;
using requests_test::Bytes;

// Interface layout text that SetUp hands to harness.StartInterface; a layout the harness cannot
// start stops SetUp at the ASSERT, with the harness's error text as the message.
constexpr const char* kLayout = "template 6 1 0 0 0 100 30 1 1 50000500\n"
                                "frame 97 0 0 255 0\ncontrol 1 0 0 -2 6\n"
                                "frame 98 0 0 255 0\ncontrol 1 0 0 -2 6\n"
                                "frame 66 0 0 255 0\ncontrol 1 0 0 0 6\n";

// The hook lambda in SetUp captures nothing, so it reaches this record through a function-local
// static; each entry is the bFromUpdate value of one call, and SetUp empties it for every test.
std::vector<int>& actedOn()
{
    static std::vector<int> calls;
    return calls;
}

class GamepadTest : public requests_test::RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::string error;
        ui = harness.StartInterface(kLayout, error);
        ASSERT_NE(ui, nullptr) << error;
        // Clears the input flags so that buttons held by an earlier test cannot reach this one;
        // TearDown clears them again.
        QI::ResetInput();
        // The own character stands at x 0, so the distance of any object that Add places is its x,
        // which is what the reach cases at 40 and 39.5 rely on.
        me = Add(requests_test::kOwnId, OBJ_PLAYER, 0.0f);
        g_pMyCharEntry = g_WorldObjectTable.Find(MakeObjectKey(requests_test::kOwnId, OBJ_PLAYER));
        actedOn().clear();
        // Every act-on-target call from the code under test lands in actedOn, so a test can check
        // how often it ran and with which flag.
        g_pfnActOnTargetHook = [](int bFromUpdate) { actedOn().push_back(bFromUpdate); };
        messages().clear();
    }
    void TearDown() override
    {
        // Resets every pad global and local-player field that these tests write, before the
        // registry is emptied and the interface stopped, so that no lock, menu, rumble clock or
        // store flag reaches the next test.
        g_pfnActOnTargetHook = nullptr;
        QI::ResetInput();
        g_bPadLockOn = 0;
        g_pPadLockEntry = nullptr;
        g_bPadMenuOpen = 0;
        g_nPadMenuItem = 0;
        g_nPadSkillSlot = 0;
        g_dwLastRumble = 0;
        ClearTarget();
        g_fActRange = 0.0f;
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.bBigMapOpen = 0;
        g_LocalPlayer.wLife = 0;
        g_LocalPlayer.wMaxLife = 0;
        g_LocalPlayer.wAttackRange = 0;
        harness.StopInterface();
        RequestTest::TearDown();
    }

    // A character east of the own one, at x on the ground.
    static CCharacter* Add(DWORD id, BYTE kind, float x, int action = 0)
    {
        auto* object = new CCharacter;
        object->byKind = kind;
        object->vPos = {x, 0.0f, 0.0f};
        object->nAction = action;
        // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
        // returning void; a failed add is reported and the object is still returned.
        EXPECT_NE(g_WorldObjectTable.Add(id, kind, object), nullptr);
        return object;
    }
    static CWorldObjectEntry* EntryOf(DWORD id, BYTE kind) { return g_WorldObjectTable.Find(MakeObjectKey(id, kind)); }

    quortest::UIManagerHarness harness;
    QuorGameEngine::CUIManager* ui = nullptr;
    CCharacter* me = nullptr;
};

// Each case adds its objects, runs one lock update with the lock button held, checks the result,
// then removes its objects so that the next case starts with only the own character in the
// registry.
TEST_F(GamepadTest, TheLockTakesTheNearestItemNpcOrLivingMonsterWithinReach)
{
    struct Object {
        DWORD id;
        BYTE kind;
        float x;
        int action;
    };
    struct Case {
        const char* name;
        std::vector<Object> objects;
        // The locked id, 0 for none; the first met in the registry's order among ties.
        std::vector<DWORD> candidates;
    };
    // The dying monster 10 at 5 is nearer than monster 11 at 12, yet 11 is expected, so action 5
    // excludes a monster; 40 is not locked but 39.5 is, so reach is strictly below 40; players and
    // pets are never taken.
    const std::vector<Case> cases = {
        {"only players and pets", {{400000002, OBJ_PLAYER, 3.0f, 0}, {30, OBJ_PET, 4.0f, 0}}, {}},
        {"a dying monster passed over", {{10, OBJ_MONSTER, 5.0f, 5}, {11, OBJ_MONSTER, 12.0f, 0}}, {11}},
        {"an NPC nearer than an item", {{20, OBJ_NPC, 6.0f, 0}, {21, OBJ_ITEM, 7.0f, 0}}, {20}},
        {"a tie keeps the first found",
         {{12, OBJ_MONSTER, 8.0f, 0}, {22, OBJ_ITEM, 8.0f, 0}, {23, OBJ_NPC, 8.0f, 0}},
         {12, 22, 23}},
        {"at 40 not locked", {{13, OBJ_MONSTER, 40.0f, 0}}, {}},
        {"below 40 locked", {{14, OBJ_MONSTER, 39.5f, 0}}, {14}},
    };
    QI::g_Lock_Button_On = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Object& o : c.objects)
            Add(o.id, o.kind, o.x, o.action);
        UpdateGamepadLockOn(me);
        if (c.candidates.empty()) {
            EXPECT_EQ(g_pPadLockEntry, nullptr);
            EXPECT_EQ(g_bPadLockOn, 0);
        } else {
            // Recomputes the expected entry by walking the registry in its own order and keeping
            // the first entry whose id is a candidate; the kind check keeps a player entry with a
            // matching id from being chosen.
            const CWorldObjectEntry* first = nullptr;
            for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
                for (DWORD id : c.candidates)
                    if (first == nullptr && entry->dwId == id && entry->pObject->byKind != OBJ_PLAYER)
                        first = entry;
            ASSERT_NE(g_pPadLockEntry, nullptr);
            EXPECT_EQ(g_pPadLockEntry, first);
            EXPECT_EQ(g_bPadLockOn, 1);
            // A successful lock builds the click-marker decal, so its never-built flag must be off
            // afterwards.
            EXPECT_FALSE(g_ClickMarkerDecal.m_bNeverBuilt);
        }
        for (const Object& o : c.objects)
            g_WorldObjectTable.RemoveByKey(MakeObjectKey(o.id, o.kind));
    }
    // With the lock button released (On cleared, Up set), the update leaves nothing locked, even
    // though monster 15 at 5 is within reach.
    QI::g_Lock_Button_On = 0;
    QI::g_Lock_Button_Up = 1;
    Add(15, OBJ_MONSTER, 5.0f);
    UpdateGamepadLockOn(me);
    EXPECT_EQ(g_pPadLockEntry, nullptr);
    EXPECT_EQ(g_bPadLockOn, 0);
}

TEST_F(GamepadTest, LockAndAttackActOnTheLockedObjectByItsKind)
{
    struct Case {
        const char* name;
        DWORD id;
        BYTE kind;
        int action;
        int approach, autoAttack, hold;
        float range;
        bool acted;
    };
    const Case cases[] = {
        {"monster", 10, OBJ_MONSTER, 0, 1, 1, 1, 12.0f, true},
        {"npc", 20, OBJ_NPC, 0, 1, 0, 0, 3.0f, true},
        {"ground item", 30, OBJ_ITEM, 0, 1, 1, 1, 3.0f, true},
        {"dying monster", 11, OBJ_MONSTER, 5, 0, 0, 0, 3.0f, false},
    };
    // The monster case's expected range of 12 comes from this attack range; the other kinds keep
    // the 3.0 that each case sets before the update.
    g_LocalPlayer.wAttackRange = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Add(c.id, c.kind, 5.0f, c.action);
        // Target, hook record and range are reset every case, so values left by the previous case
        // cannot make an expectation pass.
        ClearTarget();
        actedOn().clear();
        g_fActRange = 3.0f;
        // The lock is set directly instead of searched for, so the kind and the action, not the
        // distance, decide what happens; a dying monster still becomes the target and keeps the
        // lock, but gets no flags and no act.
        g_pPadLockEntry = EntryOf(c.id, c.kind);
        QI::g_Lock_Button_On = 1;
        QI::g_Attack_Button_On = 1;
        UpdateGamepadLockOn(me);
        EXPECT_EQ(g_dwTargetId, c.id);
        EXPECT_EQ(g_nTargetKind, c.kind);
        EXPECT_EQ(g_bPadLockOn, 1);
        EXPECT_EQ(g_bApproachTarget, c.approach);
        EXPECT_EQ(g_bAutoAttack, c.autoAttack);
        EXPECT_EQ(g_bHoldRepeat, c.hold);
        EXPECT_EQ(g_fActRange, c.range);
        // An act happens once per update, with 0 passed as bFromUpdate.
        EXPECT_EQ(actedOn(), c.acted ? std::vector<int>{0} : std::vector<int>{});
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(c.id, c.kind));
    }
}

TEST_F(GamepadTest, AReleasedHandleIsNoLongerLocked)
{
    Add(10, OBJ_MONSTER, 5.0f);
    QI::g_Lock_Button_On = 1;
    UpdateGamepadLockOn(me);
    ASSERT_EQ(g_pPadLockEntry, EntryOf(10, OBJ_MONSTER));
    // Only the removal runs between the two checks, so the registry itself clears g_pPadLockEntry
    // when the locked entry is released.
    g_WorldObjectTable.RemoveByKey(MakeObjectKey(10, OBJ_MONSTER));
    EXPECT_EQ(g_pPadLockEntry, nullptr);
}

// Two bag pages of potions; each case the buttons held for one frame.
class GamepadPotionTest : public GamepadTest {
protected:
    void SetUp() override
    {
        GamepadTest::SetUp();
        for (int page = 0; page < 2; ++page) {
            // The player's own page pointers are kept and put back in TearDown; the ten-slot
            // containers made here take their place for the test.
            saved[page] = g_LocalPlayer.pContainer[page];
            pages[page] = std::make_unique<CItemContainer>(1, 10);
            g_LocalPlayer.pContainer[page] = pages[page].get();
        }
    }
    void TearDown() override
    {
        // The controller deletes its own bag pages when the interface stops.
        for (int page = 0; page < 2; ++page) {
            // The saved pages are restored before GamepadTest::TearDown stops the interface, so
            // the stop finds the player's own pages, while the test's pages are freed here by
            // reset.
            g_LocalPlayer.pContainer[page] = saved[page];
            pages[page].reset();
        }
        GamepadTest::TearDown();
    }
    void Put(int page, BYTE slot, WORD type, DWORD uid)
    {
        auto* item = new sItem;
        // SetItem returns 1 when the slot takes the item; the fields are filled in afterwards
        // through the same pointer.
        ASSERT_EQ(pages[page]->SetItem(slot, item), 1);
        item->wTypeId = type;
        item->byPage = static_cast<BYTE>(page);
        item->dwUid = uid;
    }
    std::unique_ptr<CItemContainer> pages[2];
    CItemContainer* saved[2] = {};
};

TEST_F(GamepadPotionTest, EachButtonUsesTheFirstPotionOfItsTypesPageByPage)
{
    struct Potion {
        int page;
        BYTE slot;
        WORD type;
        DWORD uid;
    };
    struct Case {
        const char* name;
        std::vector<Potion> bag;
        int life, mana;
        std::vector<DWORD> used; // uids, in order
    };
    const std::vector<Case> cases = {
        {"full life before life", {{0, 1, 20100, 0xA1}, {0, 2, 21000, 0xA2}}, 1, 0, {0xA2}},
        {"page 0 before page 1", {{1, 0, 21000, 0xB1}, {0, 4, 20100, 0xB2}}, 1, 0, {0xB2}},
        {"full life ends the frame", {{0, 0, 21000, 0xC1}, {0, 1, 20000, 0xC2}}, 1, 1, {0xC1}},
        {"life goes on to mana", {{0, 0, 20100, 0xD1}, {1, 3, 21100, 0xD2}}, 1, 1, {0xD1, 0xD2}},
        {"mana before full mana", {{0, 0, 21100, 0xE1}, {0, 5, 20000, 0xE2}}, 0, 1, {0xE2}},
        {"no mana potion", {{0, 0, 21000, 0xF1}}, 0, 1, {}},
        {"no button", {{0, 0, 21000, 0xF2}}, 0, 0, {}},
    };
    // Each case empties all 20 slots of both pages, places its own potions, and holds the buttons
    // for a single call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& page : pages)
            for (BYTE slot = 0; slot < 10; ++slot)
                page->RemoveItem(slot, true);
        for (const Potion& p : c.bag)
            Put(p.page, p.slot, p.type, p.uid);
        // Cleared so that only the requests from this case's single call are counted.
        messages().clear();
        QI::g_HP_Button_On = c.life;
        QI::g_MP_Button_On = c.mana;
        UsePotionButtons();
        // One CS_ITEM_USE request per potion used, in the order listed in used.
        ASSERT_EQ(messages().size(), c.used.size());
        for (std::size_t i = 0; i < c.used.size(); ++i) {
            const Potion* potion = nullptr;
            for (const Potion& p : c.bag)
                if (p.uid == c.used[i])
                    potion = &p;
            EXPECT_EQ(messages()[i].opcode, CS_ITEM_USE);
            // The body is page plus 1, the slot, then the uid's low byte and three zero bytes,
            // which is the whole uid for these one-byte uids; for example, 0xB2 on page 0 in slot
            // 4 gives 01 04 B2 00 00 00.
            const Bytes expected = {
                static_cast<BYTE>(potion->page + 1), potion->slot, static_cast<BYTE>(potion->uid), 0, 0, 0};
            EXPECT_EQ(requests_test::HexText(messages()[i].body), requests_test::HexText(expected));
        }
    }
}

// Where the mouse may use no bag item, neither may the pad's buttons.
TEST_F(GamepadPotionTest, NoPotionIsUsedWithAnOpenStoreDeadOrWarping)
{
    struct Case {
        const char* name;
        void (*set)(int on);
    };
    const Case cases[] = {
        {"store open", [](int on) { g_LocalPlayer.bStoreOpen = static_cast<BYTE>(on); }},
        {"dead", [](int on) { g_LocalPlayer.bDead = on; }},
        {"warping", [](int on) { g_LocalPlayer.bWarping = on; }},
    };
    // This bag and both buttons are the same as the "full life ends the frame" case of the
    // previous test, so an unblocked call sends exactly one request.
    Put(0, 0, 21000, 0xA1);
    Put(0, 1, 20000, 0xA2);
    QI::g_HP_Button_On = 1;
    QI::g_MP_Button_On = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages().clear();
        c.set(1);
        UsePotionButtons();
        EXPECT_TRUE(messages().empty());
        // The block is lifted again before the next case, so each case tests only its own
        // condition.
        c.set(0);
        UsePotionButtons();
        EXPECT_EQ(messages().size(), 1u);
    }
    QI::g_HP_Button_On = 0;
    QI::g_MP_Button_On = 0;
}

// The rumble on a virtual pad behind Init_Gamepad.
class GamepadRumbleTest : public GamepadTest {
protected:
    void SetUp() override
    {
        GamepadTest::SetUp();
        // Skipped, not failed, when no virtual joystick can be made.
        if (!pad.Ok())
            GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
        // The focus probe always answers TRUE, so the input layer treats the window as focused.
        DInput_SetFocusProbe([](HWND) -> BOOL { return TRUE; });
        // Only the address of this static is used, as a non-null window handle.
        static int anchor;
        ASSERT_EQ(QuorGameEngine::Init_Gamepad(reinterpret_cast<HWND>(&anchor)), 1);
        ASSERT_NE(QuorGameEngine::g_cj, nullptr);
        // The first poll acquires the pad.
        QuorGameEngine::g_cj->PollDeviceState();
    }
    void TearDown() override
    {
        QuorGameEngine::UnInit_Gamepad();
        DInput_SetFocusProbe(nullptr);
        QuorGameEngine::g_dwCurTime = 0;
        GamepadTest::TearDown();
    }

    VirtualPad pad;
};

TEST_F(GamepadRumbleTest, LowLifeRumblesFasterTheLowerItIs)
{
    struct Case {
        const char* name;
        WORD life, max;
        DWORD start; // the clock when the last rumble was
        DWORD quiet; // elapsed with no rumble
        DWORD rumble; // elapsed with one
    };
    // In each case, start plus quiet must not rumble and start plus quiet plus 1 must; for
    // example, at 59 of 100, 500 ms stays quiet and 501 ms rumbles.
    const Case cases[] = {
        {"0.59", 59, 100, 1000, 500, 501},
        {"0.75", 75, 100, 1000, 800, 801},
        {"0.95", 95, 100, 1000, 1000, 1001},
        {"0.59 over the clock's wrap", 59, 100, 0xFFFFFF00u, 500, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_LocalPlayer.wLife = c.life;
        g_LocalPlayer.wMaxLife = c.max;
        g_dwLastRumble = c.start;
        // The motors at rest, so that the next start reaches them (the same strength again
        // would only prolong the running one).
        QuorGameEngine::g_cj->Rumble_Stop();
        const int before = pad.Rumble().calls;
        QuorGameEngine::g_dwCurTime = c.start + c.quiet;
        UpdateLowLifeRumble();
        EXPECT_EQ(pad.Rumble().calls, before);
        QuorGameEngine::g_dwCurTime = c.start + c.rumble;
        UpdateLowLifeRumble();
        EXPECT_GT(pad.Rumble().calls, before);
        // A rumble moves g_dwLastRumble to the current clock.
        EXPECT_EQ(g_dwLastRumble, c.start + c.rumble);
        EXPECT_NE(pad.Rumble().low + pad.Rumble().high, 0);
    }
    // Neither zero life out of 100 nor any life with a maximum of 0 rumbles, even with 5000 ms
    // passed since the last rumble.
    for (WORD max : {WORD{100}, WORD{0}}) {
        SCOPED_TRACE(max);
        g_LocalPlayer.wLife = max == 0 ? 50 : 0;
        g_LocalPlayer.wMaxLife = max;
        g_dwLastRumble = 0;
        QuorGameEngine::g_dwCurTime = 5000;
        const int before = pad.Rumble().calls;
        UpdateLowLifeRumble();
        EXPECT_EQ(pad.Rumble().calls, before);
    }
}

TEST_F(GamepadTest, TheMenuOpensTheBarsMovesTheHighlightAndRunsAnEntry)
{
    // One update with the menu button held opens the menu and shows both bars.
    QI::g_Menu_Button_On = 1;
    UpdateGamepadMenu();
    QI::g_Menu_Button_On = 0;
    EXPECT_EQ(g_bPadMenuOpen, 1);
    EXPECT_TRUE(ui->IsShow(WND_MENU_BAR, -1));
    EXPECT_TRUE(ui->IsShow(WND_SYSTEM_BAR, -1));

    // Left from 0 wraps to 9, right from 9 to 0; the cursor at the entry.
    struct Step {
        int right, left;
        int item;
        int cursorX;
    };
    // Starting at entry 0: left goes to 9 (cursor at 374), right goes to 0 (62), right goes to 1
    // (96), left goes back to 0 (62); y is 700 at every step.
    const Step steps[] = {{0, 1, 9, 374}, {1, 0, 0, 62}, {1, 0, 1, 96}, {0, 1, 0, 62}};
    for (const Step& s : steps) {
        QI::g_Sel_Right_Down = s.right;
        QI::g_Sel_Left_Down = s.left;
        UpdateGamepadMenu();
        EXPECT_EQ(g_nPadMenuItem, s.item);
        // The menu zeroes the selection flags, so CycleGamepadSkillSlot, called later in the same
        // frame, sees no press.
        EXPECT_EQ(QI::g_Sel_Right_Down, 0) << "used up by the menu";
        EXPECT_EQ(QI::g_Sel_Left_Down, 0);
        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, s.cursorX);
        EXPECT_EQ(cursor.y, 700);
    }

    // A blocked entry with the own store open: nothing, the menu stays.
    g_nPadMenuItem = 1;
    g_LocalPlayer.bStoreOpen = 1;
    QI::g_Attack_Button_On = 1;
    UpdateGamepadMenu();
    EXPECT_EQ(g_bPadMenuOpen, 1);
    EXPECT_TRUE(ui->IsShow(WND_MENU_BAR, -1));

    // The map entry is not blocked: it runs, the bars go and the menu closes.
    g_nPadMenuItem = 6;
    UpdateGamepadMenu();
    EXPECT_EQ(g_LocalPlayer.bBigMapOpen, 1);
    EXPECT_EQ(g_bPadMenuOpen, 0);
    EXPECT_FALSE(ui->IsShow(WND_MENU_BAR, -1));
    EXPECT_FALSE(ui->IsShow(WND_SYSTEM_BAR, -1));
}

TEST_F(GamepadTest, TheExitEntryClosesTheMenuAndThenTheProgram)
{
    MSG msg{};
    // Drains any WM_CLOSE already queued, so the later peek can only find the one posted by this
    // update.
    while (PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
    g_bPadMenuOpen = 1;
    // Entry 9 runs despite the open store; it closes the menu and posts WM_CLOSE.
    g_nPadMenuItem = 9;
    g_LocalPlayer.bStoreOpen = 1;
    QI::g_Attack_Button_On = 1;
    UpdateGamepadMenu();
    EXPECT_EQ(g_bPadMenuOpen, 0);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// Records the slots used; arts at slots 1 and 3.
class RecordingSlotBar : public CQuickSlotBar {
public:
    RecordingSlotBar()
    {
        // Only slots 1 and 3 are given values; the stepping test treats these two as the arts.
        values[1] = 100;
        values[3] = 120;
    }
    // Records each index and reports success, with no other effect.
    int UseSlot(BYTE index) override
    {
        used.push_back(index);
        return 1;
    }
    std::vector<int> used;
};

TEST_F(GamepadTest, TheSelectionButtonsStepToTheNextMartialArtUnlessTheMenuTookThem)
{
    auto bar = std::make_unique<RecordingSlotBar>();
    RecordingSlotBar* slots = bar.get();
    // The player's own bar is kept and put back at the end of the test.
    auto saved = std::move(g_LocalPlayer.pQuickSlotBar);
    g_LocalPlayer.pQuickSlotBar = std::move(bar);
    struct Step {
        int right, left;
        std::vector<int> used;
    };
    // From slot 0: right 1, right 3, right wraps to 1, left wraps to 3, left 1; both at once.
    const Step steps[] = {{1, 0, {1}}, {1, 0, {3}}, {1, 0, {1}}, {0, 1, {3}}, {0, 1, {1}}, {1, 1, {3, 1}}};
    for (const Step& s : steps) {
        slots->used.clear();
        QI::g_Sel_Right_Down = s.right;
        QI::g_Sel_Left_Down = s.left;
        CycleGamepadSkillSlot();
        EXPECT_EQ(slots->used, s.used);
    }
    // With the menu open the selection moves the highlight only.
    slots->used.clear();
    g_bPadMenuOpen = 1;
    QI::g_Sel_Right_Down = 1;
    QI::g_Sel_Left_Down = 0;
    // The menu update uses up the right press before the cycle runs, so no slot is used.
    UpdateGamepadMenu();
    CycleGamepadSkillSlot();
    EXPECT_TRUE(slots->used.empty());
    g_LocalPlayer.pQuickSlotBar = std::move(saved);
}

} // namespace

// The pet's command bar, ring menu and sub-menus, the pet window, the Ice Crystal's and the
// rejuvenation potion's combo menus with their notices, and the pet trade's windows, on the
// demo layout with the game's set-up; the pet handlers that open these windows and menus too.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameWindowsFixture.h"
#include "HandlerTestSupport.h"
#include "MessageBuilder.h"
#include "QuorGameEngine/UIRecords.h"
#include "handlers/NoticeActions.h"
#include "handlers/ServerMessages.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/PetCommandBarWindow.h"
#include "interface/windows/PetMenuWindow.h"
#include "interface/windows/PetTradeWindow.h"
#include "interface/windows/PetWindow.h"
#include "net/Opcodes.h"
#include "world/PetManager.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using quortest::DispatchToHandler;
using quortest::MessageBuilder;
using requests_test::Bytes;
using Said = std::vector<std::pair<std::string, int>>;

// Ids of the first and second pet added; tests find them in sent messages through U32.
constexpr DWORD kFirstPet = 0x0A0B0C01;
constexpr DWORD kSecondPet = 0x0A0B0C02;
// The crystal's uid and the bag slot it is put in; the seal message ends with this slot.
constexpr DWORD kCrystalUid = 0xC0C1C2C3;
constexpr BYTE kCrystalSlot = 4;

// A function-local static because the hook set in SetUp is a captureless lambda and can reach only
// globals or statics; it collects each system message's text and colour.
Said& said()
{
    static Said list;
    return list;
}

// Splits a DWORD into four bytes, low byte first: 500 becomes F4 01 00 00.
Bytes U32(DWORD value)
{
    return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
            static_cast<BYTE>(value >> 24)};
}

// Concatenates the parts in order, to build an expected message field by field.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Routes system messages into said(), clears the pet-target state and sets a fixed fight-menu
// target, which the price window's trade message carries.
class PetWindowsTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        said().clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { said().emplace_back(text, colour); };
        g_bPetTargetPending = 0;
        g_nPetTargetCommand = 0;
        g_LocalPlayer.byInvenPage = 0;
        g_LocalPlayer.dwFightMenuTargetId = 0x41424344;
        g_LocalPlayer.dwPetTradeValue = 0;
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_bPetTargetPending = 0;
        g_nPetTargetCommand = 0;
        // The pet manager, which was handed table entries by AddPet, is cleared before the table
        // itself is emptied.
        g_PetManager.Clear();
        g_PetManager.mapResurrectList.clear();
        g_WorldObjectTable.RemoveAll();
        g_LocalPlayer.byInvenPage = 0;
        g_LocalPlayer.dwFightMenuTargetId = 0;
        GameWindowsTest::TearDown();
    }

    // An own pet with its AI on, mapped.
    static CPetInfo* AddPet(DWORD id, const char* name)
    {
        // The record is hung on the character as its user data, with FreePetInfo set as its free
        // function.
        auto* object = new CCharacter;
        object->byKind = OBJ_PET;
        auto* record = new CPetInfo;
        record->dwPetId = id;
        record->strName = name;
        record->bAIEnabled = 1;
        object->pUserData = record;
        object->pfnFreeUserData = FreePetInfo;
        // EXPECT rather than ASSERT so the helper can still return the record; the manager's
        // AddPet gives 1 when it takes the pet.
        CWorldObjectEntry* entry = g_WorldObjectTable.Add(id, OBJ_PET, object);
        EXPECT_NE(entry, nullptr);
        EXPECT_EQ(g_PetManager.AddPet(entry), 1);
        return record;
    }

    // The Ice Crystal in the bag's first page, chosen for sealing.
    static void PutCrystal()
    {
        // The inventory window is opened so container 0, the bag's first page, exists before the
        // crystal is placed.
        g_LocalPlayer.OpenItemWindow(ITEMBOX_INVENTORY);
        CItemContainer* bag = g_LocalPlayer.Container(0);
        ASSERT_NE(bag, nullptr);
        auto* crystal = new sItem;
        crystal->dwUid = kCrystalUid;
        crystal->byWidth = 1;
        crystal->byHeight = 1;
        ASSERT_EQ(bag->SetItem(kCrystalSlot, crystal), 1);
        // The seal-item uid must match the crystal in the bag; the seal test sets it to 1 to make
        // the crystal count as gone.
        g_LocalPlayer.dwSealItemUid = kCrystalUid;
    }

    // The open sub-menu's entries (enabled, text); empty when the id is not the one open.
    std::vector<std::pair<bool, std::string>> SubMenu(int id)
    {
        std::vector<std::pair<bool, std::string>> entries;
        // Only the sub-menu currently popped counts, so an empty result also means the wrong one
        // or none is open.
        if (ui->GetPopSubMenu() != id)
            return entries;
        // Controls are read from index 0 until none is found; an entry counts as enabled when its
        // control is a button, so disabled rows are some other kind.
        for (int i = 0; Control(id, i) != nullptr; ++i)
            entries.emplace_back(Control(id, i)->GetKind() == QuorGameEngine::UI_KIND_BUTTON, Text(id, i));
        return entries;
    }

    // The AI mode of each pet in the manager's order, stopping at the first empty index.
    static std::vector<int> Modes()
    {
        std::vector<int> modes;
        for (int i = 0; g_PetManager.GetPetInfoAt(i) != nullptr; ++i)
            modes.push_back(g_PetManager.GetPetInfoAt(i)->nAIMode);
        return modes;
    }
};

// An order given from the bar or from the order sub-menu sets the same mode on both pets and
// reports it once per pet.
TEST_F(PetWindowsTest, TheCommandBarAndTheOrderSubMenuGiveEveryPetTheSameOrder)
{
    AddPet(kFirstPet, "Bori");
    AddPet(kSecondPet, "Rex");
    struct Case {
        int bar;
        int subMenu;
        int mode;
        const char* name;
        int pick;
    };
    // Bar ids run one above sub-menu ids; only Attack waits for a target, setting the pending flag
    // and target command 2, while the others act at once.
    const Case cases[] = {
        {1, 0, PETAI_CALL, "Call", 0},
        {2, 1, PETAI_ATTACK_TOGETHER, "Attack Together", 0},
        {3, 2, PETAI_ATTACK, "Attack", 1},
        {5, 4, PETAI_COLLECT_ITEMS, "Collect Items", 0},
    };
    for (const Case& c : cases) {
        for (bool fromBar : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromBar ? " from the bar" : " from the sub-menu"));
            said().clear();
            g_bPetTargetPending = 0;
            g_nPetTargetCommand = 0;
            // Modes go back to 0 each round so a mode left from the previous order cannot pass the
            // check.
            for (int i = 0; i < 2; ++i)
                g_PetManager.GetPetInfoAt(i)->nAIMode = 0;
            if (fromBar)
                OnPetCommandBarEvent(c.bar);
            else
                OnPetOrderSubMenuEvent(c.subMenu);
            EXPECT_EQ(Modes(), (std::vector<int>{c.mode, c.mode}));
            EXPECT_EQ(g_bPetTargetPending, c.pick);
            EXPECT_EQ(g_nPetTargetCommand, c.pick != 0 ? 2 : 0);
            // Two messages, one per pet; the first names Bori, the pet added first.
            ASSERT_EQ(said().size(), 2u);
            EXPECT_EQ(said()[0].first, std::string("Bori's AI has changed : ") + c.name);
        }
    }
    // The martial arts entries order nothing.
    said().clear();
    // Bar 4 and sub-menu entry 3 are the martial arts entries and must say nothing.
    OnPetCommandBarEvent(4);
    OnPetOrderSubMenuEvent(3);
    EXPECT_TRUE(said().empty());
}

// The ring menu's entries 1 and 2 open the order and items sub-menus while the ring stays; Release
// and entry 0 close it.
TEST_F(PetWindowsTest, TheRingMenuOpensTheWindowAndItsSubMenus)
{
    CPetInfo* pet = AddPet(kFirstPet, "Bori");
    ui->MakePopMenu(300, 300, WND_MENU_PET, 3, 1, 837, "Status", 1, 861, "AI", 1, 841, "Manage");
    OnPetMenuEvent(1);
    // Martial Arts Attack is listed but disabled; the other four orders are enabled.
    EXPECT_EQ(SubMenu(WND_SUBMENU_PET_ORDER), (std::vector<std::pair<bool, std::string>>{{true, "Call"},
                                                                                         {true, "Attack Together"},
                                                                                         {true, "Attack"},
                                                                                         {false, "Martial Arts Attack"},
                                                                                         {true, "Collect Items"}}));
    EXPECT_TRUE(ui->IsPopMenu()) << "the ring menu stays";

    OnPetMenuEvent(2);
    EXPECT_EQ(SubMenu(WND_SUBMENU_PET_ITEMS),
              (std::vector<std::pair<bool, std::string>>{{false, "Open bag"}, {true, "Release"}}));
    auto* bag = new sItem;
    bag->byWidth = 1;
    bag->byHeight = 1;
    // An item in the pet's equipment slot 2 is what enables Open bag when the items sub-menu is
    // built again.
    ASSERT_EQ(pet->pEquip->SetItem(2, bag), 1);
    OnPetMenuEvent(2);
    EXPECT_EQ(SubMenu(WND_SUBMENU_PET_ITEMS),
              (std::vector<std::pair<bool, std::string>>{{true, "Open bag"}, {true, "Release"}}));

    // Release asks for the pet under the menu to be let go; both menus go.
    OnPetItemsSubMenuEvent(1);
    // The release carries requests_test::kMenuTargetId as the pet under the menu.
    ExpectOneMessage(CS_PET_ACTION, Join({{4}, U32(requests_test::kMenuTargetId), {3, 0, 0}}));
    EXPECT_FALSE(ui->IsPopMenu());
    EXPECT_FALSE(ui->IsPopSubMenu());

    // Release removed the ring menu, so it is built again before entry 0 opens the pet window.
    ui->MakePopMenu(300, 300, WND_MENU_PET, 3, 1, 837, "Status", 1, 861, "AI", 1, 841, "Manage");
    OnPetMenuEvent(0);
    EXPECT_TRUE(Shown(WND_PET));
    EXPECT_FALSE(ui->IsPopMenu());

    // Without a pet shown the items sub-menu does not open.
    g_PetManager.Clear();
    ui->DeletePopSubMenu();
    OnPetMenuEvent(2);
    EXPECT_FALSE(ui->IsPopSubMenu());
}

// Typed as 200 bytes, the name is cut to 128; the length field 129 covers those bytes and the zero
// byte after them.
TEST_F(PetWindowsTest, RenameSendsTheTypedNameCutTo128Bytes)
{
    AddPet(kFirstPet, "Bori");
    // The map id leads the rename message, ahead of the pet id.
    g_LocalPlayer.dwMapId = 0x31323334;
    const std::string typed(200, 'n');
    ui->SetString(WND_PET, 6, typed.c_str(), QuorGameEngine::GetFont("Arial", 15));
    OnPetEvent(7);
    const Bytes name(128, 'n');
    const Bytes length = {129, 0};
    ExpectOneMessage(CS_PET_RENAME, Join({U32(0x31323334), U32(kFirstPet), length, name, {0}}));

    // Without a pet nothing is sent.
    messages().clear();
    g_PetManager.Clear();
    OnPetEvent(7);
    EXPECT_TRUE(messages().empty());
}

// A combo index picks that pet from the manager's list and seals it into the crystal, but only
// while the crystal sits on the bag page shown.
TEST_F(PetWindowsTest, TheSelectComboSealsAListedPetWhileTheCrystalIsOnThePage)
{
    AddPet(kFirstPet, "Bori");
    AddPet(kSecondPet, "Rex");
    PutCrystal();
    OnPetSelectComboEvent(2);
    EXPECT_TRUE(messages().empty()) << "a third pet that is not there";
    OnPetSelectComboEvent(1);
    ExpectOneMessage(CS_PET_SEAL, Join({U32(kSecondPet), {1, kCrystalSlot}}));

    messages().clear();
    g_LocalPlayer.byInvenPage = 1;
    OnPetSelectComboEvent(0);
    EXPECT_TRUE(messages().empty()) << "the crystal is no longer on the shown page";
}

// The seal combo shows a confirming notice first; its button 1, reached through OnNoticeEvent with
// the notice kind in the high 16 bits and the button in the low bits, sends the seal.
TEST_F(PetWindowsTest, TheSealComboAsksAndItsNoticeSealsTheShownPet)
{
    AddPet(kFirstPet, "Bori");
    PutCrystal();
    OnPetSealComboEvent(0);
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), "You cannot release a pet sealedin a Ice Crystal.Seal?");
    OnNoticeEvent((NOTICE_PET_SEAL << 16) | 1);
    ExpectOneMessage(CS_PET_SEAL, Join({U32(kFirstPet), {1, kCrystalSlot}}));

    // Cancel, or the crystal gone, sends nothing.
    messages().clear();
    // Button 2 cancels; with the seal-item uid set to 1 it no longer matches the crystal, so
    // button 1 then sends nothing either.
    OnPetSealNotice(2);
    g_LocalPlayer.dwSealItemUid = 1;
    OnPetSealNotice(1);
    EXPECT_TRUE(messages().empty());
}

// The combo index is kept in nPendingChoice and the notice names that pet; confirming sends its id
// with the pending page and slot from the request helpers.
TEST_F(PetWindowsTest, TheResurrectionComboAsksAndItsNoticeRejuvenatesTheListedPet)
{
    g_PetManager.mapResurrectList[0] = {kFirstPet, "Bori"};
    g_PetManager.mapResurrectList[1] = {kSecondPet, "Rex"};
    OnResurrectComboEvent(1);
    EXPECT_EQ(g_LocalPlayer.nPendingChoice, 1u);
    EXPECT_TRUE(Shown(WND_NOTICE));
    EXPECT_EQ(Text(WND_NOTICE, 3), "Resurrecting Rex.Resurrect?");
    OnNoticeEvent((NOTICE_RESURRECT << 16) | 1);
    ExpectOneMessage(CS_PET_REJUVENATE,
                     Join({U32(kSecondPet), {requests_test::kPendingPage, requests_test::kPendingSlot}}));

    // An index the list does not hold shows nothing and sends nothing.
    messages().clear();
    ui->HideNotice(WND_NOTICE);
    // Index 3 is beyond the two listed pets.
    OnResurrectComboEvent(3);
    EXPECT_FALSE(Shown(WND_NOTICE));
    OnResurrectNotice(1);
    EXPECT_TRUE(messages().empty());
}

// A zero price is refused quietly, one above the top is refused with a colour-2 message, and 500
// sends the offer and closes the window; control 1 closes it without sending.
TEST_F(PetWindowsTest, ThePriceWindowOffersTheFirstPetAtAPriceInRange)
{
    AddPet(kFirstPet, "Bori");
    struct Case {
        const char* price;
        Said said;
        bool sent;
        bool stays;
    };
    const Case cases[] = {
        {"0", {}, false, true},
        {"2100000001", {{"The price is too high.", 2}}, false, true},
        {"500", {{"Request for trade complete.", 0}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        said().clear();
        messages().clear();
        // Reopened each case because a sent offer closes the window.
        g_LocalPlayer.OpenWindow(WND_PET_PRICE, 0);
        ui->SetString(WND_PET_PRICE, 6, c.price, QuorGameEngine::GetFont("Arial", 15));
        OnPetPriceEvent(2);
        EXPECT_EQ(said(), c.said);
        EXPECT_EQ(Shown(WND_PET_PRICE), c.stays);
        if (c.sent)
            ExpectOneMessage(CS_PET_TRADE,
                             Join({{0}, U32(requests_test::kOwnId), U32(0x41424344), U32(kFirstPet), U32(500)}));
        else
            EXPECT_TRUE(messages().empty());
    }
    g_LocalPlayer.OpenWindow(WND_PET_PRICE, 0);
    OnPetPriceEvent(1);
    EXPECT_FALSE(Shown(WND_PET_PRICE));
}

// Either button sends the stored offer back with its own leading byte, 1 for control 2 and 9 for
// control 1, and closes the window; the ids come from the requester, the player and the fight-menu
// target.
TEST_F(PetWindowsTest, TheOfferWindowBuysOrRefuses)
{
    g_LocalPlayer.dwFightMenuTargetId = kFirstPet;
    g_LocalPlayer.dwPetTradeValue = 700;
    for (const auto& [control, step] : {std::pair{2, 1}, std::pair{1, 9}}) {
        SCOPED_TRACE(control);
        messages().clear();
        g_LocalPlayer.OpenWindow(WND_PET_TRADE_INFO, 0);
        OnPetTradeInfoEvent(control);
        ExpectOneMessage(CS_PET_TRADE, Join({{static_cast<BYTE>(step)},
                                             U32(requests_test::kRequesterId),
                                             U32(requests_test::kOwnId),
                                             U32(kFirstPet),
                                             U32(700)}));
        EXPECT_FALSE(Shown(WND_PET_TRADE_INFO));
    }
}

// Result 0 opens the price window with its edit box emptied of the earlier 99 and focused; every
// other result from 1 to 7 leaves it shut, with 1 and 7 saying nothing.
TEST_F(PetWindowsTest, ATradeRequestAcceptedOpensThePriceWindowReadyForTyping)
{
    ui->SetString(WND_PET_PRICE, 6, "99", QuorGameEngine::GetFont("Arial", 15));
    DispatchToHandler(SC_PET_TRADE_REQUEST, MessageBuilder().u8(0));
    EXPECT_TRUE(Shown(WND_PET_PRICE));
    EXPECT_EQ(ui->GetString(WND_PET_PRICE, 6, QuorGameEngine::UIGET_TEXT), "");
    EXPECT_TRUE(ui->IsFocus(WND_PET_PRICE, 6));
    EXPECT_TRUE(said().empty());

    // CloseAll shuts the window opened above so each failure case can show it stays closed.
    ui->CloseAll();
    const std::pair<BYTE, Said> cases[] = {
        {1, {}},
        {2, {{"You do not have a pet to trade.", 2}}},
        {3, {{"The buyer already has a pet.", 2}}},
        {4, {{"He/she is currently trading with another player.", 2}}},
        {5, {{"Sealed pets cannot be traded.", 2}}},
        {6, {{"The buyer does not have enough money.", 2}}},
        {7, {}},
    };
    for (const auto& [result, text] : cases) {
        SCOPED_TRACE(static_cast<int>(result));
        said().clear();
        DispatchToHandler(SC_PET_TRADE_REQUEST, MessageBuilder().u8(result));
        EXPECT_EQ(said(), text);
        EXPECT_FALSE(Shown(WND_PET_PRICE));
    }
}

// An accepted offer closes every window, keeps the requester, pet and price on the player and
// fills the information window.
TEST_F(PetWindowsTest, AnOfferFillsTheTradeInformationWindow)
{
    g_LocalPlayer.OpenWindow(WND_MAILBOX, 0);
    DispatchToHandler(SC_PET_TRADE_OFFER, MessageBuilder()
                                              .u8(0)
                                              .u32(0x11121314)
                                              .u32(9)
                                              .u32(kSecondPet)
                                              .u32(1234567)
                                              .str("Wolf")
                                              .str("Rex")
                                              .u16(1)
                                              .u16(400)
                                              .u16(41)
                                              .u16(42)
                                              .u16(43)
                                              .u16(2));
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0x11121314u);
    EXPECT_EQ(g_LocalPlayer.dwFightMenuTargetId, kSecondPet);
    EXPECT_EQ(g_LocalPlayer.dwPetTradeValue, 1234567u);
    EXPECT_FALSE(Shown(WND_MAILBOX)) << "every window closed first";
    EXPECT_TRUE(Shown(WND_PET_TRADE_INFO));
    // The fields land out of order: of the u16s 400, 41, 42 and 43, 41 goes to control 6, 43 to 7,
    // 42 to 8 and 400 to 9, and the price is shown with thousands separators.
    EXPECT_EQ(
        (std::vector<std::string>{Text(WND_PET_TRADE_INFO, 4), Text(WND_PET_TRADE_INFO, 5), Text(WND_PET_TRADE_INFO, 6),
                                  Text(WND_PET_TRADE_INFO, 7), Text(WND_PET_TRADE_INFO, 8), Text(WND_PET_TRADE_INFO, 9),
                                  Text(WND_PET_TRADE_INFO, 10)}),
        (std::vector<std::string>{"Wolf", "Rex", "41", "43", "42", "400", "1,234,567"}));

    // A refused offer changes nothing.
    DispatchToHandler(SC_PET_TRADE_OFFER, MessageBuilder().u8(1).u32(5));
    EXPECT_EQ(g_LocalPlayer.dwRequesterId, 0x11121314u);
}

// The list message fills the resurrection combo, always with five rows, and mirrors its entries in
// mapResurrectList; failure results show a message and open nothing.
TEST_F(PetWindowsTest, ThePetListBuildsTheResurrectionMenu)
{
    // Each entry holds the pet id, a byte, the name, the value shown in brackets after it and five
    // zero u16 fields.
    const auto entry = [](MessageBuilder& b, DWORD id, const char* name, WORD value) {
        b.u32(id).u8(0).str(name).u16(value);
        for (int i = 0; i < 5; ++i)
            b.u16(0);
    };
    g_LocalPlayer.nMenuX = 500;
    g_LocalPlayer.nMenuY = 400;
    using Menu = std::vector<std::pair<bool, std::string>>;
    // Rows with no pet are empty and disabled.
    const Menu empty = {{false, ""}, {false, ""}, {false, ""}, {false, ""}, {false, ""}};

    DispatchToHandler(SC_PET_LIST, MessageBuilder().u8(0).u8(0));
    EXPECT_EQ(SubMenu(WND_COMBO_RESURRECT), empty);
    EXPECT_TRUE(g_PetManager.mapResurrectList.empty());

    MessageBuilder three;
    three.u8(0).u8(3);
    entry(three, 11, "Bori", 7);
    entry(three, 12, "Rex", 8);
    entry(three, 13, "Fang", 9);
    DispatchToHandler(SC_PET_LIST, three);
    EXPECT_EQ(SubMenu(WND_COMBO_RESURRECT),
              (Menu{{true, "Bori (7)"}, {true, "Rex (8)"}, {true, "Fang (9)"}, {false, ""}, {false, ""}}));
    ASSERT_EQ(g_PetManager.mapResurrectList.size(), 3u);
    EXPECT_EQ(g_PetManager.mapResurrectList[2].dwPetId, 13u);
    EXPECT_EQ(g_PetManager.mapResurrectList[2].strName, "Fang");

    // Cut in the second entry: the first alone.
    ui->DeletePopSubMenu();
    // Cut after 2 header bytes, the 24-byte first entry and 6 bytes of the second, so only the
    // first full entry is kept.
    DispatchToHandler(SC_PET_LIST, three.Cut(2 + 24 + 6));
    EXPECT_EQ(SubMenu(WND_COMBO_RESURRECT),
              (Menu{{true, "Bori (7)"}, {false, ""}, {false, ""}, {false, ""}, {false, ""}}));
    EXPECT_EQ(g_PetManager.mapResurrectList.size(), 1u);

    // More than five: the list emptied and nothing shown.
    ui->DeletePopSubMenu();
    MessageBuilder six;
    six.u8(0).u8(6);
    entry(six, 11, "Bori", 7);
    // The count 6 alone is too many, even though only one entry follows.
    DispatchToHandler(SC_PET_LIST, six);
    EXPECT_FALSE(ui->IsPopSubMenu());
    EXPECT_TRUE(g_PetManager.mapResurrectList.empty());

    // Results 1 to 4 each give their own colour-2 message, 5 gives none, and none of them opens
    // the combo.
    const std::pair<BYTE, Said> failures[] = {
        {1, {{"You cannot have anymore pets.", 2}}},
        {2, {{"This is not a rejuvenation potion.", 2}}},
        {3, {{"Internal error.", 2}}},
        {4, {{"Cannot find the pet.", 2}}},
        {5, {}},
    };
    for (const auto& [result, text] : failures) {
        SCOPED_TRACE(static_cast<int>(result));
        said().clear();
        DispatchToHandler(SC_PET_LIST, MessageBuilder().u8(result));
        EXPECT_EQ(said(), text);
        EXPECT_FALSE(ui->IsPopSubMenu());
    }
}

} // namespace

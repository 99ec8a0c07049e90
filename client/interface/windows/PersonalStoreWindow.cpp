/*
 * Runs the own personal store window. The setup table gives its captions and caps the store name
 * at 19 characters and the catch phrase at 39. The Show functions write the sign, the remaining
 * time with the sales total, and the start button's caption. The event handler returns a held item
 * before closing the store's item window. It sends the edited sign on Change, flips the store's
 * open flag and stops the own character before sending the new state, and withdraws the whole
 * sales amount.
 */
#include "interface/windows/PersonalStoreWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kPersonalStore[] = {
    At(460, 0),
    Caption(PersonalStoreControl::Title, "Personal Store"),
    Caption(PersonalStoreControl::NameLabel, "Store Name"),
    Caption(PersonalStoreControl::PhraseLabel, "Catch Phrase"),
    Caption(PersonalStoreControl::TimeLabel, "Remaining Time"),
    Caption(PersonalStoreControl::SalesLabel, "Total Sales Amount"),
    Caption(PersonalStoreControl::Change, "Change"),
    Caption(PersonalStoreControl::StartSelling, "Start Selling"),
    Caption(PersonalStoreControl::RetrieveMoney, "Retrieve Money"),
    Limit(PersonalStoreControl::NameEdit, 19),
    Limit(PersonalStoreControl::PhraseEdit, 39),
};

using Store = PersonalStoreControl;

// The action value of a moving character, and the idle action it is switched to.
constexpr int kMoving = 3;
constexpr int kIdle = 0;
constexpr BYTE kStopMode = 0;
// The sign's edits are read into buffers of this size.
constexpr std::size_t kSignText = 256;

// All of the sign's text is drawn in Arial 15.
QuorGameEngine::sFont* Arial()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// The own character stops where it stands before the store opens or closes.
void StopOwnCharacter()
{
    // If the own character has no object, nothing is sent.
    CCharacter* me = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    if (me == nullptr)
        return;
    // Only a moving character has its action changed, but the stop is sent in any action.
    if (me->GetAction() == kMoving)
        me->SetAction(kIdle, 0, 1.0f);
    // Position parts are cut to whole numbers. The z coordinate is negated before it goes out, and
    // the height goes out as a single byte.
    SendStop(g_LocalPlayer.dwCharId, static_cast<WORD>(static_cast<int>(me->vPos.x)),
             static_cast<WORD>(static_cast<int>(-me->vPos.z)), static_cast<BYTE>(static_cast<int>(me->vPos.y)),
             kStopMode);
}

} // namespace

void SetupPersonalStoreWindow()
{
    ApplySetup(WND_PERSONAL_STORE, kPersonalStore);
}

void ShowStoreSign(const char* name, const char* phrase)
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->SetString(WND_PERSONAL_STORE, ControlId(Store::NameEdit), name, Arial());
    g_pUIManager->SetString(WND_PERSONAL_STORE, ControlId(Store::PhraseEdit), phrase, Arial());
}

void ShowStoreSales(DWORD sales, WORD time)
{
    if (g_pUIManager == nullptr)
        return;
    // The remaining time is passed as a plain integer.
    g_pUIManager->SetString(WND_PERSONAL_STORE, ControlId(Store::Time), static_cast<int>(time), 0);
    // The sales total is shown with thousands separators and in the colour the player gives that
    // amount.
    g_pUIManager->SetString(WND_PERSONAL_STORE, ControlId(Store::Sales), FormatNumberComma(sales).c_str(),
                            g_LocalPlayer.GetMoneyColor(sales));
}

void ShowStoreSelling(bool open)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_PERSONAL_STORE, ControlId(Store::StartSelling),
                                open ? "Stop Selling" : "Start Selling", Arial());
}

void OnPersonalStoreEvent(int value)
{
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == ControlId(Store::Close)) {
        // mended: the held item goes back before its grid can go, so an item taken from the
        // store is not lost with it.
        if (player.pHeldItem)
            player.pHeldItem->Cancel();
        player.CloseItemWindow(ITEMBOX_MY_STORE, 0);
    } else if (control == ControlId(Store::Change)) {
        if (g_pUIManager == nullptr)
            return;
        // The buffers are far larger than the edits' limits of 19 and 39.
        char name[kSignText] = {};
        char phrase[kSignText] = {};
        g_pUIManager->GetString(WND_PERSONAL_STORE, ControlId(Store::NameEdit), name, QuorGameEngine::UIGET_TEXT);
        g_pUIManager->GetString(WND_PERSONAL_STORE, ControlId(Store::PhraseEdit), phrase, QuorGameEngine::UIGET_TEXT);
        SendStoreSetPhrase(name, phrase);
    } else if (control == ControlId(Store::StartSelling)) {
        // A dead player cannot open or close the store.
        if (player.bDead != 0)
            return;
        // kept: the flag turns before the server answers; its answer sets it again.
        player.bStoreOpen = player.bStoreOpen != 0 ? 0 : 1;
        // The character stops before the open request goes out.
        StopOwnCharacter();
        SendStoreOpen(player.bStoreOpen);
    } else if (control == ControlId(Store::RetrieveMoney)) {
        // The whole stored sales amount is withdrawn at once, and nothing is sent when it is zero.
        if (player.dwStoreSales != 0)
            SendStoreWithdraw(player.dwStoreSales);
    }
}

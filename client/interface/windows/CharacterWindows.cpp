/*
 * Places, captions and shows or hides the character select, create and information windows for
 * each step of the select scene. It also swaps them for the world's windows when a game starts and
 * back again on return. Each step after set-up checks g_pUIManager first and does nothing without
 * it. Select buttons are shown or hidden one by one through ShowButton. Captions go through
 * Caption with one 15-point Arial font; the two styled information lines are the exceptions.
 */
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/ChatInputWindow.h"

#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"

namespace {

// Every caption uses the same font. It uses g_pUIManager without a check, so it may only be called
// where the manager exists.
template<typename Control> void Caption(int wnd, Control control, const char* text)
{
    g_pUIManager->SetString(wnd, ControlId(control), text, QuorGameEngine::GetFont("Arial", 15));
}

void ShowButton(CharSelectControl control, bool shown)
{
    if (shown)
        g_pUIManager->Show(WND_CHAR_SELECT, ControlId(control));
    else
        g_pUIManager->Hide(WND_CHAR_SELECT, ControlId(control));
}

// These numbers go to SetString in the place of a font, for the two special information lines.
constexpr int kMaxMasterStyle = 9;
constexpr int kAuctionStyle = 7;
// The byListFlag value that makes the location line read "Using at Auction".
constexpr BYTE kListFlagAuction = 7;
// Levels up to 99 show as a number; anything above shows "Max Master".
constexpr int kLastShownLevel = 99;

} // namespace

void SetupCharCreateWindow()
{
    g_pUIManager->SetPosition(WND_CHAR_CREATE, 400, 680);
    Caption(WND_CHAR_CREATE, CharCreateControl::NameLabel, "Name ");
    Caption(WND_CHAR_CREATE, CharCreateControl::CreateButton, "Create");
    // The name edit takes at most 10 characters.
    g_pUIManager->SetData(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit), QuorGameEngine::UISET_MAX_LENGTH, 10,
                          0, 0);
    g_pUIManager->Hide(WND_CHAR_CREATE, ControlId(CharCreateControl::Hidden));
}

void SetupCharSelectWindow()
{
    g_pUIManager->SetPosition(WND_CHAR_SELECT, 180, 680);
    Caption(WND_CHAR_SELECT, CharSelectControl::Create, "Create a Character");
    Caption(WND_CHAR_SELECT, CharSelectControl::GameStart, "Game Start");
    Caption(WND_CHAR_SELECT, CharSelectControl::Channels, "Select channel");
    Caption(WND_CHAR_SELECT, CharSelectControl::Exit, "Exit Game");
}

void SetupCharInfoPanel()
{
    g_pUIManager->SetPosition(WND_CHAR_INFO, 700, 250);
    Caption(WND_CHAR_INFO, CharInfoControl::Title, "Character Information");
    Caption(WND_CHAR_INFO, CharInfoControl::Name, "Name: ");
    Caption(WND_CHAR_INFO, CharInfoControl::Level, "Level: ");
    // kept: the format itself is the panel's first text.
    Caption(WND_CHAR_INFO, CharInfoControl::Location, "Location : %s");
}

void ShowSelectViewWindows(bool roomForCharacter)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // The name edit is emptied so that a dropped creation leaves no name behind.
    Caption(WND_CHAR_CREATE, CharCreateControl::NameEdit, "");
    ui->Hide(WND_SELECT_PANEL, -1);
    ui->Hide(WND_CHAR_CREATE, -1);
    ui->Show(WND_CHAR_SELECT, -1);
    // The create view hid "Exit Game" when the account had no character to return to.
    ShowButton(CharSelectControl::Exit, true);
    // The select view shares its button layout with a dropped pick, so the buttons match either
    // way.
    ShowSelectButtonsWithoutPick(roomForCharacter);
}

void ShowSelectButtonsWithoutPick(bool roomForCharacter)
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->Hide(WND_CHAR_INFO, -1);
    ShowButton(CharSelectControl::Create, roomForCharacter);
    if (roomForCharacter)
        Caption(WND_CHAR_SELECT, CharSelectControl::Create, "Create a Character");
    ShowButton(CharSelectControl::GameStart, false);
    // mended: "Select channel" stays, as everywhere else in the select view without a pick.
    ShowButton(CharSelectControl::Channels, true);
    Caption(WND_CHAR_SELECT, CharSelectControl::Exit, "Exit Game");
}

void HideWindowsForCreateView()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->Hide(WND_CHAR_INFO, -1);
    // All four select buttons are hidden, Exit included. ShowCreateViewWindows shows Exit again
    // only when canReturn is set.
    for (CharSelectControl control : {CharSelectControl::Create, CharSelectControl::GameStart,
                                      CharSelectControl::Channels, CharSelectControl::Exit})
        ShowButton(control, false);
    // Focusing the window and then its name edit puts the caret in the edit. Both windows are then
    // hidden until ShowCreateViewWindows shows them.
    ui->SetFocus(WND_CHAR_CREATE, -1);
    ui->SetFocus(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit));
    ui->Hide(WND_SELECT_PANEL, -1);
    ui->Hide(WND_CHAR_CREATE, -1);
}

void ShowCreateViewWindows(bool canReturn)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->Show(WND_SELECT_PANEL, -1);
    ui->Show(WND_CHAR_SELECT, -1);
    ui->Show(WND_CHAR_CREATE, -1);
    for (CharSelectControl control :
         {CharSelectControl::Create, CharSelectControl::GameStart, CharSelectControl::Channels})
        ShowButton(control, false);
    if (canReturn) {
        ShowButton(CharSelectControl::Exit, true);
        Caption(WND_CHAR_SELECT, CharSelectControl::Exit, "Return");
    }
    ui->Hide(WND_CHAR_INFO, -1);
}

void ShowCharacterInfoWindow(const CLocalPlayer& record, bool picked)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->Show(WND_CHAR_INFO, -1);
    if (picked) {
        ShowButton(CharSelectControl::Create, true);
        Caption(WND_CHAR_SELECT, CharSelectControl::Create, "Select Again");
    }
    ShowButton(CharSelectControl::GameStart, true);
    ShowButton(CharSelectControl::Channels, true);
    Caption(WND_CHAR_SELECT, CharSelectControl::Exit, "Delete a Character");

    // The buffer is 128 bytes; snprintf cuts a longer name short rather than writing past the end.
    char text[128];
    // A reborn character's count follows the name: a count of 2 reads "Name: X(2 time(s)
    // rebirthed)". Without rebirths the line uses the spaced "Name : X" form.
    if (record.byRebirthCount != 0)
        std::snprintf(text, sizeof text, "Name: %s(%d time(s) rebirthed)", record.strName.c_str(),
                      record.byRebirthCount);
    else
        std::snprintf(text, sizeof text, "Name : %s", record.strName.c_str());
    Caption(WND_CHAR_INFO, CharInfoControl::Name, text);
    // Level 99 still shows "Level : 99"; level 100 shows "Max Master".
    if (record.wLevel > kLastShownLevel) {
        ui->SetString(WND_CHAR_INFO, ControlId(CharInfoControl::Level), "Max Master", kMaxMasterStyle);
    } else {
        std::snprintf(text, sizeof text, "Level : %d", record.wLevel);
        Caption(WND_CHAR_INFO, CharInfoControl::Level, text);
    }
    if (record.byListFlag == kListFlagAuction) {
        ui->SetString(WND_CHAR_INFO, ControlId(CharInfoControl::Location), "Using at Auction", kAuctionStyle);
    } else {
        // The map id chooses the zone name shown. A character listed at the auction shows the
        // auction text instead.
        std::snprintf(text, sizeof text, "Location : %s", GetZoneName(static_cast<int>(record.dwMapId)));
        Caption(WND_CHAR_INFO, CharInfoControl::Location, text);
    }
}

// The steps run in order. The character windows are hidden, the main bar is shown and the chat
// windows are placed with no drop, all before UpdateMainBar. The chat log, input and world windows
// come after it. UpdateMainBar runs even without an interface.
void LeaveCharacterWindowsForGame()
{
    CUIManager* ui = g_pUIManager;
    if (ui != nullptr) {
        for (int wnd : {WND_CHAR_SELECT, WND_SELECT_PANEL, WND_CHAR_INFO})
            ui->Hide(wnd, -1);
        ui->Show(WND_MAIN_BAR, -1);
        PlaceChatWindows(0);
    }
    g_LocalPlayer.UpdateMainBar();
    if (ui != nullptr) {
        ui->Show(WND_CHAT_LOG_SMALL, -1);
        // The input is brought forward rather than only shown, so it sits above the other windows.
        ui->ForwardShow(WND_CHAT_INPUT);
        for (int wnd : {WND_MINIMAP, WND_GAME_TIME, WND_PET_COMMAND_BAR})
            ui->Show(wnd, -1);
    }
}

void ReturnToCharacterWindows()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    for (int wnd : {WND_CHAR_SELECT, WND_SELECT_PANEL, WND_CHAR_INFO})
        ui->Show(wnd, -1);
    // Every world window that LeaveCharacterWindowsForGame showed is hidden again, the chat input
    // included.
    for (int wnd : {WND_MAIN_BAR, WND_CHAT_LOG_SMALL, WND_CHAT_INPUT, WND_MINIMAP, WND_GAME_TIME, WND_PET_COMMAND_BAR})
        ui->Hide(wnd, -1);
}

void ShowCreateControls()
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->Show(WND_CHAR_CREATE, ControlId(CharCreateControl::CreateButton));
    g_pUIManager->Show(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit));
}

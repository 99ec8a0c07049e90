/*
 * Builds the exit menu's texts and keeps its channel line current. SetupExitMenu places the window
 * at 420, 250, writes the channel line, then applies the fixed captions. ShowConnectionChannel
 * rewrites only the channel line, in Arial 15, and does nothing without a UI manager.
 */
#include "interface/windows/ExitMenu.h"

#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = ExitMenuControl;

constexpr SetupRow kExitMenuPlace = At(420, 250);
constexpr SetupRow kExitMenu[] = {
    Caption(C::Title, "Exit Game"),
    Caption(C::AnotherCharacter, "Another Character"),
    Caption(C::Close, "Cancel"),
    Caption(C::ExitGame, "Exit Game"),
};

} // namespace

void SetupExitMenu()
{
    ApplySetup(WND_EXIT_MENU, kExitMenuPlace);
    // A long channel name loses its end: the whole text is at most 63 characters.
    char text[64];
    // "Connection Channel : " takes 21 characters, so at most 42 characters of the channel name
    // fit before snprintf cuts the text at 63.
    std::snprintf(text, sizeof text, "%s : %s", "Connection Channel", g_strChannelName.c_str());
    ApplySetup(WND_EXIT_MENU, Caption(C::ChannelText, text));
    ApplySetup(WND_EXIT_MENU, kExitMenu);
}

void ShowConnectionChannel()
{
    if (g_pUIManager == nullptr)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%s : %s", "Connection Channel", g_strChannelName.c_str());
    g_pUIManager->SetString(WND_EXIT_MENU, ControlId(C::ChannelText), text, QuorGameEngine::GetFont("Arial", 15));
}

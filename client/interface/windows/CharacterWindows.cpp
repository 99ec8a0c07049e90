#include "interface/windows/CharacterWindows.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"

namespace {

template<typename Control> void Caption(int wnd, Control control, const char* text)
{
    g_pUIManager->SetString(wnd, ControlId(control), text, QuorGameEngine::GetFont("Arial", 15));
}

} // namespace

void SetupCharCreateWindow()
{
    g_pUIManager->SetPosition(WND_CHAR_CREATE, 400, 680);
    Caption(WND_CHAR_CREATE, CharCreateControl::NameLabel, "Name ");
    Caption(WND_CHAR_CREATE, CharCreateControl::CreateButton, "Create");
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

#include "interface/windows/GameTimeWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

constexpr SetupRow kGameTime[] = {setup_rows::At(740, 0)};

using C = GameTimeControl;

constexpr WORD kMaxMasterLevel = 100;
constexpr int kMaxMasterStyle = 9;
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The level text is written every frame; the toolkit lays a text out again even when it is
// unchanged, so it is written only when it changes. Both strings keep their storage.
QuorGameEngine::sString g_levelText;
QuorGameEngine::sString g_levelShown;
bool g_bLevelShown = false;

} // namespace

void SetupGameTimeWindow()
{
    ApplySetup(WND_GAME_TIME, kGameTime);
}

void ForgetLevelText()
{
    g_bLevelShown = false;
}

void CLocalPlayer::UpdateLevelText()
{
    if (g_pUIManager == nullptr || !g_pUIManager->IsShow(WND_GAME_TIME, -1))
        return;
    const bool master = wLevel >= kMaxMasterLevel;
    if (master) {
        // kept: the level itself is held at 100 from here on.
        wLevel = kMaxMasterLevel;
        g_levelText.assign("Max Master");
    } else {
        FormatString(&g_levelText, "Level %d", static_cast<int>(wLevel));
    }
    if (g_bLevelShown && g_levelText == g_levelShown)
        return;
    if (master)
        g_pUIManager->SetString(WND_GAME_TIME, ControlId(C::Level), g_levelText.c_str(), kMaxMasterStyle);
    else
        g_pUIManager->SetString(WND_GAME_TIME, ControlId(C::Level), g_levelText.c_str(),
                                QuorGameEngine::GetFont("Arial", 15));
    g_levelShown = g_levelText;
    g_bLevelShown = true;
}

void CLocalPlayer::SetGameTimeText(WORD year, BYTE month, BYTE day, BYTE hour)
{
    if (g_pUIManager == nullptr)
        return;
    const char* const name = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
    QuorGameEngine::sString text;
    FormatString(&text, "%s %d.%d %d:00", name, static_cast<int>(day), static_cast<int>(year), static_cast<int>(hour));
    g_pUIManager->SetString(WND_GAME_TIME, ControlId(C::Date), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

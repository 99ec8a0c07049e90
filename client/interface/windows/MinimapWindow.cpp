#include "interface/windows/MinimapWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// The place line is written every frame; the toolkit lays a text out again even when it is
// unchanged, so it is written only when it changes. Both strings keep their storage.
QuorGameEngine::sString g_locationText;
QuorGameEngine::sString g_locationShown;
bool g_bLocationShown = false;

} // namespace

void ForgetLocationText()
{
    g_bLocationShown = false;
}

void CLocalPlayer::UpdateLocationText()
{
    if (g_pUIManager == nullptr || g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return;
    short x = 0;
    short z = 0;
    g_pMyCharEntry->pObject->GetCell(&x, &z);
    // The map shows a square of four cells as one.
    FormatString(&g_locationText, " %s %d,%d", GetZoneName(static_cast<int>(g_MapManager.nMapId)),
                 static_cast<int>(static_cast<WORD>(x) >> 2), static_cast<int>(static_cast<WORD>(z) >> 2));
    if (g_bLocationShown && g_locationText == g_locationShown)
        return;
    g_locationShown = g_locationText;
    g_bLocationShown = true;
    g_pUIManager->SetString(WND_MINIMAP, ControlId(MinimapControl::Location), g_locationText.c_str(),
                            QuorGameEngine::GetFont("Arial", 15));
}

int CLocalPlayer::ToggleMiniMapRotation()
{
    bMiniMapRotate = bMiniMapRotate == 0 ? 1 : 0;
    return bMiniMapRotate;
}

#include "scenes/GameScene.h"

#include "handlers/PacketHandlers.h"
#include "shell/ClientGlobals.h"

#include "shell/Fade.h"
#include "shell/Music.h"

CGameScene::CGameScene()
{
    RegisterPacketHandlers();
    ResetZoneMusic();
}

int CGameScene::Update()
{
    g_bInWorld = 1;
    // TODO(in-game scene): player control, world objects, map, effects and interface.
    UpdateFade();
    return 1;
}

int CGameScene::Render()
{
    // TODO(in-game scene): sky, terrain, water, objects, characters, effects, weather, interface.
    RenderFade();
    return 1;
}

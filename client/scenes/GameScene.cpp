#include "scenes/GameScene.h"

#include "handlers/PacketHandlers.h"
#include "scenes/PlayerControl.h"
#include "scenes/Scene.h"

#include "interface/Fade.h"
#include "interface/Music.h"

CGameScene::CGameScene()
{
    RegisterPacketHandlers();
    CreateCharacterHooks();
    ResetZoneMusic();
}

CGameScene::~CGameScene()
{
    DeleteCharacterHooks();
}

int CGameScene::Update()
{
    g_bInWorld = 1;
    UpdatePlayerControl();
    // TODO(in-game scene): camera, world objects, map, effects and interface.
    UpdateFade();
    return 1;
}

int CGameScene::Render()
{
    // TODO(in-game scene): sky, terrain, water, objects, characters, effects, weather, interface.
    RenderFade();
    return 1;
}

void ClearGameSceneLists()
{
    // TODO(in-game scene): the solid, second, label and visible lists.
}

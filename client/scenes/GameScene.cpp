#include "scenes/GameScene.h"

#include "handlers/PacketHandlers.h"
#include "scenes/PlayerControl.h"
#include "scenes/Scene.h"

#include "interface/Fade.h"
#include "interface/Music.h"
#include "world/WorldObjectTable.h"

CGameScene* g_pGameScene = nullptr;

CGameScene::CGameScene()
{
    g_pGameScene = this;
    RegisterPacketHandlers();
    CreateCharacterHooks();
    ResetZoneMusic();
}

CGameScene::~CGameScene()
{
    DeleteCharacterHooks();
    ReleasePortals();
    if (g_pGameScene == this)
        g_pGameScene = nullptr;
}

int CGameScene::ReleasePortals()
{
    for (int i = 0; i < nPortalCount; ++i) {
        CWorldObjectEntry* entry = pPortalEntries[i];
        // A handle that went back to the registry may hold another object by now.
        const auto& entries = g_WorldObjectTable.GetEntries();
        auto const found = entries.find(qwPortalKeys[i]);
        if (entry != nullptr && found != entries.end() && found->second == entry)
            g_WorldObjectTable.Remove(entry);
        pPortalEntries[i] = nullptr;
        qwPortalKeys[i] = 0;
    }
    nPortalCount = 0;
    return 1;
}

int CGameScene::AddPortal(CWorldObjectEntry* entry)
{
    if (entry == nullptr || nPortalCount >= kMaxScenePortals)
        return 0;
    pPortalEntries[nPortalCount] = entry;
    qwPortalKeys[nPortalCount] = entry->qwKey;
    ++nPortalCount;
    return 1;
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

// The in-game scene.
#pragma once

#include <cstdint>

#include "scenes/Scene.h"

class CWorldObjectEntry;

// The scene holds the portal objects of at most this many portals of a map.
inline constexpr int kMaxScenePortals = 10;

class CGameScene : public CScene {
public:
    // Registers the server message handlers, before any connection exists, and fills the
    // character hook table.
    CGameScene();
    // Empties the character hook table.
    ~CGameScene() override;

    int Update() override;
    int Render() override;

    // Gives back every portal handle that still holds the portal it was given for (a map change
    // may already have removed them), empties the array; 1.
    int ReleasePortals();
    // Keeps a portal's handle, with its key, so that ReleasePortals knows it; 0 when full.
    int AddPortal(CWorldObjectEntry* entry);

    CWorldObjectEntry* pPortalEntries[kMaxScenePortals] = {};
    int nPortalCount = 0;

private:
    std::uint64_t qwPortalKeys[kMaxScenePortals] = {};
};

// The in-game scene while it exists.
extern CGameScene* g_pGameScene;

// Empties the in-game scene's four object lists (a map change).
void ClearGameSceneLists();

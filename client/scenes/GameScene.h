// The in-game scene.
#pragma once

#include "scenes/Scene.h"

class CGameScene : public CScene {
public:
    // Registers the server message handlers, before any connection exists, and fills the
    // character hook table.
    CGameScene();
    // Empties the character hook table.
    ~CGameScene() override;

    int Update() override;
    int Render() override;
};

// Empties the in-game scene's four object lists (a map change).
void ClearGameSceneLists();

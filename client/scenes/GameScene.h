// The in-game scene.
#pragma once

#include "scenes/Scene.h"

class CGameScene : public CScene {
public:
    // Registers the server message handlers, before any connection exists.
    CGameScene();

    int Update() override;
    int Render() override;
};

// The login and server-select scene.
#pragma once

#include "scenes/Scene.h"

class CLoginScene : public CScene {
public:
    int Update() override;
    int Render() override;
};

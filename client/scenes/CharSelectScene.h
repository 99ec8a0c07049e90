// The character select and create scene.
#pragma once

#include "scenes/Scene.h"

class CCharSelectScene : public CScene {
public:
    int Update() override;
    int Render() override;
};

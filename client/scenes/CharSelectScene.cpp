#include "scenes/CharSelectScene.h"

#include "shell/Fade.h"

int CCharSelectScene::Update()
{
    // TODO(character select scene): the scene's own update before the fade.
    UpdateFade();
    return 1;
}

int CCharSelectScene::Render()
{
    // TODO(character select scene): the scene's own drawing before the fade.
    RenderFade();
    return 1;
}

#include "scenes/LoginScene.h"

#include "shell/Fade.h"

int CLoginScene::Update()
{
    // TODO(login scene): the scene's own update before the fade.
    UpdateFade();
    return 1;
}

int CLoginScene::Render()
{
    // TODO(login scene): the scene's own drawing before the fade.
    RenderFade();
    return 1;
}

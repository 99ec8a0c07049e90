/*
 * Owns the scene objects in a table indexed by the SCENE_ constants and routes each frame's update
 * and render to the one g_nCurScene names. Until CreateScenes fills the table, or when the index
 * is out of range or its entry is null, both calls return 0.
 */
#include "scenes/Scene.h"

#include <memory>
#include <new>

#include "scenes/CharSelectScene.h"
#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/LoginScene.h"

std::vector<CScene*> g_vecScene;
int g_nCurScene = SCENE_INTRO;
int g_bInWorld = 0;

namespace {

template<typename Scene> CScene* MakeScene()
{
    return new (std::nothrow) Scene();
}

CScene* CurrentScene()
{
    // This also covers the empty table left by DeleteScenes.
    if (g_nCurScene < 0 || g_nCurScene >= static_cast<int>(g_vecScene.size()))
        return nullptr;
    return g_vecScene[static_cast<std::size_t>(g_nCurScene)];
}

} // namespace

int CreateScenes()
{
    // A second call deletes the previous scenes first instead of overwriting their pointers.
    DeleteScenes();
    g_vecScene.resize(SCENE_COUNT, nullptr);
    g_vecScene[SCENE_INTRO] = MakeScene<CIntroScene>();
    g_vecScene[SCENE_LOGIN] = MakeScene<CLoginScene>();
    g_vecScene[SCENE_CHARSELECT] = MakeScene<CCharSelectScene>();
    g_vecScene[SCENE_GAME] = MakeScene<CGameScene>();
    return 1;
}

void DeleteScenes()
{
    for (CScene*& scene : g_vecScene) {
        // The table owns its scenes; each is deleted through its virtual destructor.
        std::unique_ptr<CScene> owned(scene);
        scene = nullptr;
    }
    g_vecScene.clear();
    g_vecScene.shrink_to_fit();
}

int UpdateCurrentScene()
{
    CScene* scene = CurrentScene();
    return scene != nullptr ? scene->Update() : 0;
}

int RenderCurrentScene()
{
    CScene* scene = CurrentScene();
    if (scene == nullptr)
        return 0;
    scene->Render();
    return 1;
}

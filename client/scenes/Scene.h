// The scene table: four scenes, one of which runs at a time.
#pragma once

#include <vector>

inline constexpr int SCENE_INTRO = 0;
inline constexpr int SCENE_LOGIN = 1;
inline constexpr int SCENE_CHARSELECT = 2;
inline constexpr int SCENE_GAME = 3;
inline constexpr int SCENE_COUNT = 4;

class CScene {
public:
    CScene() = default;
    virtual ~CScene() = default;
    CScene(const CScene&) = delete;
    CScene& operator=(const CScene&) = delete;

    // Non-zero when this frame is to be rendered.
    virtual int Update() = 0;
    virtual int Render() = 0;
};

extern std::vector<CScene*> g_vecScene;
// A scene switch is a store of the new index by the code that prepared the new scene.
extern int g_nCurScene;
// 1 while the in-game scene runs; the keyboard shortcuts act only then.
extern int g_bInWorld;

// Makes the four scenes in index order; a scene that cannot be made leaves its entry null; 1.
int CreateScenes();
// Deletes every scene in index order and frees the table; safe when there is none.
void DeleteScenes();
// Update of the current scene; 0 when there is none.
int UpdateCurrentScene();
// Render of the current scene and 1; 0 when there is none.
int RenderCurrentScene();

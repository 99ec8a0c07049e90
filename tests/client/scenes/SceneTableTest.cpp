// The scene table and the calls the frame makes on it.
#include <gtest/gtest.h>

#include "scenes/CharSelectScene.h"

#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/LoginScene.h"
#include "scenes/Scene.h"

namespace {

// Each test starts from no scene table. TearDown leaves no scene table, the intro scene current
// and the player out of the world, so no test sees state another one left behind.
class SceneTableTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The table is deleted before the globals are reset, because most tests leave it filled.
        // The second test shows that a second delete on an empty table leaves it empty.
        DeleteScenes();
        g_nCurScene = SCENE_INTRO;
        g_bInWorld = 0;
    }
};

TEST_F(SceneTableTest, CreateMakesTheFourScenesInIndexOrder)
{
    // CreateScenes reports success with 1 and fills four slots indexed by the scene constants.
    // g_pIntroScene is not a separate object: it points at the intro slot.
    EXPECT_EQ(CreateScenes(), 1);
    ASSERT_EQ(g_vecScene.size(), 4u);
    EXPECT_NE(dynamic_cast<CIntroScene*>(g_vecScene[SCENE_INTRO]), nullptr);
    EXPECT_NE(dynamic_cast<CLoginScene*>(g_vecScene[SCENE_LOGIN]), nullptr);
    EXPECT_NE(dynamic_cast<CCharSelectScene*>(g_vecScene[SCENE_CHARSELECT]), nullptr);
    EXPECT_NE(dynamic_cast<CGameScene*>(g_vecScene[SCENE_GAME]), nullptr);
    EXPECT_EQ(g_pIntroScene, g_vecScene[SCENE_INTRO]);
}

TEST_F(SceneTableTest, DeleteEmptiesTheTableAndForgetsTheIntroScene)
{
    CreateScenes();
    DeleteScenes();
    EXPECT_TRUE(g_vecScene.empty());
    EXPECT_EQ(g_pIntroScene, nullptr);
    DeleteScenes(); // nothing left: still safe
    EXPECT_TRUE(g_vecScene.empty());
}

TEST_F(SceneTableTest, TheFrameReachesOnlyTheCurrentScene)
{
    struct Case {
        int scene;
        int updated;
        int rendered;
        int inWorld;
    };
    // Only indices 0 to 3 reach a scene. 4 is one past the table and -1 is below it, so for both
    // the update and render calls return 0 and nothing enters the world.
    const Case cases[] = {
        {SCENE_INTRO, 1, 1, 0}, {SCENE_LOGIN, 1, 1, 0}, {SCENE_CHARSELECT, 1, 1, 0},
        {SCENE_GAME, 1, 1, 1},  {4, 0, 0, 0},           {-1, 0, 0, 0},
    };
    CreateScenes();
    for (const Case& c : cases) {
        // Cleared on each pass so that the game case cannot leave g_bInWorld at 1 for the cases
        // after it.
        g_bInWorld = 0;
        g_nCurScene = c.scene;
        EXPECT_EQ(UpdateCurrentScene(), c.updated) << c.scene;
        EXPECT_EQ(RenderCurrentScene(), c.rendered) << c.scene;
        // Only the in-game scene's update puts the player in the world.
        EXPECT_EQ(g_bInWorld, c.inWorld) << c.scene;
    }
}

TEST_F(SceneTableTest, AnEntryThatCouldNotBeMadeIsSkipped)
{
    CreateScenes();
    // A null slot stands for a scene that could not be made. The scene is deleted before its slot
    // is nulled so that DeleteScenes later finds nothing to free there.
    delete g_vecScene[SCENE_LOGIN];
    g_vecScene[SCENE_LOGIN] = nullptr;
    g_nCurScene = SCENE_LOGIN;
    EXPECT_EQ(UpdateCurrentScene(), 0);
    EXPECT_EQ(RenderCurrentScene(), 0);
}

TEST_F(SceneTableTest, WithoutATableNothingRuns)
{
    // No CreateScenes here, and TearDown of any earlier test emptied the table, so both calls find
    // no scene and return 0.
    EXPECT_EQ(UpdateCurrentScene(), 0);
    EXPECT_EQ(RenderCurrentScene(), 0);
}

} // namespace

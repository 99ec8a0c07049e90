// The select scene's entry, views, camera timeline and turn on the recording device, with the
// real UI manager and the send gate captured.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CharSelectFixture.h"
#include "CharacterFixture.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/RainSnow.h"
#include "handlers/AccountHandlers.h"
#include "handlers/AccountMessages.h"
#include "handlers/CharWindowEvents.h"
#include "interface/Fade.h"
#include "interface/GameWindowSetup.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "scenes/Scene.h"
#include "shell/ScriptHooks.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldGlobals.h"
#include "writers/IndexFileWriter.h"

namespace {

constexpr float kPitch25 = -0.4363323f;
constexpr float kPitch12 = -0.2094395f;

class CharSelectSceneTest : public quortest::CharSelectFixture {
protected:
    void SetUp() override
    {
        CharSelectFixture::SetUp();
        characters.Load();
        // Class, 0, then the body's model, mesh type and texture type.
        IndexFileWriter writer(5, 0);
        writer.AddRow({{1, 0, 790, 1, 0}}).AddRow({{2, 0, 867, 1, 0}}).AddRow({{3, 0, 891, 1, 0}});
        writer.AddRow({{4, 0, 906, 1, 0}});
        std::vector<std::uint8_t> const bytes = writer.Bytes();
        ASSERT_EQ(g_idxMainCharType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        // The view range the options give at start: the camera's far plane follows it.
        g_MapRenderInfo.wViewRange = 396;
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_bGameWindowsPending = 1;
        g_bFirstSelectFade = 1;
        g_GameCamera.bOrbitTarget = 0;
        g_bCameraLocked = 0;
        Win32_SetKeyDown(VK_ESCAPE, false);
    }
    void TearDown() override
    {
        Win32_SetKeyDown(VK_ESCAPE, false);
        QuorGameEngine::g_RainSnow.AllStop();
        g_bCameraLocked = 0;
        g_GameCamera.bOrbitTarget = 0;
        CharSelectFixture::TearDown();
        g_idxMainCharType.Clear();
        characters.Unload();
    }

    // The screen point of the slot model's box centre.
    POINT ScreenPoint(int slot)
    {
        Vector3 const centre = scene->SlotModels[slot].obbWorld.worldCenter;
        Vector3 const screen = g_GameCamera.WorldToScreen(centre);
        return {static_cast<LONG>(screen.x), static_cast<LONG>(screen.y)};
    }
    // The cursor at the slot, with or without a click, for one frame.
    void PointAt(int slot, bool click)
    {
        POINT const p = ScreenPoint(slot);
        ui.Step(p.x, p.y, false);
        if (click)
            ui.Step(p.x, p.y, true);
        scene->Update();
        // The frame loop's next input update ends the click's down edge.
        ui.Step(p.x, p.y, false);
    }

    CharFixture::Installation characters;

    // The list's entry, performed by the next update.
    void EnterSelect(int count)
    {
        GiveCharacters(count);
        scene->Enter(kCharSelectSelectMode);
        scene->Update();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            scene->Update();
    }
    RECT Place(int wnd)
    {
        RECT rect{};
        manager->GetRegionData(wnd, -1, rect);
        return rect;
    }
};

TEST_F(CharSelectSceneTest, TheFirstEntryIsStoredAndPerformedByTheSameFramesUpdate)
{
    GiveCharacters(2);
    manager->ForwardShow(WND_LOADING);
    EXPECT_EQ(scene->Enter(kCharSelectSelectMode), 0);
    EXPECT_EQ(scene->byMode, 0);
    EXPECT_EQ(scene->byPendingMode, kCharSelectSelectMode);
    EXPECT_EQ(scene->bWaiting, 1);

    ui.Device().ClearCalls();
    scene->Update();
    EXPECT_EQ(scene->bWaiting, 0);
    EXPECT_EQ(scene->bEntryPending, 0);
    EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
    EXPECT_EQ(scene->bPreviewsMade, 1);
    EXPECT_FALSE(Shown(WND_LOADING));
    EXPECT_TRUE(Shown(WND_CHAR_SELECT));
    EXPECT_EQ(g_MapManager.nMapId, 3u);
    EXPECT_EQ(g_MapManager.strName, "First Map");
    EXPECT_EQ(g_GameCamera.bOrbitTarget, 1);
    EXPECT_EQ(g_bCameraLocked, 1);
    EXPECT_FLOAT_EQ(g_GameCamera.fYaw, -870.8159f);
    EXPECT_FLOAT_EQ(g_GameCamera.fPitch, kPitch25);
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, kPitch25);
    EXPECT_FLOAT_EQ(g_GameCamera.fDistance, 45.0f);
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, 45.0f);
    EXPECT_EQ(g_MapRenderInfo.bFogEnable, 1);
    EXPECT_EQ(g_MapRenderInfo.dwFogColor, 0xFFECEFFFu);
    DWORD fog = 1;
    ui.Device().GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 0u);
    // The game windows are set up once per run, at their places.
    EXPECT_EQ(g_bGameWindowsPending, 0);
    EXPECT_EQ(Place(WND_SELECT_PANEL).left, 415);
    EXPECT_EQ(Place(WND_SELECT_PANEL).top, 610);
    EXPECT_EQ(Place(WND_CHAR_SELECT).left, 180);
    EXPECT_EQ(Place(WND_CHAR_INFO).left, 700);
    EXPECT_EQ(Place(WND_CHAR_CREATE).left, 400);
    // The spin's long fade, then snow.
    EXPECT_EQ(g_Fade.dwDuration, 50000u);
    EXPECT_EQ(QuorGameEngine::g_RainSnow.GetType(), 2);
}

TEST_F(CharSelectSceneTest, TheIntroSpinTimeline)
{
    EnterSelect(2);
    struct Step {
        int frames;
        float targetPitch;
        int spinning;
    };
    // 33 ms a frame: 13 frames pass 400 ms, 40 frames pass 1300 ms.
    const std::vector<Step> steps = {{12, kPitch25, 1}, {1, kPitch12, 1}, {26, kPitch12, 1}, {1, kPitch25, 0}};
    float yaw = g_GameCamera.fYaw;
    int frame = 0;
    for (const Step& step : steps) {
        Frames(step.frames);
        frame += step.frames;
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, step.targetPitch);
        EXPECT_EQ(scene->bIntroSpin, step.spinning);
        EXPECT_LT(g_GameCamera.fYaw, yaw);
        yaw = g_GameCamera.fYaw;
    }
    EXPECT_FLOAT_EQ(g_GameCamera.fPitch, kPitch25);
    EXPECT_EQ(g_Fade.dwDuration, 350u);
    // Afterwards the slow turn.
    Frames(1);
    EXPECT_NEAR(yaw - g_GameCamera.fYaw, 0.25f * 0.06283186f, 1e-4f);
}

TEST_F(CharSelectSceneTest, ALongFrameCountsAs95Ms)
{
    EnterSelect(2);
    QuorGameEngine::g_fFrameScale = 120.0f / 33.0f + 0.01f;
    scene->Update();
    EXPECT_EQ(scene->dwSpinTime, 95u);
}

TEST_F(CharSelectSceneTest, TheTurnToAPickedSlot)
{
    struct Case {
        int slot;
        float yawOffset;
    };
    const std::vector<Case> cases = {{0, 0.6f}, {0, -0.6f}, {1, 0.6f}, {1, -0.6f}, {2, 0.6f}, {2, -0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " yaw " << c.yawOffset);
        EnterSelect(3);
        scene->bIntroSpin = 0;
        g_GameCamera.fYaw += c.yawOffset;
        Frames(1);
        scene->byCurSlot = static_cast<BYTE>(c.slot);
        scene->bSlotPicked = 1;
        scene->nTurnPhase = 0;
        Frames(1);
        EXPECT_EQ(scene->nTurnPhase, 1);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, kPitch12);
        int frames = 0;
        while (scene->nTurnPhase == 1 && frames < 400) {
            // Esc is read only once the camera has arrived.
            Win32_SetKeyDown(VK_ESCAPE, frames == 3);
            scene->Update();
            ++frames;
        }
        Win32_SetKeyDown(VK_ESCAPE, false);
        ASSERT_EQ(scene->nTurnPhase, 2);
        EXPECT_FLOAT_EQ(g_GameCamera.fYaw, scene->fGoalYaw);
        EXPECT_FLOAT_EQ(g_GameCamera.fDistance, 20.0f);
        EXPECT_FLOAT_EQ(g_GameCamera.fTargetDistance, 20.0f);
        // The camera now looks at the slot from its side, off by the slot's correction.
        Vector3 const target = g_GameCamera.m_vTarget;
        Vector3 toEye = g_GameCamera.m_vEye - target;
        Vector3 toSlot = scene->SlotModels[c.slot].vPos - target;
        toEye.y = 0.0f;
        toSlot.y = 0.0f;
        float const corrections[3][2] = {{0.0f, 0.0f}, {0.19f, 0.15f}, {0.055f, 0.035f}};
        EXPECT_NEAR(toEye.GetAngle(toSlot), corrections[c.slot][scene->nTurnDirection], 0.02f);
        EXPECT_TRUE(Shown(WND_CHAR_INFO));
        EXPECT_EQ(Text(WND_CHAR_INFO, 2), "Name : Char" + std::to_string(c.slot));
        EXPECT_EQ(Text(WND_CHAR_SELECT, 0), "Select Again");
        EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Delete a Character");
        EXPECT_TRUE(Shown(WND_CHAR_SELECT, 1));
    }
}

TEST_F(CharSelectSceneTest, EscInTheArrivedViewBacksOutTo38)
{
    EnterSelect(2);
    scene->bIntroSpin = 0;
    scene->byCurSlot = 1;
    scene->bSlotPicked = 1;
    scene->nTurnPhase = 0;
    Frames(200);
    ASSERT_EQ(scene->nTurnPhase, 2);
    Win32_SetKeyDown(VK_ESCAPE, true);
    Frames(1);
    Win32_SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(scene->nTurnPhase, 3);
    EXPECT_FALSE(Shown(WND_CHAR_INFO));
    EXPECT_TRUE(Shown(WND_CHAR_SELECT, 0));
    EXPECT_FALSE(Shown(WND_CHAR_SELECT, 1));
    // The select view without a pick keeps "Select channel", as the select window's button 0 does.
    EXPECT_TRUE(Shown(WND_CHAR_SELECT, 2));
    EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Exit Game");
    EXPECT_FLOAT_EQ(g_GameCamera.fTargetPitch, kPitch25);
    Frames(200);
    EXPECT_EQ(scene->bSlotPicked, 0);
    EXPECT_EQ(scene->nTurnPhase, -1);
    EXPECT_FLOAT_EQ(g_GameCamera.fDistance, 38.0f);
}

TEST_F(CharSelectSceneTest, CharacterInformationTexts)
{
    struct Case {
        BYTE rebirths;
        WORD level;
        BYTE listFlag;
        const char* name;
        const char* levelText;
        const char* location;
    };
    const std::vector<Case> cases = {
        {2, 100, 0, "Name: Hero(2 time(s) rebirthed)", "Max Master", "Location : Bizzare Rock"},
        {0, 99, 7, "Name : Hero", "Level : 99", "Using at Auction"},
        {1, 1, 0, "Name: Hero(1 time(s) rebirthed)", "Level : 1", "Location : Bizzare Rock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiveCharacters(1);
        CLocalPlayer* record = scene->Record(0);
        record->strName = "Hero";
        record->byRebirthCount = c.rebirths;
        record->wLevel = c.level;
        record->byListFlag = c.listFlag;
        scene->byCurSlot = 0;
        scene->ShowCharacterInfo();
        EXPECT_EQ(Text(WND_CHAR_INFO, 2), c.name);
        EXPECT_EQ(Text(WND_CHAR_INFO, 3), c.levelText);
        EXPECT_EQ(Text(WND_CHAR_INFO, 4), c.location);
    }
}

TEST_F(CharSelectSceneTest, TheCreateButtonAndReturnFollowTheCount)
{
    struct Case {
        int count;
        bool createShown;
        bool returnShown;
    };
    for (const Case c : {Case{0, true, false}, Case{2, true, true}, Case{3, false, true}, Case{5, false, true}}) {
        SCOPED_TRACE(c.count);
        scene = std::make_unique<CCharSelectScene>();
        g_vecScene[SCENE_CHARSELECT] = scene.get();
        EnterSelect(c.count);
        EXPECT_EQ(Shown(WND_CHAR_SELECT, 0), c.createShown);
        if (c.createShown) {
            EXPECT_EQ(Text(WND_CHAR_SELECT, 0), "Create a Character");
        }
        EXPECT_FALSE(Shown(WND_CHAR_SELECT, 1));
        EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Exit Game");

        Messages().clear();
        OnCharSelectEvent(0);
        if (!c.createShown) {
            // A posted click on the hidden button is refused.
            EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
            EXPECT_EQ(Messages().size(), 1u);
            continue;
        }
        EXPECT_EQ(scene->byMode, kCharSelectCreateMode);
        EXPECT_EQ(scene->bIntroSpin, 0);
        EXPECT_FLOAT_EQ(g_GameCamera.fYaw, -1185.1012f);
        EXPECT_FLOAT_EQ(g_GameCamera.fDistance, 13.5f);
        Frames(1);
        EXPECT_TRUE(Shown(WND_SELECT_PANEL));
        EXPECT_TRUE(Shown(WND_CHAR_CREATE));
        EXPECT_EQ(Shown(WND_CHAR_SELECT, 3), c.returnShown);
        if (c.returnShown) {
            EXPECT_EQ(Text(WND_CHAR_SELECT, 3), "Return");
        }
        EXPECT_EQ(g_Fade.dwDuration, 2000u);
        // The create view zooms out to 18.
        Frames(200);
        EXPECT_GE(g_GameCamera.fDistance, 18.0f);
        EXPECT_LT(g_GameCamera.fDistance, 18.2f);
        if (!c.returnShown)
            continue;
        OnCharSelectEvent(3);
        EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
        EXPECT_FALSE(Shown(WND_SELECT_PANEL));
        // Back without the spin: the short fade.
        EXPECT_EQ(g_Fade.dwDuration, 450u);
    }
}

int g_setupSteps = 0;

TEST_F(CharSelectSceneTest, LeavingForTheGameAndReturning)
{
    // The game windows' set-up is seen on the first entry only.
    g_setupSteps = 0;
    g_pfnSetupSettingHook = [](int, int, SetupSetting, int) { ++g_setupSteps; };
    EnterSelect(2);
    EXPECT_GT(g_setupSteps, 0);
    // Hold the previews' buffers, to see whether the next entry lets go of them.
    IDirect3DVertexBuffer9* const held[] = {g_PetManager.pIconBuffer, g_GuildMarkCache.pQuadBuffer,
                                            g_OverheadIconSet.pQuadBuffer};
    for (IDirect3DVertexBuffer9* buffer : held) {
        ASSERT_NE(buffer, nullptr);
        buffer->AddRef();
    }
    manager->Show(WND_SELECT_PANEL, -1);
    manager->Show(WND_CHAR_INFO, -1);
    scene->LeaveForGame();
    EXPECT_FALSE(Shown(WND_CHAR_SELECT));
    EXPECT_FALSE(Shown(WND_SELECT_PANEL));
    EXPECT_FALSE(Shown(WND_CHAR_INFO));
    for (int wnd : {WND_MAIN_BAR, WND_CHAT_LOG_SMALL, WND_MINIMAP, WND_GAME_TIME, WND_PET_COMMAND_BAR})
        EXPECT_TRUE(Shown(wnd)) << wnd;
    EXPECT_TRUE(manager->IsInFrontList(WND_CHAT_INPUT));
    EXPECT_EQ(Place(WND_CHAT_LOG_SMALL).left, 570);
    EXPECT_EQ(Place(WND_CHAT_LOG_SMALL).top, 555);
    EXPECT_EQ(Place(WND_CHAT_LOG_LARGE).top, 33);
    EXPECT_EQ(Place(WND_CHAT_INPUT).top, 675);
    EXPECT_EQ(g_GameCamera.bOrbitTarget, 0);

    g_MapRenderInfo.wViewRange = 900;
    g_MapRenderInfo.bFixedFog = 1;
    scene->ReturnFromGame();
    EXPECT_EQ(scene->bWaiting, 1);
    EXPECT_EQ(scene->bEntryPending, 1);
    EXPECT_EQ(scene->bIntroSpin, 1);
    EXPECT_EQ(scene->bPreviewsMade, 0);
    EXPECT_EQ(scene->byHoverSlot, 255);
    EXPECT_EQ(scene->nTurnPhase, -1);
    EXPECT_TRUE(Shown(WND_CHAR_SELECT));
    EXPECT_FALSE(Shown(WND_MAIN_BAR));
    EXPECT_FALSE(Shown(WND_CHAT_LOG_SMALL));
    EXPECT_EQ(g_MapRenderInfo.wViewRange, 396);
    EXPECT_EQ(g_MapRenderInfo.bFixedFog, 0);
    EXPECT_FLOAT_EQ(g_MapRenderInfo.fFogDensity, 0.005f);

    // The next list rebuilds the previews' resources in place of the old ones, and the game
    // windows keep their set-up.
    g_setupSteps = 0;
    EnterSelect(2);
    g_pfnSetupSettingHook = nullptr;
    EXPECT_EQ(g_setupSteps, 0);
    EXPECT_EQ(scene->bPreviewsMade, 1);
    EXPECT_NE(g_PetManager.pIconBuffer, nullptr);
    EXPECT_NE(g_GuildMarkCache.pQuadBuffer, nullptr);
    EXPECT_NE(g_OverheadIconSet.pQuadBuffer, nullptr);
    // Ours is the last reference to each old buffer.
    for (IDirect3DVertexBuffer9* buffer : held)
        EXPECT_EQ(buffer->Release(), 0u);
}

} // namespace

namespace {

TEST_F(CharSelectSceneTest, HoverGlowsAndNamesTheSlotAndAClickPicksIt)
{
    EnterSelect(3);
    scene->bIntroSpin = 0;
    Frames(2);
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_NE(scene->SlotModels[slot].model.IsValid(), 0) << slot;
    PointAt(0, false);
    EXPECT_EQ(scene->byHoverSlot, 0);
    EXPECT_EQ(scene->SlotModels[0].nGlow, 1);
    EXPECT_EQ(scene->SlotModels[0].bShowLabel, 1);
    EXPECT_EQ(scene->SlotModels[1].nGlow, 0);
    EXPECT_EQ(scene->SlotModels[1].bShowLabel, 0);
    EXPECT_EQ(scene->bSlotPicked, 0);

    PointAt(0, true);
    EXPECT_EQ(scene->bSlotPicked, 1);
    EXPECT_EQ(scene->byCurSlot, 0);
    EXPECT_EQ(scene->byHoverSlot, 255);
    EXPECT_EQ(scene->nTurnPhase, 0);

    // Away from every model: nothing hovered, the glow gone.
    scene->bSlotPicked = 0;
    scene->nTurnPhase = -1;
    ui.Step(2, 2, false);
    scene->Update();
    EXPECT_EQ(scene->byHoverSlot, 255);
    EXPECT_EQ(scene->SlotModels[0].nGlow, 0);
}

// The idle view turns the camera by the frame's length, and a frame tests the press through the
// view the frame before left. The script's "under" looks through that view: after a long frame
// the slot the frame hovered has turned away from the cursor and a press misses it; "under"
// says so, and where it holds a press picks the slot however long the next frame.
TEST_F(CharSelectSceneTest, UnderTellsWhetherAPressNowPicksTheSlotAfterALongFrame)
{
    const int keptScene = g_nCurScene;
    g_nCurScene = SCENE_CHARSELECT;
    EnterSelect(2);
    scene->bIntroSpin = 0;
    // They stand on their ground, as in the select map, with no map here to stand on.
    for (CCharacter& model : scene->SlotModels)
        model.bFollowTerrain = 0;
    Frames(2);
    POINT p = ScreenPoint(1);
    ui.Step(p.x, p.y, false);
    // A two-second frame hovers slot 1, then turns the view far.
    QuorGameEngine::g_fFrameScale = 60.0f;
    scene->Update();
    ASSERT_EQ(scene->byHoverSlot, 1);
    EXPECT_FALSE(AskScriptCondition("under", {"1"}).holds);
    ui.Step(p.x, p.y, true);
    scene->Update();
    ui.Step(p.x, p.y, false);
    EXPECT_EQ(scene->bSlotPicked, 0);

    // Where the last frame's view shows the body, the next long frame picks it.
    p = ScreenPoint(1);
    ui.Step(p.x, p.y, false);
    EXPECT_TRUE(AskScriptCondition("under", {"1"}).holds);
    EXPECT_EQ(AskScriptCondition("under", {"0"}).seen, "slot 1");
    ui.Step(p.x, p.y, true);
    scene->Update();
    ui.Step(p.x, p.y, false);
    EXPECT_EQ(scene->bSlotPicked, 1);
    EXPECT_EQ(scene->byCurSlot, 1);
    EXPECT_EQ(AskScriptCondition("under", {"1"}).seen, "no pick awaited");
    QuorGameEngine::g_fFrameScale = 1.0f;
    g_nCurScene = keptScene;
}

// The slot models only make their labels ready: the scene draws the hovered slot's name, once,
// and no name during the spin although every model starts with its label on.
TEST_F(CharSelectSceneTest, OnlyTheHoveredNameIsDrawnAndOnlyOnce)
{
    EnterSelect(3);
    Frames(2);
    ASSERT_EQ(scene->bIntroSpin, 1);
    const auto glyphDraws = [&] {
        ui.Device().ClearCalls();
        EXPECT_EQ(scene->Render(), 1);
        return ui.Device().Count(D3DCall::DrawPrimitive);
    };
    const auto labels = [&](int on) {
        for (CCharacter& model : scene->SlotModels)
            model.bShowLabel = on;
    };
    labels(0);
    const std::size_t bare = glyphDraws();
    labels(1);
    EXPECT_EQ(glyphDraws(), bare) << "names drawn during the spin";

    scene->bIntroSpin = 0;
    Frames(2);
    PointAt(0, false);
    ASSERT_EQ(scene->byHoverSlot, 0);
    ASSERT_EQ(scene->SlotModels[0].bShowLabel, 1);
    ui.Device().ClearCalls();
    scene->SlotModels[0].txtName.Render(0.0f, 0.0f);
    const std::size_t oneName = ui.Device().Count(D3DCall::DrawPrimitive);
    ASSERT_GT(oneName, 0u);
    labels(0);
    scene->byHoverSlot = 255;
    const std::size_t none = glyphDraws();
    scene->SlotModels[0].bShowLabel = 1;
    scene->byHoverSlot = 0;
    EXPECT_EQ(glyphDraws(), none + oneName);
}

TEST_F(CharSelectSceneTest, ASecondPickTurnsStraightFromTheCurrentYaw)
{
    EnterSelect(3);
    scene->bIntroSpin = 0;
    Frames(2);
    PointAt(0, true);
    Frames(200);
    ASSERT_EQ(scene->nTurnPhase, 2);
    EXPECT_EQ(scene->SlotModels[0].nAction, 10);
    float const yaw = g_GameCamera.fYaw;
    ui.Step(2, 2, false);
    Frames(1);
    PointAt(1, true);
    EXPECT_EQ(scene->byCurSlot, 1);
    EXPECT_EQ(scene->nTurnPhase, 1);
    EXPECT_FLOAT_EQ(scene->fTurned, 0.0f);
    EXPECT_FLOAT_EQ(g_GameCamera.fDistance, 20.0f);
    EXPECT_FLOAT_EQ(scene->fGoalYaw, yaw + (scene->nTurnDirection != 0 ? scene->fTurnAngle : -scene->fTurnAngle));
    EXPECT_EQ(scene->SlotModels[0].nAction, 0);
    Frames(200);
    EXPECT_EQ(scene->nTurnPhase, 2);
    EXPECT_EQ(Text(WND_CHAR_INFO, 2), "Name : Char1");
}

TEST_F(CharSelectSceneTest, FiveListedCharactersFillThreeSlots)
{
    EnterSelect(5);
    scene->bIntroSpin = 0;
    Frames(2);
    PointAt(2, false);
    EXPECT_EQ(scene->byHoverSlot, 2);
    ui.Device().ClearCalls();
    EXPECT_EQ(scene->Render(), 1);
    EXPECT_GT(ui.Device().Count(D3DCall::DrawIndexedPrimitive) + ui.Device().Count(D3DCall::DrawPrimitive), 0u);
}

int g_systemLines = 0;

TEST_F(CharSelectSceneTest, TheTooManyCharactersLineIsClearedAsTheSelectViewIsEntered)
{
    g_LocalPlayer.CreateMessageLists();
    g_systemLines = 0;
    g_pfnSystemMessageHook = [](const char*, int) { ++g_systemLines; };
    CharacterListMessage message;
    message.count = 5;
    ApplyCharacterList(message);
    EXPECT_EQ(g_systemLines, 1);
    scene->Enter(kCharSelectSelectMode);
    scene->Update();
    EXPECT_TRUE(g_LocalPlayer.pSysMsgList[1]->vecLines.empty());
    g_pfnSystemMessageHook = nullptr;
    g_LocalPlayer.DestroyWindows();
}

} // namespace

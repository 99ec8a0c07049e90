// The map window's tests: a layout with WND_BIG_MAP's region (control 0) and compass (control 1),
// characters placed in the registry with upright markers, and the state they change put back.
#pragma once

#include <gtest/gtest.h>

#include <numbers>

#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/Minimap.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace minimapworld {

inline constexpr std::uint32_t kCompassTexture = 50000501;
inline constexpr const char* kLayout = "template 6 1 0 0 0 200 160 1 1 50000500\n"
                                       "template 6 2 0 0 0 64 64 1 1 50000501\n"
                                       "frame 66 100 50 255 0\n"
                                       "control 1 10 20 0 6\n"
                                       "control 2 0 0 1 6\n";
inline constexpr DWORD kOwnId = 400000001;

// A character at world (x, z) whose marker is not turned (markers turn by pi - facing).
inline CCharacter* AddCharacter(DWORD id, BYTE kind, float x, float z)
{
    auto* object = new CCharacter;
    object->byKind = kind;
    object->vPos = {x, 0.0f, z};
    object->fFacing = std::numbers::pi_v<float>;
    EXPECT_NE(g_WorldObjectTable.Add(id, kind, object), nullptr);
    return object;
}

// Map 1 of 256 x 256 cells, the own character at world (64, -128): texture point (128, 256);
// the map does not turn with the camera.
inline CCharacter* EnterMapOne()
{
    g_MapManager.nMapId = 1;
    g_MapManager.wWidth = 256;
    g_MapManager.wHeight = 256;
    g_LocalPlayer.bMiniMapRotate = 0;
    CCharacter* me = AddCharacter(kOwnId, OBJ_PLAYER, 64.0f, -128.0f);
    g_pMyCharEntry = g_WorldObjectTable.Find(MakeObjectKey(kOwnId, OBJ_PLAYER));
    return me;
}

inline void LeaveMap()
{
    ReleaseMinimapBuffers();
    g_Minimap = sMinimapState{};
    g_pMyCharEntry = nullptr;
    g_WorldObjectTable.RemoveAll();
    g_MapManager.nMapId = 0;
    g_MapManager.wWidth = 0;
    g_MapManager.wHeight = 0;
    g_LocalPlayer.bMiniMapRotate = 1;
    g_LocalPlayer.bBigMapOpen = 0;
    g_LocalPlayer.bMapSizeToggle = 0;
    g_byBigMapMode = 0;
    g_GameCamera.fYaw = 0.0f;
    g_bBlinded = 0;
}

} // namespace minimapworld

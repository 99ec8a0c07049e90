// Engine start-up, the per-frame update, shut-down and the frame timer.
//
// The client calls InitializeQuorGameEngine once its window exists; per frame ClearScene,
// BeginScene, UpdateQuorGameEngine, the scene's drawing, EndScene and PresentScene; and
// UninitializeQuorGameEngine once at exit, after it has released its packages, effects and map.
#pragma once

#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "win32/Types.h"

namespace QuorGameEngine {

// ---- frame timer: all zero at load ----------------------------------------------------
// timeGetTime at the start of the current frame: the time base of every animation and timeout.
extern DWORD g_dwCurTime;
extern DWORD g_dwLastFrameTime;
// Milliseconds between the last two frames.
extern DWORD g_dwLastFrameDeltaTime;
// Last frame's duration over the target frame time; per-frame movement is multiplied by it.
extern float g_fFrameScale;
extern DWORD g_dwTargetFPS;
extern DWORD g_dwTargetFrameTime;
// Frames counted since the last frames-per-second update.
extern float g_fFrameCount;
// Frames counted in the last measuring window.
extern DWORD g_dwCurFPS;
extern DWORD g_dwCurFPSTime;

// Sine table, gamepad, device, fonts, sound, frame timer and random seed; 1, or 0 after a
// message box.
int InitializeQuorGameEngine(sQuorGameEngine_CreateInfo* info);
// Packages, sound, gamepad and device, in that order; 1.
int UninitializeQuorGameEngine();
// Once a frame after BeginScene: the frame timer, then the input state; 1.
int UpdateQuorGameEngine();
// Copies the whole record over g_EngineInfo; nothing is re-created; 1.
int ChangeQuorGameOption(sQuorGameEngine_CreateInfo* info);
// Stores a new screen size for the camera's screen conversions; the device is not touched; 1.
int ChangeQuorGameEngine(WORD width, WORD height);
int SetPolyDetailQuorGameEngine(float polyDetail);
float GetPolyDetailQuorGameEngine();

// fps from 1 to 1000; 1.
int StartFrameTimer(int fps);
int UpdateFrameTimer();
// The frames counted in the last measuring window.
DWORD GetFrameTimer();

namespace DebugEngineInfo {
// Set by the client; nothing reads it.
extern int g_bShowDebugEngineInfo;
int ShowDebugEngineInfo(int show);
// Draws nothing; called by EndScene every frame and at shut-down.
int DrawDebugEngineInfo();
int ReleaseDebugEngineInfo();
} // namespace DebugEngineInfo

} // namespace QuorGameEngine

// The client's frame with nothing to draw but the covering fade: the intro scene right after
// start-up, as InitGame leaves it. Shared by the programs that measure against it.
#pragma once

#include <benchmark/benchmark.h>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "world/WorldGlobals.h"

#include "scenes/Scene.h"
#include "shell/Fade.h"
#include "shell/FrameLoop.h"

// The intro scene covered in black on the given device.
class IntroFrames {
public:
    explicit IntroFrames(IDirect3DDevice9* device)
    {
        QuorGameEngine::g_pDirect3DDevice = device;
        QuorGameEngine::g_Device.SetD3DDevice(device);
        QuorGameEngine::StartFrameTimer(30);
        CreateScenes();
        CreateFade();
        SetFadeColor(0);
        g_nCurScene = SCENE_INTRO;
        g_MapRenderInfo.dwFogColor = 0xFF000000u;
    }
    ~IntroFrames()
    {
        ReleaseFade();
        DeleteScenes();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    IntroFrames(const IntroFrames&) = delete;
    IntroFrames& operator=(const IntroFrames&) = delete;
};

// The frame's own CPU cost, on the recording device.
inline void BM_EmptyFrameRecordingDevice(benchmark::State& state)
{
    RecordingDevice device;
    IntroFrames frames(&device);
    for (auto _ : state) {
        ProcessFrame();
        device.ClearCalls();
    }
}

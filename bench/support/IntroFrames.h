// The client's frame with nothing to draw but the fade: the intro scene right after start-up,
// covered in black as InitGame leaves it, or uncovered by a finished fade in. Shared by the
// programs that measure against it.
#pragma once

#include <benchmark/benchmark.h>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "world/WorldGlobals.h"

#include "interface/Fade.h"
#include "scenes/IntroScene.h"
#include "scenes/Scene.h"
#include "shell/FrameLoop.h"
#include "win32/Clock.h"

// The intro scene on the given device, covered in black or uncovered.
class IntroFrames {
public:
    explicit IntroFrames(IDirect3DDevice9* device, bool covered = true)
    {
        QuorGameEngine::g_pDirect3DDevice = device;
        QuorGameEngine::g_Device.SetD3DDevice(device);
        QuorGameEngine::StartFrameTimer(30);
        // The logo steps pass without a logo; loading is left out, so the frames stay empty.
        g_pfnIntroLoadingHook = [](int) -> const char* { return nullptr; };
        CreateScenes();
        CreateFade();
        SetFadeColor(0);
        g_nCurScene = SCENE_INTRO;
        g_MapRenderInfo.dwFogColor = 0xFF000000u;
        if (!covered) {
            // A fade in of no time: the first frame takes the cover away, a later one ends it.
            StartFade(0, 0, nullptr, 0, 0);
            ProcessFrame();
            Sleep(2);
            ProcessFrame();
        }
    }
    ~IntroFrames()
    {
        ReleaseFade();
        DeleteScenes();
        g_pfnIntroLoadingHook = nullptr;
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

// The same frame once a fade in has ended: nothing is drawn.
inline void BM_UncoveredFrameRecordingDevice(benchmark::State& state)
{
    RecordingDevice device;
    IntroFrames frames(&device, false);
    for (auto _ : state) {
        ProcessFrame();
        device.ClearCalls();
    }
}

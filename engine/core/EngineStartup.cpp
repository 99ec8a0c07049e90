// Engine start-up, the per-frame update, option changes and shut-down.
#include "QuorGameEngine/QuorGameEngine.h"

#include <ctime>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "win32/MessageBox.h"
#include "win32/Random.h"

namespace QuorGameEngine {

namespace {
constexpr int kTargetFramesPerSecond = 30;
// "DirectX 초기화 실패" (device start-up failed)
constexpr char kDeviceFailedText[] = "DirectX \xC3\xCA\xB1\xE2\xC8\xAD \xBD\xC7\xC6\xD0";
// "Font System초기화 실패" (font system start-up failed)
constexpr char kFontFailedText[] = "Font System\xC3\xCA\xB1\xE2\xC8\xAD \xBD\xC7\xC6\xD0";
} // namespace

int InitializeQuorGameEngine(sQuorGameEngine_CreateInfo* info)
{
    BuildSinTable();

    // No pad is not an error: Init_Gamepad leaves g_cj null then.
    if (Init_Gamepad(info->hWnd) == 1) {
        QuorInput::g_Pad_Mode = info->dwPadMode;
    }

    g_EngineInfo = *info;

    if (Initialize3DDevice(info->hWnd, info->bFullScreen, info->wWidth, info->wHeight, info->b16BitColor) == 0) {
        MessageBoxA(nullptr, kDeviceFailedText, "Quor", MB_OK);
        return 0;
    }

    if (InitializeFontSystem() == 0) {
        MessageBoxA(nullptr, kFontFailedText, "Quor", MB_OK);
        return 0;
    }

    // Not checked: without sound the game runs silent.
    InitializeSound();

    StartFrameTimer(kTargetFramesPerSecond);
    // mended: the seed goes to the game's generator, the one every draw uses; glibc's was
    // seeded and never drawn from.
    QuorSrand(static_cast<unsigned>(std::time(nullptr)));
    return 1;
}

int UninitializeQuorGameEngine()
{
    QuorPak::UninitializeQuorPak();
    UninitializeSound();
    UnInit_Gamepad();
    DebugEngineInfo::DrawDebugEngineInfo();
    Uninitialize3DDevice();
    return 1;
}

int UpdateQuorGameEngine()
{
    UpdateFrameTimer();
    QuorInput::UpdateInput();
    return 1;
}

int ChangeQuorGameOption(sQuorGameEngine_CreateInfo* info)
{
    // Nothing is re-created: the device and the pad stay as made; later texture loads use the
    // new texture quality.
    g_EngineInfo = *info;
    return 1;
}

int ChangeQuorGameEngine(WORD width, WORD height)
{
    g_EngineInfo.wWidth = width;
    g_EngineInfo.wHeight = height;
    return 1;
}

int SetPolyDetailQuorGameEngine(float polyDetail)
{
    g_EngineInfo.fPolyDetail = polyDetail;
    return 1;
}

float GetPolyDetailQuorGameEngine()
{
    return g_EngineInfo.fPolyDetail;
}

namespace DebugEngineInfo {

int ShowDebugEngineInfo(int show)
{
    g_bShowDebugEngineInfo = show;
    return 1;
}

int DrawDebugEngineInfo()
{
    return 1;
}

int ReleaseDebugEngineInfo()
{
    return 1;
}

} // namespace DebugEngineInfo

} // namespace QuorGameEngine

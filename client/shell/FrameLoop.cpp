// The message loop and the frame it runs whenever the queue is empty.
#include "shell/FrameLoop.h"
#include "data/ClientApp.h"

#include <algorithm>
#include <cmath>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/Sound.h"
#include "d3d9/D3D9.h"
#include "net/ServerConnection.h"
#include "shell/ClientGlobals.h"
#include "world/WorldGlobals.h"

#include "interface/ScreenShot.h"
#include "scenes/Scene.h"
#include "shell/FrameReport.h"
#include "shell/ScriptHooks.h"
#include "win32/Clock.h"
#include "win32/Window.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {
// Background load while the window lacks the focus: under seven frames a second.
constexpr DWORD kUnfocusedSleep = 150;
// Distance to the own character's edge, times this, is taken off the volume.
constexpr float kSoundDistanceScale = 2.5f;
constexpr float kSoundMaxAttenuation = 255.0f;
} // namespace

int RunMessageLoop()
{
    MSG message{};
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!GetMessageA(&message, nullptr, 0, 0))
                return 1;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        } else {
            ProcessFrame();
        }
    }
}

int ProcessFrame()
{
    bool const focused = GetFocus() == g_ClientApp.hWnd;
    NoteFrame(g_ClientApp.hWnd, focused);
    if (!focused)
        Sleep(kUnfocusedSleep);

    // While the device is lost nothing runs, not even the network poll.
    HRESULT const level = QuorGameEngine::g_pDirect3DDevice->TestCooperativeLevel();
    if (level == D3DERR_DEVICELOST)
        return 1;
    if (level == D3DERR_DEVICENOTRESET &&
        FAILED(QuorGameEngine::g_pDirect3DDevice->Reset(&QuorGameEngine::g_D3DPresent)))
        return 1;

    QuorGameEngine::g_Device.Clear();
    QuorGameEngine::ClearScene(g_MapRenderInfo.dwFogColor);
    QuorGameEngine::BeginScene();

    QuorGameEngine::UpdateQuorGameEngine();
    ProcessNetwork();
    if (UpdateCurrentScene() != 0) {
        RenderCurrentScene();
        // A request waits for a frame whose update asked to render.
        if (g_bScreenShot != 0) {
            SaveScreenShot();
            g_bScreenShot = 0;
        }
    }

    QuorGameEngine::EndScene();
    QuorGameEngine::PresentScene();
    SavePendingCapture();
    PlayQueuedSounds();
    return 1;
}

void PlayQueuedSounds()
{
    namespace FX = QuorGameEngine::QuorFX;
    DWORD const step = g_GameOption.dwEffectVolume;
    // kept: with the effect volume off the queue is neither played nor emptied
    if (step == 0)
        return;
    CCharacter const* self = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    if (self == nullptr) {
        FX::Clear_FX();
        return;
    }
    int const fullVolume = QuorGameEngine::g_VolTbl[std::min<DWORD>(step, 10)];
    unsigned int const count = std::min(FX::m_fx_number, FX::kFXSlots);
    for (unsigned int i = 0; i < count; ++i) {
        float const distance = std::fabs(self->GetEdgeDistance(FX::m_fx[i].position)) * kSoundDistanceScale;
        if (!(distance <= kSoundMaxAttenuation))
            continue;
        int const volume = std::max(fullVolume - static_cast<int>(distance), 0);
        FX::Play_FX(static_cast<int>(i), volume, FX::m_fx[i].pan);
    }
    FX::Clear_FX();
}

#include "shell/ScriptHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIManager.h"
#include "d3dx9/D3DX9Tex.h"
#include "interface/InterfaceGlobals.h"
#include "win32/InputScript.h"

namespace {

// The path of the PNG the next presented frame goes to; empty when none is asked for.
std::string g_pendingCapture;

} // namespace

void InstallScriptHooks()
{
    Win32_SetScriptCaptureHandler([](const std::string& path) { g_pendingCapture = path; });
    Win32_RegisterScriptCondition("shown", 1, [](const std::vector<std::string>& arguments) {
        char* end = nullptr;
        long const window = std::strtol(arguments[0].c_str(), &end, 10);
        if (end == arguments[0].c_str() || *end != '\0')
            return false;
        return g_pUIManager != nullptr && g_pUIManager->IsShow(static_cast<int>(window), -1);
    });
}

void SavePendingCapture()
{
    if (g_pendingCapture.empty())
        return;
    std::string const path = std::move(g_pendingCapture);
    g_pendingCapture.clear();
    IDirect3DDevice9* const device = QuorGameEngine::g_pDirect3DDevice;
    IDirect3DSurface9* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        std::fprintf(stderr, "input script: capture %s: no back buffer\n", path.c_str());
        return;
    }
    if (FAILED(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr)))
        std::fprintf(stderr, "input script: capture %s: cannot write it\n", path.c_str());
    backBuffer->Release();
}

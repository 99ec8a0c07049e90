#include "shell/ScriptHooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIManager.h"
#include "d3dx9/D3DX9Tex.h"
#include "dinput/ScriptPad.h"
#include "interface/InterfaceGlobals.h"
#include "scenes/CharSelectScene.h"
#include "win32/InputScript.h"

namespace {

// The PNGs the next presented frame goes to, in the order the script asked for them.
std::vector<std::string> g_pendingCaptures;
// Frames presented so far, and where the "frames" wait being tested started counting.
unsigned long g_presentedFrames = 0;
bool g_framesWaiting = false;
unsigned long g_framesWaitStart = 0;

void SaveCapture(IDirect3DDevice9* device, const std::string& path)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        std::fprintf(stderr, "input script: capture %s: no back buffer\n", path.c_str());
        return;
    }
    if (FAILED(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr)))
        std::fprintf(stderr, "input script: capture %s: cannot write it\n", path.c_str());
    backBuffer->Release();
}

bool ParseInt(const std::string& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

// QUOR_VIRTUAL_PAD=1: a pad only SDL knows, plugged in before the engine looks for one. Script
// lines "<ms> pad button <n> <0|1>" and "<ms> pad axis <n> <raw value>" move it; what reaches
// its motors is printed.
void InstallScriptPad()
{
    const char* wanted = std::getenv("QUOR_VIRTUAL_PAD");
    if (wanted == nullptr || std::string(wanted) != "1")
        return;
    const bool attached = DInput_AttachScriptPad([](unsigned low, unsigned high) {
        std::fprintf(stderr, "[pad] rumble %u %u\n", low, high);
        std::fflush(stderr);
    });
    if (!attached) {
        std::fprintf(stderr, "input script: no virtual pad\n");
        return;
    }
    Win32_RegisterScriptAction("pad", 3, [](const std::vector<std::string>& arguments) {
        long number = 0, value = 0;
        bool done = false;
        if (ParseInt(arguments[1], number) && ParseInt(arguments[2], value)) {
            if (arguments[0] == "button")
                done = DInput_SetScriptPadButton(static_cast<int>(number), value != 0);
            else if (arguments[0] == "axis")
                done = DInput_SetScriptPadAxis(static_cast<int>(number), static_cast<int>(value));
        }
        if (!done)
            std::fprintf(stderr, "input script: pad %s %s %s: no such input\n", arguments[0].c_str(),
                         arguments[1].c_str(), arguments[2].c_str());
    });
}

} // namespace

void InstallScriptHooks()
{
    InstallScriptPad();
    Win32_SetScriptCaptureHandler([](const std::string& path) { g_pendingCaptures.push_back(path); });
    Win32_RegisterScriptCondition("shown", 1, [](const std::vector<std::string>& arguments) {
        char* end = nullptr;
        long const window = std::strtol(arguments[0].c_str(), &end, 10);
        if (end == arguments[0].c_str() || *end != '\0')
            return false;
        return g_pUIManager != nullptr && g_pUIManager->IsShow(static_cast<int>(window), -1);
    });
    // "hovered <slot>": the character select view hovers that slot's character.
    Win32_RegisterScriptCondition("hovered", 1, [](const std::vector<std::string>& arguments) {
        char* end = nullptr;
        long const slot = std::strtol(arguments[0].c_str(), &end, 10);
        if (end == arguments[0].c_str() || *end != '\0')
            return false;
        return g_pCharSelectScene != nullptr && g_pCharSelectScene->byHoverSlot == slot;
    });
    // "frames <n>": n frames presented since the line was first tested. Input polled once a
    // frame sees a button held across such a wait, however slow the frames run.
    Win32_RegisterScriptCondition("frames", 1, [](const std::vector<std::string>& arguments) {
        char* end = nullptr;
        long const frames = std::strtol(arguments[0].c_str(), &end, 10);
        if (end == arguments[0].c_str() || *end != '\0' || frames < 0)
            return false;
        // Only the first waiting line is tested, until it holds (a time-out ends the script).
        if (!g_framesWaiting) {
            g_framesWaiting = true;
            g_framesWaitStart = g_presentedFrames;
        }
        if (g_presentedFrames - g_framesWaitStart < static_cast<unsigned long>(frames))
            return false;
        g_framesWaiting = false;
        return true;
    });
}

void SavePendingCapture()
{
    ++g_presentedFrames;
    if (g_pendingCaptures.empty())
        return;
    std::vector<std::string> const paths = std::move(g_pendingCaptures);
    g_pendingCaptures.clear();
    for (const std::string& path : paths)
        SaveCapture(QuorGameEngine::g_pDirect3DDevice, path);
}

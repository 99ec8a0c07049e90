// The engine's side of the frame tests (for engine and client test programs only; the others do
// not link the engine): the engine's own device made on a platform window the engine's way, or a
// hidden GL window's device handed to the engine; camera matrices for the device; the pixel under
// a world point.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "GLFrameFixture.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"

namespace quortest {

inline D3DMATRIX ToDevice(const QuorGameEngine::Matrix4x4& m)
{
    D3DMATRIX d{};
    static_assert(sizeof(d) == sizeof(m.m));
    std::memcpy(&d, m.m, sizeof(d));
    return d;
}

// The pixel the camera shows a world point on.
inline Rgb PixelAtWorld(const FrameImage& frame, const QuorGameEngine::CCamera& camera,
                        const QuorGameEngine::Vector3& world)
{
    const QuorGameEngine::Vector3 screen = camera.WorldToScreen(world);
    return frame.PixelNear(screen.x, screen.y);
}

// Initialize3DDevice on a popup window, with the sine table built and the engine's create info
// and current camera restored on Close. A failed step is a fatal test failure.
class EngineFrameDevice {
public:
    EngineFrameDevice() = default;
    ~EngineFrameDevice() { Close(); }
    EngineFrameDevice(const EngineFrameDevice&) = delete;
    EngineFrameDevice& operator=(const EngineFrameDevice&) = delete;

    // `textureQuality` set replaces the create info's; `procedure` null is DefWindowProcA.
    void Open(const char* className, int width, int height, std::optional<WORD> textureQuality = std::nullopt,
              WNDPROC procedure = nullptr)
    {
        QuorGameEngine::BuildSinTable();
        m_savedInfo = QuorGameEngine::g_EngineInfo;
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        m_saved = true;
        m_window = OpenPopupWindow(className, width, height, procedure);
        ASSERT_TRUE(m_window);
        QuorGameEngine::g_EngineInfo.hWnd = m_window.get();
        QuorGameEngine::g_EngineInfo.wWidth = static_cast<WORD>(width);
        QuorGameEngine::g_EngineInfo.wHeight = static_cast<WORD>(height);
        if (textureQuality) {
            QuorGameEngine::g_EngineInfo.wTextureQuality = *textureQuality;
        }
        ASSERT_EQ(QuorGameEngine::Initialize3DDevice(m_window.get(), 0, static_cast<WORD>(width),
                                                     static_cast<WORD>(height), 0),
                  1);
        m_deviceMade = true;
    }
    void Close()
    {
        if (m_deviceMade) {
            QuorGameEngine::g_Device.Clear();
            QuorGameEngine::Uninitialize3DDevice();
            m_deviceMade = false;
        }
        if (m_saved) {
            QuorGameEngine::g_pCurrentCamera = m_savedCamera;
            QuorGameEngine::g_EngineInfo = m_savedInfo;
            m_saved = false;
        }
        m_window.reset();
    }
    HWND Window() const { return m_window.get(); }
    static IDirect3DDevice9* Device() { return QuorGameEngine::g_pDirect3DDevice; }
    static FrameImage ReadBack() { return ReadBackBuffer(QuorGameEngine::g_pDirect3DDevice); }

private:
    WindowPtr m_window;
    bool m_deviceMade = false;
    bool m_saved = false;
    sQuorGameEngine_CreateInfo m_savedInfo{};
    QuorGameEngine::CCamera* m_savedCamera = nullptr;
};

// A hidden GL window's device handed to the engine (g_pDirect3DDevice and the state cache), with
// the font system started on it; both taken back on Close. Skips the test without an X display;
// check IsOpen() after Open.
class EngineSdlFrame {
public:
    EngineSdlFrame() = default;
    ~EngineSdlFrame() { Close(); }
    EngineSdlFrame(const EngineSdlFrame&) = delete;
    EngineSdlFrame& operator=(const EngineSdlFrame&) = delete;

    void Open(const char* title, int width, int height)
    {
        m_frame.Open(title, width, height);
        if (!m_frame.IsOpen()) {
            return;
        }
        QuorGameEngine::g_pDirect3DDevice = m_frame.Device();
        QuorGameEngine::g_Device.SetD3DDevice(m_frame.Device());
        QuorGameEngine::g_Device.Clear();
        m_handedOver = true;
        ASSERT_EQ(QuorGameEngine::InitializeFontSystem(), 1);
        m_fonts = true;
    }
    void Close()
    {
        if (m_fonts) {
            QuorGameEngine::UninitializeFontSystem();
            m_fonts = false;
        }
        if (m_handedOver) {
            QuorGameEngine::g_Device.Clear();
            QuorGameEngine::g_Device.SetD3DDevice(nullptr);
            QuorGameEngine::g_pDirect3DDevice = nullptr;
            m_handedOver = false;
        }
        m_frame.Close();
    }
    bool IsOpen() const { return m_frame.IsOpen(); }
    IDirect3DDevice9* Device() const { return m_frame.Device(); }
    FrameImage ReadBack() const { return m_frame.ReadBack(); }

private:
    SdlFrameDevice m_frame;
    bool m_handedOver = false;
    bool m_fonts = false;
};

} // namespace quortest

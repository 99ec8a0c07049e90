// Initialize3DDevice on the real device and a real window: both paths, the failure box,
// a frame with a debug box read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorMath.h"
#include "d3d9/D3D9.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

using namespace QuorGameEngine;

namespace {

class DeviceCreation : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "QuorDeviceTest";
        RegisterClassA(&windowClass);
        m_window =
            CreateWindowExA(0, "QuorDeviceTest", "Quor", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        g_EngineInfo.hWnd = m_window;
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT) {
            m_boxes.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        Uninitialize3DDevice();
        SetMessageBoxHook({});
        DestroyWindow(m_window);
        g_EngineInfo.hWnd = nullptr;
    }

    // The back buffer pixel in A8R8G8B8 terms.
    static DWORD Pixel(int x, int y)
    {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(g_pDirect3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        DWORD value = 0;
        if (surface != nullptr && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            std::memcpy(&value, static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            surface->UnlockRect();
        }
        if (surface != nullptr) {
            surface->Release();
        }
        return value & 0x00FFFFFF;
    }

    HWND m_window = nullptr;
    std::vector<std::string> m_boxes;
};

TEST_F(DeviceCreation, FullScreenKeepsItsParametersWithoutExclusivity)
{
    ASSERT_EQ(Initialize3DDevice(m_window, 1, 1024, 768, 1), 1);
    ASSERT_NE(g_pDirect3DDevice, nullptr);
    EXPECT_EQ(g_Device.GetD3DDevice(), g_pDirect3DDevice);
    EXPECT_EQ(g_EngineInfo.BackBufferFormat, static_cast<DWORD>(D3DFMT_R5G6B5));
    EXPECT_EQ(g_D3DPresent.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(g_D3DPresent.BackBufferWidth, 1024u);
    EXPECT_EQ(g_D3DPresent.BackBufferHeight, 768u);
    EXPECT_EQ(g_D3DPresent.BackBufferCount, 1u);
    EXPECT_EQ(g_D3DPresent.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(g_D3DPresent.Windowed, FALSE);
    EXPECT_EQ(g_D3DPresent.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(g_D3DPresent.Flags, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    EXPECT_EQ(g_D3DPresent.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    DWORD mip = 0;
    g_pDirect3DDevice->GetSamplerState(0, D3DSAMP_MIPFILTER, &mip);
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_LINEAR));
    g_pDirect3DDevice->GetSamplerState(1, D3DSAMP_MIPFILTER, &mip);
    EXPECT_EQ(mip, static_cast<DWORD>(D3DTEXF_LINEAR));
    // The client resets with the kept parameters; the device is never lost here.
    EXPECT_EQ(g_pDirect3DDevice->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(g_pDirect3DDevice->Reset(&g_D3DPresent), D3D_OK);
    EXPECT_TRUE(m_boxes.empty());
    Uninitialize3DDevice();
    EXPECT_EQ(g_pDirect3DDevice, nullptr);

    // 32 bits: the 24-bit format is refused, so X8R8G8B8.
    ASSERT_EQ(Initialize3DDevice(m_window, 1, 1024, 768, 0), 1);
    EXPECT_EQ(g_EngineInfo.BackBufferFormat, static_cast<DWORD>(D3DFMT_X8R8G8B8));
}

TEST_F(DeviceCreation, WindowedTakesTheDisplayFormat)
{
    ASSERT_EQ(Initialize3DDevice(m_window, 0, 1024, 768, 1), 1);
    EXPECT_EQ(g_EngineInfo.BackBufferFormat, static_cast<DWORD>(D3DFMT_X8R8G8B8));
    EXPECT_EQ(g_D3DPresent.Windowed, TRUE);
    EXPECT_EQ(g_D3DPresent.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(g_D3DPresent.PresentationInterval, D3DPRESENT_INTERVAL_DEFAULT);
}

TEST_F(DeviceCreation, FailuresAnswerZeroWithTheirBoxes)
{
    // No window behind the handle: the full-screen device cannot be made.
    EXPECT_EQ(Initialize3DDevice(nullptr, 1, 1024, 768, 0), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    // "Quor" | "FullScreen Direct3D Device실제 생성 실패"
    EXPECT_EQ(m_boxes[0], "Quor|FullScreen Direct3D Device\xBD\xC7\xC1\xA6 \xBB\xFD\xBC\xBA \xBD\xC7\xC6\xD0");
    EXPECT_EQ(g_pDirect3DDevice, nullptr);
    // The windowed path fails without a message.
    EXPECT_EQ(Initialize3DDevice(nullptr, 0, 1024, 768, 0), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(DeviceCreation, DebugBoxesAreBlendedBelowFullAlpha)
{
    ASSERT_EQ(Initialize3DDevice(m_window, 1, 1024, 768, 0), 1);
    ASSERT_EQ(ClearScene(0xFF336699), 1);
    ASSERT_EQ(BeginScene(), 1);
    // Identity view and projection: the box spans the middle half of the screen.
    const BBoxAABB3 left(Vector3(-0.9f, -0.5f, 0.1f), Vector3(-0.1f, 0.5f, 0.2f));
    const BBoxAABB3 right(Vector3(0.1f, -0.5f, 0.1f), Vector3(0.9f, 0.5f, 0.2f));
    EXPECT_EQ(DrawBound(left, 0x80FF0000, 0, nullptr), 1);
    EXPECT_EQ(DrawBound(right, 0xFFFF0000, 0, nullptr), 1);
    ASSERT_EQ(EndScene(), 1);
    // Away from the diagonals of the box faces: x 0.25 of the way in, y at the middle.
    const DWORD blended = Pixel(512 - 300, 384 + 100);
    const DWORD opaque = Pixel(512 + 300, 384 + 100);
    const double a = 0x80 / 255.0;
    EXPECT_NEAR(static_cast<double>((blended >> 16) & 0xFF), 255 * a + 0x33 * (1 - a), 2.0);
    EXPECT_NEAR(static_cast<double>((blended >> 8) & 0xFF), 0x66 * (1 - a), 2.0);
    EXPECT_NEAR(static_cast<double>(blended & 0xFF), 0x99 * (1 - a), 2.0);
    EXPECT_EQ(opaque, 0xFF0000u);
    EXPECT_EQ(PresentScene(), 1);
}

} // namespace

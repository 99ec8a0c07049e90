/*
 * Creates the Direct3D 9 object and one device, either full-screen or windowed, and publishes the
 * device in g_pDirect3DDevice, its present parameters in g_D3DPresent and the state cache
 * g_Device. Initialize3DDevice must run before the scene calls, and Uninitialize3DDevice releases
 * everything it made. Direct3D9Device remembers the last FVF, texture, stream and index buffer it
 * sent and skips repeats; Clear forgets them so the next call reaches the device again. The file
 * also scales texture sizes by the quality setting and draws wire or solid debug boxes from eight
 * corners with fixed index tables.
 */
#include "QuorGameEngine/Direct3DDevice.h"

#include <algorithm>

#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorMath.h"
#include "core/SceneHooks.h"
#include "d3d9/D3D9.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

namespace QuorGameEngine {

IDirect3DDevice9* g_pDirect3DDevice = nullptr;
D3DPRESENT_PARAMETERS g_D3DPresent{};
// Forwards to the device only after SetD3DDevice has given it one, which both device creators do
// on success.
Direct3D9Device g_Device;

namespace {

IDirect3D9* g_pDirect3D = nullptr;

// Debug box vertex: position, colour, one texture coordinate pair (24 bytes).
struct BoundVertex {
    float x, y, z;
    DWORD color;
    float u, v;
};
static_assert(sizeof(BoundVertex) == 24);

// One shared vertex array, rewritten by every debug-box draw before it is used.
BoundVertex g_BoundVertex[8] = {};

// Twelve edges as index pairs: corners 0 to 3 form the box's low-y ring, 4 to 7 its high-y ring,
// and the last four pairs join each low corner to the one above it.
constexpr WORD kBoundLines[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
// Twelve triangles, two for each of the six faces, using the same corner numbering as the line
// table.
constexpr WORD kBoundTriangles[36] = {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7, 0, 4, 1, 4, 1, 5,
                                      7, 3, 2, 6, 2, 7, 0, 4, 3, 4, 7, 3, 5, 1, 2, 5, 2, 6};

constexpr char kCaptionQuor[] = "Quor";
// "DirectX 버전이 틀림니다. DirectX 9.0버전을 설치해 주시기 바랍니다."
constexpr char kTextWrongDirectX[] =
    "DirectX \xB9\xF6\xC0\xFC\xC0\xCC \xC6\xB2\xB8\xB2\xB4\xCF\xB4\xD9. DirectX 9.0\xB9\xF6\xC0\xFC\xC0\xBB "
    "\xBC\xB3\xC4\xA1\xC7\xD8 \xC1\xD6\xBD\xC3\xB1\xE2 \xB9\xD9\xB6\xF8\xB4\xCF\xB4\xD9.";
// "3D엔진 초기화 실패"
constexpr char kCaptionEngineInit[] = "3D\xBF\xA3\xC1\xF8 \xC3\xCA\xB1\xE2\xC8\xAD \xBD\xC7\xC6\xD0";
// "FullScreen Direct3D Device실제 생성 실패"
constexpr char kTextFullScreenFailed[] = "FullScreen Direct3D Device\xBD\xC7\xC1\xA6 \xBB\xFD\xBC\xBA \xBD\xC7\xC6\xD0";

// Mixed vertex processing when the device has hardware transform and lighting, else
// (or when that fails) software processing.
IDirect3DDevice9* CreateDevice(HWND window, const D3DCAPS9& caps, D3DPRESENT_PARAMETERS& parameters)
{
    IDirect3DDevice9* device = nullptr;
    if ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 &&
        SUCCEEDED(g_pDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_MIXED_VERTEXPROCESSING, &parameters, &device))) {
        return device;
    }
    // Reset so the software attempt starts from null, whatever the failed mixed attempt left
    // behind.
    device = nullptr;
    if (SUCCEEDED(g_pDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device))) {
        return device;
    }
    return nullptr;
}

// There is no exclusive full screen here: the device presents into the borderless game
// window; everything else of the full-screen set-up stays.
int CreateFullScreenDevice(HWND window, WORD width, WORD height, D3DFORMAT format)
{
    // The same format serves as display and back-buffer format, checked for non-windowed use.
    if (FAILED(g_pDirect3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, format, FALSE))) {
        return 0;
    }
    D3DCAPS9 caps{};
    g_pDirect3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = format;
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // With no device window, Direct3D 9 uses the focus window passed to CreateDevice.
    p.hDeviceWindow = nullptr;
    p.Windowed = FALSE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
    // Presents without waiting for the vertical retrace.
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    g_pDirect3DDevice = CreateDevice(window, caps, p);
    if (g_pDirect3DDevice == nullptr) {
        // Only the full-screen path shows a message; a windowed failure returns 0 silently.
        MessageBoxA(nullptr, kTextFullScreenFailed, kCaptionQuor, MB_OK);
        return 0;
    }
    // The globals are filled only after the device exists, so a failure leaves them unchanged.
    g_D3DPresent = p;
    g_Device.SetD3DDevice(g_pDirect3DDevice);
    return 1;
}

int CreateWindowedDevice(HWND window, WORD width, WORD height)
{
    // Windowed mode must match the desktop, so the current display format becomes the back-buffer
    // format and is recorded in g_EngineInfo.
    D3DDISPLAYMODE mode{};
    if (FAILED(g_pDirect3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)) ||
        FAILED(g_pDirect3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, mode.Format, mode.Format, FALSE))) {
        return 0;
    }
    D3DCAPS9 caps{};
    g_pDirect3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = mode.Format;
    g_EngineInfo.BackBufferFormat = mode.Format;
    // A count of 0 is taken by Direct3D as one back buffer.
    p.BackBufferCount = 0;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    g_pDirect3DDevice = CreateDevice(window, caps, p);
    if (g_pDirect3DDevice == nullptr) {
        return 0;
    }
    g_D3DPresent = p;
    g_Device.SetD3DDevice(g_pDirect3DDevice);
    return 1;
}

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The common part of every debug box: states, the eight corners in box order, the draw.
void DrawBoundCorners(const Vector3 (&corners)[8], DWORD color, int lines, IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = g_pDirect3DDevice;
    const D3DMATRIX identity = Identity();
    d->SetTransform(D3DTS_WORLD, &identity);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The top byte of a D3DCOLOR is alpha: exactly 0xFF draws opaque; any other value, such as
    // 0x80FF0000, blends by source alpha.
    if ((color >> 24) == 0xFF) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    } else {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // These calls go straight to the device, so g_Device's remembered texture and FVF are not
    // updated by a debug draw.
    d->SetTexture(0, texture);
    for (int i = 0; i < 8; ++i) {
        g_BoundVertex[i] = {corners[i].x, corners[i].y, corners[i].z, color, 0.0f, 0.0f};
    }
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    if (lines != 0) {
        // Both tables hold 12 primitives: 24 indices make 12 lines, 36 indices make 12 triangles.
        d->DrawIndexedPrimitiveUP(D3DPT_LINELIST, 0, 8, 12, kBoundLines, D3DFMT_INDEX16, g_BoundVertex,
                                  sizeof(BoundVertex));
    } else {
        d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 12, kBoundTriangles, D3DFMT_INDEX16, g_BoundVertex,
                                  sizeof(BoundVertex));
    }
    // Fog is switched on afterwards whatever its state was before the draw.
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
}

} // namespace

// ---- state cache ----------------------------------------------------------------------------

void Direct3D9Device::Clear()
{
    m_lastFVF = 0;
    // kNoStage differs from any real stage, so the next SetTexture always reaches the device.
    m_lastStage = kNoStage;
    m_lastTexture = nullptr;
    m_lastVertexBuffer = nullptr;
    m_lastIndexBuffer = nullptr;
}

void Direct3D9Device::SetFVF(DWORD fvf)
{
    if (fvf != m_lastFVF) {
        m_device->SetFVF(fvf);
        m_lastFVF = fvf;
    }
}

void Direct3D9Device::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    // Only one stage is remembered: alternating between two stages forwards every call even when
    // the textures repeat.
    if (stage != m_lastStage || texture != m_lastTexture) {
        m_device->SetTexture(stage, texture);
        m_lastStage = stage;
        m_lastTexture = texture;
    }
}

void Direct3D9Device::SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT stride)
{
    // Only the buffer is compared, so the same buffer with a new stride is not sent again; stream
    // 0 and offset 0 are always used.
    if (buffer != m_lastVertexBuffer) {
        m_device->SetStreamSource(0, buffer, 0, stride);
        m_lastVertexBuffer = buffer;
    }
}

void Direct3D9Device::SetIndices(IDirect3DIndexBuffer9* indices)
{
    if (indices != m_lastIndexBuffer) {
        m_device->SetIndices(indices);
        m_lastIndexBuffer = indices;
    }
}

// ---- device ------------------------------------------------------------------------------------

int Initialize3DDevice(HWND window, int fullScreen, WORD width, WORD height, int is16BitColor)
{
    g_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_pDirect3D == nullptr) {
        MessageBoxA(GetForegroundWindow(), kTextWrongDirectX, kCaptionEngineInit, MB_OK);
        return 0;
    }
    if (fullScreen != 0) {
        D3DFORMAT format;
        // 16-bit asks for R5G6B5 and otherwise takes X1R5G5B5 without checking it; the 24/32-bit
        // branch does the same with R8G8B8 and X8R8G8B8.
        if (is16BitColor != 0) {
            format = SUCCEEDED(g_pDirect3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R5G6B5,
                                                            D3DFMT_R5G6B5, TRUE))
                         ? D3DFMT_R5G6B5
                         : D3DFMT_X1R5G5B5;
        } else {
            format = SUCCEEDED(g_pDirect3D->CheckDeviceType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_R8G8B8,
                                                            D3DFMT_R8G8B8, TRUE))
                         ? D3DFMT_R8G8B8
                         : D3DFMT_X8R8G8B8;
        }
        g_EngineInfo.BackBufferFormat = format;
        if (CreateFullScreenDevice(window, width, height, format) == 0) {
            // A full-screen failure releases the Direct3D object so a later Initialize3DDevice
            // starts over.
            g_pDirect3D->Release();
            g_pDirect3D = nullptr;
            return 0;
        }
    } else if (CreateWindowedDevice(window, width, height) == 0) {
        return 0;
    }
    // Linear mip filtering is set for sampler stages 0 and 1 only.
    g_pDirect3DDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    g_pDirect3DDevice->SetSamplerState(1, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    return 1;
}

int Uninitialize3DDevice()
{
    // Fonts are torn down first, while the device they were made on still exists.
    UninitializeFontSystem();
    if (g_pDirect3DDevice != nullptr) {
        g_pDirect3DDevice->Release();
        g_pDirect3DDevice = nullptr;
    }
    if (g_pDirect3D != nullptr) {
        g_pDirect3D->Release();
        g_pDirect3D = nullptr;
    }
    return 1;
}

// mended: the scene calls answer 0 instead of calling through a missing device.
int ClearScene(DWORD color)
{
    if (g_pDirect3DDevice == nullptr) {
        return 0;
    }
    // Clears colour to the given value and depth to 1.0, the far end.
    return SUCCEEDED(g_pDirect3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0)) ? 1 : 0;
}

int BeginScene()
{
    // The per-frame counters are reset even when there is no device.
    g_EngineInfo.dwRenderedVertexCount = 0;
    g_EngineInfo.dwRenderedFaceCount = 0;
    if (g_pDirect3DDevice == nullptr) {
        return 0;
    }
    return SUCCEEDED(g_pDirect3DDevice->BeginScene()) ? 1 : 0;
}

int EndScene()
{
    // The debug overlay and the camera flag are handled before the device check, so they run even
    // without a device.
    DebugEngineInfo::DrawDebugEngineInfo();
    ClearCurrentCameraUpdateFlag();
    if (g_pDirect3DDevice == nullptr) {
        return 0;
    }
    return SUCCEEDED(g_pDirect3DDevice->EndScene()) ? 1 : 0;
}

int PresentScene()
{
    if (g_pDirect3DDevice == nullptr) {
        return 0;
    }
    // Presents the whole back buffer into the window recorded in g_EngineInfo.
    return SUCCEEDED(g_pDirect3DDevice->Present(nullptr, nullptr, g_EngineInfo.hWnd, nullptr)) ? 1 : 0;
}

void ClampTextureSize(DWORD& outWidth, DWORD& outHeight, DWORD width, DWORD height)
{
    const int quality = g_EngineInfo.wTextureQuality;
    // Each step from the quality value up to 3 halves every side above 16, never below 16. With
    // quality 2 and a 1024 by 24 request: width goes 512 then 256; height goes 12, raised to 16,
    // then stays 16. A quality of 4 or more halves nothing.
    for (int step = quality; step < 4; ++step) {
        for (DWORD* side : {&width, &height}) {
            if (*side > 16) {
                *side >>= 1;
                if (*side < 16) {
                    *side = 16;
                }
            }
        }
    }
    // After halving, neither side may exceed 256.
    outWidth = std::min<DWORD>(width, 256);
    outHeight = std::min<DWORD>(height, 256);
}

// ---- debug boxes --------------------------------------------------------------------------------

int DrawBound(const BBoxAABB3& box, DWORD color, int lines, IDirect3DTexture9* texture)
{
    const Vector3& a = box.min;
    const Vector3& b = box.max;
    // Corners 0 to 3 lie at min.y and 4 to 7 at max.y, in the same ring order, as the index tables
    // expect.
    const Vector3 corners[8] = {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, a.y, a.z},
                                {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}};
    DrawBoundCorners(corners, color, lines, texture);
    return 1;
}

int DrawBound_OBB(const BBoxOBB3& box, DWORD color, int lines, IDirect3DTexture9* texture)
{
    DrawBoundCorners(box.corner, color, lines, texture);
    return 1;
}

int DrawBound(const BBoxOBB3& box, DWORD color, int lines, IDirect3DTexture9* texture)
{
    DrawBound_OBB(box, color, lines, texture);
    // Marker cube 0.4 units on a side, centred on the origin before it is moved.
    const BBoxAABB3 marker(Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    for (const Vector3& centre : box.faceCenter) {
        Matrix4x4 move;
        // Only the translation row is written, so the marker keeps whatever rotation and scale
        // Matrix4x4 starts with.
        move.m[3][0] = centre.x;
        move.m[3][1] = centre.y;
        move.m[3][2] = centre.z;
        // Alpha byte 0xFF, so the markers draw without blending.
        DrawBound_OBB(BBoxOBB3(marker, move), 0xFFFFFF00, lines, texture);
    }
    return 1;
}

} // namespace QuorGameEngine

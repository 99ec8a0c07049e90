// File to pixel: a writer-built skinned box hanging on bone 1, posed by the player at the end of
// an animation that moves bone 1 three units along x, drawn from its loaded buffer on the GL
// device with the skinning matrices as world matrices. White where the moved box is, the clear
// colour where it stood: the reader's layout, the player's matrices and the device's skinning
// agree.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "CharacterTestSupport.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharAnimPlayer.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "d3d9/D3D9.h"
#include "win32/Window.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr DWORD kBackground = 0xFF203040;

struct Releaser {
    void operator()(IDirect3DUnknown* object) const
    {
        if (object != nullptr) {
            object->Release();
        }
    }
};
struct WindowCloser {
    void operator()(HWND window) const { DestroyWindow(window); }
};

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

D3DMATRIX ToDevice(const Matrix4x4& m)
{
    D3DMATRIX d{};
    std::memcpy(&d, m.m, sizeof(d));
    return d;
}

QpcCharacter HangingBox()
{
    QpcCharacter ch;
    ch.id = 1;
    QpcMesh mesh = BoxMesh(1, 0, 0.5f, 0.5f, 0.5f);
    for (QpcSkinnedVertex& v : mesh.parts[0].skinnedVertices) {
        v.bones = {1, 0, 0, 0};
        v.weights = {1, 0, 0};
    }
    QpcBone hanger;
    hanger.parent = 0;
    mesh.bones = {QpcBone{}, hanger};
    ch.meshes = {mesh};
    QpcAnimation slide = StillAnimation(1, 2);
    slide.tracks[1].positions.push_back({1, 3, 0, 0});
    ch.animations = {slide};
    return ch;
}

TEST(CharacterFrame, PosedSkinnedPartLandsWhereTheBoneMoved)
{
    BuildSinTable();
    const sQuorGameEngine_CreateInfo savedInfo = g_EngineInfo;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.lpszClassName = "CharacterFrame";
    RegisterClassA(&windowClass);
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser> window(CreateWindowExA(
        0, "CharacterFrame", "character", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(window);
    g_EngineInfo.hWnd = window.get();
    g_EngineInfo.wWidth = kWidth;
    g_EngineInfo.wHeight = kHeight;
    ASSERT_EQ(Initialize3DDevice(window.get(), 0, kWidth, kHeight, 0), 1);

    ScopedTempDir dir;
    const std::string path = dir.Str() + "/box.qpc";
    ASSERT_TRUE(WriteQpc(path, {HangingBox()}));
    const char* names[] = {path.c_str()};
    ASSERT_EQ(InitializeCharacter(names, 1), 1);
    CRes_Character* ch = GetCharacter(1);
    ASSERT_NE(ch, nullptr);
    Res_Mesh* mesh = ch->GetMesh(1);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(mesh->pSkeleton, nullptr);
    const Res_MeshPart& part = mesh->pParts[0];
    ASSERT_NE(part.pVertexBuffer, nullptr);

    CCharAnimPlayer player;
    player.m_pSkeleton = mesh->pSkeleton.get();
    player.m_pCurAnimation = ch->GetAnimation(1);
    ASSERT_NE(player.m_pCurAnimation, nullptr);
    Matrix4x4 skinning[2];
    Matrix4x4 bones[2];
    ASSERT_EQ(player.BuildBones(0, 1, skinning, nullptr, bones, 0, nullptr, nullptr, 0), 1);

    CCamera camera;
    camera.SetView({1.5f, 2, -8}, {1.5f, 0.5f, 0}, {0, 1, 0});
    camera.SetProjection(3.14159274f / 4, 0.75f, 1.0f, 100.0f);
    g_pCurrentCamera = &camera;

    IDirect3DDevice9* d = g_pDirect3DDevice;
    IDirect3DIndexBuffer9* rawIndices = nullptr;
    const UINT indexBytes = part.wTriangleCount * 3u * 2u;
    ASSERT_EQ(d->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr), D3D_OK);
    std::unique_ptr<IDirect3DIndexBuffer9, Releaser> indices(rawIndices);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, part.pIndices.get(), indexBytes);
    indices->Unlock();

    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    ASSERT_EQ(ClearScene(kBackground), 1);
    ASSERT_EQ(BeginScene(), 1);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    for (DWORD i = 0; i < 2; ++i) {
        const D3DMATRIX m = ToDevice(skinning[i]);
        d->SetTransform(D3DTS_WORLDMATRIX(i), &m);
    }
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE);
    d->SetSoftwareVertexProcessing(TRUE);
    d->SetFVF(0x111C);
    d->SetStreamSource(0, part.pVertexBuffer, 0, 48);
    d->SetIndices(indices.get());
    ASSERT_EQ(d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, part.wVertexCount, 0, part.wTriangleCount), D3D_OK);
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    d->SetSoftwareVertexProcessing(FALSE);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ASSERT_EQ(EndScene(), 1);

    std::vector<unsigned char> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    IDirect3DSurface9* rawSurface = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &rawSurface), D3D_OK);
    std::unique_ptr<IDirect3DSurface9, Releaser> surface(rawSurface);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < kHeight; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* o = &rgb[(static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3];
            o[0] = row[x * 4 + 2], o[1] = row[x * 4 + 1], o[2] = row[x * 4 + 0];
        }
    }
    surface->UnlockRect();
    const std::string png = std::string(QUOR_BINARY_DIR) + "/character_skinned_box.png";
    EXPECT_NE(stbi_write_png(png.c_str(), kWidth, kHeight, 3, rgb.data(), kWidth * 3), 0);
    EXPECT_EQ(PresentScene(), 1);

    const auto pixelAt = [&rgb](const Vector3& screen) {
        const auto x = static_cast<std::size_t>(std::lround(screen.x));
        const auto y = static_cast<std::size_t>(std::lround(screen.y));
        const unsigned char* p = &rgb[(y * kWidth + x) * 3];
        return (static_cast<DWORD>(p[0]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[2];
    };
    // The box rests on y = 0 with half size 0.5: its front face centre is (x, 0.5, -0.5).
    EXPECT_EQ(pixelAt(camera.WorldToScreen({3, 0.5f, -0.5f})), 0xFFFFFFu) << "the moved box";
    EXPECT_EQ(pixelAt(camera.WorldToScreen({0, 0.5f, -0.5f})), kBackground & 0xFFFFFFu) << "where it stood";

    surface.reset();
    indices.reset();
    ReleaseCharacterAll();
    CloseCharacterPakFileAll();
    g_pCurrentCamera = nullptr;
    Uninitialize3DDevice();
    g_EngineInfo = savedInfo;
}

} // namespace

// File to pixel: a writer-built skinned box hanging on bone 1, posed by the player at the end of
// an animation that moves bone 1 three units along x, drawn from its loaded buffer on the GL
// device with the skinning matrices as world matrices. White where the moved box is, the clear
// colour where it stood: the reader's layout, the player's matrices and the device's skinning
// agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CharacterTestSupport.h"
#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/CharAnimPlayer.h"
#include "d3d9/D3D9.h"

using namespace QuorGameEngine;
using namespace QuorTools;

namespace {

// The window size for the frame.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The clear colour; the pixel checks compare it without its alpha byte.
constexpr DWORD kBackground = 0xFF203040;

using quortest::ToDevice;

// Every skinned vertex of the box is bound to bone 1 alone, and the animation's second track moves
// bone 1 to x 3 at its last key, so the posed box sits 3 along x from where it was built.
QpcCharacter HangingBox()
{
    QpcCharacter ch;
    ch.id = 1;
    QpcMesh mesh = BoxMesh(1, 0, 0.5f, 0.5f, 0.5f);
    for (QpcSkinnedVertex& v : mesh.parts[0].skinnedVertices) {
        // Bone index 1 first, with the whole weight on it.
        v.bones = {1, 0, 0, 0};
        v.weights = {1, 0, 0};
    }
    QpcBone hanger;
    hanger.parent = 0;
    mesh.bones = {QpcBone{}, hanger};
    ch.meshes = {mesh};
    QpcAnimation slide = StillAnimation(1, 2);
    // Second position key of bone 1's track, at x 3.
    slide.tracks[1].positions.push_back({1, 3, 0, 0});
    ch.animations = {slide};
    return ch;
}

TEST(CharacterFrame, PosedSkinnedPartLandsWhereTheBoneMoved)
{
    quortest::EngineFrameDevice frame;
    ASSERT_NO_FATAL_FAILURE(frame.Open("CharacterFrame", kWidth, kHeight));

    ScopedTempDir dir;
    const std::string path = dir.Str() + "/box.qpc";
    ASSERT_TRUE(WriteQpc(path, {HangingBox()}));
    const char* names[] = {path.c_str()};
    ASSERT_EQ(InitializeCharacter(names, 1), 1);
    CRes_Character* ch = GetCharacter(1);
    ASSERT_NE(ch, nullptr);
    Res_Mesh* mesh = ch->GetMesh(1);
    ASSERT_NE(mesh, nullptr);
    // The skeleton and the part's vertex buffer come from the reader; the test draws from that
    // buffer directly.
    ASSERT_NE(mesh->pSkeleton, nullptr);
    const Res_MeshPart& part = mesh->pParts[0];
    ASSERT_NE(part.pVertexBuffer, nullptr);

    CCharAnimPlayer player;
    // The player is driven directly, without a renderer, with the loaded skeleton and the slide.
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
    // Three 16-bit indices per triangle, matching D3DFMT_INDEX16.
    const UINT indexBytes = part.wTriangleCount * 3u * 2u;
    ASSERT_EQ(d->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr), D3D_OK);
    quortest::ComPtr<IDirect3DIndexBuffer9> indices(rawIndices);
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    // The part's indices are in memory, so they are copied into a device index buffer for the
    // draw.
    std::memcpy(data, part.pIndices.get(), indexBytes);
    indices->Unlock();

    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    ASSERT_EQ(ClearScene(kBackground), 1);
    ASSERT_EQ(BeginScene(), 1);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    // The two skinning matrices go to world slots 0 and 1, which indexed vertex blending picks by
    // each vertex's bone index.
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
    // Blending, software processing and the bound buffers are undone before the scene ends, and
    // the index buffer is released only after it is unbound.
    d->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE);
    d->SetSoftwareVertexProcessing(FALSE);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    ASSERT_EQ(EndScene(), 1);

    // Read back before PresentScene.
    const quortest::FrameImage shot = frame.ReadBack();
    EXPECT_TRUE(shot.SavePng(quortest::BuildFolderFile("character_skinned_box.png")));
    EXPECT_EQ(PresentScene(), 1);

    // Rounds a projected screen point to its nearest pixel.
    const auto pixelAt = [&shot](const Vector3& screen) {
        return shot.At(std::lround(screen.x), std::lround(screen.y));
    };
    // The box rests on y = 0 with half size 0.5: its front face centre is (x, 0.5, -0.5).
    EXPECT_EQ(pixelAt(camera.WorldToScreen({3, 0.5f, -0.5f})), 0xFFFFFFu) << "the moved box";
    EXPECT_EQ(pixelAt(camera.WorldToScreen({0, 0.5f, -0.5f})), kBackground & 0xFFFFFFu) << "where it stood";

    // The index buffer is released before the characters, pak files and frame are closed.
    indices.reset();
    ReleaseCharacterAll();
    CloseCharacterPakFileAll();
    frame.Close();
}

} // namespace

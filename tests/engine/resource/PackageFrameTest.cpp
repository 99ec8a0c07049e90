// One frame on the real device in a window: textures from a generated package (colour bars as
// PNG, a DXT1 checkerboard kept compressed, a DXT5 board, an A4R4G4B4 DDS and a palette BMP)
// are drawn magnified, read back from the back buffer and compared texel by texel. The frame
// is saved as resource_frame.png in the build folder.
#include <gtest/gtest.h>

#include "GLFrameFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace QuorGameEngine;
using QuorTools::TestImage;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kScale = 8; // screen pixels per texel
constexpr DWORD kBackground = 0xFF203040;

struct TLVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

struct Drawn {
    std::uint32_t id;
    TestImage image; // texels as the file holds them, exact in every format used here
    int left;
    int top;
};

class PackageFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_frame.Open("ResourceFrame", kWidth, kHeight));
        g_pDirect3DDevice = m_frame.Device();
    }
    void TearDown() override
    {
        QuorPak::UninitializeQuorPak();
        g_pDirect3DDevice = nullptr;
        m_frame.Close();
    }

    void Draw(IDirect3DTexture9* texture, const Drawn& d)
    {
        // Pixel centres sit on integer coordinates: the quad starts half a pixel before them.
        const float l = static_cast<float>(d.left) - 0.5f;
        const float t = static_cast<float>(d.top) - 0.5f;
        const float r = l + static_cast<float>(d.image.width * kScale);
        const float b = t + static_cast<float>(d.image.height * kScale);
        const TLVertex quad[4] = {{l, t, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {r, t, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {l, b, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {r, b, 0, 1, 0xFFFFFFFF, 1, 1}};
        ASSERT_EQ(g_pDirect3DDevice->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(g_pDirect3DDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
        ASSERT_EQ(g_pDirect3DDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), D3D_OK);
    }

    quortest::WindowFrameDevice m_frame;
    ScopedTempDir m_dir;
};

TEST_F(PackageFrame, TexturesFromAPackageDrawTheirTexels)
{
    std::vector<Drawn> drawn = {
        {1, QuorTools::ColourBars(8, 4), 16, 16},
        {2, QuorTools::Checkerboard(8, 8, 4, 0xFFFF0000, 0xFF0000FF), 112, 16},
        {3, QuorTools::Checkerboard(8, 8, 4, 0xFF00FF00, 0xFFFFFFFF), 208, 16},
        {4, QuorTools::Checkerboard(4, 4, 1, 0xFFFF00FF, 0xFF00FFFF), 304, 16}, // A4R4G4B4-exact colours
        {5, QuorTools::ColourBars(8, 2), 16, 128},
    };
    std::vector<QuorTools::QpkEntry> entries(drawn.size());
    entries[0] = {1, QuorTools::kQpkTexture, QuorTools::EncodePng(drawn[0].image, QuorTools::PngLayout::Rgb), {}, {}};
    entries[1] = {2, QuorTools::kQpkTexture, QuorTools::EncodeDds(drawn[1].image, QuorTools::DdsLayout::DXT1), {}, {}};
    entries[2] = {
        3, QuorTools::kQpkTextureToo, QuorTools::EncodeDds(drawn[2].image, QuorTools::DdsLayout::DXT5), {}, {}};
    entries[3] = {
        4, QuorTools::kQpkTexture, QuorTools::EncodeDds(drawn[3].image, QuorTools::DdsLayout::A4R4G4B4), {}, {}};
    entries[4] = {5, QuorTools::kQpkTexture, QuorTools::EncodeBmp(drawn[4].image, 8), {}, {}};
    const std::string path = (m_dir.Path() / "frame.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(path, entries));
    const char* names[] = {path.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    ASSERT_EQ(g_pDirect3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0), D3D_OK);
    ASSERT_EQ(g_pDirect3DDevice->BeginScene(), D3D_OK);
    g_pDirect3DDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_pDirect3DDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    g_pDirect3DDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    g_pDirect3DDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    for (const Drawn& d : drawn) {
        IDirect3DTexture9* texture = QuorPak::GetTexture(static_cast<int>(d.id), 1);
        ASSERT_NE(texture, nullptr) << d.id;
        Draw(texture, d);
    }
    ASSERT_EQ(g_pDirect3DDevice->EndScene(), D3D_OK);

    const quortest::FrameImage frame = m_frame.ReadBack();
    const auto pixel = [&](int x, int y) { return 0xFF000000u | frame.At(x, y); };

    for (const Drawn& d : drawn) {
        for (std::uint32_t ty = 0; ty < d.image.height; ++ty) {
            for (std::uint32_t tx = 0; tx < d.image.width; ++tx) {
                const int x = d.left + static_cast<int>(tx) * kScale + kScale / 2;
                const int y = d.top + static_cast<int>(ty) * kScale + kScale / 2;
                EXPECT_EQ(pixel(x, y), d.image.At(tx, ty) | 0xFF000000u)
                    << "texture " << d.id << " texel " << tx << "," << ty;
            }
        }
    }
    // Outside the quads the clear colour stays.
    EXPECT_EQ(pixel(4, 4), kBackground);

    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("resource_frame.png")));
    g_pDirect3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

} // namespace

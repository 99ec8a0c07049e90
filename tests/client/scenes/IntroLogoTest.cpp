// The intro logos: their quads, the logo package and the box when it is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "scenes/IntroScene.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using QuorGameEngine::g_pDirect3DDevice;

std::vector<std::uint8_t> Logo(std::uint32_t argb)
{
    return QuorTools::EncodePng(QuorTools::SolidImage(32, 16, argb), QuorTools::PngLayout::Rgb);
}

class IntroLogoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both device pointers go to the recording device, and the working directory moves into
        // the temporary directory so relative paths resolve inside it; TearDown undoes these in
        // reverse.
        g_pDirect3DDevice = &device;
        QuorGameEngine::g_Device.SetD3DDevice(&device);
        std::filesystem::current_path(dir.Path());
    }
    void TearDown() override
    {
        // The logo is released and the package closed while the device pointers still point at the
        // recording device.
        scene.ReleaseLogo();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    void WritePackage(const std::vector<std::uint32_t>& ids)
    {
        std::vector<QuorTools::QpkEntry> entries;
        for (std::uint32_t id : ids) {
            QuorTools::QpkEntry entry;
            entry.id = id;
            // The low 24 bits of the id become the colour under a full alpha, so each logo in one
            // package gets its own opaque colour.
            entry.data = Logo(0xFF000000u | id % 0x1000000u);
            entries.push_back(entry);
        }
        ASSERT_TRUE(QuorTools::WriteQpk((dir.Path() / "logo.QPK").string(), entries));
    }

    // The four vertices the quad's buffer holds.
    static std::vector<sScreenVertex> QuadVertices(const ScreenQuad& quad)
    {
        IDirect3DVertexBuffer9* buffer = quad.Buffer();
        void* data = nullptr;
        // Lock with offset 0 and size 0 maps the whole buffer; a missing buffer or a failed lock
        // gives an empty vector, which the caller's size check then reports.
        if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY)))
            return {};
        std::vector<sScreenVertex> vertices(4);
        std::memcpy(vertices.data(), data, 4 * sizeof(sScreenVertex));
        buffer->Unlock();
        return vertices;
    }

    // Members are destroyed in reverse order: the scene goes first, and cwd, declared after dir,
    // is destroyed before dir.
    RecordingDevice device;
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    ScopedEnv headless{"QUOR_HEADLESS", "1"};
    CIntroScene scene;
};

TEST_F(IntroLogoTest, BothLogosLoadFromTheLogoPackage)
{
    WritePackage({50001038, 50001039});
    // LoadLogo returns 1 when both logos load, and the first texture must be the one the package
    // holds for id 50001038.
    EXPECT_EQ(scene.LoadLogo(), 1);
    ASSERT_NE(scene.GetLogoTexture(0), nullptr);
    ASSERT_NE(scene.GetLogoTexture(1), nullptr);
    EXPECT_NE(scene.GetLogoTexture(0), scene.GetLogoTexture(1));
    EXPECT_EQ(scene.GetLogoTexture(0), QuorGameEngine::QuorPak::GetTexture(50001038, 1));

    // 700 x 300 and 600 x 300, centred on 1024 x 768, bottom-left first.
    const float edges[2][4] = {{161.5f, 861.5f, 233.5f, 533.5f}, {211.5f, 811.5f, 233.5f, 533.5f}};
    // Example for the first quad: (1024 - 700) / 2 = 162 and (768 - 300) / 2 = 234, each shifted
    // by -0.5, give 161.5 to 861.5 across and 233.5 to 533.5 down; the 32 x 16 image does not set
    // the quad's size.
    for (std::size_t q = 0; q < 2; ++q) {
        SCOPED_TRACE(q);
        EXPECT_TRUE(scene.GetLogoQuad(static_cast<int>(q)).Created());
        const std::vector<sScreenVertex> v = QuadVertices(scene.GetLogoQuad(static_cast<int>(q)));
        ASSERT_EQ(v.size(), 4u);
        const float left = edges[q][0], right = edges[q][1], top = edges[q][2], bottom = edges[q][3];
        // The vertex order is bottom-left, top-left, bottom-right, top-right, with u and v
        // spanning the whole texture and v = 1 at the bottom.
        const float expected[4][4] = {
            {left, bottom, 0, 1}, {left, top, 0, 0}, {right, bottom, 1, 1}, {right, top, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
            EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
            EXPECT_FLOAT_EQ(v[i].u, expected[i][2]);
            EXPECT_FLOAT_EQ(v[i].v, expected[i][3]);
            EXPECT_FLOAT_EQ(v[i].z, 0.0f);
            EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
            EXPECT_EQ(v[i].color, 0xFFFFFFFFu);
        }
    }
    const RecordedCall* made = device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(made, nullptr);
    // A vertex buffer of 112 bytes fits four vertices made of the seven 4-byte fields compared
    // above.
    EXPECT_EQ(made->args[0], 112u);

    // Release must drop both quads and both textures.
    scene.ReleaseLogo();
    EXPECT_FALSE(scene.GetLogoQuad(0).Created());
    EXPECT_FALSE(scene.GetLogoQuad(1).Created());
    EXPECT_EQ(scene.GetLogoTexture(0), nullptr);
    EXPECT_EQ(scene.GetLogoTexture(1), nullptr);
}

TEST_F(IntroLogoTest, AMissingPackageShowsTheBoxAndAMissingLogoDoesNot)
{
    struct Case {
        const char* name;
        bool package;
        std::vector<std::uint32_t> ids;
        std::string box;
    };
    const Case cases[] = {
        {"no package", false, {}, "[Error] Failed to load Logo QPK files\n"},
        {"second logo missing", true, {50001038}, ""},
        {"first logo missing", true, {50001039}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The package is removed and the pak system uninitialized in every case, so no case sees a
        // package opened by the one before.
        std::filesystem::remove(dir.Path() / "logo.QPK");
        if (c.package)
            WritePackage(c.ids);
        // With QUOR_HEADLESS set the test expects the box text on stderr, so capturing stderr
        // shows whether a box appeared; only the case without a package prints one, while a
        // missing single logo still makes LoadLogo return 0.
        testing::internal::CaptureStderr();
        EXPECT_EQ(scene.LoadLogo(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.box);
        scene.ReleaseLogo();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
    }
}

} // namespace

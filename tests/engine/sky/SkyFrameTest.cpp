// One frame on the engine's device in a window, in the order the game draws them: the sky dome
// under the fog a terrain pass leaves, both cloud layers, a few hit marks and falling snow, in
// front of a fixed camera. The textures are writer-made images in a resource package. Probes
// are compared with values worked out from the fog and blend formulas; the frame is saved as a
// PNG next to the build for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "ScopedTempDir.h"
#include "d3d9/D3D9.h"
#include "win32/Random.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using QuorGameEngine::CCamera;
using QuorGameEngine::CHitEffect;
using QuorGameEngine::CRainSnow;
using QuorGameEngine::CSKY;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;
using quortest::ToDevice;
using QuorTools::TestImage;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kPi = 3.14159274f;

// The fog a terrain pass leaves behind: its colour is also the frame's clear colour.
constexpr DWORD kFogColor = 0xFF707A88;
constexpr float kFogDensity = 0.0025f;
constexpr DWORD kSkyColor = 0xFF5080D0;
// Alpha of the middle of each cloud sprite.
constexpr std::uint32_t kLayer1Alpha = 0xB0;
constexpr std::uint32_t kLayer2Alpha = 0xC0;
constexpr std::uint32_t kDigitColor = 0xFFFFD040;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb Channels(DWORD argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
            static_cast<float>(argb & 0xFF)};
}

// ---- the images ------------------------------------------------------------------------

// An n x n atlas of soft round sprites, white: alpha `middle` out to 0.45 of the half size,
// falling to 0 at 0.95.
TestImage CloudAtlas(std::uint32_t size, std::uint32_t n, std::uint32_t middle)
{
    TestImage image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    const float cell = static_cast<float>(size) / static_cast<float>(n);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float cx = std::fmod(static_cast<float>(x) + 0.5f, cell) / cell * 2.0f - 1.0f;
            const float cy = std::fmod(static_cast<float>(y) + 0.5f, cell) / cell * 2.0f - 1.0f;
            const float r = std::sqrt(cx * cx + cy * cy);
            const float a = r < 0.45f ? 1.0f : r < 0.95f ? (0.95f - r) / 0.5f : 0.0f;
            const auto alpha = static_cast<std::uint32_t>(a * static_cast<float>(middle) + 0.5f);
            image.pixels[static_cast<std::size_t>(y) * size + x] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    return image;
}

// Digits 0 to 9 in a 3 x 5 font.
constexpr const char* kFont[10][5] = {
    {"111", "101", "101", "101", "111"}, {"010", "110", "010", "010", "111"}, {"111", "001", "111", "100", "111"},
    {"111", "001", "111", "001", "111"}, {"101", "101", "111", "001", "001"}, {"111", "100", "111", "001", "111"},
    {"111", "100", "111", "101", "111"}, {"111", "001", "010", "010", "010"}, {"111", "101", "111", "101", "111"},
    {"111", "101", "111", "001", "111"},
};

// The hit mark atlas: 5 x 6 cells of 32 texels. Rows 0-1 the digits in one colour, rows 3-4 in
// another, rows 2 and 5 a word bar over four cells; transparent elsewhere.
TestImage DigitAtlas()
{
    constexpr std::uint32_t kCell = 32;
    TestImage image{5 * kCell, 6 * kCell, std::vector<std::uint32_t>(5 * kCell * 6 * kCell, 0)};
    const auto put = [&](std::uint32_t x, std::uint32_t y, std::uint32_t argb) {
        image.pixels[static_cast<std::size_t>(y) * image.width + x] = argb;
    };
    for (int style = 0; style < 2; ++style) {
        const std::uint32_t color = style == 0 ? kDigitColor : 0xFF60C0FF;
        for (int d = 0; d < 10; ++d) {
            const std::uint32_t x0 = static_cast<std::uint32_t>(d % 5) * kCell + 8;
            const std::uint32_t y0 = static_cast<std::uint32_t>(d / 5 + 3 * style) * kCell + 4;
            for (std::uint32_t r = 0; r < 5; ++r) {
                for (std::uint32_t c = 0; c < 3; ++c) {
                    if (kFont[d][r][c] != '1') {
                        continue;
                    }
                    for (std::uint32_t y = 0; y < 5; ++y) {
                        for (std::uint32_t x = 0; x < 5; ++x) {
                            put(x0 + 5 * c + x, y0 + 5 * r + y, color);
                        }
                    }
                }
            }
        }
        const std::uint32_t barTop = static_cast<std::uint32_t>(2 + 3 * style) * kCell + 8;
        for (std::uint32_t y = barTop; y < barTop + 16; ++y) {
            for (std::uint32_t x = 6; x < 4 * kCell - 6; ++x) {
                put(x, y, style == 0 ? 0xFFF08030 : 0xFF80A0FF);
            }
        }
    }
    return image;
}

// A round image in the colour, alpha falling from full in the middle to 0 at the edge.
TestImage Disc(std::uint32_t size, std::uint32_t rgb)
{
    TestImage image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const float cx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float cy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f;
            const float a = std::clamp(1.2f - std::sqrt(cx * cx + cy * cy) * 1.2f, 0.0f, 1.0f);
            image.pixels[static_cast<std::size_t>(y) * size + x] = (static_cast<std::uint32_t>(a * 255.0f) << 24) | rgb;
        }
    }
    return image;
}

// The same with the colour fading with the alpha, for additive drawing.
TestImage GlowDisc(std::uint32_t size)
{
    TestImage image = Disc(size, 0xFFFFFF);
    for (std::uint32_t& pixel : image.pixels) {
        const std::uint32_t a = pixel >> 24;
        pixel = (a << 24) | (a << 16) | (a << 8) | a;
    }
    return image;
}

std::vector<std::uint8_t> Png(const TestImage& image)
{
    return QuorTools::EncodePng(image, QuorTools::PngLayout::Rgba);
}

// ---- rays through the sky's own projection ----------------------------------------------

struct Ray {
    Vector3 origin;
    // Scaled so that the parameter is the depth in view space.
    Vector3 direction;
};

Ray SkyRay(const CCamera& camera, float px, float py)
{
    const float cot = 1.0f / std::tan(kPi / 8.0f); // pi/4, aspect 1.0
    const float x = (2.0f * px / kWidth - 1.0f) / cot;
    const float y = (1.0f - 2.0f * py / kHeight) / cot;
    const Matrix4x4 inverse = camera.m_matView.GetInverse();
    Vector3 origin{0.0f, 0.0f, 0.0f};
    Vector3 far{x, y, 1.0f};
    QuorGameEngine::TransformCoord(origin, inverse);
    QuorGameEngine::TransformCoord(far, inverse);
    return {origin, far - origin};
}

// The nearest hit of the ray with the triangle, as its parameter.
std::optional<float> HitTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 e1 = b - a;
    const Vector3 e2 = c - a;
    const Vector3 p = ray.direction.Cross(e2);
    const float det = e1.Dot(p);
    if (std::fabs(det) < 1e-9f) {
        return std::nullopt;
    }
    const Vector3 s = ray.origin - a;
    const float u = s.Dot(p) / det;
    const Vector3 q = s.Cross(e1);
    const float v = ray.direction.Dot(q) / det;
    const float t = e2.Dot(q) / det;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f || t <= 0.0f) {
        return std::nullopt;
    }
    return t;
}

// The depth in view space where the ray meets the dome around the eye.
std::optional<float> DomeDepth(const CSKY& sky, const Vector3& eye, const Ray& ray)
{
    std::optional<float> nearest;
    for (std::size_t i = 0; i + 2 < sky.m_DomeIndices.size(); i += 3) {
        Vector3 corners[3];
        for (int k = 0; k < 3; ++k) {
            const CSKY::DomeVertex& v = sky.m_DomeVertices[sky.m_DomeIndices[i + static_cast<std::size_t>(k)]];
            corners[k] = Vector3{v.x, v.y, v.z} + eye;
        }
        const std::optional<float> t = HitTriangle(ray, corners[0], corners[1], corners[2]);
        if (t && (!nearest || *t < *nearest)) {
            nearest = t;
        }
    }
    return nearest;
}

// Where the ray crosses the cloud's square, in the square's own -1..1 coordinates.
std::optional<std::array<float, 2>> HitCloud(const CSKY::sCloud& cloud, float half, const Vector3& eye, const Ray& ray)
{
    if (ray.direction.y <= 0.0f) {
        return std::nullopt;
    }
    const float t = (eye.y + cloud.y - ray.origin.y) / ray.direction.y;
    const float x = ray.origin.x + ray.direction.x * t - (eye.x + cloud.x);
    const float z = ray.origin.z + ray.direction.z * t - (eye.z + cloud.z);
    if (std::fabs(x) > half || std::fabs(z) > half) {
        return std::nullopt;
    }
    return std::array<float, 2>{x / half, z / half};
}

// The dome's colour where the ray meets it: the sky colour fogged by exp(-(z d)^2), added with
// one / inverse source colour over the clear colour.
Rgb DomeColour(float depth)
{
    const float fog = std::exp(-(depth * kFogDensity) * (depth * kFogDensity));
    const Rgb sky = Channels(kSkyColor);
    const Rgb clear = Channels(kFogColor);
    const auto channel = [&](float s, float f) {
        const float src = (fog * s + (1.0f - fog) * f) / 255.0f;
        const float dst = f / 255.0f;
        return std::min(1.0f, src + dst * (1.0f - src)) * 255.0f;
    };
    return {channel(sky.r, clear.r), channel(sky.g, clear.g), channel(sky.b, clear.b)};
}

// ---- the frame --------------------------------------------------------------------------

class SkyFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedFrameScale = QuorGameEngine::g_fFrameScale;
        // A fixed generator, so that the frame is the same every run.
        SetRandomSource([state = 20240611u]() mutable {
            state = state * 214013u + 2531011u;
            return static_cast<int>((state >> 16) & 0x7FFFu);
        });

        ASSERT_NO_FATAL_FAILURE(m_frame.Open("SkyFrame", kWidth, kHeight, 4));

        const std::string package = (m_dir.Path() / "sky.qpk").string();
        std::vector<QuorTools::QpkEntry> entries = {
            {50002669, QuorTools::kQpkTexture, Png(CloudAtlas(128, 4, kLayer2Alpha)), {}, {}},
            {50002670, QuorTools::kQpkTexture, Png(CloudAtlas(128, 2, kLayer1Alpha)), {}, {}},
            {50000210, QuorTools::kQpkTexture, Png(GlowDisc(16)), {}, {}},
            {50000499, QuorTools::kQpkTexture, Png(DigitAtlas()), {}, {}},
            {50000500, QuorTools::kQpkTexture, Png(Disc(64, 0xFF6020)), {}, {}},
        };
        for (const std::uint32_t id : {50002671u, 50002672u, 50002673u, 50002674u}) {
            entries.push_back({id, QuorTools::kQpkTexture, Png(Disc(32, 0xFFF0C0)), {}, {}});
        }
        ASSERT_TRUE(QuorTools::WriteQpk(package, entries));
        const char* names[] = {package.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(names, 1), 1);
        m_pakOpen = true;
    }
    void TearDown() override
    {
        m_hits.Release();
        m_weather.Release();
        if (m_pakOpen) {
            QuorGameEngine::QuorPak::UninitializeQuorPak();
        }
        m_frame.Close();
        SetRandomSource({});
        QuorGameEngine::g_fFrameScale = m_savedFrameScale;
    }

    // Screen rectangles (with a margin) of the quads in a buffer, as the camera sees them.
    void CoverQuads(const CCamera& camera, IDirect3DVertexBuffer9* buffer, int quads)
    {
        struct Vertex {
            float x, y, z;
            DWORD color;
            float u, v;
        };
        void* data = nullptr;
        if (quads <= 0 || buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            return;
        }
        const auto* vertices = static_cast<const Vertex*>(data);
        for (int q = 0; q < quads; ++q) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            bool inFront = true;
            for (int c = 0; c < 4; ++c) {
                const Vertex& v = vertices[q * 4 + c];
                const Vector3 s = camera.WorldToScreen({v.x, v.y, v.z});
                inFront = inFront && s.z > 1.0f;
                x0 = std::min(x0, s.x);
                y0 = std::min(y0, s.y);
                x1 = std::max(x1, s.x);
                y1 = std::max(y1, s.y);
            }
            if (inFront) {
                m_covered.push_back({x0 - 3.0f, y0 - 3.0f, x1 + 3.0f, y1 + 3.0f});
            }
        }
        buffer->Unlock();
    }
    bool Covered(float x, float y) const
    {
        return std::any_of(m_covered.begin(), m_covered.end(), [x, y](const std::array<float, 4>& r) {
            return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3];
        });
    }

    ScopedTempDir m_dir;
    quortest::EngineFrameDevice m_frame;
    CHitEffect m_hits;
    CRainSnow m_weather;
    std::vector<std::array<float, 4>> m_covered;

private:
    bool m_pakOpen = false;
    float m_savedFrameScale = 0.0f;
};

TEST_F(SkyFrame, DomeCloudsSnowAndHitMarks)
{
    CSKY sky;
    const Vector3 eye{500.0f, 20.0f, -500.0f};
    const Vector3 target{500.0f, 26.0f, -470.0f}; // looking along +z, a little upwards
    CCamera camera;
    camera.SetView(eye, target, {0.0f, 1.0f, 0.0f});
    camera.SetProjection(kPi / 4.0f, 0.75f, 1.0f, 1000.0f);
    QuorGameEngine::g_pCurrentCamera = &camera;
    IDirect3DDevice9* d = QuorGameEngine::g_pDirect3DDevice;
    const D3DMATRIX view = ToDevice(camera.m_matView);
    const D3DMATRIX projection = ToDevice(camera.m_matProj);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);

    EXPECT_TRUE(sky.Load());
    sky.SetColor(kSkyColor);
    const float grey = static_cast<float>(kSkyColor & 0xFF);
    // One large cloud straight ahead, far off: the probe looks at its middle.
    CSKY::sCloud& probeCloud = sky.m_Layer1[0];
    probeCloud.x = 0.0f;
    probeCloud.z = 700.0f;

    // Ten seconds of snow, and five marks that have lived three frames.
    ASSERT_EQ(m_weather.Init(), 1);
    m_weather.Start(2);
    for (int i = 0; i < 300; ++i) {
        m_weather.Update(33);
    }
    ASSERT_GT(m_weather.m_nDropQuads, 50);
    QuorGameEngine::g_fFrameScale = 1.0f;
    ASSERT_EQ(m_hits.Init(), 1);
    const Vector3 probeMark{497.0f, 19.0f, -482.0f};
    ASSERT_EQ(m_hits.AddHitEffect(0, 1, probeMark), 1);
    ASSERT_EQ(m_hits.AddHitEffect(0, 1200, {503.0f, 23.0f, -480.0f}), 1);
    ASSERT_EQ(m_hits.AddHitEffect(1, 37, {490.0f, 24.0f, -478.0f}), 1);
    ASSERT_EQ(m_hits.AddHitEffect(2, 0, {507.0f, 17.0f, -479.0f}), 1);
    ASSERT_EQ(m_hits.AddHitEffect(4, 1200, {487.0f, 15.0f, -476.0f}), 1);
    for (int i = 0; i < 3; ++i) {
        m_hits.Update();
    }
    CoverQuads(camera, m_weather.m_pVertexBufferA, std::min(m_weather.m_nDropQuads, 250));
    CoverQuads(camera, m_weather.m_pVertexBufferC, m_weather.m_nDropQuads - 250);
    CoverQuads(camera, m_hits.m_pVertexBuffer2, m_hits.m_nQuads2);
    std::vector<std::array<float, 4>> marks;
    m_covered.swap(marks);
    CoverQuads(camera, m_hits.m_pVertexBuffer1, m_hits.m_nQuads1);
    m_covered.swap(marks);
    m_covered.insert(m_covered.end(), marks.begin(), marks.end());

    // The probes: the dome near the top of the screen, the cloud's middle, the digit "1". The
    // first two move until no flake or mark is in front of them.
    std::array<float, 2> domePixel{20.0f, 12.0f};
    while (Covered(domePixel[0], domePixel[1]) && domePixel[0] < 1000.0f) {
        domePixel[0] += 7.0f;
    }
    std::optional<std::array<float, 2>> cloudPixel;
    for (int step = 0; step < 400 && !cloudPixel; ++step) {
        // Points on growing rings around the screen point of the cloud's middle.
        Vector3 v = eye + Vector3{probeCloud.x, probeCloud.y, probeCloud.z};
        QuorGameEngine::TransformCoord(v, camera.m_matView);
        const float cot = 1.0f / std::tan(kPi / 8.0f);
        const int ring = static_cast<int>(std::sqrt(static_cast<float>(step)));
        const int dx = (step % 3) - 1;
        const int dy = ((step / 3) % 3) - 1;
        const std::array<float, 2> pixel{(v.x * cot / v.z + 1.0f) * kWidth / 2.0f + static_cast<float>(4 * ring * dx),
                                         (1.0f - v.y * cot / v.z) * kHeight / 2.0f + static_cast<float>(4 * ring * dy)};
        const std::optional<std::array<float, 2>> at =
            HitCloud(probeCloud, 150.0f, eye, SkyRay(camera, pixel[0], pixel[1]));
        if (!Covered(pixel[0], pixel[1]) && at && std::hypot((*at)[0], (*at)[1]) < 0.3f) {
            cloudPixel = pixel;
        }
    }
    ASSERT_TRUE(cloudPixel.has_value()) << "no clear view of the cloud's middle";
    ASSERT_FALSE(Covered(domePixel[0], domePixel[1])) << "a flake or mark over the dome probe";
    ASSERT_FALSE(HitCloud(probeCloud, 150.0f, eye, SkyRay(camera, domePixel[0], domePixel[1])));
    // Any other cloud in front of a probe goes behind the camera, out of sight.
    for (const std::array<float, 2>& pixel : {domePixel, *cloudPixel}) {
        const Ray ray = SkyRay(camera, pixel[0], pixel[1]);
        for (CSKY::sCloud& cloud : sky.m_Layer1) {
            if (&cloud != &probeCloud && HitCloud(cloud, 150.0f, eye, ray)) {
                cloud.z = -1000.0f;
            }
        }
        for (CSKY::sCloud& cloud : sky.m_Layer2) {
            if (HitCloud(cloud, 50.0f, eye, ray)) {
                cloud.z = -1000.0f;
            }
        }
    }

    // The digit's middle, from its quad as built.
    struct MarkVertex {
        float x, y, z;
        DWORD color;
        float u, v;
    };
    void* data = nullptr;
    ASSERT_EQ(m_hits.m_pVertexBuffer1->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const auto* quad = static_cast<const MarkVertex*>(data);
    Vector3 middle{};
    for (int c = 0; c < 4; ++c) {
        middle += Vector3{quad[c].x, quad[c].y, quad[c].z} * 0.25f;
    }
    m_hits.m_pVertexBuffer1->Unlock();
    const Vector3 digitPixel = camera.WorldToScreen(middle);
    // Flakes only: the marks themselves are what this probe looks at.
    m_covered.resize(m_covered.size() - marks.size());
    ASSERT_FALSE(Covered(digitPixel.x, digitPixel.y)) << "a flake over the digit probe";

    ASSERT_EQ(QuorGameEngine::ClearScene(kFogColor), 1);
    ASSERT_EQ(QuorGameEngine::BeginScene(), 1);
    QuorGameEngine::g_Device.Clear();
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    d->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    d->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(kFogDensity));
    d->SetRenderState(D3DRS_FOGCOLOR, kFogColor);
    EXPECT_EQ(sky.Render(), 0);
    EXPECT_EQ(m_hits.Render(), 1);
    m_weather.Render();
    ASSERT_EQ(QuorGameEngine::EndScene(), 1);

    const quortest::FrameImage frame = m_frame.ReadBack();
    EXPECT_TRUE(frame.SavePng(quortest::BuildFolderFile("sky_snow_hits.png")));
    EXPECT_EQ(QuorGameEngine::PresentScene(), 1);

    const auto pixelAt = [&frame](float x, float y) { return frame.PixelNear(x, y); };
    const auto expectColour = [](const quortest::Rgb& actual, const Rgb& expected, float tolerance, const char* what) {
        quortest::ExpectColourNear(actual, {expected.r, expected.g, expected.b}, tolerance, what);
    };

    // The dome: fogged by its depth in view space, added over the clear colour.
    const std::optional<float> domeDepth = DomeDepth(sky, eye, SkyRay(camera, domePixel[0], domePixel[1]));
    ASSERT_TRUE(domeDepth.has_value());
    expectColour(pixelAt(domePixel[0], domePixel[1]), DomeColour(*domeDepth), 3.0f, "dome");

    // The cloud: the layer's grey (the sky colour's blue byte) over the dome by the sprite's alpha.
    const Ray cloudRay = SkyRay(camera, (*cloudPixel)[0], (*cloudPixel)[1]);
    const std::optional<std::array<float, 2>> inCloud = HitCloud(probeCloud, 150.0f, eye, cloudRay);
    ASSERT_TRUE(inCloud.has_value());
    const std::optional<float> behind = DomeDepth(sky, eye, cloudRay);
    ASSERT_TRUE(behind.has_value());
    const Rgb dome = DomeColour(*behind);
    const float a = static_cast<float>(kLayer1Alpha) / 255.0f;
    expectColour(pixelAt((*cloudPixel)[0], (*cloudPixel)[1]),
                 {grey * a + dome.r * (1.0f - a), grey * a + dome.g * (1.0f - a), grey * a + dome.b * (1.0f - a)}, 3.0f,
                 "cloud");

    // The digit: the atlas colour times the marks' 0xFAFAFA, opaque.
    const Rgb digit = Channels(kDigitColor);
    const float tint = 250.0f / 255.0f;
    expectColour(pixelAt(digitPixel.x, digitPixel.y), {digit.r * tint, digit.g * tint, digit.b * tint}, 3.0f,
                 "digit 1");
}

} // namespace

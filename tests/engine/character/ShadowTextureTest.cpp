// The shadow texture on the recording device: the projection fitted to a known box against
// the look-at and perspective formulas worked here, the buffers it refuses, and the calls of
// its two passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/ShadowTexture.h"
#include "d3d9/RecordingDevice.h"

using QuorGameEngine::cShadow;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;

namespace {

// The vertex format the skinned buffers get by default. Detect accepts it and refuses 0x142 in
// DetectRefusals.
constexpr DWORD kSkinnedFVF = 0x111C;

// 48 bytes: position, three weights, four blend indices, normal, texture coordinates.
struct SkinnedVertex {
    float x, y, z;
    float weight[3];
    DWORD blendIndices;
    float nx, ny, nz;
    float u, v;
};
// The record must stay 48 bytes, the stride the shadow's stream is checked to use.
static_assert(sizeof(SkinnedVertex) == 48);

// Deleter that calls Release, so the smart pointers below give their buffers back to the recording
// device at scope end.
struct Releaser {
    void operator()(IDirect3DUnknown* object) const { object->Release(); }
};
using VertexBufferPtr = std::unique_ptr<IDirect3DVertexBuffer9, Releaser>;
using IndexBufferPtr = std::unique_ptr<IDirect3DIndexBuffer9, Releaser>;

// The box's eight corners, all on bone 0.
std::vector<SkinnedVertex> Box(float hx, float hy, float hz)
{
    std::vector<SkinnedVertex> box;
    for (int i = 0; i < 8; ++i) {
        SkinnedVertex v{};
        // Bit 0 of i picks the sign of x, bit 1 that of y and bit 2 that of z: i = 5 gives (hx,
        // -hy, hz).
        v.x = (i & 1) != 0 ? hx : -hx;
        v.y = (i & 2) != 0 ? hy : -hy;
        v.z = (i & 4) != 0 ? hz : -hz;
        // Full weight goes to the first slot, and blendIndices stays 0 from the zeroing, so every
        // corner follows bone 0.
        v.weight[0] = 1.0f;
        box.push_back(v);
    }
    return box;
}

// Seen from the fixed eye (0, 2, 0) towards (1, 1, 0) with the mesh moved by (1, 1, 0): the
// look-at axes are x = (0, 0, -1), y = (1, 1, 0) / sqrt 2 and z = (1, -1, 0) / sqrt 2, so a
// model point m lies at (-m.z, (m.x + m.y) / sqrt 2, (m.x - m.y + 2) / sqrt 2) in view space.
Vector3 ViewOf(const SkinnedVertex& m)
{
    // For example, the corner (-0.3, 0.2, 0.4) lies at (-0.4, -0.1 r, 1.5 r), with r = 1/sqrt 2.
    const float r = 1.0f / std::sqrt(2.0f);
    return {-m.z, (m.x + m.y) * r, (m.x - m.y + 2.0f) * r};
}

Matrix4x4 ExpectedView()
{
    // With eye (0, 2, 0), y . eye = 2r and z . eye = -2r, so the fourth row is (0, -2r, 2r, 1).
    const float r = 1.0f / std::sqrt(2.0f);
    // Columns are the axes; the fourth row is -(x . eye, y . eye, z . eye).
    return {0, r, r, 0, 0, r, -r, 0, -1, 0, 0, 0, 0, -2 * r, 2 * r, 1};
}

// The left-handed perspective of pi/4, aspect 1, near 1, far 1000, with its two scales.
Matrix4x4 ExpectedProjection(float xScale, float yScale)
{
    // q = far / (far - near). Row 2 ends in 1 so that w takes the view depth, and -near q = -q
    // goes in row 3.
    const float q = 1000.0f / 999.0f;
    return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -q, 0};
}

void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, const std::string& what)
{
    // Each element must match within 1e-5; a failure names its row and column.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual(r, c), expected(r, c), 1e-5f) << what << " (" << r << ", " << c << ")";
        }
    }
}

class ShadowTextureTest : public ::testing::Test {
protected:
    // The global device and the g_Device cache both point at the recording device. Both are saved
    // first and put back in TearDown, and the cache is emptied at both ends so each test starts
    // with it empty.
    void SetUp() override
    {
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        m_savedCacheDevice = QuorGameEngine::g_Device.GetD3DDevice();
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_Device.Clear();
    }
    void TearDown() override
    {
        QuorGameEngine::g_Device.Clear();
        QuorGameEngine::g_Device.SetD3DDevice(m_savedCacheDevice);
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
    }

    // A non-zero size overrides the byte length, giving a buffer smaller than its vertices. For
    // example, 7 * 48 = 336 bytes for the eight corners holds only the first seven.
    VertexBufferPtr MakeVertices(const std::vector<SkinnedVertex>& vertices, DWORD fvf = kSkinnedFVF, UINT size = 0)
    {
        const UINT bytes = size != 0 ? size : static_cast<UINT>(vertices.size() * sizeof(SkinnedVertex));
        IDirect3DVertexBuffer9* buffer = nullptr;
        // Managed pool, no usage flags, the given format.
        EXPECT_EQ(m_device.CreateVertexBuffer(bytes, 0, fvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
        void* data = nullptr;
        if (buffer != nullptr && SUCCEEDED(buffer->Lock(0, 0, &data, 0))) {
            // Copies no more than the buffer holds, so a short buffer takes a prefix of the data.
            std::memcpy(data, vertices.data(), std::min<std::size_t>(bytes, vertices.size() * sizeof(SkinnedVertex)));
            buffer->Unlock();
        }
        return VertexBufferPtr(buffer);
    }

    RecordingDevice m_device;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
    IDirect3DDevice9* m_savedCacheDevice = nullptr;
};

TEST_F(ShadowTextureTest, ProjectionFitsTheMesh)
{
    // A box of halved sizes 0.3, 0.2 and 0.4. With the mesh at (1, 1, 0), the corners' view depth
    // runs from 1.5 r to 2.5 r.
    std::vector<SkinnedVertex> mesh = Box(0.3f, 0.2f, 0.4f);
    // A vertex in the eye's plane (view depth 0) has no ratio and is passed over.
    SkinnedVertex inPlane{};
    inPlane.x = -1.0f;
    inPlane.y = 1.0f;
    inPlane.z = 5.0f;
    mesh.push_back(inPlane);
    ASSERT_NEAR(ViewOf(inPlane).z, 0.0f, 1e-7f);

    // The expected fit uses only the eight corners, because the in-plane vertex would divide by
    // zero.
    float largestX = 0.0f;
    float largestY = 0.0f;
    for (std::size_t i = 0; i < 8; ++i) {
        const Vector3 v = ViewOf(mesh[i]);
        // For x the largest ratio comes from corners with m.x - m.y = -0.5: 0.4 sqrt 2 / 1.5 ≈
        // 0.3771.
        largestX = std::max(largestX, std::fabs(v.x / v.z));
        // For y the largest ratio is at (-0.3, -0.2): 0.5 / 1.9 ≈ 0.2632.
        largestY = std::max(largestY, std::fabs(v.y / v.z));
    }
    const VertexBufferPtr vertices = MakeVertices(mesh);
    cShadow shadow;
    // Nine vertices including the in-plane one, and twelve faces; Detect stores the buffer and
    // both counts.
    ASSERT_EQ(shadow.Detect(vertices.get(), 9, 12), 1);
    EXPECT_EQ(shadow.m_pVertexBuffer, vertices.get());
    EXPECT_EQ(shadow.m_nVertexCount, 9);
    EXPECT_EQ(shadow.m_nFaceCount, 12);
    // World is a pure move by (1, 1, 0), held in the fourth row.
    ExpectMatrixNear(shadow.m_matWorld, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1}, "world");
    ExpectMatrixNear(shadow.m_matView, ExpectedView(), "view");
    // The scales are 0.98 / 0.3771 ≈ 2.599 and 0.98 / 0.2632 ≈ 3.724, so the widest corner lands
    // at 0.98 of the frustum's edge.
    ExpectMatrixNear(shadow.m_matProj, ExpectedProjection(0.98f / largestX, 0.98f / largestY), "projection");
}

TEST_F(ShadowTextureTest, DetectRefusalsAndMeshesWithoutDepth)
{
    const std::vector<SkinnedVertex> box = Box(0.3f, 0.2f, 0.4f);
    // Every vertex in the eye's plane: m.x - m.y + 2 = 0.
    std::vector<SkinnedVertex> flat(3);
    flat[0].x = -1.0f, flat[0].y = 1.0f;
    flat[1].x = 0.0f, flat[1].y = 2.0f, flat[1].z = 1.0f;
    flat[2].x = -2.0f, flat[2].y = 0.0f, flat[2].z = -1.0f;
    // The unfitted scale, cot(pi / 8) ≈ 2.414, from the pi/4 field of view.
    const float plainScale = 1.0f / std::tan(3.14159265f / 8.0f);

    struct Case {
        const char* name;
        VertexBufferPtr buffer;
        int count;
        int result;
        // The projection's scales afterwards; the good box's when refused.
        bool plain;
    };
    // A rigid format, a buffer one vertex short and no buffer are refused with 0. Flat depth and
    // zero vertices are accepted with the unfitted projection.
    Case cases[] = {
        {"a rigid mesh's buffer", MakeVertices(box, 0x142), 8, 0, false},
        {"a buffer too small for the count", MakeVertices(box, kSkinnedFVF, 7 * 48), 8, 0, false},
        {"no buffer", nullptr, 8, 0, false},
        {"every vertex in the eye's plane", MakeVertices(flat), 3, 1, true},
        {"no vertices", MakeVertices(box), 0, 1, true},
    };
    const VertexBufferPtr good = MakeVertices(box);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        cShadow shadow;
        // Each case starts from a good fit, so it can be seen whether a refusal leaves everything
        // as it was.
        ASSERT_EQ(shadow.Detect(good.get(), 8, 12), 1);
        const Matrix4x4 fitted = shadow.m_matProj;
        // Four faces instead of the good box's twelve, so a refusal that took the new count would
        // show.
        EXPECT_EQ(shadow.Detect(c.buffer.get(), c.count, 4), c.result);
        if (c.result == 0) {
            EXPECT_EQ(shadow.m_pVertexBuffer, good.get());
            EXPECT_EQ(shadow.m_nVertexCount, 8);
            EXPECT_EQ(shadow.m_nFaceCount, 12);
            ExpectMatrixNear(shadow.m_matProj, fitted, "projection");
        } else {
            // When accepted, the new buffer replaces the good one even though no projection could
            // be fitted.
            EXPECT_EQ(shadow.m_pVertexBuffer, c.buffer.get());
            ExpectMatrixNear(shadow.m_matProj, ExpectedProjection(plainScale, plainScale), "projection");
        }
    }
}

TEST_F(ShadowTextureTest, RenderDrawsNothingWithoutItsObjects)
{
    struct Case {
        const char* name;
        std::optional<D3DCall> failing;
        bool detect;
    };
    const Case cases[] = {
        {"texture", D3DCall::CreateTexture, true},
        {"depth surface", D3DCall::CreateDepthStencilSurface, true},
        {"no Detect yet", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Failure is on only while the shadow is built, so the buffers and calls that follow see a
        // working device.
        if (c.failing) {
            m_device.SetFailing(*c.failing, true);
        }
        cShadow shadow;
        if (c.failing) {
            m_device.SetFailing(*c.failing, false);
        }
        const VertexBufferPtr vertices = MakeVertices(Box(0.3f, 0.2f, 0.4f));
        if (c.detect) {
            ASSERT_EQ(shadow.Detect(vertices.get(), 8, 12), 1);
        } else {
            // Another mesh's stream is bound: it must not be drawn as the shadow's.
            m_device.SetStreamSource(0, vertices.get(), 0, 48);
        }
        // Drops the calls from construction and Detect, so the counts below cover Render alone.
        m_device.ClearCalls();
        // Given no index buffer, Render must return 0 without changing the target, clearing or
        // drawing.
        EXPECT_EQ(shadow.Render(nullptr), 0);
        EXPECT_EQ(m_device.Count(D3DCall::Clear), 0u);
        EXPECT_EQ(m_device.Count(D3DCall::SetRenderTarget), 0u);
        EXPECT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 0u);
        EXPECT_EQ(m_device.Count(D3DCall::DrawPrimitiveUP), 0u);
        // Unbinds stream 0 so the next case starts with nothing bound.
        m_device.SetStreamSource(0, nullptr, 0, 0);
    }
}

// What the frame had before the shadow is what it has after it.
TEST_F(ShadowTextureTest, RenderGivesBackTheStatesItChanged)
{
    cShadow shadow;
    const VertexBufferPtr vertices = MakeVertices(Box(0.3f, 0.2f, 0.4f));
    IDirect3DIndexBuffer9* rawIndices = nullptr;
    // 72 bytes of 16-bit indices make 36 indices, the box's twelve triangles.
    ASSERT_EQ(m_device.CreateIndexBuffer(72, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr), D3D_OK);
    const IndexBufferPtr indices(rawIndices);
    ASSERT_EQ(shadow.Detect(vertices.get(), 8, 12), 1);

    // Each start value differs from what the silhouette pass sets in SilhouettePassAndScreenQuad,
    // so any state left unrestored changes the read-back.
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHABLENDENABLE, TRUE},    {D3DRS_CULLMODE, D3DCULL_CW},        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_TEXTUREFACTOR, 0x80402010}, {D3DRS_VERTEXBLEND, D3DVBF_DISABLE}, {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    };
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {{D3DTSS_COLOROP, D3DTOP_ADD},
                                                                {D3DTSS_COLORARG1, D3DTA_DIFFUSE},
                                                                {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                                                                {D3DTSS_ALPHAARG1, D3DTA_CURRENT}};
    for (const auto& [state, value] : states) {
        m_device.SetRenderState(state, value);
    }
    for (const auto& [type, value] : stage) {
        m_device.SetTextureStageState(0, type, value);
    }
    D3DMATRIX camera{};
    // Fills _11 through _44 with 1 through 16, which none of the shadow's matrices match. The same
    // matrix is used for all three transforms.
    for (int i = 0; i < 16; ++i) {
        (&camera._11)[i] = static_cast<float>(i + 1);
    }
    for (const D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        m_device.SetTransform(transform, &camera);
    }
    m_device.SetSoftwareVertexProcessing(FALSE);

    // One indexed draw shows the silhouette pass really ran before the states are read back.
    ASSERT_EQ(shadow.Render(indices.get()), 1);
    ASSERT_EQ(m_device.Count(D3DCall::DrawIndexedPrimitive), 1u);

    for (const auto& [state, value] : states) {
        DWORD now = 0;
        m_device.GetRenderState(state, &now);
        EXPECT_EQ(now, value) << "render state " << state;
    }
    for (const auto& [type, value] : stage) {
        DWORD now = 0;
        m_device.GetTextureStageState(0, type, &now);
        EXPECT_EQ(now, value) << "stage state " << type;
    }
    for (const D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        D3DMATRIX now{};
        ASSERT_EQ(m_device.GetTransform(transform, &now), D3D_OK);
        // Compared byte for byte, so even a rounded copy of the matrix would fail.
        EXPECT_EQ(std::memcmp(&now, &camera, sizeof(now)), 0) << "transform " << transform;
    }
    // The pass turns software vertex processing on, and it must be off again afterwards.
    EXPECT_FALSE(m_device.GetSoftwareVertexProcessing());
}

TEST_F(ShadowTextureTest, SilhouettePassAndScreenQuad)
{
    cShadow shadow;
    // Construction alone creates a 128 by 128 render-target texture and a depth surface of the
    // same size.
    const RecordedCall* texture = m_device.Last(D3DCall::CreateTexture);
    ASSERT_NE(texture, nullptr);
    // In order: width, height, levels, usage, format, pool.
    const std::array<DWORD, 6> textureArgs = {128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT};
    EXPECT_EQ(texture->args, textureArgs);
    const RecordedCall* depth = m_device.Last(D3DCall::CreateDepthStencilSurface);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->args[0], 128u);
    EXPECT_EQ(depth->args[1], 128u);
    EXPECT_EQ(depth->args[2], DWORD{D3DFMT_D16});

    const VertexBufferPtr vertices = MakeVertices(Box(0.3f, 0.2f, 0.4f));
    IDirect3DIndexBuffer9* rawIndices = nullptr;
    ASSERT_EQ(m_device.CreateIndexBuffer(72, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &rawIndices, nullptr), D3D_OK);
    const IndexBufferPtr indices(rawIndices);
    ASSERT_EQ(shadow.Detect(vertices.get(), 8, 12), 1);
    m_device.ClearCalls();
    ASSERT_EQ(shadow.Render(indices.get()), 1);

    const auto& calls = m_device.Calls();
    // Both start at calls.size(), so a missing draw fails the ASSERT_LT below. The last indexed
    // draw is the silhouette, and the last user-pointer draw is the quad.
    std::size_t silhouette = calls.size();
    std::size_t quad = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].call == D3DCall::DrawIndexedPrimitive) {
            silhouette = i;
        } else if (calls[i].call == D3DCall::DrawPrimitiveUP) {
            quad = i;
        }
    }
    ASSERT_LT(silhouette, quad);
    ASSERT_LT(quad, calls.size());

    // Into the texture's level 0, cleared to transparent white.
    IDirect3DSurface9* const level = shadow.m_pSurface;
    ASSERT_NE(level, nullptr);
    std::size_t target = calls.size();
    std::size_t clear = calls.size();
    // Searches only before the silhouette draw, keeping the last target change and the last clear
    // there.
    for (std::size_t i = 0; i < silhouette; ++i) {
        if (calls[i].call == D3DCall::SetRenderTarget) {
            target = i;
        } else if (calls[i].call == D3DCall::Clear) {
            clear = i;
        }
    }
    ASSERT_LT(target, clear);
    EXPECT_EQ(calls[target].object, level);
    EXPECT_EQ(calls[clear].args[1], D3DCLEAR_TARGET);
    // Clear's arguments 1 and 2 are the flags and the colour.
    EXPECT_EQ(calls[clear].args[2], 0x00FFFFFFu);

    // The last call of a kind before at that the filter accepts.
    const auto lastBefore = [&calls](std::size_t at, D3DCall kind, auto accept) -> const RecordedCall* {
        for (std::size_t i = at; i-- > 0;) {
            if (calls[i].call == kind && accept(calls[i])) {
                return &calls[i];
            }
        }
        return nullptr;
    };
    const auto renderState = [&](std::size_t at, D3DRENDERSTATETYPE state) {
        // SetRenderState records the state and the value in args 0 and 1.
        return lastBefore(at, D3DCall::SetRenderState, [state](const RecordedCall& c) { return c.args[0] == state; });
    };
    const auto stageState = [&](std::size_t at, D3DTEXTURESTAGESTATETYPE type) {
        // SetTextureStageState records stage, type and value in args 0 to 2; only stage 0 is
        // searched.
        return lastBefore(at, D3DCall::SetTextureStageState,
                          [type](const RecordedCall& c) { return c.args[0] == 0 && c.args[1] == type; });
    };
    const auto stageTexture = [&](std::size_t at) {
        return lastBefore(at, D3DCall::SetTexture, [](const RecordedCall& c) { return c.args[0] == 0; });
    };

    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ALPHABLENDENABLE, FALSE},   {D3DRS_CULLMODE, D3DCULL_NONE},       {D3DRS_ZENABLE, D3DZB_FALSE},
        {D3DRS_TEXTUREFACTOR, 0xFF010101}, {D3DRS_VERTEXBLEND, D3DVBF_3WEIGHTS}, {D3DRS_INDEXEDVERTEXBLENDENABLE, TRUE},
    };
    for (const auto& [state, value] : states) {
        const RecordedCall* c = renderState(silhouette, state);
        ASSERT_NE(c, nullptr) << "render state " << state;
        EXPECT_EQ(c->args[1], value) << "render state " << state;
    }
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {{D3DTSS_COLOROP, D3DTOP_SELECTARG1},
                                                                {D3DTSS_COLORARG1, D3DTA_TFACTOR},
                                                                {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
                                                                {D3DTSS_ALPHAARG1, D3DTA_TFACTOR}};
    for (const auto& [type, value] : stage) {
        const RecordedCall* c = stageState(silhouette, type);
        ASSERT_NE(c, nullptr) << "stage state " << type;
        EXPECT_EQ(c->args[2], value) << "stage state " << type;
    }
    // The silhouette is drawn with no texture on stage 0, so colour and alpha both come from the
    // texture factor 0xFF010101.
    const RecordedCall* untextured = stageTexture(silhouette);
    ASSERT_NE(untextured, nullptr);
    EXPECT_EQ(untextured->object, nullptr);
    for (const auto& [transform, expected] :
         {std::pair<D3DTRANSFORMSTATETYPE, Matrix4x4>{D3DTS_WORLD, shadow.m_matWorld},
          {D3DTS_VIEW, shadow.m_matView},
          {D3DTS_PROJECTION, shadow.m_matProj}}) {
        const D3DTRANSFORMSTATETYPE state = transform;
        const RecordedCall* set = lastBefore(silhouette, D3DCall::SetTransform,
                                             [state](const RecordedCall& c) { return c.args[0] == state; });
        ASSERT_NE(set, nullptr) << "transform " << transform;
        // Each recorded matrix must equal the shadow's own world, view and projection bit for bit.
        EXPECT_EQ(std::memcmp(&set->matrix, expected.m, sizeof(set->matrix)), 0) << "transform " << transform;
    }
    const RecordedCall* software =
        lastBefore(silhouette, D3DCall::SetSoftwareVertexProcessing, [](const RecordedCall&) { return true; });
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->args[0], DWORD{TRUE});
    const RecordedCall& draw = calls[silhouette];
    EXPECT_EQ(draw.args[0], DWORD{D3DPT_TRIANGLELIST});
    // args follow DrawIndexedPrimitive's order: type, base vertex, minimum index, vertex count,
    // start index, triangle count.
    EXPECT_EQ(draw.args[3], 8u) << "vertices";
    EXPECT_EQ(draw.args[5], 12u) << "triangles";
    // The recording device hands out what is bound without a reference.
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    ASSERT_EQ(m_device.GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    // The box's buffer stays bound on stream 0 with the 48-byte stride, and the given index buffer
    // stays bound on the device.
    EXPECT_EQ(stream, vertices.get());
    EXPECT_EQ(stride, 48u);
    IDirect3DIndexBuffer9* boundIndices = nullptr;
    ASSERT_EQ(m_device.GetIndices(&boundIndices), D3D_OK);
    EXPECT_EQ(boundIndices, indices.get());

    // The scene ends and the back buffer is the target again before the quad.
    const RecordedCall* restored = lastBefore(quad, D3DCall::SetRenderTarget, [](const RecordedCall&) { return true; });
    ASSERT_NE(restored, nullptr);
    // Both pointers are in the same vector, so this shows the target was restored after the
    // silhouette draw.
    EXPECT_GT(restored, &calls[silhouette]);
    EXPECT_NE(restored->object, level);

    const RecordedCall* bound = stageTexture(quad);
    ASSERT_NE(bound, nullptr);
    // The quad samples the texture the silhouette was drawn into.
    EXPECT_EQ(bound->object, shadow.m_pShadowTexture);
    const RecordedCall* colourOp = stageState(quad, D3DTSS_COLOROP);
    const RecordedCall* colourArg = stageState(quad, D3DTSS_COLORARG1);
    ASSERT_TRUE(colourOp != nullptr && colourArg != nullptr);
    EXPECT_EQ(colourOp->args[2], DWORD{D3DTOP_SELECTARG1});
    EXPECT_EQ(colourArg->args[2], DWORD{D3DTA_TEXTURE});
    const RecordedCall* fvf = lastBefore(quad, D3DCall::SetFVF, [](const RecordedCall&) { return true; });
    ASSERT_NE(fvf, nullptr);
    EXPECT_EQ(fvf->args[0], 0x104u);

    const RecordedCall& fan = calls[quad];
    EXPECT_EQ(fan.args[0], DWORD{D3DPT_TRIANGLEFAN});
    // A fan of two triangles over four vertices, 24 bytes apart, which is six floats each.
    EXPECT_EQ(fan.args[1], 2u);
    EXPECT_EQ(fan.args[2], 24u);
    struct ScreenVertex {
        float x, y, z, rhw, u, v;
    };
    // The recorded user-pointer data must hold exactly four corners.
    ASSERT_EQ(fan.vertexData.size(), 4 * sizeof(ScreenVertex));
    ScreenVertex corners[4];
    std::memcpy(corners, fan.vertexData.data(), sizeof(corners));
    // Clockwise from the top-left over a 128 by 128 area, with rhw 1 and texture coordinates from
    // 0 to 1 across the whole texture.
    const ScreenVertex expected[4] = {
        {0, 0, 0, 1, 0, 0}, {128, 0, 0, 1, 1, 0}, {128, 128, 0, 1, 1, 1}, {0, 128, 0, 1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        // memcmp demands the exact bits, so the quad's coordinates may carry no rounding.
        EXPECT_EQ(std::memcmp(&corners[i], &expected[i], sizeof(ScreenVertex)), 0) << "corner " << i;
    }
}

} // namespace

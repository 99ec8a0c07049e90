/*
 * Blends vertex positions and normals on the CPU across several world matrices. WeightsUsed takes
 * the weight count from D3DRS_VERTEXBLEND and the vertex format. BlendsVertices decides from that
 * count whether to blend. BlendVertices works on a copy of the vertices: it rewrites each position
 * and normal there and leaves the caller's buffer as it was. Each normal goes through the
 * InverseTranspose of every matrix it blends.
 */
#include "Skinning.h"

#include <algorithm>
#include <cstring>

namespace d3d9_detail {

namespace {

// The weights a vertex carries (the byte indices take the last float slot).
unsigned WeightsInFormat(const VertexLayout& layout)
{
    // With byte indices, the last of the blendWeights floats holds four index bytes rather than a
    // weight. So 4 floats with indices give 3 weights.
    return layout.lastBetaIndices && layout.blendWeights > 0 ? layout.blendWeights - 1 : layout.blendWeights;
}

unsigned WeightsUsed(const DeviceState& state, const VertexLayout& layout)
{
    const DWORD blend = state.render[D3DRS_VERTEXBLEND];
    // Only D3DVBF_1WEIGHTS to D3DVBF_3WEIGHTS blend, and other values give 0. The count is the
    // smaller of state and format: state 3 with a format holding 2 weights uses 2.
    if (blend < D3DVBF_1WEIGHTS || blend > D3DVBF_3WEIGHTS) {
        return 0;
    }
    return std::min<unsigned>(blend, WeightsInFormat(layout));
}

// Rows of the inverse transpose of the upper 3x3, for normals.
void InverseTranspose(const D3DMATRIX& m, float out[3][3])
{
    const float a = m._11, b = m._12, c = m._13;
    const float d = m._21, e = m._22, f = m._23;
    const float g = m._31, h = m._32, i = m._33;
    // These are the cofactors C. The inverse is C transposed over det, so the inverse transpose is
    // simply C over det.
    const float cofactor[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                                  {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                                  {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    const float det = a * cofactor[0][0] + b * cofactor[0][1] + c * cofactor[0][2];
    // A singular matrix gives all zeros, so that matrix adds nothing to the blended normal.
    const float s = det != 0.0f ? 1.0f / det : 0.0f;
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            out[r][col] = cofactor[r][col] * s;
        }
    }
}

} // namespace

bool BlendsVertices(const DeviceState& state, const VertexLayout& layout)
{
    return !layout.pretransformed && WeightsUsed(state, layout) > 0;
}

void BlendVertices(const DeviceState& state, const VertexLayout& layout, const std::byte* vertices, std::size_t count,
                   std::size_t stride, std::vector<std::byte>& out)
{
    // The whole buffer is copied first. Fields that are not blended, such as weights, colours and
    // texture coordinates, then survive, and the early return still hands back the vertices.
    out.assign(vertices, vertices + count * stride);
    // mended: a stride shorter than the fields blended would read past the last vertex;
    // such vertices are drawn as given.
    const std::size_t blendedBytes =
        layout.hasNormal ? layout.normalOffset + 12 : layout.weightsOffset + 4 * std::size_t{layout.blendWeights};
    // Example: with no normal, weights at offset 12 and three weight floats, the stride must be at
    // least 24.
    if (stride < blendedBytes) {
        return;
    }
    const unsigned weights = WeightsUsed(state, layout);
    const bool indexed = state.render[D3DRS_INDEXEDVERTEXBLENDENABLE] != FALSE && layout.lastBetaIndices;
    // A count of 0 still clamps to 1, so world[0] is the fallback for every index.
    const DWORD lastMatrix = std::clamp<DWORD>(state.worldMatricesSet, 1, kWorldMatrixCount) - 1;
    for (std::size_t v = 0; v < count; ++v) {
        std::byte* vertex = out.data() + v * stride;
        float p[3], w[4] = {};
        std::memcpy(p, vertex, sizeof p);
        std::memcpy(w, vertex + layout.weightsOffset, weights * sizeof(float));
        // Without indices, weight i uses world matrix i.
        std::uint8_t index[4] = {0, 1, 2, 3};
        if (indexed) {
            std::memcpy(index, vertex + layout.weightsOffset + 4 * (layout.blendWeights - 1), 4);
        }
        float last = 1.0f;
        for (unsigned i = 0; i < weights; ++i) {
            last -= w[i];
        }
        // This is the implied last weight. Used weights 0.25 and 0.5 give 0.25, so n used weights
        // blend n + 1 matrices.
        w[weights] = last;
        float n[3] = {};
        if (layout.hasNormal) {
            std::memcpy(n, vertex + layout.normalOffset, sizeof n);
        }
        float bp[3] = {}, bn[3] = {};
        for (unsigned i = 0; i <= weights; ++i) {
            // An index past the clamped last matrix reads that matrix instead. With
            // worldMatricesSet 2, index 7 reads world[1].
            const D3DMATRIX& m = state.world[std::min<DWORD>(index[i], lastMatrix)];
            // Row vector times matrix: the fourth row adds the translation.
            bp[0] += w[i] * (p[0] * m._11 + p[1] * m._21 + p[2] * m._31 + m._41);
            bp[1] += w[i] * (p[0] * m._12 + p[1] * m._22 + p[2] * m._32 + m._42);
            bp[2] += w[i] * (p[0] * m._13 + p[1] * m._23 + p[2] * m._33 + m._43);
            if (layout.hasNormal) {
                float it[3][3];
                // The inverse transpose is recomputed for each weight of each vertex.
                InverseTranspose(m, it);
                for (int c = 0; c < 3; ++c) {
                    bn[c] += w[i] * (n[0] * it[0][c] + n[1] * it[1][c] + n[2] * it[2][c]);
                }
            }
        }
        std::memcpy(vertex, bp, sizeof bp);
        if (layout.hasNormal) {
            std::memcpy(vertex + layout.normalOffset, bn, sizeof bn);
        }
    }
}

} // namespace d3d9_detail

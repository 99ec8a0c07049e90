// Indexed and plain vertex blending, done on the CPU as under software vertex processing.
#pragma once

#include <cstddef>
#include <vector>

#include "DeviceState.h"
#include "FixedFunction.h"

namespace d3d9_detail {

// True when the state and the vertex format call for blending.
bool BlendsVertices(const DeviceState& state, const VertexLayout& layout);

// Copies count vertices, each position and normal replaced by the blend of the world
// matrices: p = sum w_i (p x W[i]) with the last weight 1 - the others; normals through
// the inverse transposes. The result is in world space. Indices are clamped to the
// matrices set so far. A stride too short for the format leaves the vertices as given.
void BlendVertices(const DeviceState& state, const VertexLayout& layout, const std::byte* vertices, std::size_t count,
                   std::size_t stride, std::vector<std::byte>& out);

} // namespace d3d9_detail

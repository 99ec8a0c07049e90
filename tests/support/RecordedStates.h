// What the recorded calls set before a draw: the states a draw was made with.
#pragma once

#include <optional>
#include <vector>

#include "d3d9/RecordingDevice.h"

namespace quortest {

// The value last given to a render state (first = the state), or to a stage or sampler state
// (first = the stage or sampler, second = the state), before the first call of the draw kind;
// nothing when it was not set before it, or no such draw was made.
inline std::optional<DWORD> SetBeforeDraw(const std::vector<RecordedCall>& calls, D3DCall draw, D3DCall kind,
                                          DWORD first, DWORD second = 0)
{
    std::optional<DWORD> value;
    for (const RecordedCall& c : calls) {
        if (c.call == draw) {
            return value;
        }
        if (c.call == kind && c.args[0] == first) {
            if (kind == D3DCall::SetRenderState) {
                value = c.args[1];
            } else if (c.args[1] == second) {
                value = c.args[2];
            }
        }
    }
    return std::nullopt;
}

} // namespace quortest

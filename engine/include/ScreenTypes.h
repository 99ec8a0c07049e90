// Small integer records of screen positions.
#pragma once

namespace QuorGameEngine {

// A point in screen pixels (the game window covers the screen from 0, 0).
struct sPoint {
    int x;
    int y;

    friend constexpr bool operator==(const sPoint&, const sPoint&) = default;
};

} // namespace QuorGameEngine

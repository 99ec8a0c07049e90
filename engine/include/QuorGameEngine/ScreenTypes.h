// Small records of screen positions and sizes, and the engine's string value type.
#pragma once

#include <string>

namespace QuorGameEngine {

// The engine's string value type.
using sString = std::string;

// A point in screen pixels (the game window covers the screen from 0, 0).
struct sPoint {
    int x;
    int y;

    friend constexpr bool operator==(const sPoint&, const sPoint&) = default;
};

struct sSize {
    int cx = 0;
    int cy = 0;

    friend constexpr bool operator==(const sSize&, const sSize&) = default;
};

// Both edges count: a 64-pixel wide control spans left to left + 63.
struct sRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend constexpr bool operator==(const sRect&, const sRect&) = default;
};

} // namespace QuorGameEngine

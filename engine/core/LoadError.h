// The text a loader throws when a file cannot be turned into resources; the loader's own
// caller catches it, and none reaches the player.
#pragma once

namespace QuorGameEngine {

struct LoadError {
    const char* text;
};

} // namespace QuorGameEngine

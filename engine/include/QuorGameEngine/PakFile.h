// An open package file, closed when its owner goes; the resource, sound and character
// packages keep their files open in lists of these.
#pragma once

#include <cstdio>
#include <memory>

namespace QuorGameEngine {

struct PakFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using PakFile = std::unique_ptr<std::FILE, PakFileCloser>;

} // namespace QuorGameEngine

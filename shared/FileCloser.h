// A C stream closed when its owner goes: the one deleter for every std::FILE the programs, the
// tools and the tests hold.
#pragma once

#include <cstdio>
#include <memory>

namespace QuorShared {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

} // namespace QuorShared

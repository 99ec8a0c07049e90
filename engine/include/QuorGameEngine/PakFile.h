// An open package file, closed when its owner goes; the resource, sound and character
// packages keep their files open in lists of these.
#pragma once

#include "shared/FileCloser.h"
#include <cstdio>
#include <memory>

namespace QuorGameEngine {

using PakFile = QuorShared::UniqueFile;

} // namespace QuorGameEngine

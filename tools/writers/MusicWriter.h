// Music files for tests and the demo installation, encoded through libsndfile.
#pragma once

#include <string>
#include <vector>

namespace QuorTools {

// An MPEG layer III file of the interleaved samples (-1..1). False when encoding fails.
bool WriteMp3(const std::string& linuxPath, const std::vector<float>& samples, int channels, int rate);

} // namespace QuorTools

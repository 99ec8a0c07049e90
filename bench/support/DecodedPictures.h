// Notes the picture files the program makes textures from while noting is on: which pictures a
// loading step decodes, so that a benchmark can time decoding the same pictures alone.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

void StartNotingPictures();
// A copy of the bytes of every picture made into a texture since StartNotingPictures, in order.
std::vector<std::vector<std::uint8_t>> StopNotingPictures();

} // namespace bench

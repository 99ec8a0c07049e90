// The CRC-32 the patch list carries for each file (reflected polynomial 0xEDB88320, the value
// zlib computes).
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` over `length` bytes; start with 0. A null `data` gives 0.
std::uint32_t CalcCrc32(std::uint32_t crc, const void* data, std::size_t length);

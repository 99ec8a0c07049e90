// The DDS reader and decoder over arbitrary bytes, then the image description of any file.
#include <cstddef>
#include <cstdint>

#include "d3dx9/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    d3dx9::DdsImage dds;
    if (d3dx9::ReadDds(file, dds)) {
        d3dx9::ArgbImage image;
        for (const d3dx9::DdsLevel& level : dds.levels) {
            // Large levels only cost time: their size was already checked against the data.
            if (static_cast<std::size_t>(level.width) * level.height <= 1u << 20) {
                d3dx9::DecodeDdsLevel(dds.format, level, image);
            }
        }
    }
    d3dx9::ImageDescription description;
    d3dx9::DescribeImage(file, description);
    return 0;
}

// The eight-texel image the file and texture tests share: every kind of alpha, colours that
// need all eight bits of each channel.
#pragma once

#include "writers/ImageWriter.h"

inline QuorTools::TestImage Sample()
{
    QuorTools::TestImage image;
    image.width = 4;
    image.height = 2;
    image.pixels = {0xFF102030, 0x80FF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x40808080, 0xC0123456};
    return image;
}

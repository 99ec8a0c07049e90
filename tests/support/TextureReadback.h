// Reads a texture level back through Lock: its texels as 0xAARRGGBB, or its raw bytes.
// The unpacking here is written apart from the loader's so the two can disagree.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d9/D3D9.h"

// ReadTextureLevel fills a TextureLevel with a level's description and its bytes, copied row by
// row out of the locked surface with the pitch padding dropped. TexelsOf then unpacks those packed
// bytes into 0xAARRGGBB texels, so it needs a level that ReadTextureLevel has read. For DXT
// formats a "row" is a row of 4x4 blocks, not of texels.
struct TextureLevel {
    D3DSURFACE_DESC desc{};
    std::vector<std::uint8_t> bytes; // rows without padding
    std::uint32_t rowBytes = 0;
};

inline bool ReadTextureLevel(IDirect3DTexture9* texture, UINT level, TextureLevel& out)
{
    if (texture == nullptr || FAILED(texture->GetLevelDesc(level, &out.desc))) {
        return false;
    }
    const D3DFORMAT f = out.desc.Format;
    const bool blocks = f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5;
    // A unit is a DXT1 block of 8 bytes, a DXT3 or DXT5 block of 16, a 4-byte texel for the 32-bit
    // formats, and a 2-byte texel for any other format. For example, a DXT1 level 10 by 10 has
    // (10+3)/4 = 3 blocks a row, so rowBytes is 24 over 3 rows.
    const std::uint32_t unit = f == D3DFMT_DXT1                                 ? 8
                               : blocks                                         ? 16
                               : (f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8) ? 4
                                                                                : 2;
    out.rowBytes = blocks ? ((out.desc.Width + 3) / 4) * unit : out.desc.Width * unit;
    const std::uint32_t rows = blocks ? (out.desc.Height + 3) / 4 : out.desc.Height;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
        return false;
    }
    out.bytes.clear();
    const auto* base = static_cast<const std::uint8_t*>(locked.pBits);
    // Only rowBytes of each Pitch-long row are kept, so the bytes stay packed even when the pitch
    // is wider.
    for (std::uint32_t row = 0; row < rows; ++row) {
        const std::uint8_t* begin = base + static_cast<std::size_t>(locked.Pitch) * row;
        out.bytes.insert(out.bytes.end(), begin, begin + out.rowBytes);
    }
    texture->UnlockRect(level);
    return true;
}

// The texels of an uncompressed level as 0xAARRGGBB; formats without alpha read 0xFF.
inline std::vector<std::uint32_t> TexelsOf(const TextureLevel& level)
{
    std::vector<std::uint32_t> texels;
    // These widen 5- and 6-bit channels to 8 bits by repeating their top bits in the low ones. For
    // example, 31 gives 255, 16 gives 128|4 = 132, and w6(63) gives 252|3 = 255.
    const auto w5 = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
    const auto w6 = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    const std::size_t count = static_cast<std::size_t>(level.desc.Width) * level.desc.Height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = level.bytes.data();
        switch (level.desc.Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8: {
            // The texel is little-endian, stored as B, G, R, A in memory.
            std::uint32_t v = p[i * 4] | (p[i * 4 + 1] << 8) | (p[i * 4 + 2] << 16) |
                              (static_cast<std::uint32_t>(p[i * 4 + 3]) << 24);
            texels.push_back(level.desc.Format == D3DFMT_X8R8G8B8 ? (v | 0xFF000000u) : v);
            break;
        }
        // Every format that is not 32-bit is read as 16 bits a texel.
        default: {
            const std::uint32_t v = p[i * 2] | (p[i * 2 + 1] << 8);
            std::uint32_t a = 0xFF, r = 0, g = 0, b = 0;
            if (level.desc.Format == D3DFMT_R5G6B5) {
                r = w5(v >> 11);
                g = w6((v >> 5) & 63);
                b = w5(v & 31);
            } else if (level.desc.Format == D3DFMT_A4R4G4B4) {
                // Multiplying a 4-bit value by 17 spreads it over 0..255: 15 gives 255 and 8 gives
                // 136.
                a = (v >> 12) * 17;
                r = ((v >> 8) & 15) * 17;
                g = ((v >> 4) & 15) * 17;
                b = (v & 15) * 17;
            } else {
                // The remaining formats are read with the 1-5-5-5 layout. Only A1R5G5B5 with bit
                // 15 clear reads alpha 0.
                a = (level.desc.Format == D3DFMT_A1R5G5B5 && (v & 0x8000) == 0) ? 0 : 0xFF;
                r = w5((v >> 10) & 31);
                g = w5((v >> 5) & 31);
                b = w5(v & 31);
            }
            texels.push_back((a << 24) | (r << 16) | (g << 8) | b);
            break;
        }
        }
    }
    return texels;
}

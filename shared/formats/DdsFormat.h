// DDS images, little-endian: the magic "DDS ", a 124-byte header that holds a 32-byte pixel
// format, then the levels one after another. Read by the d3dx9 stand-in, written by the tools.
//   header: size, flags, height, width, pitch or linear size, depth, level count,
//           11 reserved words, pixel format, caps, caps2, caps3, caps4, reserved
//   pixel format: size, flags, fourCC, bit count, red, green, blue and alpha masks
#pragma once

#include <cstdint>

namespace QuorFormat::Dds {

inline constexpr std::uint32_t kMagic = 0x20534444; // "DDS "
inline constexpr std::uint32_t kHeaderSize = 124;
inline constexpr std::uint32_t kFileHeaderBytes = 4 + kHeaderSize; // magic and header
inline constexpr std::uint32_t kReservedWords = 11; // between level count and pixel format
inline constexpr std::uint32_t kPixelFormatSize = 32;

// Header flags.
inline constexpr std::uint32_t kFlagCaps = 0x1;
inline constexpr std::uint32_t kFlagHeight = 0x2;
inline constexpr std::uint32_t kFlagWidth = 0x4;
inline constexpr std::uint32_t kFlagPitch = 0x8;
inline constexpr std::uint32_t kFlagPixelFormat = 0x1000;
inline constexpr std::uint32_t kFlagMipCount = 0x20000;
inline constexpr std::uint32_t kFlagLinearSize = 0x80000;

// Pixel format flags.
inline constexpr std::uint32_t kPixelAlpha = 0x1;
inline constexpr std::uint32_t kPixelFourCC = 0x4;
inline constexpr std::uint32_t kPixelRgb = 0x40;
inline constexpr std::uint32_t kPixelLuminance = 0x20000;

// Block-compressed formats by their fourCC.
inline constexpr std::uint32_t kFourCCDxt1 = 0x31545844; // "DXT1"
inline constexpr std::uint32_t kFourCCDxt3 = 0x33545844; // "DXT3"
inline constexpr std::uint32_t kFourCCDxt5 = 0x35545844; // "DXT5"

// Caps and caps2.
inline constexpr std::uint32_t kCapsComplex = 0x8;
inline constexpr std::uint32_t kCapsTexture = 0x1000;
inline constexpr std::uint32_t kCapsMipMap = 0x400000;
inline constexpr std::uint32_t kCaps2Cubemap = 0x200;
inline constexpr std::uint32_t kCaps2Volume = 0x200000;

} // namespace QuorFormat::Dds

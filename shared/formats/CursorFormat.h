// Cursors (.cur) and animated cursors (.ani), little-endian. A .cur file is an icon directory:
// reserved 0, type (2 cursor, 1 icon), entry count, then 16-byte entries (width, height,
// colour count, reserved, hot spot x and y, image length, image offset), each naming a
// device-independent bitmap of doubled height (colour rows, then the AND mask). An .ani file is
// a RIFF "ACON" form: an "anih" header, optional "rate" and "seq " tables of u32 values, and a
// "LIST" "fram" of "icon" chunks, each an icon directory. Read by the platform's cursor loader,
// written by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Cursor {

inline constexpr std::uint16_t kIconType = 1;
inline constexpr std::uint16_t kCursorType = 2;
inline constexpr std::uint32_t kDirectoryHeaderBytes = 6;
inline constexpr std::uint32_t kDirectoryEntryBytes = 16;
inline constexpr std::uint32_t kBitmapHeaderBytes = 40;
// The widest and tallest image an entry may hold (a width byte of 0 says 256).
inline constexpr int kMaxSide = 256;

// RIFF chunk and form ids, four characters each.
inline constexpr char kRiffId[] = "RIFF";
inline constexpr char kAconForm[] = "ACON";
inline constexpr char kHeaderId[] = "anih";
inline constexpr char kRateId[] = "rate";
inline constexpr char kSequenceId[] = "seq ";
inline constexpr char kListId[] = "LIST";
inline constexpr char kFrameListType[] = "fram";
inline constexpr char kInfoListType[] = "INFO";
inline constexpr char kIconId[] = "icon";

// The "anih" header: nine u32 (its size, frames, steps, width, height, bits, planes, the
// default rate in sixtieths of a second, flags).
inline constexpr std::uint32_t kAniHeaderBytes = 36;
inline constexpr std::uint32_t kAniDefaultRateOffset = 28;
inline constexpr std::uint32_t kAniFlagsOffset = 32;
inline constexpr std::uint32_t kAniFlagIconFrames = 1;
inline constexpr std::uint32_t kAniFlagSequence = 2;

// What the loader takes at most.
inline constexpr std::uint32_t kMaxFrames = 256;
inline constexpr std::uint32_t kMaxSteps = 4096;

} // namespace QuorFormat::Cursor

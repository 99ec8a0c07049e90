// Effect packages (.qpe) and effect mesh data, little-endian. A package is a u32 entry count,
// a directory of {effect id, record offset} and, at each offset, a reserved u32, the effect
// record, the texture table {name, texture id} and the mesh table {name, mesh offset}. A mesh
// table offset names a block: a u32 size and that many bytes of mesh data (P parts, N frames,
// K points, P part headers, N x K point matrices, then per part V, F, F faces of three u16 and
// N x V vertices). Strings are a u32 length and that many bytes. Read by the engine, written
// by the tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Qpe {

inline constexpr std::uint32_t kHeaderBytes = 4; // the entry count
inline constexpr std::uint32_t kDirectoryEntryBytes = 8; // effect id, record offset
inline constexpr std::uint32_t kRecordReservedBytes = 4;

inline constexpr std::uint8_t kFirstVersion = 2;
inline constexpr std::uint8_t kLastVersion = 5;
// Versions from here carry loop, path, target, the alpha curve and path restart, and layers
// carry their nine blend and stage codes.
inline constexpr std::uint8_t kTailVersion = 4;
// Versions from here carry the attached flags of the effect and of its layers.
inline constexpr std::uint8_t kAttachedVersion = 5;

// A name keeps at most this many bytes: the reader's area is one byte longer, zero-filled.
inline constexpr std::uint32_t kMaxNameBytes = 254;

inline constexpr std::uint32_t kKeyBytes = 8; // time, value
inline constexpr std::uint32_t kPathPointBytes = 12;
inline constexpr std::uint32_t kListValues = 9; // u32 values of a list A or B record before its name
inline constexpr std::uint32_t kLayerCodes = 9;
// The codes layers before kTailVersion draw with: source colour / one, add, modulate texture
// with current for colour and alpha.
inline constexpr std::uint8_t kDefaultLayerCodes[kLayerCodes] = {2, 1, 0, 3, 2, 0, 3, 2, 0};

// The least bytes a part of the file can take, for counts checked before they are read.
inline constexpr std::uint32_t kMinStringBytes = 4;
inline constexpr std::uint32_t kMinCurveBytes = 4;
inline constexpr std::uint32_t kMinListRecordBytes = kListValues * 4 + kMinStringBytes;
inline constexpr std::uint32_t kMinLightBytes = 4 + 12 * 4 + kMinCurveBytes;
inline constexpr std::uint32_t kMinLayerBytes =
    4 + 2 * kMinStringBytes + 8 + kMinCurveBytes + 4 + kMinCurveBytes + 6 * kMinCurveBytes + 4 * 4;
inline constexpr std::uint32_t kMinElementBytes =
    12 + 3 * kMinCurveBytes + 8 * 4 + kMinCurveBytes + 12 + 4 + 3 * kMinCurveBytes + 8 + 3 * kMinCurveBytes + 4;
inline constexpr std::uint32_t kMinTableEntryBytes = kMinStringBytes + 4;

// Effect mesh data.
inline constexpr std::uint32_t kMeshHeaderBytes = 12; // part count, frame count, point count
inline constexpr std::uint32_t kMeshPartHeaderBytes = 24;
inline constexpr std::uint32_t kMeshPointMatrixBytes = 64;
inline constexpr std::uint32_t kMeshPartCountsBytes = 8; // vertex count, face count
inline constexpr std::uint32_t kMeshFaceBytes = 6; // three u16 vertex indices
inline constexpr std::uint32_t kMeshVertexBytes = 32; // position, normal, u, v
inline constexpr std::uint32_t kMeshVertexFvf = 0x112; // XYZ | NORMAL | TEX1

// The second loose mesh layout: per part a u8-length name, two u32 and 72 further bytes.
inline constexpr std::uint32_t kLoosePartSkipBytes = 8 + 72;
inline constexpr std::uint32_t kLoosePartCountsBytes = 12; // third value, vertex count, face count

} // namespace QuorFormat::Qpe

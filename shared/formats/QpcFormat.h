// Character packages (.qpc), little-endian: an i32 character count and variable-length
// character headers (meshes with texture sets, attachment bones, effects and the offsets of
// their part and bone blocks; animations with effects, sounds, timer triggers and the offset
// of their key block). Blocks start with a u32 byte count. Read by the engine, written by the
// tools.
#pragma once

#include <cstdint>

namespace QuorFormat::Qpc {

// Every block is read whole into one scratch buffer of this size.
inline constexpr std::uint32_t kMaxBlockBytes = 3 * 1024 * 1024;

inline constexpr std::uint32_t kTextureEntryBytes = 6; // texture id u32, alpha mode u8, cull mode u8
inline constexpr std::uint32_t kEffectRecordBytes = 10; // effect id u32, four i8, value u16
inline constexpr std::uint32_t kSoundRecordBytes = 8; // sound id u32, reserved u32
inline constexpr std::uint32_t kTimerTriggerBytes = 6; // value, time, reserved: u16 each

inline constexpr std::uint32_t kPartHeadBytes = 5; // skinned u8, vertex count u16, triangle count u16
inline constexpr std::uint32_t kSkinnedVertexBytes = 48;
inline constexpr std::uint32_t kRigidVertexBytes = 32;
inline constexpr std::uint32_t kTriangleBytes = 6; // three u16 vertex indices
inline constexpr std::uint32_t kSkinnedFVF = 0x111C; // position, 3 weights + byte indices, normal, uv
inline constexpr std::uint32_t kRigidFVF = 0x112; // position, normal, uv

inline constexpr std::uint32_t kBoneBytes = 68; // parent u16, reserved u16, 16 floats
inline constexpr std::uint16_t kNoParent = 0xFFFF;

inline constexpr std::uint32_t kPositionKeyBytes = 16; // time, x, y, z
inline constexpr std::uint32_t kRotationKeyBytes = 24; // time, x, y, z, w, flip
inline constexpr std::uint32_t kScaleKeyBytes = 16; // time, x, y, z

// What the renderer holds per instance; the reader clips to these.
inline constexpr std::uint16_t kMaxParts = 10;
inline constexpr std::uint16_t kMaxTextureEntries = 10;
inline constexpr std::uint16_t kMaxSounds = 20;
inline constexpr std::uint16_t kMaxTimerTriggers = 10;

} // namespace QuorFormat::Qpc

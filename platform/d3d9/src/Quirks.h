// Every deliberate difference between this device and Direct3D 9, and every platform
// behaviour it reproduces on purpose, in one place.
#pragma once

namespace d3d9_detail::quirks {

// The GL state cache compares each change with what GL already has. Off sends every
// change to GL: for chasing a suspected cache fault.
inline constexpr bool kCacheGLState = true;

// Direct3D 9 puts pixel centres on integer coordinates, GL half a pixel further. Geometry
// moves by half a pixel, less a small bias, so that an edge lying exactly on a pixel
// centre is decided as Direct3D's top-left rule decides it whatever GL's own rule is.
inline constexpr float kPixelCentreShift = 0.5f;
inline constexpr float kEdgeBias = 1.0f / 128.0f;

// Direct3D 9 unbinds stream 0 and the indices after a user-memory draw. Ours keeps them,
// so that the engine's state cache never skips a bind the device needs.
inline constexpr bool kUserMemoryDrawsKeepBindings = true;

// A stage whose operation reads TEXTURE while no texture is bound passes the previous
// result for that channel (colour or alpha), as the drivers the engine was made on did.
inline constexpr bool kUntexturedStagePassesCurrent = true;

// There is no exclusive full screen: a full-screen device presents into the borderless
// game window and never changes the display mode.
inline constexpr bool kExclusiveFullScreen = false;

// Rendering stays 8 bits a channel whatever back-buffer format was asked for; the
// format is still reported as chosen. A back buffer without alpha reads as alpha 1.
inline constexpr bool kRenderAtEightBits = true;

// A GL device is never lost: TestCooperativeLevel always answers D3D_OK, and Reset with
// the kept present parameters succeeds (and restores the default states, as Reset does).
inline constexpr bool kDeviceNeverLost = true;

// A blend factor or blend operation of 0 (read from data files) leaves the state as it
// was instead of storing an invalid value.
inline constexpr bool kZeroBlendCodeKeepsState = true;

// Texture stages run by the generated shaders; the engine uses 0 and 1.
inline constexpr unsigned kStageCount = 4;

} // namespace d3d9_detail::quirks

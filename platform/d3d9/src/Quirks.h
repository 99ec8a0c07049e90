// Every deliberate difference between this device and Direct3D 9, and every platform
// behaviour it reproduces on purpose, in one place.
#pragma once

#include "d3d9/D3D9Types.h"

namespace d3d9_detail::quirks {

// The GL state cache compares each change with what GL already has. Off sends every
// change to GL: for chasing a suspected cache fault. QUOR_GL_STATE_CACHE=0 in the
// environment turns it off for the devices made while it is set; the conformance suite
// runs both ways, so the cache is shown to change no pixel.
inline constexpr bool kCacheGLState = true;
inline constexpr char kCacheGLStateVariable[] = "QUOR_GL_STATE_CACHE";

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
// was instead of storing an invalid value. The shared setter applies it, so the recording
// device keeps the state as the GL device does.
inline constexpr bool kZeroBlendCodeKeepsState = true;

// A draw whose vertex stride is shorter than its vertex format is refused with
// D3DERR_INVALIDCALL: each vertex would be read partly from the next one, and the last one
// from past the end of the vertices.
inline constexpr bool kRefuseShortStrideDraws = true;

// Render states that are accepted, stored and read back but not carried out, each with the
// reason. The first time one of them is set to a value other than its default, standard
// error says so, once in the life of the process.
struct IgnoredRenderState {
    D3DRENDERSTATETYPE state;
    const char* name;
    const char* reason;
};
inline constexpr IgnoredRenderState kIgnoredRenderStates[] = {
    {D3DRS_STENCILENABLE, "D3DRS_STENCILENABLE", "there is no stencil test; nothing the engine draws uses one"},
    {D3DRS_SCISSORTESTENABLE, "D3DRS_SCISSORTESTENABLE",
     "there is no scissor test; the device has no SetScissorRect to give it a rectangle"},
    {D3DRS_FILLMODE, "D3DRS_FILLMODE", "triangles are always filled; point and wireframe fill draw them solid"},
    {D3DRS_POINTSIZE, "D3DRS_POINTSIZE", "points are always one pixel"},
};

} // namespace d3d9_detail::quirks

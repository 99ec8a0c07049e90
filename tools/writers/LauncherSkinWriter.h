// The launcher's skin, made in code: its bitmaps 142 to 170 in the sizes of the main dialog's
// controls, a distinct colour for each button state (so a test can tell the states apart by
// pixel), a 700 x 420 background that holds every control's place, and the window icon 154.
#pragma once

#include <cstdint>
#include <vector>

#include "ImageWriter.h"

namespace QuorTools {

struct SkinImage {
    unsigned id = 0;
    TestImage image;
};

// Every image of the skin, by resource number.
std::vector<SkinImage> LauncherSkinImages();

// The face colour (0x00RRGGBB) of a skin image: what a control drawn from it shows away from
// its frame and text; 0xFFFFFFFF for an unknown number.
std::uint32_t LauncherSkinFace(unsigned id);

// Inset of the face from an image's edge (a frame in a darker shade runs round it).
inline constexpr std::uint32_t kSkinFrameWidth = 2;

} // namespace QuorTools

/*
 * Checks ClampTextureSize, which scales a texture to the global texture quality. Each quality step
 * below 4 halves both sides, and quality 5 acts like 4. Results are capped at 256. A halved side
 * never drops below 16, while a side that starts under 16 is kept as it is, as 16 × 8 and 300 × 1
 * show.
 */
#include <gtest/gtest.h>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"

using namespace QuorGameEngine;

namespace {

struct SizeCase {
    WORD quality;
    DWORD width, height;
    DWORD expectedWidth, expectedHeight;
};

TEST(ClampTextureSize, HalvesPerMissingQualityStepWithAFloorOf16AndACapOf256)
{
    const SizeCase cases[] = {
        {4, 128, 64, 128, 64}, {4, 512, 512, 256, 256},   {3, 256, 32, 128, 16}, {3, 20, 20, 16, 16},
        {0, 256, 256, 16, 16}, {5, 512, 1024, 256, 256},  {5, 64, 32, 64, 32},   {0, 16, 8, 16, 8},
        {2, 17, 33, 16, 16},   {1, 1024, 2048, 128, 256}, {3, 300, 1, 150, 1},   {0, 4096, 4096, 256, 256},
    };
    // The quality is a global, so it is saved here and restored after the cases run.
    const WORD saved = g_EngineInfo.wTextureQuality;
    for (const SizeCase& c : cases) {
        g_EngineInfo.wTextureQuality = c.quality;
        // The outputs start at 0, so each expectation shows what the call wrote.
        DWORD w = 0;
        DWORD h = 0;
        ClampTextureSize(w, h, c.width, c.height);
        EXPECT_EQ(w, c.expectedWidth) << "quality " << c.quality << ", " << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expectedHeight) << "quality " << c.quality << ", " << c.width << "x" << c.height;
    }
    g_EngineInfo.wTextureQuality = saved;
}

} // namespace

// The frame timer: one reading of the millisecond clock per frame, the frame's length against
// the target frame time, and the frames counted in each window of just over a second.
#include "QuorGameEngine/QuorGameEngine.h"

#include "win32/Clock.h"

namespace QuorGameEngine {

int StartFrameTimer(int fps)
{
    DWORD const now = timeGetTime();
    g_dwCurTime = now;
    g_dwLastFrameTime = now;
    g_dwTargetFPS = static_cast<DWORD>(fps);
    g_dwTargetFrameTime = 1000u / static_cast<DWORD>(fps);
    g_fFrameCount = 0.0f;
    g_dwCurFPS = 0;
    // kept: the measuring window is not restarted, so the first update publishes at once
    return 1;
}

int UpdateFrameTimer()
{
    DWORD const now = timeGetTime();
    // Unsigned arithmetic gives the true delta across the clock's wrap.
    DWORD const delta = now - g_dwLastFrameTime;
    g_dwCurTime = now;
    g_dwLastFrameDeltaTime = delta;
    g_dwLastFrameTime = now;
    // kept: no clamp and no smoothing; a long stall moves everything by its full length
    g_fFrameScale = static_cast<float>(delta) / static_cast<float>(g_dwTargetFrameTime);
    g_fFrameCount += 1.0f;
    if (now - g_dwCurFPSTime > 1000u) {
        g_dwCurFPSTime = now;
        g_dwCurFPS = static_cast<DWORD>(g_fFrameCount);
        g_fFrameCount -= static_cast<float>(g_dwCurFPS);
    }
    return 1;
}

DWORD GetFrameTimer()
{
    return g_dwCurFPS;
}

} // namespace QuorGameEngine

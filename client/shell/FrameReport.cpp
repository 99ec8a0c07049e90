/*
 * Collects frame counters in file-local state during the loop and, once the loop has ended, writes
 * them together with the process's resident memory. NoteFrame runs at the start of each frame;
 * WriteFrameReport runs once after RunMessageLoop returns.
 */
#include "shell/FrameReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QuorGameEngine/QuorGameEngine.h"
#include "shared/FileCloser.h"
#include "win32/Window.h"

namespace {

unsigned long g_frames = 0;
unsigned long g_focusedFrames = 0;
DWORD g_highestFps = 0;
RECT g_clientRect{};

// The process's resident and peak resident memory in kilobytes, from /proc/self/status; zero
// where a line is missing.
struct Resident {
    unsigned long now = 0;
    unsigned long peak = 0;
};

Resident ReadResident()
{
    Resident resident;
    // Where /proc is absent the open fails and both values stay zero.
    QuorShared::UniqueFile status(std::fopen("/proc/self/status", "r"));
    if (!status)
        return resident;
    char line[256];
    while (std::fgets(line, sizeof line, status.get()) != nullptr) {
        // strtoul skips the spaces after the tag and stops at the unit, so "VmRSS:   1234 kB"
        // yields 1234.
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            resident.now = std::strtoul(line + 6, nullptr, 10);
        else if (std::strncmp(line, "VmHWM:", 6) == 0)
            resident.peak = std::strtoul(line + 6, nullptr, 10);
    }
    return resident;
}

} // namespace

void NoteFrame(HWND window, bool focused)
{
    // The post-increment tests the old count, so only the first frame reads the client size; a
    // null window leaves the rectangle zero.
    if (g_frames++ == 0 && window != nullptr)
        GetClientRect(window, &g_clientRect);
    if (focused)
        ++g_focusedFrames;
    // The highest rate is the maximum of the engine's published rate over all noted frames.
    if (QuorGameEngine::g_dwCurFPS > g_highestFps)
        g_highestFps = QuorGameEngine::g_dwCurFPS;
}

void WriteFrameReport()
{
    const char* path = std::getenv("QUOR_FRAME_REPORT");
    // An unset or empty variable means no report was asked for.
    if (path == nullptr || *path == '\0')
        return;
    QuorShared::UniqueFile file(std::fopen(path, "w"));
    if (!file)
        return;
    const Resident resident = ReadResident();
    RECT const& client = g_clientRect;
    // The client size is width then height from the first frame's rectangle, or zeros if no frame
    // ran.
    std::fprintf(file.get(), "frames %lu\nfocused_frames %lu\nfps %u\nhighest_fps %u\nclient %d %d\n", g_frames,
                 g_focusedFrames, static_cast<unsigned>(QuorGameEngine::g_dwCurFPS),
                 static_cast<unsigned>(g_highestFps), static_cast<int>(client.right - client.left),
                 static_cast<int>(client.bottom - client.top));
    std::fprintf(file.get(), "resident_kb %lu\npeak_resident_kb %lu\n", resident.now, resident.peak);
}

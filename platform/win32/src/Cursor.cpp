// Cursors: images read from .cur/.ani files, shown through SDL, animated by the queue.
#include <SDL.h>

#include "WindowSystem.h"
#include "win32/Clock.h"

namespace win32_detail {
namespace {

// A cursor handle's value is its key in state.cursors.
std::uintptr_t keyOf(HCURSOR cursor)
{
    return reinterpret_cast<std::uintptr_t>(cursor);
}

// Builds the SDL cursor on first use and caches it in frame.sdl. The temporary surface wraps
// frame.argb without owning it and is freed once the cursor is made. A frame with zero width or
// height gives null.
SDL_Cursor* sdlCursorLocked(CursorFrame& frame)
{
    if (!frame.sdl && frame.width > 0 && frame.height > 0) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.argb.data(), frame.width, frame.height, 32,
                                                                  frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            frame.sdl = SDL_CreateColorCursor(surface, frame.hotX, frame.hotY);
            SDL_FreeSurface(surface);
        }
    }
    return frame.sdl;
}

// Shows the current cursor's current step (or hides the pointer when there is none).
void applyLocked(State& state)
{
    // SDL is called only on the video thread once video is up. Elsewhere, only the state changes,
    // and it is shown at the next apply on that thread.
    if (!state.videoReady || state.videoThread != std::this_thread::get_id()) {
        return;
    }
    SDL_Cursor* image = nullptr;
    if (auto it = state.cursors.find(keyOf(state.currentCursor)); it != state.cursors.end()) {
        CursorRecord& record = it->second;
        if (!record.sequence.empty()) {
            // The step wraps over the sequence: step 5 of a 3-step sequence shows sequence[2].
            const int frame = record.sequence[state.cursorStep % record.sequence.size()];
            image = sdlCursorLocked(record.frames[static_cast<std::size_t>(frame)]);
        }
    }
    if (image) {
        SDL_SetCursor(image);
    }
    // The pointer is hidden when there is no image or when showCount is negative. For example, one
    // ShowCursor(FALSE) from 0 gives -1, which hides it.
    SDL_ShowCursor(image && state.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace

void AnimateCursor()
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto it = state.cursors.find(keyOf(state.currentCursor));
    // A cursor with fewer than two steps is never animated.
    if (it == state.cursors.end() || it->second.sequence.size() < 2) {
        return;
    }
    const CursorRecord& record = it->second;
    const DWORD now = timeGetTime();
    const DWORD step = record.stepMs[state.cursorStep % record.stepMs.size()];
    // Unsigned subtraction survives the clock's wrap: a start of 0xFFFFFFF0 and a now of 0x10 give
    // 32 ms.
    if (now - state.cursorStepStart >= step) {
        // Advances at most one step per call and restarts timing from now, so a late call delays
        // the animation rather than skipping steps.
        state.cursorStep = (state.cursorStep + 1) % record.sequence.size();
        state.cursorStepStart = now;
        applyLocked(state);
    }
}

// Frees only the SDL images and nulls them, keeping every record, so sdlCursorLocked rebuilds them
// on next use.
void ReleaseSdlCursors(State& state)
{
    for (auto& [id, record] : state.cursors) {
        for (CursorFrame& frame : record.frames) {
            if (frame.sdl) {
                SDL_FreeCursor(frame.sdl);
                frame.sdl = nullptr;
            }
        }
    }
}

HCURSOR RegisterCursor(CursorRecord record)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // Ids only grow, so a destroyed cursor's handle is never given to a new one.
    state.nextCursorId += 4;
    state.cursors.emplace(state.nextCursorId, std::move(record));
    return reinterpret_cast<HCURSOR>(state.nextCursorId);
}

} // namespace win32_detail

using namespace win32_detail;

HCURSOR LoadCursorFromFileA(const char* path)
{
    // A null path is read as an empty one. Every read failure is reported as ERROR_FILE_NOT_FOUND.
    auto record = ReadCursorFile(path ? path : "");
    if (!record) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return RegisterCursor(std::move(*record));
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    HCURSOR previous = state.currentCursor;
    // Null is accepted and hides the pointer. An unknown handle leaves the current cursor
    // unchanged.
    if (cursor && state.cursors.find(keyOf(cursor)) == state.cursors.end()) {
        return previous; // not a cursor of ours: nothing changes
    }
    // Setting the current cursor again does not restart its animation.
    if (cursor != previous) {
        state.currentCursor = cursor;
        state.cursorStep = 0;
        state.cursorStepStart = timeGetTime();
        applyLocked(state);
    }
    return previous;
}

int ShowCursor(BOOL show)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    // The count is returned after the change. The pointer shows only while it is 0 or more.
    state.showCount += show ? 1 : -1;
    applyLocked(state);
    return state.showCount;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto it = state.cursors.find(keyOf(cursor));
    if (it == state.cursors.end()) {
        return FALSE;
    }
    // The current cursor is cleared and applied before the frames are freed, so SDL is not left
    // showing a freed cursor.
    if (state.currentCursor == cursor) {
        state.currentCursor = nullptr;
        applyLocked(state);
    }
    for (CursorFrame& frame : it->second.frames) {
        if (frame.sdl) {
            SDL_FreeCursor(frame.sdl);
        }
    }
    state.cursors.erase(it);
    return TRUE;
}

BOOL Win32_DescribeCursor(HCURSOR cursor, Win32_CursorInfo* info)
{
    State& state = GetState();
    std::lock_guard lock(state.mutex);
    auto it = state.cursors.find(keyOf(cursor));
    if (it == state.cursors.end() || info == nullptr) {
        return FALSE;
    }
    const CursorRecord& record = it->second;
    info->frames.clear();
    for (const CursorFrame& frame : record.frames) {
        // The pixels are copied into info, which stays valid after the cursor is destroyed.
        info->frames.push_back(
            {frame.width, frame.height, frame.hotX, frame.hotY, {frame.argb.begin(), frame.argb.end()}});
    }
    info->sequence = record.sequence;
    info->stepMs = record.stepMs;
    return TRUE;
}

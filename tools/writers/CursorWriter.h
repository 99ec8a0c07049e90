// Cursor files: ".cur" icon directories whose entries are device-independent bitmaps of 1, 4,
// 8, 24 or 32 bits with an AND mask, and ".ani" animated cursors (RIFF "ACON" with a header,
// optional rates and sequence, an information list, and the frames). Also the malformed
// variants a reader must refuse.
#pragma once

#include <cstdint>
#include <vector>

#include "writers/ImageWriter.h"

namespace QuorTools {

// One entry of an icon directory.
struct CursorEntry {
    // Top row first, 0xAARRGGBB. Below 32 bits a pixel is opaque or, at alpha 0, transparent
    // (through the mask); 32-bit entries keep their alpha.
    TestImage image;
    int bits = 32;
    int hotX = 0;
    int hotY = 0;
    // The AND mask (set where alpha is 0); only 32-bit entries may go without it.
    bool withMask = true;
    // 32-bit entries: false stores every alpha byte as 0, so the mask alone decides.
    bool alphaInPixels = true;
};

// An icon directory of the entries in order: a cursor (type 2, entries carry their hot spot)
// or an icon (type 1). Empty when an entry cannot be written (a side above 256, more colours
// than its palette holds, a missing mask below 32 bits).
std::vector<std::uint8_t> EncodeCursor(const std::vector<CursorEntry>& entries, bool icon = false);

struct AnimatedCursor {
    // Each an icon directory (EncodeCursor).
    std::vector<std::vector<std::uint8_t>> frames;
    // The header's display rate in sixtieths of a second, for steps without a "rate" entry.
    std::uint32_t displayRate = 10;
    // A "rate" chunk when not empty.
    std::vector<std::uint32_t> rates;
    // A "seq " chunk when not empty (frame index per step); the header then counts its steps.
    std::vector<std::uint32_t> sequence;
    // A "LIST" "INFO" chunk (title and author, an odd-sized string among them) to be skipped.
    bool withInfo = true;
};

std::vector<std::uint8_t> EncodeAnimatedCursor(const AnimatedCursor& cursor);

enum class AnimatedCursorFault {
    StepPastFrames, // the sequence names a frame that is not there
    NoFrames, // the frame list is empty
    RawFrames, // header flag bit 0 clear: frames are not icon directories
    ChunkPastContainer, // a chunk inside the frame list runs past the list's end
};

// The animated cursor with one fault (it needs at least one frame).
std::vector<std::uint8_t> EncodeMalformedAnimatedCursor(const AnimatedCursor& cursor, AnimatedCursorFault fault);

} // namespace QuorTools

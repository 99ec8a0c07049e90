/*
 * Encodes images into Windows cursor and icon files, and into animated RIFF cursor files whose
 * frames are such files. EncodeCursor checks each entry with Writable and encodes its bitmap with
 * EncodeBitmap. It then writes the directory, where each entry's offset is the sum of the sizes
 * before it, followed by the bitmaps. EncodeAnimatedCursor wraps already-encoded frame files as
 * icon chunks in a frame list, and AnimatedBody wraps that list with the header, optional rate and
 * sequence chunks and an optional info list. EncodeMalformedAnimatedCursor alters a copy of the
 * cursor, or patches the built list, to produce one named fault. All numbers are written
 * little-endian.
 */
#include "writers/CursorWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shared/formats/CursorFormat.h"

namespace QuorTools {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace Cur = QuorFormat::Cursor;

// Writes the low 16 bits, low byte first; higher bits are dropped.
void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies exactly four characters and writes no terminator.
void PutId(Bytes& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(id[i]));
}

void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Overwrites four bytes already present in `out`, so offset + 4 must not exceed its size.
void Set32(Bytes& out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

// A RIFF chunk; odd sizes are padded to an even length.
Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes chunk;
    PutId(chunk, id);
    Put32(chunk, static_cast<std::uint32_t>(body.size()));
    Append(chunk, body);
    if (body.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

// Rows are padded to whole 32-bit words. For example, width 32 at 1 bit gives 4 bytes, and width 3
// at 24 bits gives (72 + 31) / 32 * 4 = 12.
std::size_t RowBytes(std::size_t width, int bits)
{
    return (width * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

bool Transparent(std::uint32_t argb)
{
    // Only an alpha of 0 counts as transparent; every other alpha is treated as opaque by the
    // palette and the mask.
    return (argb >> 24) == 0;
}

// The bitmap of one entry: header, palette, colour rows and mask rows, both bottom-up.
Bytes EncodeBitmap(const CursorEntry& entry, std::uint32_t& paletteCount)
{
    const TestImage& image = entry.image;
    const std::uint32_t width = image.width;
    const std::uint32_t height = image.height;
    std::vector<std::uint32_t> palette;
    // A palette is built only for depths of 8 bits or less. It lists the distinct RGB values of
    // the non-transparent pixels in order of first appearance. More than 2^bits colours returns an
    // empty result.
    if (entry.bits <= 8) {
        for (std::uint32_t argb : image.pixels) {
            const std::uint32_t rgb = argb & 0xFFFFFFu;
            if (!Transparent(argb) && std::find(palette.begin(), palette.end(), rgb) == palette.end())
                palette.push_back(rgb);
        }
        // An image that is all transparent still gets one palette entry, 0.
        if (palette.empty())
            palette.push_back(0);
        if (palette.size() > (std::size_t{1} << entry.bits))
            return {};
    }
    // At 24 and 32 bits the palette stays empty, so paletteCount is 0.
    paletteCount = static_cast<std::uint32_t>(palette.size());

    Bytes out;
    Put32(out, Cur::kBitmapHeaderBytes);
    Put32(out, width);
    // The height field counts the colour rows and the mask rows together, so it is twice the image
    // height.
    Put32(out, height * 2);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(entry.bits));
    Put32(out, 0); // no compression
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, paletteCount);
    Put32(out, 0);
    for (std::uint32_t rgb : palette)
        Put32(out, rgb);

    const std::size_t colourRow = RowBytes(width, entry.bits);
    // `row-- > 0` visits rows height-1 down to 0, which gives the bottom-up row order.
    for (std::uint32_t row = height; row-- > 0;) {
        Bytes line(colourRow, 0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t argb = image.At(x, row);
            if (entry.bits == 32) {
                // Without alphaInPixels the alpha byte is stored as 0, leaving transparency to the
                // mask alone.
                const std::uint32_t stored = entry.alphaInPixels ? argb : (argb & 0xFFFFFFu);
                for (int i = 0; i < 4; ++i)
                    line[x * 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((stored >> (8 * i)) & 0xFF);
            } else if (entry.bits == 24) {
                for (int i = 0; i < 3; ++i)
                    line[x * 3 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((argb >> (8 * i)) & 0xFF);
            } else {
                const auto found = std::find(palette.begin(), palette.end(), argb & 0xFFFFFFu);
                // Transparent pixels take index 0; the mask bit decides how they are shown.
                const std::uint32_t index = Transparent(argb) || found == palette.end()
                                                ? 0
                                                : static_cast<std::uint32_t>(found - palette.begin());
                const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(entry.bits);
                // Indexed pixels are packed from the most significant bit. For example, at 4 bits,
                // x = 3 gives bit 12, so byte 1 with shift 8 - 4 - 4 = 0, which is the low nibble.
                const unsigned shift = static_cast<unsigned>(8 - entry.bits - static_cast<int>(bit % 8));
                line[bit / 8] = static_cast<std::uint8_t>(line[bit / 8] | (index << shift));
            }
        }
        Append(out, line);
    }
    if (entry.withMask) {
        const std::size_t maskRow = RowBytes(width, 1);
        for (std::uint32_t row = height; row-- > 0;) {
            Bytes line(maskRow, 0);
            for (std::uint32_t x = 0; x < width; ++x) {
                if (Transparent(image.At(x, row)))
                    line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | (0x80u >> (x % 8)));
            }
            Append(out, line);
        }
    }
    return out;
}

bool Writable(const CursorEntry& entry)
{
    const bool knownDepth =
        entry.bits == 1 || entry.bits == 4 || entry.bits == 8 || entry.bits == 24 || entry.bits == 32;
    // Sides must be 1 to 256, the pixel count must equal width times height, and any depth other
    // than 32 needs a mask.
    return knownDepth && entry.image.width > 0 && entry.image.width <= 256 && entry.image.height > 0 &&
           entry.image.height <= 256 &&
           entry.image.pixels.size() == std::size_t{entry.image.width} * entry.image.height &&
           (entry.withMask || entry.bits == 32);
}

Bytes AnimatedBody(const AnimatedCursor& cursor, std::uint32_t flags, const Bytes& frameList)
{
    // With no sequence, the step count equals the frame count.
    const std::uint32_t steps =
        static_cast<std::uint32_t>(cursor.sequence.empty() ? cursor.frames.size() : cursor.sequence.size());
    Bytes header;
    Put32(header, Cur::kAniHeaderBytes);
    Put32(header, static_cast<std::uint32_t>(cursor.frames.size()));
    Put32(header, steps);
    for (int i = 0; i < 4; ++i)
        Put32(header, 0); // size, bit count, planes: unused with icon frames
    Put32(header, cursor.displayRate);
    Put32(header, flags);

    Bytes body;
    PutId(body, Cur::kAconForm);
    if (cursor.withInfo) {
        Bytes info;
        PutId(info, Cur::kInfoListType);
        const std::string title = "Quor cursors"; // 12 bytes and its zero: an odd size, padded
        Bytes name(title.begin(), title.end());
        name.push_back(0);
        Append(info, Chunk("INAM", name));
        const std::string author = "tools";
        Bytes artist(author.begin(), author.end());
        artist.push_back(0);
        Append(info, Chunk("IART", artist));
        // The optional info list comes before the header chunk.
        Append(body, Chunk(Cur::kListId, info));
    }
    Append(body, Chunk(Cur::kHeaderId, header));
    if (!cursor.rates.empty()) {
        Bytes rates;
        for (std::uint32_t rate : cursor.rates)
            Put32(rates, rate);
        Append(body, Chunk(Cur::kRateId, rates));
    }
    if (!cursor.sequence.empty()) {
        Bytes sequence;
        for (std::uint32_t index : cursor.sequence)
            Put32(sequence, index);
        Append(body, Chunk(Cur::kSequenceId, sequence));
    }
    // The frame list is always the last chunk, and it is written even when there are no frames.
    Append(body, Chunk(Cur::kListId, frameList));

    Bytes file;
    PutId(file, Cur::kRiffId);
    // The RIFF size covers the body, including the form id, but not the eight bytes of the RIFF id
    // and size.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    Append(file, body);
    return file;
}

Bytes FrameList(const std::vector<Bytes>& frames)
{
    Bytes list;
    PutId(list, Cur::kFrameListType);
    for (const Bytes& frame : frames)
        Append(list, Chunk(Cur::kIconId, frame));
    return list;
}

// Header flags: icon frames, and a sequence when there is one.
std::uint32_t FlagsOf(const AnimatedCursor& cursor)
{
    return Cur::kAniFlagIconFrames | (cursor.sequence.empty() ? 0u : Cur::kAniFlagSequence);
}

} // namespace

std::vector<std::uint8_t> EncodeCursor(const std::vector<CursorEntry>& entries, bool icon)
{
    // The entry count must fit the 16-bit count field.
    if (entries.empty() || entries.size() > 0xFFFF)
        return {};
    std::vector<Bytes> bitmaps;
    std::vector<std::uint32_t> paletteCounts;
    for (const CursorEntry& entry : entries) {
        if (!Writable(entry))
            return {};
        std::uint32_t paletteCount = 0;
        Bytes bitmap = EncodeBitmap(entry, paletteCount);
        if (bitmap.empty())
            return {};
        bitmaps.push_back(std::move(bitmap));
        paletteCounts.push_back(paletteCount);
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, icon ? Cur::kIconType : Cur::kCursorType);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    // The first image starts right after the header and the directory, and each later offset adds
    // the previous bitmap's size.
    std::uint32_t offset =
        static_cast<std::uint32_t>(Cur::kDirectoryHeaderBytes + Cur::kDirectoryEntryBytes * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CursorEntry& entry = entries[i];
        out.push_back(static_cast<std::uint8_t>(entry.image.width & 0xFF)); // 256 is written as 0
        out.push_back(static_cast<std::uint8_t>(entry.image.height & 0xFF));
        // A count of 256 or more is written as 0, as the width and height are.
        out.push_back(static_cast<std::uint8_t>(paletteCounts[i] < 256 ? paletteCounts[i] : 0));
        out.push_back(0);
        // Icons store planes and bit depth here, while cursors store the hot spot in the same two
        // fields.
        if (icon) {
            Put16(out, 1);
            Put16(out, static_cast<std::uint32_t>(entry.bits));
        } else {
            Put16(out, static_cast<std::uint32_t>(entry.hotX));
            Put16(out, static_cast<std::uint32_t>(entry.hotY));
        }
        Put32(out, static_cast<std::uint32_t>(bitmaps[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const Bytes& bitmap : bitmaps)
        Append(out, bitmap);
    return out;
}

std::vector<std::uint8_t> EncodeAnimatedCursor(const AnimatedCursor& cursor)
{
    return AnimatedBody(cursor, FlagsOf(cursor), FrameList(cursor.frames));
}

std::vector<std::uint8_t> EncodeMalformedAnimatedCursor(const AnimatedCursor& cursor, AnimatedCursorFault fault)
{
    // The fault is applied to a copy, so the caller's cursor is unchanged.
    AnimatedCursor changed = cursor;
    switch (fault) {
    case AnimatedCursorFault::StepPastFrames:
        // This adds a step equal to the frame count, one past the last valid index, and repeats
        // the last rate so the counts still match. For example, frames 2, sequence {0,1} and rates
        // {10,20} become {0,1,2} and {10,20,20}.
        changed.sequence.push_back(static_cast<std::uint32_t>(cursor.frames.size()));
        if (!changed.rates.empty())
            changed.rates.push_back(changed.rates.back());
        return EncodeAnimatedCursor(changed);
    case AnimatedCursorFault::NoFrames:
        // This gives a header with zero frames and zero steps, no rate or sequence chunks, and an
        // empty frame list.
        changed.frames.clear();
        changed.sequence.clear();
        changed.rates.clear();
        return EncodeAnimatedCursor(changed);
    case AnimatedCursorFault::RawFrames:
        // The frames are still icon chunks, but the header no longer sets the icon-frames flag.
        return AnimatedBody(cursor, FlagsOf(cursor) & ~Cur::kAniFlagIconFrames, FrameList(cursor.frames));
    case AnimatedCursorFault::ChunkPastContainer: {
        // The last frame's chunk claims more bytes than the list holds after it.
        Bytes list = FrameList(cursor.frames);
        const std::size_t lastSize = cursor.frames.empty() ? 0 : cursor.frames.back().size();
        // The last chunk starts 8 + size + padding bytes before the end of the list. For a last
        // frame of 326 bytes, that is list.size() - 334, and its size field at +4 becomes 390.
        const std::size_t lastChunk = list.size() - 8 - lastSize - (lastSize % 2);
        Set32(list, lastChunk + 4, static_cast<std::uint32_t>(lastSize + 64));
        return AnimatedBody(cursor, FlagsOf(cursor), list);
    }
    }
    // This is reached only for a fault value outside the listed cases.
    return {};
}

} // namespace QuorTools

// Reader of cursor files: ".cur" (an icon directory whose entries carry hot spots, images
// as device-independent bitmaps with an AND mask) and ".ani" (RIFF "ACON": a header, optional
// rates and sequence, and a list of ".cur" frames). Files are outside input: every count
// and offset is checked against the data before use.
#include <cstring>

#include "WindowSystem.h"
#include "shared/ByteReader.h"
#include "shared/WholeFile.h"
#include "shared/formats/CursorFormat.h"
#include "win32/Files.h"

namespace win32_detail {
namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;

namespace Cur = QuorFormat::Cursor;
using Cur::kMaxFrames;
using Cur::kMaxSide;
using Cur::kMaxSteps;
constexpr const char* kFormatName = "cursor";

bool isTag(std::span<const std::uint8_t> tag, const char* name)
{
    return std::memcmp(tag.data(), name, 4) == 0;
}

std::size_t rowBytes(std::size_t width, std::size_t bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// One device-independent bitmap with its AND mask (the image of an icon directory entry).
ReadFailure decodeBitmap(ByteReader image, int hotX, int hotY, CursorFrame& frame)
{
    const std::size_t length = image.Size();
    if (length < Cur::kBitmapHeaderBytes) {
        return ReadFailure::Truncated;
    }
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t doubledHeight = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    if (!image.ReadU32(headerSize) || !image.ReadI32(width) || !image.ReadI32(doubledHeight) ||
        !image.Skip(2) /* planes */ || !image.ReadU16(bits) || !image.ReadU32(compression) ||
        !image.Skip(12) /* image size, resolution */ || !image.ReadU32(colorsUsed)) {
        return image.Failure();
    }
    if (headerSize < Cur::kBitmapHeaderBytes || headerSize > length || width <= 0 || width > kMaxSide ||
        doubledHeight <= 0 || doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxSide) {
        return ReadFailure::BadHeader;
    }
    if (compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return ReadFailure::Unsupported;
    }
    const int height = doubledHeight / 2;
    std::size_t paletteSize = 0;
    if (bits <= 8) {
        const std::uint32_t maxColors = 1u << bits;
        if (colorsUsed == 0 || colorsUsed > maxColors) {
            colorsUsed = maxColors;
        }
        paletteSize = colorsUsed;
    }
    // Palette, colour rows and mask rows follow the header one after another.
    const std::size_t xorRow = rowBytes(static_cast<std::size_t>(width), bits);
    const std::size_t andRow = rowBytes(static_cast<std::size_t>(width), 1);
    std::span<const std::uint8_t> palette;
    std::span<const std::uint8_t> colours;
    std::span<const std::uint8_t> mask;
    if (!image.Seek(headerSize) || !image.ReadBytes(paletteSize * 4, palette) ||
        !image.ReadBytes(xorRow * static_cast<std::size_t>(height), colours)) {
        return ReadFailure::Truncated;
    }
    // Some writers leave out the mask of a 32-bit image; its alpha then decides alone.
    const bool hasMask = image.ReadBytes(andRow * static_cast<std::size_t>(height), mask);
    if (!hasMask && bits != 32) {
        return ReadFailure::Truncated;
    }

    frame = {};
    frame.width = width;
    frame.height = height;
    frame.hotX = std::min(hotX, width - 1);
    frame.hotY = std::min(hotY, height - 1);
    frame.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const std::size_t sourceRow = static_cast<std::size_t>(height - 1 - y); // rows are stored bottom-up
        const std::uint8_t* row = colours.data() + sourceRow * xorRow;
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bits == 32) {
                const std::uint8_t* p = row + x * 4;
                pixel = static_cast<std::uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16) |
                        (static_cast<std::uint32_t>(p[3]) << 24);
                anyAlpha = anyAlpha || p[3] != 0;
            } else if (bits == 24) {
                const std::uint8_t* p = row + x * 3;
                pixel = 0xFF000000u | p[0] | (p[1] << 8) | (p[2] << 16);
            } else {
                const std::size_t bitIndex = static_cast<std::size_t>(x) * bits;
                const unsigned shift = 8 - bits - (bitIndex % 8);
                const unsigned index = (row[bitIndex / 8] >> shift) & ((1u << bits) - 1);
                if (index < paletteSize) {
                    const std::uint8_t* c = palette.data() + index * 4;
                    pixel = 0xFF000000u | c[0] | (c[1] << 8) | (c[2] << 16);
                }
            }
            frame.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                pixel;
        }
    }
    if (hasMask && !(bits == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* maskRow = mask.data() + static_cast<std::size_t>(height - 1 - y) * andRow;
            for (int x = 0; x < width; ++x) {
                const bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
                auto& pixel = frame.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(x)];
                pixel = transparent ? 0 : (pixel | 0xFF000000u);
            }
        }
    }
    return ReadFailure::None;
}

// An icon directory (type 2 cursor, or type 1 icon inside animated cursors): the entry
// nearest to the usual 32 x 32 cursor size.
ReadFailure decodeDirectory(const ByteReader& file, CursorFrame& frame)
{
    ByteReader r = file;
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::uint16_t count = 0;
    if (!r.ReadU16(reserved) || !r.ReadU16(type) || !r.ReadU16(count)) {
        return r.Failure();
    }
    if (reserved != 0 || (type != Cur::kIconType && type != Cur::kCursorType)) {
        return ReadFailure::BadMagic;
    }
    const bool cursor = type == Cur::kCursorType;
    if (count == 0) {
        return ReadFailure::BadHeader;
    }
    if (!r.Has(static_cast<std::size_t>(count) * Cur::kDirectoryEntryBytes)) {
        return ReadFailure::Truncated;
    }
    struct Entry {
        std::uint8_t width = 0;
        std::uint16_t hotX = 0;
        std::uint16_t hotY = 0;
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
    };
    Entry best;
    int bestDistance = 1 << 20;
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry;
        // width, height, colour count, reserved, hot spot (planes and bit count for icons),
        // image length, image offset
        if (!r.ReadU8(entry.width) || !r.Skip(3) || !r.ReadU16(entry.hotX) || !r.ReadU16(entry.hotY) ||
            !r.ReadU32(entry.length) || !r.ReadU32(entry.offset)) {
            return r.Failure();
        }
        const int side = entry.width == 0 ? 256 : entry.width;
        const int distance = side >= 32 ? side - 32 : (32 - side) * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    }
    ByteReader at = file;
    ByteReader image;
    if (!at.Seek(best.offset) || !at.ReadReader(best.length, image)) {
        return ReadFailure::OutOfRange;
    }
    return decodeBitmap(image, cursor ? best.hotX : 0, cursor ? best.hotY : 0, frame);
}

// The u32 values of a "rate" or "seq " chunk, at most kMaxSteps of them.
std::vector<std::uint32_t> readTable(ByteReader body)
{
    std::vector<std::uint32_t> values;
    std::uint32_t value = 0;
    while (values.size() < kMaxSteps && body.ReadU32(value)) {
        values.push_back(value);
    }
    return values;
}

// The "fram" list: one icon directory per "icon" chunk.
ReadFailure decodeFrames(ByteReader list, CursorRecord& record)
{
    while (list.Remaining() >= 8) {
        std::span<const std::uint8_t> id;
        std::uint32_t frameSize = 0;
        ByteReader body;
        list.ReadBytes(4, id);
        list.ReadU32(frameSize);
        if (record.frames.size() >= kMaxFrames) {
            return ReadFailure::TooLarge;
        }
        if (!list.ReadReader(frameSize, body)) {
            return ReadFailure::Truncated;
        }
        if (isTag(id, Cur::kIconId)) {
            CursorFrame frame;
            const ReadFailure failure = decodeDirectory(body, frame);
            if (failure != ReadFailure::None) {
                return failure;
            }
            record.frames.push_back(std::move(frame));
        }
        if ((frameSize & 1) != 0 && !list.Skip(1)) {
            break; // the pad byte of the last chunk
        }
    }
    return ReadFailure::None;
}

ReadFailure decodeAnimated(ByteReader r, CursorRecord& record)
{
    std::span<const std::uint8_t> form;
    std::uint32_t riffSize = 0;
    if (!r.Skip(4) /* "RIFF" */ || !r.ReadU32(riffSize) || !r.ReadBytes(4, form)) {
        return r.Failure();
    }
    if (!isTag(form, Cur::kAconForm)) {
        return ReadFailure::BadMagic;
    }
    // Chunks end where the RIFF size says, or at the end of the data if that comes first.
    const std::size_t end = std::min<std::size_t>(r.Size(), std::size_t{8} + riffSize);
    ByteReader chunks;
    r.ReadReader(end > r.Position() ? end - r.Position() : 0, chunks);
    std::uint32_t steps = 0;
    std::uint32_t defaultRate = 0;
    bool haveHeader = false;
    std::vector<std::uint32_t> rates;
    std::vector<std::uint32_t> sequence;

    while (chunks.Remaining() >= 8) {
        std::span<const std::uint8_t> id;
        std::uint32_t size = 0;
        ByteReader body;
        chunks.ReadBytes(4, id);
        chunks.ReadU32(size);
        if (!chunks.ReadReader(size, body)) {
            return ReadFailure::Truncated;
        }
        std::span<const std::uint8_t> listType;
        if (isTag(id, Cur::kHeaderId) && size >= Cur::kAniHeaderBytes) {
            // size, frame count, step count, width, height, bits, planes, default rate, attributes
            std::uint32_t attributes = 0;
            body.Seek(Cur::kAniFlagsOffset);
            body.ReadU32(attributes);
            if (!(attributes & Cur::kAniFlagIconFrames)) {
                return ReadFailure::Unsupported; // raw bitmaps instead of icon frames: not used by cursors
            }
            body.Seek(8);
            body.ReadU32(steps);
            body.Seek(Cur::kAniDefaultRateOffset);
            body.ReadU32(defaultRate);
            haveHeader = true;
        } else if (isTag(id, Cur::kRateId)) {
            rates = readTable(body);
        } else if (isTag(id, Cur::kSequenceId)) {
            sequence = readTable(body);
        } else if (isTag(id, Cur::kListId) && body.ReadBytes(4, listType) && isTag(listType, Cur::kFrameListType)) {
            const ReadFailure failure = decodeFrames(body, record);
            if (failure != ReadFailure::None) {
                return failure;
            }
        }
        if ((size & 1) != 0 && !chunks.Skip(1)) {
            break; // the pad byte of the last chunk
        }
    }
    if (!haveHeader) {
        return ReadFailure::BadHeader;
    }
    if (record.frames.empty()) {
        return ReadFailure::BadData;
    }
    if (sequence.empty()) {
        for (std::size_t i = 0; i < record.frames.size(); ++i) {
            sequence.push_back(static_cast<std::uint32_t>(i));
        }
    }
    steps = std::min<std::uint32_t>(steps == 0 ? static_cast<std::uint32_t>(sequence.size()) : steps,
                                    static_cast<std::uint32_t>(sequence.size()));
    for (std::uint32_t i = 0; i < steps; ++i) {
        if (sequence[i] >= record.frames.size()) {
            return ReadFailure::OutOfRange;
        }
        const std::uint32_t jiffies = i < rates.size() ? rates[i] : defaultRate;
        record.sequence.push_back(static_cast<int>(sequence[i]));
        // Rates count sixtieths of a second; a zero rate would spin, so a step lasts at least one.
        record.stepMs.push_back(
            std::max<DWORD>(1, static_cast<DWORD>(std::min<std::uint32_t>(jiffies, 60000) * 1000 / 60)));
    }
    return ReadFailure::None;
}

ReadFailure decode(const std::uint8_t* data, std::size_t size, CursorRecord& record)
{
    if (!data) {
        return ReadFailure::NotFound;
    }
    const ByteReader r(data, size);
    if (size >= 4 && std::memcmp(data, Cur::kRiffId, 4) == 0) {
        return decodeAnimated(r, record);
    }
    CursorFrame frame;
    const ReadFailure failure = decodeDirectory(r, frame);
    if (failure != ReadFailure::None) {
        return failure;
    }
    record.frames.push_back(std::move(frame));
    record.sequence.push_back(0);
    record.stepMs.push_back(0);
    return ReadFailure::None;
}

// The record, or nothing and the one line naming the file (or only the format) and the reason.
std::optional<CursorRecord> accepted(ReadFailure failure, CursorRecord&& record, const char* name)
{
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, name, failure);
        return std::nullopt;
    }
    return std::move(record);
}

} // namespace

std::optional<CursorRecord> DecodeCursor(const std::uint8_t* data, std::size_t size)
{
    CursorRecord record;
    const ReadFailure failure = decode(data, size, record);
    return accepted(failure, std::move(record), nullptr);
}

std::optional<CursorRecord> ReadCursorFile(const std::string& windowsPath)
{
    QuorShared::WholeFile file;
    ReadFailure failure = QuorShared::ReadWholeFile(ResolvePath(windowsPath).c_str(), file);
    CursorRecord record;
    if (failure == ReadFailure::None) {
        failure = decode(file.bytes.get(), file.size, record);
    }
    return accepted(failure, std::move(record), windowsPath.c_str());
}

} // namespace win32_detail

HCURSOR Win32_CreateCursorFromMemory(const void* data, std::size_t size)
{
    auto record = win32_detail::DecodeCursor(static_cast<const std::uint8_t*>(data), size);
    return record ? win32_detail::RegisterCursor(std::move(*record)) : nullptr;
}

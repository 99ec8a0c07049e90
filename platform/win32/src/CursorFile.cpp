// Reader of cursor files: ".cur" (an icon directory whose entries carry hot spots, images
// as device-independent bitmaps with an AND mask) and ".ani" (RIFF "ACON": a header, optional
// rates and sequence, and a list of ".cur" frames). Files are outside input: every count
// and offset is checked against the data before use.
#include <cstring>
#include <fstream>
#include <iterator>

#include "WindowSystem.h"
#include "win32/Files.h"

namespace win32_detail {
namespace {

constexpr int kMaxSide = 256;
constexpr std::uint32_t kMaxFrames = 256;
constexpr std::uint32_t kMaxSteps = 4096;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool has(std::size_t offset, std::size_t length) const { return offset <= size_ && length <= size_ - offset; }
    std::uint16_t u16(std::size_t offset) const { return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8)); }
    std::uint32_t u32(std::size_t offset) const {
        return static_cast<std::uint32_t>(data_[offset]) | (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
               (static_cast<std::uint32_t>(data_[offset + 2]) << 16) | (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
    }
    const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }
    std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

std::size_t rowBytes(std::size_t width, std::size_t bits) { return ((width * bits + 31) / 32) * 4; }

// One device-independent bitmap with its AND mask (the image of an icon directory entry).
std::optional<CursorFrame> decodeBitmap(const Reader& r, std::size_t offset, std::size_t length, int hotX, int hotY) {
    if (!r.has(offset, length) || length < 40) {
        return std::nullopt;
    }
    const Reader image(r.at(offset), length);
    const std::uint32_t headerSize = image.u32(0);
    const auto width = static_cast<std::int32_t>(image.u32(4));
    const auto doubledHeight = static_cast<std::int32_t>(image.u32(8));
    const std::uint16_t bits = image.u16(14);
    const std::uint32_t compression = image.u32(16);
    std::uint32_t colorsUsed = image.u32(32);
    if (headerSize < 40 || headerSize > length || width <= 0 || width > kMaxSide || doubledHeight <= 0 ||
        doubledHeight % 2 != 0 || doubledHeight / 2 > kMaxSide || compression != 0) {
        return std::nullopt;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return std::nullopt;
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
    const std::size_t paletteOffset = headerSize;
    const std::size_t xorOffset = paletteOffset + paletteSize * 4;
    const std::size_t xorRow = rowBytes(static_cast<std::size_t>(width), bits);
    const std::size_t andOffset = xorOffset + xorRow * static_cast<std::size_t>(height);
    const std::size_t andRow = rowBytes(static_cast<std::size_t>(width), 1);
    if (!image.has(xorOffset, xorRow * static_cast<std::size_t>(height))) {
        return std::nullopt;
    }
    // Some writers leave out the mask of a 32-bit image; its alpha then decides alone.
    const bool hasMask = image.has(andOffset, andRow * static_cast<std::size_t>(height));
    if (!hasMask && bits != 32) {
        return std::nullopt;
    }

    CursorFrame frame;
    frame.width = width;
    frame.height = height;
    frame.hotX = std::min(hotX, width - 1);
    frame.hotY = std::min(hotY, height - 1);
    frame.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        const std::size_t sourceRow = static_cast<std::size_t>(height - 1 - y);  // rows are stored bottom-up
        const std::uint8_t* row = image.at(xorOffset + sourceRow * xorRow);
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bits == 32) {
                const std::uint8_t* p = row + x * 4;
                pixel = static_cast<std::uint32_t>(p[0]) | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
                anyAlpha = anyAlpha || p[3] != 0;
            } else if (bits == 24) {
                const std::uint8_t* p = row + x * 3;
                pixel = 0xFF000000u | p[0] | (p[1] << 8) | (p[2] << 16);
            } else {
                const std::size_t bitIndex = static_cast<std::size_t>(x) * bits;
                const unsigned shift = 8 - bits - (bitIndex % 8);
                const unsigned index = (row[bitIndex / 8] >> shift) & ((1u << bits) - 1);
                if (index < paletteSize) {
                    const std::uint8_t* c = image.at(paletteOffset + index * 4);
                    pixel = 0xFF000000u | c[0] | (c[1] << 8) | (c[2] << 16);
                }
            }
            frame.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = pixel;
        }
    }
    if (hasMask && !(bits == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* mask = image.at(andOffset + static_cast<std::size_t>(height - 1 - y) * andRow);
            for (int x = 0; x < width; ++x) {
                const bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
                auto& pixel = frame.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                pixel = transparent ? 0 : (pixel | 0xFF000000u);
            }
        }
    }
    return frame;
}

// An icon directory (type 2 cursor, or type 1 icon inside animated cursors): the entry
// nearest to the usual 32 x 32 cursor size.
std::optional<CursorFrame> decodeDirectory(const Reader& r) {
    if (!r.has(0, 6) || r.u16(0) != 0 || (r.u16(2) != 1 && r.u16(2) != 2)) {
        return std::nullopt;
    }
    const bool cursor = r.u16(2) == 2;
    const std::uint16_t count = r.u16(4);
    if (count == 0 || !r.has(6, static_cast<std::size_t>(count) * 16)) {
        return std::nullopt;
    }
    std::size_t best = 0;
    int bestDistance = 1 << 20;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + i * 16;
        const int side = r.at(entry)[0] == 0 ? 256 : r.at(entry)[0];
        const int distance = side >= 32 ? side - 32 : (32 - side) * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    }
    const int hotX = cursor ? r.u16(best + 4) : 0;
    const int hotY = cursor ? r.u16(best + 6) : 0;
    return decodeBitmap(r, r.u32(best + 12), r.u32(best + 8), hotX, hotY);
}

std::optional<CursorRecord> decodeAnimated(const Reader& r) {
    if (!r.has(0, 12) || std::memcmp(r.at(8), "ACON", 4) != 0) {
        return std::nullopt;
    }
    const std::size_t end = std::min<std::size_t>(r.size(), std::size_t{8} + r.u32(4));
    CursorRecord record;
    std::uint32_t steps = 0;
    std::uint32_t defaultRate = 0;
    bool haveHeader = false;
    std::vector<std::uint32_t> rates;
    std::vector<std::uint32_t> sequence;

    auto readTable = [&](std::size_t offset, std::uint32_t size) {
        std::vector<std::uint32_t> values;
        for (std::size_t i = 0; i + 4 <= size && values.size() < kMaxSteps; i += 4) {
            values.push_back(r.u32(offset + i));
        }
        return values;
    };

    std::size_t pos = 12;
    while (pos + 8 <= end) {
        const std::uint8_t* id = r.at(pos);
        const std::uint32_t size = r.u32(pos + 4);
        const std::size_t body = pos + 8;
        if (size > end - body) {
            return std::nullopt;
        }
        if (std::memcmp(id, "anih", 4) == 0 && size >= 36) {
            const std::uint32_t attributes = r.u32(body + 32);
            if (!(attributes & 1)) {
                return std::nullopt;  // raw bitmaps instead of icon frames: not used by cursors
            }
            steps = r.u32(body + 8);
            defaultRate = r.u32(body + 28);
            haveHeader = true;
        } else if (std::memcmp(id, "rate", 4) == 0) {
            rates = readTable(body, size);
        } else if (std::memcmp(id, "seq ", 4) == 0) {
            sequence = readTable(body, size);
        } else if (std::memcmp(id, "LIST", 4) == 0 && size >= 4 && std::memcmp(r.at(body), "fram", 4) == 0) {
            std::size_t inner = body + 4;
            const std::size_t innerEnd = body + size;
            while (inner + 8 <= innerEnd) {
                const std::uint32_t frameSize = r.u32(inner + 4);
                if (frameSize > innerEnd - inner - 8 || record.frames.size() >= kMaxFrames) {
                    return std::nullopt;
                }
                if (std::memcmp(r.at(inner), "icon", 4) == 0) {
                    auto frame = decodeDirectory(Reader(r.at(inner + 8), frameSize));
                    if (!frame) {
                        return std::nullopt;
                    }
                    record.frames.push_back(std::move(*frame));
                }
                inner += 8 + frameSize + (frameSize & 1);
            }
        }
        pos = body + size + (size & 1);
    }
    if (!haveHeader || record.frames.empty()) {
        return std::nullopt;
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
            return std::nullopt;
        }
        const std::uint32_t jiffies = i < rates.size() ? rates[i] : defaultRate;
        record.sequence.push_back(static_cast<int>(sequence[i]));
        // Rates count sixtieths of a second; a zero rate would spin, so a step lasts at least one.
        record.stepMs.push_back(std::max<DWORD>(1, static_cast<DWORD>(std::min<std::uint32_t>(jiffies, 60000) * 1000 / 60)));
    }
    return record;
}

}  // namespace

std::optional<CursorRecord> DecodeCursor(const std::uint8_t* data, std::size_t size) {
    if (!data) {
        return std::nullopt;
    }
    const Reader r(data, size);
    if (r.has(0, 4) && std::memcmp(data, "RIFF", 4) == 0) {
        return decodeAnimated(r);
    }
    auto frame = decodeDirectory(r);
    if (!frame) {
        return std::nullopt;
    }
    CursorRecord record;
    record.frames.push_back(std::move(*frame));
    record.sequence.push_back(0);
    record.stepMs.push_back(0);
    return record;
}

std::optional<CursorRecord> ReadCursorFile(const std::string& windowsPath) {
    std::ifstream in(ResolvePath(windowsPath), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodeCursor(bytes.data(), bytes.size());
}

}  // namespace win32_detail

HCURSOR Win32_CreateCursorFromMemory(const void* data, std::size_t size) {
    auto record = win32_detail::DecodeCursor(static_cast<const std::uint8_t*>(data), size);
    return record ? win32_detail::RegisterCursor(std::move(*record)) : nullptr;
}

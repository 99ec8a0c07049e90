// Code page 949 text over glibc's iconv. Conversions happen at the edges only, so one
// converter per direction and thread is kept open.
#include "win32/Text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

// Owns one iconv descriptor. iconv_open reports failure as (iconv_t)-1, which valid() tests and
// the destructor skips.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    // Calling iconv with null input returns the descriptor to its initial state, discarding
    // anything left over from an earlier failed conversion.
    void reset() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

    // Converts as much as it can; returns false at an invalid or incomplete sequence,
    // leaving in/inLeft at the offending byte.
    bool run(const char*& in, std::size_t& inLeft, std::string& out)
    {
        // Output passes through a 256-byte buffer. E2BIG only means the buffer filled, so the loop
        // appends what was made and goes on.
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            char* inPtr = const_cast<char*>(in);
            std::size_t r = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
            in = inPtr;
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                return false;
            }
        }
        return true;
    }

private:
    iconv_t handle_;
};

Converter& cp949ToUtf8()
{
    // thread_local because an iconv descriptor carries state between calls; each thread opens its
    // own on first use and closes it when the thread exits.
    thread_local Converter converter("UTF-8", "CP949");
    return converter;
}

Converter& utf8ToCp949()
{
    thread_local Converter converter("CP949", "UTF-8");
    return converter;
}

// Length of the UTF-8 sequence a byte starts (1 for stray bytes, so they are skipped singly).
std::size_t utf8SequenceLength(unsigned char c)
{
    // 0xC0, 0xC1 and 0xF5 upward never start valid UTF-8, so they count as stray. For example,
    // 0xE3 gives 3, 0xC1 gives 1 and 0xF8 gives 1.
    if (c >= 0xF0 && c <= 0xF4) {
        return 4;
    }
    if (c >= 0xE0) {
        return c <= 0xEF ? 3 : 1;
    }
    if (c >= 0xC2) {
        return 2;
    }
    return 1;
}

std::string convert(Converter& converter, std::string_view text, bool fromCp949)
{
    std::string out;
    // Only a reservation: a Hangul syllable grows from two CP949 bytes to three UTF-8 bytes, and
    // the string still grows further if needed.
    out.reserve(text.size() * 3 / 2 + 1);
    if (!converter.valid()) {
        for (char c : text) {
            out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        }
        return out;
    }
    converter.reset();
    const char* in = text.data();
    std::size_t left = text.size();
    // Each failure puts one '?' in place of the offending character and restarts after it, so bad
    // input never cuts the conversion short.
    while (!converter.run(in, left, out)) {
        out.push_back('?');
        std::size_t skip = 1;
        const auto c = static_cast<unsigned char>(in[0]);
        if (fromCp949) {
            // A CP949 pair is skipped as a unit only when both bytes qualify. The left >= 2 test
            // keeps in[1] inside the input; otherwise only the first byte goes, and its successor
            // is tried as a new character.
            if (IsCp949LeadByte(c) && left >= 2 && IsCp949TrailByte(static_cast<unsigned char>(in[1]))) {
                skip = 2;
            }
        } else {
            // For example, bytes E3 41: the length is 3, but 0x41 is not a continuation byte, so
            // skip drops to 1 and the 'A' is converted normally.
            skip = utf8SequenceLength(c);
            // Only skip bytes that really continue the sequence.
            for (std::size_t i = 1; i < skip; ++i) {
                if (i >= left || (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                    skip = i;
                    break;
                }
            }
        }
        skip = std::min(skip, left);
        in += skip;
        left -= skip;
        converter.reset();
    }
    return out;
}

// Code points of every double-byte character, built once: glyph drawing asks per character.
class DoubleByteTable {
public:
    // Every entry starts as U+FFFD, so pairs that iconv rejects, or that yield anything other than
    // exactly one code point, keep the replacement character. The table holds 126 × 190 = 23940
    // entries.
    DoubleByteTable() : points_(kLeads * kTrails, 0xFFFD)
    {
        // A converter of its own, used only while the table is built. UTF-32LE output lets the
        // four result bytes be assembled low byte first.
        Converter converter("UTF-32LE", "CP949");
        if (!converter.valid()) {
            return;
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char* in = pair;
                std::size_t left = 2;
                std::string out;
                converter.reset();
                // Four output bytes means exactly one UTF-32 code point came out of the pair.
                if (converter.run(in, left, out) && out.size() == 4) {
                    const auto* b = reinterpret_cast<const unsigned char*>(out.data());
                    points_[index(lead, trail)] =
                        static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24));
                }
            }
        }
    }

    char32_t lookup(unsigned char lead, unsigned char trail) const
    {
        // Pairs that the shared lead and trail predicates reject get the replacement character
        // without touching the table.
        if (!IsCp949LeadByte(lead) || !IsCp949TrailByte(trail)) {
            return 0xFFFD;
        }
        return points_[index(lead, trail)];
    }

private:
    static constexpr std::size_t kLeads = 0xFE - 0x81 + 1;
    static constexpr std::size_t kTrails = 0xFE - 0x41 + 1;
    // Row-major: lead 0x81 with trail 0x41 is entry 0, and lead 0x82 with trail 0x41 is entry 190.
    static std::size_t index(unsigned lead, unsigned trail) { return (lead - 0x81) * kTrails + (trail - 0x41); }

    std::vector<char32_t> points_;
};

} // namespace

bool IsDBCSLeadByte(unsigned char c)
{
    return IsCp949LeadByte(c);
}

std::string Cp949ToUtf8(std::string_view cp949)
{
    return convert(cp949ToUtf8(), cp949, true);
}

std::string Utf8ToCp949(std::string_view utf8)
{
    return convert(utf8ToCp949(), utf8, false);
}

char32_t Cp949CharToCodePoint(unsigned char lead, unsigned char trail)
{
    // Bytes below 0x80 are ASCII and map to themselves; trail is then ignored.
    if (lead < 0x80) {
        return lead;
    }
    // Built on the first non-ASCII lookup. The language guarantees that a local static is
    // initialised once, even with concurrent callers.
    static const DoubleByteTable table;
    return table.lookup(lead, trail);
}

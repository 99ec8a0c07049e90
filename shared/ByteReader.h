// The one bounded reader every binary format is read with: little-endian fields and byte spans
// taken from bytes in memory, never past their end, and one reason type saying why a file was
// refused. Header-only and allocation-free: the package loader reads its indexes with it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

namespace QuorShared {

// Why a reader refused a file. Readers keep their own public results; this is what they say
// inside and what they log.
enum class ReadFailure : std::uint8_t {
    None,
    Truncated, // a field or a block would end past the data
    BadMagic, // the data does not start the way the format does
    BadVersion, // a version the reader does not know
    BadHeader, // a header field with a value the format does not allow
    CountTooLarge, // a count asks for more than the data holds
    OutOfRange, // an offset, size or index pointing outside what it belongs to
    BadData, // a body that does not decode
    Unsupported, // a valid layout the reader does not take
    NotFound, // the file cannot be opened
    NotRegularFile, // a folder or a device where a file was expected
    TooLarge, // more bytes than the reader takes
    IoError, // the system failed to read bytes that are there
};

constexpr const char* ReadFailureName(ReadFailure failure)
{
    switch (failure) {
    case ReadFailure::None: return "no failure";
    case ReadFailure::Truncated: return "truncated";
    case ReadFailure::BadMagic: return "not this format";
    case ReadFailure::BadVersion: return "unknown version";
    case ReadFailure::BadHeader: return "damaged header";
    case ReadFailure::CountTooLarge: return "count larger than the data";
    case ReadFailure::OutOfRange: return "offset or size out of range";
    case ReadFailure::BadData: return "damaged data";
    case ReadFailure::Unsupported: return "unsupported layout";
    case ReadFailure::NotFound: return "cannot be opened";
    case ReadFailure::NotRegularFile: return "not a regular file";
    case ReadFailure::TooLarge: return "too large";
    case ReadFailure::IoError: return "read error";
    }
    return "unknown failure";
}

// The one line a reader writes when a file leaves it refused: the format, the file when it has
// a name, and the reason.
inline void LogReadFailure(const char* format, const char* file, ReadFailure failure)
{
    if (file != nullptr) {
        std::fprintf(stderr, "%s \"%s\" refused: %s\n", format, file, ReadFailureName(failure));
    } else {
        std::fprintf(stderr, "%s refused: %s\n", format, ReadFailureName(failure));
    }
}

// Reads forward through bytes it does not own. A read that does not fit fails, leaves the
// position where it was and records Truncated; the first failure recorded is kept.
class ByteReader {
public:
    constexpr ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : m_data(static_cast<const std::uint8_t*>(data)),
          m_size(data != nullptr ? size : 0)
    {}
    explicit ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    std::size_t Size() const { return m_size; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }
    bool Has(std::size_t count) const { return count <= Remaining(); }

    // The first failure recorded, None while every read has fitted.
    ReadFailure Failure() const { return m_failure; }
    // Records a failure found by the caller (a bad magic value, a count too large); false, so
    // that a reading function can end with `return reader.Fail(...)`.
    bool Fail(ReadFailure failure)
    {
        if (m_failure == ReadFailure::None) {
            m_failure = failure;
        }
        return false;
    }

    bool Seek(std::size_t position)
    {
        if (position > m_size) {
            return Fail(ReadFailure::Truncated);
        }
        m_pos = position;
        return true;
    }
    bool Skip(std::size_t count)
    {
        if (!Has(count)) {
            return Fail(ReadFailure::Truncated);
        }
        m_pos += count;
        return true;
    }

    bool ReadU8(std::uint8_t& value) { return ReadLe(value); }
    bool ReadU16(std::uint16_t& value) { return ReadLe(value); }
    bool ReadU32(std::uint32_t& value) { return ReadLe(value); }
    bool ReadI32(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!ReadLe(raw)) {
            return false;
        }
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool ReadF32(float& value)
    {
        std::uint32_t raw = 0;
        if (!ReadLe(raw)) {
            return false;
        }
        value = std::bit_cast<float>(raw);
        return true;
    }
    // Big-endian fields, for the chunk lengths of the image formats that use them.
    bool ReadU16Be(std::uint16_t& value) { return ReadBe(value); }
    bool ReadU32Be(std::uint32_t& value) { return ReadBe(value); }

    // `count` int32 values into `out`, one copy on little-endian machines.
    bool ReadI32s(std::int32_t* out, std::size_t count)
    {
        if (count > Remaining() / 4) {
            return Fail(ReadFailure::Truncated);
        }
        if constexpr (std::endian::native == std::endian::little) {
            if (count != 0) {
                std::memcpy(out, m_data + m_pos, count * 4);
            }
            m_pos += count * 4;
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                ReadI32(out[i]);
            }
        }
        return true;
    }

    // A view of the next `count` bytes, valid as long as the bytes read are.
    bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& bytes)
    {
        if (!Has(count)) {
            return Fail(ReadFailure::Truncated);
        }
        bytes = {m_data + m_pos, count};
        m_pos += count;
        return true;
    }
    // The next `count` bytes copied to `target`.
    bool CopyBytes(void* target, std::size_t count)
    {
        if (!Has(count)) {
            return Fail(ReadFailure::Truncated);
        }
        if (count != 0) {
            std::memcpy(target, m_data + m_pos, count);
        }
        m_pos += count;
        return true;
    }
    // A reader over the next `count` bytes alone, starting at its own position 0.
    bool ReadReader(std::size_t count, ByteReader& part)
    {
        std::span<const std::uint8_t> bytes;
        if (!ReadBytes(count, bytes)) {
            return false;
        }
        part = ByteReader(bytes.data(), bytes.size());
        return true;
    }

private:
    template<class T> bool ReadLe(T& value)
    {
        if (!Has(sizeof(T))) {
            return Fail(ReadFailure::Truncated);
        }
        T raw;
        std::memcpy(&raw, m_data + m_pos, sizeof(T));
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
            raw = Swap(raw);
        }
        value = raw;
        m_pos += sizeof(T);
        return true;
    }
    template<class T> bool ReadBe(T& value)
    {
        if (!Has(sizeof(T))) {
            return Fail(ReadFailure::Truncated);
        }
        T raw;
        std::memcpy(&raw, m_data + m_pos, sizeof(T));
        if constexpr (std::endian::native == std::endian::little) {
            raw = Swap(raw);
        }
        value = raw;
        m_pos += sizeof(T);
        return true;
    }
    template<class T> static T Swap(T value)
    {
        T swapped = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            swapped = static_cast<T>((swapped << 8) | ((value >> (8 * i)) & 0xFF));
        }
        return swapped;
    }

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    ReadFailure m_failure = ReadFailure::None;
};

} // namespace QuorShared

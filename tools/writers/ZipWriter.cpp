/*
 * Builds a zip archive image in memory. Each entry's local header, name, extra field and data go
 * into the output, while its central directory record is collected in a separate buffer. After the
 * last entry, that buffer and the end-of-central-directory record are appended. LocalExtra
 * supplies each local extra field. OverrunningExtraBlock and BytesOf only build input bytes for
 * entries.
 */
#include "writers/ZipWriter.h"

#include <zlib.h>

#include "shared/formats/Zip.h"
#include "writers/WriteFile.h"

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

std::vector<std::uint8_t> RawDeflate(const std::vector<std::uint8_t>& data)
{
    z_stream stream{};
    // Negative window bits produce raw deflate with no zlib header or trailer, the form zip
    // stores.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized from deflateBound plus slack so that a single Z_FINISH call can finish
    // the stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes actually produced.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Builds a "UT" block whose size is 1 flag byte plus 4 bytes per time given, in the order
// modification, access, creation. For example, modification and access give size 9. rawLocalExtra
// follows unchanged.
std::vector<std::uint8_t> LocalExtra(const ZipEntryDesc& entry)
{
    std::vector<std::uint8_t> extra;
    std::uint8_t flags = 0;
    std::vector<std::uint8_t> times;
    if (entry.utModification) {
        flags |= ZipFormat::kTimeModification;
        PutU32(times, static_cast<std::uint32_t>(*entry.utModification));
    }
    if (entry.utAccess) {
        flags |= ZipFormat::kTimeAccess;
        PutU32(times, static_cast<std::uint32_t>(*entry.utAccess));
    }
    if (entry.utCreation) {
        flags |= ZipFormat::kTimeCreation;
        PutU32(times, static_cast<std::uint32_t>(*entry.utCreation));
    }
    if (flags != 0) {
        PutU16(extra, ZipFormat::kExtendedTimestampId);
        PutU16(extra, static_cast<std::uint32_t>(1 + times.size()));
        extra.push_back(flags);
        PutBytes(extra, times.data(), times.size());
    }
    PutBytes(extra, entry.rawLocalExtra.data(), entry.rawLocalExtra.size());
    return extra;
}

} // namespace

std::vector<std::uint8_t> MakeZip(const std::vector<ZipEntryDesc>& entries)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> central;
    for (const ZipEntryDesc& entry : entries) {
        // Directory entries are always stored, even when deflate is set.
        const bool deflated = entry.deflate && !entry.directory;
        const std::vector<std::uint8_t> packed = deflated ? RawDeflate(entry.data) : entry.data;
        // The CRC covers the uncompressed data.
        std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0L, entry.data.data(), static_cast<uInt>(entry.data.size())));
        // XOR with a nonzero constant guarantees the stored CRC differs from the real one.
        if (entry.wrongCrc)
            crc ^= 0x5A5A5A5Au;
        // DOS time packs hour into bits 11-15, minute into bits 5-10 and seconds/2 into bits 0-4,
        // so the default 3:04:06 becomes 6144+128+3 = 6275. DOS date packs years since 1980, month
        // and day the same way, so 2020-01-02 becomes 20480+32+2 = 20514.
        const std::uint32_t time = static_cast<std::uint32_t>(entry.hour << 11 | entry.minute << 5 | entry.second / 2);
        const std::uint32_t date = static_cast<std::uint32_t>((entry.year - 1980) << 9 | entry.month << 5 | entry.day);
        const std::vector<std::uint8_t> extra = LocalExtra(entry);
        // The offset is taken before this entry's local header is written, because the central
        // record must point at that header.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint16_t method = deflated ? ZipFormat::kMethodDeflated : ZipFormat::kMethodStored;

        PutU32(out, ZipFormat::kLocalHeaderSignature);
        PutU16(out, ZipFormat::kVersionNeeded);
        PutU16(out, 0);
        PutU16(out, method);
        PutU16(out, time);
        PutU16(out, date);
        PutU32(out, crc);
        PutU32(out, static_cast<std::uint32_t>(packed.size()));
        PutU32(out, static_cast<std::uint32_t>(entry.data.size()));
        PutU16(out, static_cast<std::uint32_t>(entry.name.size()));
        PutU16(out, static_cast<std::uint32_t>(extra.size()));
        PutBytes(out, entry.name.data(), entry.name.size());
        PutBytes(out, extra.data(), extra.size());
        PutBytes(out, packed.data(), packed.size());

        // The Unix mode sits in the high 16 bits. A directory also sets the DOS directory bit in
        // the low bits.
        const std::uint32_t external =
            entry.directory ? (ZipFormat::kDosDirectory | (040755u << 16)) : (0100644u << 16);
        PutU32(central, ZipFormat::kCentralHeaderSignature);
        PutU16(central, ZipFormat::kMadeByUnix | ZipFormat::kVersionNeeded);
        PutU16(central, ZipFormat::kVersionNeeded);
        PutU16(central, 0);
        PutU16(central, method);
        PutU16(central, time);
        PutU16(central, date);
        PutU32(central, crc);
        PutU32(central, static_cast<std::uint32_t>(packed.size()));
        PutU32(central, static_cast<std::uint32_t>(entry.data.size()));
        PutU16(central, static_cast<std::uint32_t>(entry.name.size()));
        // The central record carries no extra field, so the timestamps and crafted bytes appear
        // only in the local header.
        PutU16(central, 0); // extra
        PutU16(central, 0); // comment
        PutU16(central, 0); // disk
        PutU16(central, 0); // internal attributes
        PutU32(central, external);
        PutU32(central, offset);
        PutBytes(central, entry.name.data(), entry.name.size());
    }
    // The central directory starts right after the last local entry's data.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    PutBytes(out, central.data(), central.size());
    PutU32(out, ZipFormat::kEndOfCentralSignature);
    // Disk numbers are zero, and both entry counts equal the total, as for a single-disk archive.
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<std::uint32_t>(entries.size()));
    PutU16(out, static_cast<std::uint32_t>(entries.size()));
    PutU32(out, static_cast<std::uint32_t>(central.size()));
    PutU32(out, centralOffset);
    // Archive comment length.
    PutU16(out, 0);
    return out;
}

bool WriteZip(const std::string& path, const std::vector<ZipEntryDesc>& entries)
{
    const std::vector<std::uint8_t> bytes = MakeZip(entries);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> OverrunningExtraBlock(std::uint16_t overrun)
{
    // Id "UT", a size that claims `overrun` bytes more than follow, a flag asking for all three
    // times and one byte of a time.
    std::vector<std::uint8_t> block;
    PutU16(block, ZipFormat::kExtendedTimestampId);
    PutU16(block, static_cast<std::uint32_t>(2 + overrun));
    block.push_back(ZipFormat::kTimeModification | ZipFormat::kTimeAccess | ZipFormat::kTimeCreation);
    // The single time byte that follows the flags.
    block.push_back(0x7F);
    return block;
}

// Copies each character as one byte, with no encoding change.
std::vector<std::uint8_t> BytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

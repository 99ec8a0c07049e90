/*
 * Reads zip archives through minizip over a byte source of its own and extracts entries to files,
 * descriptors or memory. ZipSourceOpen wraps a memory block, a path or a duplicated descriptor in
 * an sZipSource, and SourceFunctions gives minizip read, seek and tell callbacks over it, with
 * positions counted from the start of the archive. CZipReader owns the source and minizip's
 * handle. It follows minizip's cursor in m_nCurrentEntry so that MoveTo can step to an index,
 * caches the last entry it described, and keeps at most one entry open for streaming into memory.
 * The HZIP calls check the handle and record each result in g_nZipLastResult.
 */
#include "ZipExtract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "shared/ByteReader.h"
#include "shared/formats/Zip.h"

// Holds the result of the last HZIP call; Store writes it on every return path of those calls.
int g_nZipLastResult = ZIP_RESULT_OK;

namespace {

constexpr std::size_t kCopyChunk = 16384;
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600; // 1601-01-01 to 1970-01-01
constexpr std::int64_t kTicksPerSecond = 10000000;

// Records a result in g_nZipLastResult and passes it back, so each return statement can be wrapped
// in one call.
int Store(int result)
{
    g_nZipLastResult = result;
    return result;
}

// A handle-kind source carries its descriptor in the pointer value itself.
int DescriptorOf(const void* source)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(source));
}

// Only regular files count, so pipes and sockets fail here, and with them seeking and the setting
// of timestamps.
bool IsDiskFile(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// ---- minizip's file functions over the byte source -----------------------------------

voidpf OpenSource(voidpf, const void* source, int)
{
    // The stream that minizip passes to every callback is the sZipSource pointer itself, so the
    // callbacks below cast it back.
    return const_cast<void*>(source);
}

uLong ReadSource(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(ZipSourceRead(buffer, 1, size, static_cast<sZipSource*>(stream)));
}

// Archives are only read; any write reports 0 bytes.
uLong WriteSource(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T TellSource(voidpf, voidpf stream)
{
    auto* s = static_cast<sZipSource*>(stream);
    // A memory source reports its own position. A descriptor source reports the file offset less
    // nStart, so positions count from where the archive began, and an offset before that start
    // reads as -1.
    if (!s->bHandle)
        return static_cast<ZPOS64_T>(s->nPosition);
    const off_t at = lseek(s->hFile, 0, SEEK_CUR);
    return at < s->nStart ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at - s->nStart);
}

long SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<sZipSource*>(stream);
    const auto delta = static_cast<std::int64_t>(offset);
    // A memory seek stays inside [0, nLength]. With 100 bytes at position 40, SEEK_CUR by 70 gives
    // 110 and fails, while SEEK_END by 0 lands on 100 and succeeds.
    if (!s->bHandle) {
        std::int64_t base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR)
            base = s->nPosition;
        else if (origin == ZLIB_FILEFUNC_SEEK_END)
            base = s->nLength;
        const std::int64_t to = base + delta;
        if (to < 0 || to > s->nLength)
            return -1;
        s->nPosition = static_cast<std::int32_t>(to);
        return 0;
    }
    off_t result = -1;
    // SEEK_SET is shifted by nStart to turn an archive position into a file offset; SEEK_CUR and
    // SEEK_END go to the file unchanged.
    if (origin == ZLIB_FILEFUNC_SEEK_SET)
        result = lseek(s->hFile, static_cast<off_t>(s->nStart + delta), SEEK_SET);
    else if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        result = lseek(s->hFile, static_cast<off_t>(delta), SEEK_CUR);
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        result = lseek(s->hFile, static_cast<off_t>(delta), SEEK_END);
    // A failed lseek (-1), an unknown origin and any landing before the archive's start all report
    // -1.
    return result < s->nStart ? -1 : 0;
}

int CloseSource(voidpf, voidpf)
{
    return 0; // the reader closes the source itself
}

int ErrorOfSource(voidpf, voidpf stream)
{
    // bError is set by ZipSourceRead when a read fails.
    return static_cast<sZipSource*>(stream)->bError;
}

// The callback table handed to unzOpen2_64; OpenSource receives the pointer passed there.
zlib_filefunc64_def SourceFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenSource;
    functions.zread_file = ReadSource;
    functions.zwrite_file = WriteSource;
    functions.ztell64_file = TellSource;
    functions.zseek64_file = SeekSource;
    functions.zclose_file = CloseSource;
    functions.zerror_file = ErrorOfSource;
    return functions;
}

// ---- times -----------------------------------------------------------------------------

// DOS date and time are local time.
FILETIME DosTimeToFileTime(std::uint32_t dosDate)
{
    // The DOS date sits in the high 16 bits and the time in the low 16.
    const std::uint32_t date = dosDate >> 16;
    const std::uint32_t time = dosDate & 0xFFFFu;
    std::tm fields{};
    // The DOS field counts years from 1980 and tm counts them from 1900, hence the 80; DOS months
    // start at 1 and tm months at 0.
    fields.tm_year = static_cast<int>((date >> 9) & 0x7F) + 80;
    fields.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
    fields.tm_mday = static_cast<int>(date & 0x1F);
    fields.tm_hour = static_cast<int>((time >> 11) & 0x1F);
    fields.tm_min = static_cast<int>((time >> 5) & 0x3F);
    // DOS keeps seconds in 2-second steps: a stored 17 means 34 seconds.
    fields.tm_sec = static_cast<int>(time & 0x1F) * 2;
    // -1 lets mktime decide whether daylight saving applies at that local time.
    fields.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&fields);
    // A time that mktime cannot represent falls back to Unix time 0.
    return UnixTimeToFileTime(seconds == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(seconds));
}

timespec FileTimeToTimespec(const FILETIME& time)
{
    // FILETIME counts 100-nanosecond ticks. Example: 11644473600 × 10,000,000 + 5 ticks give
    // tv_sec 0 and tv_nsec 500.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    timespec out{};
    out.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(ticks / kTicksPerSecond) - kFileTimeEpochSeconds);
    out.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
    return out;
}

// The "UT" block of a local extra field: each time present replaces the DOS time. The walk
// stops at a block that runs past the field.
void ApplyExtendedTimestamp(const std::vector<std::uint8_t>& extra, sZipEntry& entry)
{
    if (extra.size() <= ZipFormat::kExtraBlockHeaderSize)
        return;
    QuorShared::ByteReader field(extra.data(), extra.size());
    // Each block starts with a 16-bit id and a 16-bit size, and the walk goes on while more than
    // one header's worth of bytes remains.
    while (field.Remaining() > ZipFormat::kExtraBlockHeaderSize) {
        std::uint16_t id = 0;
        std::uint16_t size = 0;
        QuorShared::ByteReader block;
        // mended: a block whose declared size runs past the field ends the walk
        if (!field.ReadU16(id) || !field.ReadU16(size) || !field.ReadReader(size, block))
            return;
        // Blocks with other ids were already consumed by ReadReader, so the walk simply moves on.
        if (id != ZipFormat::kExtendedTimestampId)
            continue;
        std::uint8_t flags = 0;
        if (!block.ReadU8(flags))
            return;
        // After the flags byte comes one 32-bit Unix time for each flagged time, in the order
        // modification, access, creation. With modification and creation flagged, the first value
        // goes to modification and the second to creation.
        FILETIME* targets[] = {&entry.ftModification, &entry.ftAccess, &entry.ftCreation};
        const std::uint8_t bits[] = {ZipFormat::kTimeModification, ZipFormat::kTimeAccess, ZipFormat::kTimeCreation};
        for (std::size_t i = 0; i < 3; ++i) {
            if ((flags & bits[i]) == 0)
                continue;
            std::int32_t seconds = 0;
            if (!block.ReadI32(seconds))
                return;
            *targets[i] = UnixTimeToFileTime(seconds);
        }
        // Only the first UT block is used.
        return;
    }
}

// Splits on both kinds of slash and keeps empty parts: "a//b/" gives "a", "", "b", "", and an
// empty path gives one empty part.
std::vector<std::string> SplitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

bool HasFolderPart(std::string_view path)
{
    return path.find_first_of("\\/") != std::string_view::npos;
}

// Returns everything before the last slash: "x/y/z.txt" gives "x/y", and a bare name gives an
// empty string.
std::string FolderPart(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Only a leading slash or backslash counts here; drive letters are caught by the ':' test in
// IsContainedRelativePath.
bool IsAbsolute(std::string_view path)
{
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

} // namespace

// ---- the byte source -------------------------------------------------------------------

sZipSource* ZipSourceOpen(const void* source, int length, int kind, int* error)
{
    // Every failure writes its code to *error when one is given and returns null; the unique_ptr
    // frees the half-built source.
    auto fail = [error](int result) -> sZipSource* {
        if (error != nullptr)
            *error = result;
        return nullptr;
    };
    auto s = std::make_unique<sZipSource>();
    // A memory source keeps the caller's pointer and copies nothing, so the block has to outlive
    // the source.
    if (kind == ZIP_SOURCE_MEMORY) {
        if (source == nullptr || length < 0)
            return fail(ZIP_RESULT_ARGS);
        s->pMemory = static_cast<const std::uint8_t*>(source);
        s->nLength = length;
        s->nPosition = 0;
    } else if (kind == ZIP_SOURCE_HANDLE || kind == ZIP_SOURCE_FILE) {
        int fd = -1;
        if (kind == ZIP_SOURCE_FILE) {
            if (source == nullptr)
                return fail(ZIP_RESULT_ARGS);
            const std::string path = ResolvePath(static_cast<const char*>(source));
            fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return fail(ZIP_RESULT_NO_FILE);
        } else {
            // The caller's descriptor is duplicated with close-on-exec, so ZipSourceClose closes
            // the copy and never the caller's own descriptor.
            fd = fcntl(DescriptorOf(source), F_DUPFD_CLOEXEC, 0);
            if (fd < 0)
                return fail(ZIP_RESULT_NO_DUP);
        }
        s->bHandle = 1;
        s->hFile = fd;
        // Only regular files can seek. For them the current offset becomes nStart, the origin for
        // every seek and tell, and offsets beyond INT32_MAX are refused because nStart is 32 bits.
        s->bCanSeek = IsDiskFile(fd) ? 1 : 0;
        if (s->bCanSeek) {
            const off_t at = lseek(fd, 0, SEEK_CUR);
            if (at < 0 || at > INT32_MAX) {
                close(fd);
                return fail(ZIP_RESULT_READ);
            }
            s->nStart = static_cast<std::int32_t>(at);
        }
    } else {
        return fail(ZIP_RESULT_ARGS);
    }
    if (error != nullptr)
        *error = ZIP_RESULT_OK;
    // The caller owns the source and frees it with ZipSourceClose.
    return s.release();
}

std::size_t ZipSourceRead(void* buffer, std::size_t size, std::size_t count, sZipSource* source)
{
    if (source == nullptr || buffer == nullptr || size == 0)
        return 0;
    // Counts whole items, as fread does. Memory example: with 10 bytes at position 4, size 4 and
    // count 3 ask for 12; the 6 bytes left are copied, 1 is returned and the position moves to 10.
    const std::size_t wanted = size * count;
    if (!source->bHandle) {
        const auto left = static_cast<std::size_t>(source->nLength - source->nPosition);
        const std::size_t n = std::min(wanted, left);
        std::memcpy(buffer, source->pMemory + source->nPosition, n);
        source->nPosition += static_cast<std::int32_t>(n);
        return n / size;
    }
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    // Descriptor reads loop until the request is met, the file ends, or an error other than EINTR
    // occurs, which sets bError.
    while (done < wanted) {
        const ssize_t got = read(source->hFile, out + done, wanted - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            source->bError = 1;
            break;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done / size;
}

void ZipSourceClose(sZipSource* source)
{
    if (source == nullptr)
        return;
    if (source->bHandle && source->hFile >= 0)
        close(source->hFile);
    delete source;
}

// ---- the reader ------------------------------------------------------------------------

CZipReader::~CZipReader()
{
    Close();
}

int CZipReader::Open(const void* source, int length, int kind)
{
    // A reader opens one archive at a time; Close must run before the reader is used again.
    if (m_hArchive != nullptr)
        return ZIP_RESULT_OPEN;
    // The working folder, with a trailing backslash, is fixed here as the base under which
    // relative targets are extracted. One byte is held back for that backslash, and a result that
    // fills the rest counts as too long.
    const DWORD got = GetCurrentDirectoryA(sizeof m_szBaseFolder - 1, m_szBaseFolder);
    if (got == 0 || got >= sizeof m_szBaseFolder - 1)
        return ZIP_RESULT_ARGS;
    std::strcat(m_szBaseFolder, "\\");
    // A descriptor that is not a regular file is refused before anything is duplicated.
    if (kind == ZIP_SOURCE_HANDLE && !IsDiskFile(DescriptorOf(source)))
        return ZIP_RESULT_NOT_DISK;
    int error = ZIP_RESULT_OK;
    m_pSource = ZipSourceOpen(source, length, kind, &error);
    if (m_pSource == nullptr)
        return error;
    zlib_filefunc64_def functions = SourceFunctions();
    m_hArchive = unzOpen2_64(m_pSource, &functions);
    unz_global_info64 info{};
    // An entry count above INT32_MAX does not fit the int indexes and counts as corrupt, as does
    // an archive minizip cannot open.
    if (m_hArchive == nullptr || unzGetGlobalInfo64(m_hArchive, &info) != UNZ_OK || info.number_entry > INT32_MAX) {
        Close();
        return ZIP_RESULT_CORRUPT;
    }
    m_nEntryCount = static_cast<int>(info.number_entry);
    m_nCurrentEntry = m_nEntryCount > 0 ? 0 : -1; // minizip stands on the first entry
    return ZIP_RESULT_OK;
}

// Can run more than once, since every member is reset after it is released; the destructor calls
// it too.
int CZipReader::Close()
{
    CloseOpenEntry();
    if (m_hArchive != nullptr)
        unzClose(m_hArchive);
    m_hArchive = nullptr;
    ZipSourceClose(m_pSource);
    m_pSource = nullptr;
    m_nLastEntry = -1;
    m_nCurrentEntry = -1;
    m_nEntryCount = 0;
    return ZIP_RESULT_OK;
}

// Ends the entry left open by ExtractToMemory; m_nOpenEntry is -1 when no entry is open.
void CZipReader::CloseOpenEntry()
{
    if (m_nOpenEntry >= 0 && m_hArchive != nullptr)
        unzCloseCurrentFile(m_hArchive);
    m_nOpenEntry = -1;
}

// minizip only steps forward, so reaching an earlier index, or any index after the cursor was
// lost, starts again at the first entry. Going from 5 to 3 means one unzGoToFirstFile and three
// unzGoToNextFile. A failed step sets the cursor to -1, which forces a restart next time.
int CZipReader::MoveTo(int index)
{
    if (m_nCurrentEntry < 0 || m_nCurrentEntry > index) {
        if (unzGoToFirstFile(m_hArchive) != UNZ_OK) {
            m_nCurrentEntry = -1;
            return ZIP_RESULT_CORRUPT;
        }
        m_nCurrentEntry = 0;
    }
    while (m_nCurrentEntry < index) {
        if (unzGoToNextFile(m_hArchive) != UNZ_OK) {
            m_nCurrentEntry = -1;
            return ZIP_RESULT_CORRUPT;
        }
        ++m_nCurrentEntry;
    }
    return ZIP_RESULT_OK;
}

int CZipReader::Describe(int index, sZipEntry& entry)
{
    if (const int moved = MoveTo(index); moved != ZIP_RESULT_OK)
        return moved;
    unz_file_info64 info{};
    sZipEntry described{};
    if (unzGetCurrentFileInfo64(m_hArchive, &info, described.szName, kZipNameSize, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZIP_RESULT_CORRUPT;
    // The name is cut at kZipNameSize - 1 characters so it always ends with a terminator.
    described.szName[kZipNameSize - 1] = '\0';
    if (!m_pSource->bCanSeek)
        return ZIP_RESULT_READ; // kept: only a disk file's local header is read
    // Opening in raw mode reads the entry's local header, where the extra field lives, without
    // starting decompression.
    if (unzOpenCurrentFile2(m_hArchive, nullptr, nullptr, 1) != UNZ_OK)
        return ZIP_RESULT_CORRUPT;
    // The first call, with no buffer, asks for the size of the extra field; the second copies it.
    const int extraSize = unzGetLocalExtrafield(m_hArchive, nullptr, 0);
    std::vector<std::uint8_t> extra(static_cast<std::size_t>(std::max(extraSize, 0)));
    const int extraRead =
        extra.empty() ? 0 : unzGetLocalExtrafield(m_hArchive, extra.data(), static_cast<unsigned>(extra.size()));
    unzCloseCurrentFile(m_hArchive);
    // A negative size or a short copy means the local header could not be read.
    if (extraSize < 0 || extraRead != static_cast<int>(extra.size()))
        return ZIP_RESULT_READ;

    using namespace ZipFormat;
    const auto external = static_cast<std::uint32_t>(info.external_fa);
    described.nIndex = index;
    described.dwAttributes = FILE_ATTRIBUTE_NORMAL;
    // Either the DOS directory bit or the Unix directory mode marks a folder.
    if ((external & kDosDirectory) != 0 || (external & kUnixDirectory) != 0)
        described.dwAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    described.dwAttributes |= external & (kDosArchive | kDosHidden | kDosSystem);
    // All three times start as the DOS time, and ApplyExtendedTimestamp then replaces whichever
    // ones the UT block carries.
    const FILETIME dosTime = DosTimeToFileTime(static_cast<std::uint32_t>(info.dosDate));
    described.ftAccess = dosTime;
    described.ftCreation = dosTime;
    described.ftModification = dosTime;
    ApplyExtendedTimestamp(extra, described);
    described.nCompressedSize = static_cast<std::int32_t>(info.compressed_size);
    described.nUncompressedSize = static_cast<std::int32_t>(info.uncompressed_size);
    entry = described;
    // The description is cached, so asking again for the same index needs no minizip calls.
    m_LastEntry = described;
    m_nLastEntry = index;
    return ZIP_RESULT_OK;
}

int CZipReader::GetEntry(int index, sZipEntry* entry)
{
    if (m_hArchive == nullptr || entry == nullptr || index < -1 || index >= m_nEntryCount)
        return ZIP_RESULT_ARGS;
    // Any entry being streamed to memory is ended first, because describing moves minizip's
    // cursor.
    CloseOpenEntry();
    // Index -1 asks for the count: a blank entry whose nIndex holds the number of entries.
    if (index == -1) {
        *entry = sZipEntry{};
        entry->nIndex = m_nEntryCount;
        return ZIP_RESULT_OK;
    }
    if (index == m_nLastEntry) {
        *entry = m_LastEntry;
        return ZIP_RESULT_OK;
    }
    return Describe(index, *entry);
}

int CZipReader::FindEntry(const char* name, bool ignoreCase, int* index, sZipEntry* entry)
{
    if (m_hArchive == nullptr || name == nullptr || index == nullptr || entry == nullptr)
        return ZIP_RESULT_ARGS;
    CloseOpenEntry();
    // unzLocateFile with mode 2 compares without regard to case and with 1 compares exactly;
    // unzGetFilePos64 then gives the index of the entry found.
    unz64_file_pos position{};
    if (unzLocateFile(m_hArchive, name, ignoreCase ? 2 : 1) != UNZ_OK ||
        unzGetFilePos64(m_hArchive, &position) != UNZ_OK) {
        m_nCurrentEntry = -1; // minizip went back to the first entry or further
        *index = -1;
        *entry = sZipEntry{};
        entry->nIndex = -1;
        return ZIP_RESULT_NOT_FOUND;
    }
    // The cursor now stands on the found entry, so the MoveTo inside GetEntry needs no steps.
    m_nCurrentEntry = static_cast<int>(position.num_of_file);
    *index = m_nCurrentEntry;
    return GetEntry(*index, entry);
}

int CZipReader::Extract(int index, const void* target, int length, int kind)
{
    if (m_hArchive == nullptr || index < 0 || index >= m_nEntryCount)
        return ZIP_RESULT_ARGS;
    // Memory extraction skips GetEntry and streams through ExtractToMemory, which may take several
    // calls.
    if (kind == ZIP_SOURCE_MEMORY)
        return ExtractToMemory(index, const_cast<void*>(target), length);
    if ((kind != ZIP_SOURCE_FILE && kind != ZIP_SOURCE_HANDLE) || target == nullptr)
        return ZIP_RESULT_ARGS;
    CloseOpenEntry();
    sZipEntry entry;
    if (const int described = GetEntry(index, &entry); described != ZIP_RESULT_OK)
        return described;
    return ExtractToFile(entry, target, kind);
}

int CZipReader::ExtractToFile(const sZipEntry& entry, const void* target, int kind)
{
    // A folder entry writes no data. For a path target whose name stays below the base folder, the
    // folder tree is made there, and the result is OK either way.
    if ((entry.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (kind == ZIP_SOURCE_FILE && IsContainedRelativePath(entry.szName))
            CreateFolderPath(m_szBaseFolder, entry.szName);
        return ZIP_RESULT_OK;
    }
    std::FILE* file = nullptr;
    int fd = -1;
    if (kind == ZIP_SOURCE_FILE) {
        const std::string_view name(static_cast<const char*>(target));
        std::string path(name);
        // Absolute targets are used as given.
        if (!IsAbsolute(name)) {
            // Relative targets and the folders made for them both lie below the base folder.
            path = std::string(m_szBaseFolder) + path;
            if (HasFolderPart(name) && IsContainedRelativePath(name))
                CreateFolderPath(m_szBaseFolder, FolderPart(name).c_str());
        }
        file = OpenFile(path.c_str(), "wb");
        if (file == nullptr)
            return ZIP_RESULT_NO_FILE;
        fd = fileno(file);
        // New files get mode 0644.
        fchmod(fd, 0644);
    } else {
        // A handle target is written through the caller's descriptor, which stays open afterwards.
        fd = DescriptorOf(target);
    }

    // Data is copied in 16 KB chunks until unzReadCurrentFile returns 0 at the end or a negative
    // error.
    bool failed = unzOpenCurrentFile(m_hArchive) != UNZ_OK;
    std::array<char, kCopyChunk> chunk;
    while (!failed) {
        const int got = unzReadCurrentFile(m_hArchive, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            failed = true;
        } else if (got == 0) {
            break;
        } else if (file != nullptr) {
            failed = std::fwrite(chunk.data(), 1, static_cast<std::size_t>(got), file) != static_cast<std::size_t>(got);
        } else {
            std::size_t done = 0;
            while (done < static_cast<std::size_t>(got) && !failed) {
                const ssize_t put = write(fd, chunk.data() + done, static_cast<std::size_t>(got) - done);
                // A partial write continues from where it stopped; EINTR retries, and a write of 0
                // bytes counts as a failure.
                if (put < 0 && errno == EINTR)
                    continue;
                failed = put <= 0;
                if (!failed)
                    done += static_cast<std::size_t>(put);
            }
        }
    }
    // mended: an entry whose CRC does not match (reported when it is closed) is a failure
    if (unzCloseCurrentFile(m_hArchive) != UNZ_OK)
        failed = true;
    // Flushing before futimens matters: bytes still in the buffer would otherwise be written by
    // fclose and change the modification time again.
    if (file != nullptr && std::fflush(file) != 0)
        failed = true;
    // Times are set only after a complete write and only on regular files.
    if (!failed && IsDiskFile(fd)) {
        // Linux keeps no creation time: access and modification are set.
        const timespec times[2] = {FileTimeToTimespec(entry.ftAccess), FileTimeToTimespec(entry.ftModification)};
        futimens(fd, times);
    }
    if (file != nullptr && std::fclose(file) != 0)
        failed = true;
    return failed ? ZIP_RESULT_WRITE : ZIP_RESULT_OK;
}

// Fills the buffer from the entry and keeps the entry open between calls with the same index, so a
// large entry can be read in pieces. With a 40000-byte entry and a 16384-byte buffer, two calls
// return ZIP_RESULT_MORE, and the third reads the last 7232 bytes and closes the entry.
int CZipReader::ExtractToMemory(int index, void* target, int length)
{
    if (target == nullptr || length < 0)
        return ZIP_RESULT_ARGS;
    if (m_nOpenEntry != index) {
        CloseOpenEntry();
        if (MoveTo(index) != ZIP_RESULT_OK || unzOpenCurrentFile(m_hArchive) != UNZ_OK)
            return ZIP_RESULT_FAILED;
        m_nOpenEntry = index;
    }
    auto* out = static_cast<char*>(target);
    int filled = 0;
    while (filled < length) {
        const int got = unzReadCurrentFile(m_hArchive, out + filled, static_cast<unsigned>(length - filled));
        if (got < 0) {
            CloseOpenEntry();
            return ZIP_RESULT_FAILED;
        }
        if (got == 0)
            break;
        filled += got;
    }
    // A full buffer with data left keeps the entry open; a buffer filled exactly at the end sees
    // unzeof and closes the entry.
    if (filled == length && unzeof(m_hArchive) == 0)
        return ZIP_RESULT_MORE;
    // Closing reports a CRC mismatch, which becomes ZIP_RESULT_FAILED.
    const bool sound = unzCloseCurrentFile(m_hArchive) == UNZ_OK;
    m_nOpenEntry = -1;
    return sound ? ZIP_RESULT_OK : ZIP_RESULT_FAILED;
}

// ---- the handle calls --------------------------------------------------------------------

namespace {

// Only handles made by OpenZipArchive, in unzip mode and with a reader, pass this check.
int CheckHandle(HZIP handle)
{
    if (handle == nullptr)
        return ZIP_RESULT_ARGS;
    if (handle->nMode != kZipModeUnzip || handle->pReader == nullptr)
        return ZIP_RESULT_MODE;
    return ZIP_RESULT_OK;
}

} // namespace

// The handle owns the reader. A failed open frees the reader and returns null, with the reason in
// g_nZipLastResult.
HZIP OpenZipArchive(const void* source, int length, int kind)
{
    auto reader = std::make_unique<CZipReader>();
    const int result = reader->Open(source, length, kind);
    Store(result);
    if (result != ZIP_RESULT_OK)
        return nullptr;
    return new sZipHandle{kZipModeUnzip, reader.release()};
}

int GetZipEntry(HZIP handle, int index, sZipEntry* entry)
{
    if (const int bad = CheckHandle(handle); bad != ZIP_RESULT_OK)
        return Store(bad);
    return Store(handle->pReader->GetEntry(index, entry));
}

int FindZipEntry(HZIP handle, const char* name, bool ignoreCase, int* index, sZipEntry* entry)
{
    if (const int bad = CheckHandle(handle); bad != ZIP_RESULT_OK)
        return Store(bad);
    return Store(handle->pReader->FindEntry(name, ignoreCase, index, entry));
}

int ExtractZipEntry(HZIP handle, int index, const void* target, int length, int kind)
{
    if (const int bad = CheckHandle(handle); bad != ZIP_RESULT_OK)
        return Store(bad);
    return Store(handle->pReader->Extract(index, target, length, kind));
}

int CloseZipArchive(HZIP handle)
{
    if (const int bad = CheckHandle(handle); bad != ZIP_RESULT_OK)
        return Store(bad);
    // Deleting the reader runs Close, which releases minizip's handle and the byte source.
    delete handle->pReader;
    delete handle;
    return Store(ZIP_RESULT_OK);
}

// ---- folders and times ---------------------------------------------------------------------

bool IsContainedRelativePath(std::string_view path)
{
    // Refuses empty and absolute paths, any ".." component and any colon: "a/b" passes, while
    // "a/../b", "c:x" and "a/.." do not.
    if (path.empty() || IsAbsolute(path))
        return false;
    // mended: judged by components, so a final ".." and a drive anywhere are refused too
    for (const std::string& part : SplitComponents(path)) {
        if (part == ".." || part.find(':') != std::string::npos)
            return false;
    }
    return true;
}

// Creates each missing folder of relativePath below baseFolder, one component at a time, and
// returns 1 when all of them exist or 0 at the first failure. With base "base" and "a/./b", it
// makes base\a and then base\a\b.
int CreateFolderPath(const char* baseFolder, const char* relativePath)
{
    if (baseFolder == nullptr || relativePath == nullptr || !IsContainedRelativePath(relativePath))
        return 0;
    std::string folder = baseFolder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    bool first = true;
    for (const std::string& part : SplitComponents(relativePath)) {
        // Empty and "." parts add nothing, so doubled slashes and "./" do not change the folders
        // made.
        if (part.empty() || part == ".")
            continue;
        folder += first ? part : "\\" + part;
        first = false;
        // Folders that already exist are passed over; a file with that name is not a folder, so
        // CreateDirectoryA is tried for it and fails.
        const DWORD attributes = GetFileAttributesA(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        if (!CreateDirectoryA(folder.c_str(), nullptr))
            return 0;
    }
    return 1;
}

FILETIME UnixTimeToFileTime(std::int64_t seconds)
{
    // Times before 1601 are clamped to tick 0. Example: 1 second gives 11644473601 × 10,000,000
    // ticks, split into the low and high 32 bits.
    const std::int64_t since1601 = std::max<std::int64_t>(seconds + kFileTimeEpochSeconds, 0);
    const auto ticks = static_cast<std::uint64_t>(since1601) * kTicksPerSecond;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Loose effect mesh files of both layouts. They fill the parts' arrays and make no buffers.
#include "QuorGameEngine/EffectResource.h"
#include "effect/EffectFileBytes.h"
#include "effect/EffectMeshData.h"
#include "shared/formats/QpeFormat.h"
#include "win32/Files.h"

namespace QuorGameEngine {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpe = QuorFormat::Qpe;

namespace {

constexpr const char* kLooseFormat = "loose effect mesh";

// Rewinds before reading, so the whole file is read whatever the caller's position. It is false
// for a null file, a failed seek or a failed read.
bool ReadAll(std::FILE* file, std::vector<std::uint8_t>& bytes)
{
    return file != nullptr && std::fseek(file, 0, SEEK_SET) == 0 &&
           EffectFile::ReadRest(file, bytes) == ReadFailure::None;
}

} // namespace

// Returns 0 for a null or empty path or for a file that will not open; otherwise the file is
// closed here after the stream overload runs.
int CEffectMeshFile::Load(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    const int loaded = Load(file, path);
    std::fclose(file);
    return loaded;
}

// Layout: u32 part, frame and point counts, then the part headers, then frames × points matrices,
// then each part's data. Members change only after every read passes, so a failed load leaves the
// object as it was.
int CEffectMeshFile::Load(std::FILE* file, const char* name)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(file, bytes)) {
        return 0;
    }
    ByteReader reader(bytes.data(), bytes.size());
    std::uint32_t parts = 0;
    std::uint32_t frames = 0;
    std::uint32_t points = 0;
    if (!reader.ReadU32(parts) || !reader.ReadU32(frames) || !reader.ReadU32(points)) {
        QuorShared::LogReadFailure(kLooseFormat, name, reader.Failure());
        return 0;
    }
    // Products are taken in 64 bits: with frames and points both 65536, the 32-bit product would
    // wrap to 0 and pass the checks.
    const std::uint64_t headerBytes = std::uint64_t{parts} * Qpe::kMeshPartHeaderBytes;
    const std::uint64_t matrixBytes = std::uint64_t{frames} * points * Qpe::kMeshPointMatrixBytes;
    // mended: a point count above the file's size is refused before a value per point is made
    if (headerBytes > reader.Remaining() || matrixBytes > reader.Remaining() - headerBytes || points > bytes.size() ||
        parts > (reader.Remaining() - headerBytes - matrixBytes) / Qpe::kMeshPartCountsBytes) {
        // Reached when the headers or matrices exceed the bytes left, or fewer than
        // kMeshPartCountsBytes remain per part. Each subtraction runs only after its operand is
        // known to fit.
        QuorShared::LogReadFailure(kLooseFormat, name, ReadFailure::CountTooLarge);
        return 0;
    }
    std::vector<BYTE> partHeaders(static_cast<std::size_t>(headerBytes));
    std::vector<BYTE> matrices(static_cast<std::size_t>(matrixBytes));
    reader.CopyBytes(partHeaders.data(), partHeaders.size());
    reader.CopyBytes(matrices.data(), matrices.size());
    std::vector<EFFECTMESHPART> meshParts(parts);
    if (!ReadEffectMeshParts(reader, meshParts, frames)) {
        QuorShared::LogReadFailure(kLooseFormat, name, reader.Failure());
        return 0;
    }
    dwPartCount = parts;
    dwFrameCount = frames;
    dwPointCount = points;
    PartHeaders = std::move(partHeaders);
    PointMatrices = std::move(matrices);
    Parts = std::move(meshParts);
    PointValues.assign(points, 0);
    strFileName = name != nullptr ? name : "";
    bLoaded = 1;
    return 1;
}

// Clears the mesh first, so any failure returns it empty. Layout: u32 part count; per part a u8
// length, the name and a skipped block; u32 frames and k, with k × frames matrices skipped; then
// per part a u32 value and its data. Names join partNames only when all of it reads.
bool ReadEffectMeshSecondLayout(std::FILE* file, EFFECTMESH& mesh, std::list<std::string>& partNames)
{
    mesh.Parts.clear();
    mesh.nPartCount = 0;
    mesh.nFrameCount = 0;
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(file, bytes)) {
        return false;
    }
    ByteReader reader(bytes.data(), bytes.size());
    std::uint32_t partCount = 0;
    std::list<std::string> names;
    bool read = reader.ReadU32(partCount);
    // Each name entry takes at least its length byte and the skipped block: with 100 bytes left
    // and a block of 9, more than 10 parts cannot fit.
    if (read && partCount > reader.Remaining() / (1 + Qpe::kLoosePartSkipBytes)) {
        read = reader.Fail(ReadFailure::CountTooLarge);
    }
    for (std::uint32_t i = 0; read && i < partCount; ++i) {
        std::uint8_t length = 0;
        std::span<const std::uint8_t> name;
        read = reader.ReadU8(length) && reader.ReadBytes(length, name) && reader.Skip(Qpe::kLoosePartSkipBytes);
        if (read) {
            names.emplace_back(name.begin(), name.end());
        }
    }
    std::uint32_t frames = 0;
    std::uint32_t k = 0;
    read = read && reader.ReadU32(frames) && reader.ReadU32(k);
    // This is a 64-bit product, checked against Remaining before the skip so that the size_t cast
    // keeps the value.
    const std::uint64_t skipped = std::uint64_t{k} * frames * Qpe::kMeshPointMatrixBytes;
    if (read && skipped > reader.Remaining()) {
        read = reader.Fail(ReadFailure::CountTooLarge);
    }
    read = read && reader.Skip(static_cast<std::size_t>(skipped));
    if (read && partCount > reader.Remaining() / Qpe::kLoosePartCountsBytes) {
        read = reader.Fail(ReadFailure::CountTooLarge);
    }
    std::vector<EFFECTMESHPART> parts(read ? partCount : 0);
    for (EFFECTMESHPART& part : parts) {
        if (!read) {
            break;
        }
        // The part is read through a one-element vector. The move replaces the whole part, so the
        // u32 read just before is saved and put back.
        std::vector<EFFECTMESHPART> one(1);
        read = reader.ReadU32(part.dwValue) && ReadEffectMeshParts(reader, one, frames);
        if (read) {
            const DWORD value = part.dwValue;
            part = std::move(one.front());
            part.dwValue = value;
        }
    }
    if (!read) {
        QuorShared::LogReadFailure(kLooseFormat, nullptr, reader.Failure());
        return false;
    }
    partNames.splice(partNames.end(), names);
    mesh.Parts = std::move(parts);
    mesh.nPartCount = static_cast<int>(partCount);
    mesh.nFrameCount = static_cast<int>(frames);
    return true;
}

// A name already held only gains a reference and returns 0, adding nothing to the byte total. A
// new entry is kept even when its file is missing or fails to load: it has no parts and a size of
// 0 or the file's size.
DWORD CEffectResourceManager::LoadMeshFile(const std::string& name, const char* path)
{
    auto& entry = m_Meshes[name];
    if (entry != nullptr) {
        ++entry->nRef;
        return 0;
    }
    entry = std::make_unique<EFFECTMESH>();
    const std::size_t slash = name.find_last_of('\\');
    entry->strName = slash == std::string::npos ? name : name.substr(slash + 1);
    entry->nRef = 1;
    // The third letter from the end picks the layout. For name a\b.xhy, strName is b.xhy and the
    // letter is h, the first layout; names under three characters get no layout.
    const char kind = name.size() >= 3 ? name[name.size() - 3] : '\0';
    std::FILE* file = path != nullptr && path[0] != '\0' ? OpenFile(path, "rb") : nullptr;
    std::size_t size = 0;
    if (file != nullptr && EffectFile::FileSize(file, size)) {
        if (kind == 'h' || kind == 'H') {
            CEffectMeshFile meshFile;
            if (meshFile.Load(file, path)) {
                entry->Parts = std::move(meshFile.Parts);
                entry->nPartCount = static_cast<int>(meshFile.dwPartCount);
                entry->nFrameCount = static_cast<int>(meshFile.dwFrameCount);
            }
        } else if (kind == 'b' || kind == 'B') {
            ReadEffectMeshSecondLayout(file, *entry, m_PartNames);
        }
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    entry->dwSize = static_cast<DWORD>(size);
    m_dwTotalMeshBytes += entry->dwSize;
    return static_cast<DWORD>(size);
}

} // namespace QuorGameEngine

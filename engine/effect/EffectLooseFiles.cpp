// The older loose-file layout of effects and effect meshes in the working folder. Nothing
// calls these loaders; they are kept whole. Records are copied to temporary files of our own
// in the system's temporary folder, never into the installation.
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "effect/EffectFileBytes.h"
#include "effect/EffectRecordReader.h"
#include "win32/Debug.h"
#include "win32/Files.h"

namespace QuorGameEngine {

using QuorShared::ByteReader;

namespace {

// Each record is read as one block of eight words. values[2] serves as the effect id, and
// values[3] to values[7] fill the package's position, bone and delay.
constexpr std::uint32_t kLooseRecordValues = 8; // Effect_ch.dat: eight u32 a record

// OpenedFiles closes every file opened through it when the loader returns, including on early
// returns. Failed opens are not recorded.
struct OpenedFiles {
    std::vector<std::FILE*> files;
    ~OpenedFiles()
    {
        for (std::FILE* file : files) {
            std::fclose(file);
        }
    }
    std::FILE* Open(const char* name, const char* failureText)
    {
        std::FILE* file = OpenFile(name, "rb");
        if (file == nullptr) {
            OutputDebugStringA(failureText);
            return nullptr;
        }
        files.push_back(file);
        return file;
    }
};

// The file is rewound first so that the whole file is read whatever its current position.
bool ReadWhole(std::FILE* file, std::vector<std::uint8_t>& bytes)
{
    return std::fseek(file, 0, SEEK_SET) == 0 && EffectFile::ReadRest(file, bytes) == QuorShared::ReadFailure::None;
}

// A file of its own in the temporary folder holding `bytes`; its path, empty on failure.
std::string WriteTemporary(const char* stem, std::span<const std::uint8_t> bytes)
{
    char folder[MAX_PATH] = {};
    // GetTempPathA returns the needed length when the buffer is too small, so a length at or above
    // the buffer size means the path did not fit.
    const DWORD length = GetTempPathA(sizeof(folder), folder);
    if (length == 0 || length >= sizeof(folder)) {
        return {};
    }
    std::string path = std::string(folder) + stem + "XXXXXX";
    // mkstemp replaces the six X characters with unique ones and creates the file, so separate
    // loads cannot collide on a name.
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0) {
        return {};
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        // fdopen failed, so the descriptor is closed directly. After a successful fdopen, fclose
        // closes the descriptor instead.
        close(descriptor);
        DeleteFileA(path.c_str());
        return {};
    }
    // An empty slice writes nothing but still counts as written.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        DeleteFileA(path.c_str());
        return {};
    }
    return path;
}

// The byte range [offset, offset + size) of `bytes`, empty when it is not inside.
bool Slice(const std::vector<std::uint8_t>& bytes, std::uint32_t offset, std::uint32_t size,
           std::span<const std::uint8_t>& slice)
{
    ByteReader reader(bytes.data(), bytes.size());
    // Seek and ReadBytes fail when the range leaves the buffer, so index offsets never read
    // outside dataBytes.
    return reader.Seek(offset) && reader.ReadBytes(size, slice);
}

} // namespace

void CEffect::LoadEffectFromPackage()
{
    OpenedFiles opened;
    std::FILE* characters = opened.Open("Effect_ch.dat", "Effect_ch.dat file can't open \n");
    if (characters == nullptr) {
        return;
    }
    std::FILE* data = opened.Open("Effect_eff.dat", "Effect_eff.dat file can't open \n");
    if (data == nullptr) {
        return;
    }
    std::FILE* index = opened.Open("Effect_eff.idx", "Effect_eff.idx file can't open \n");
    if (index == nullptr) {
        return;
    }
    std::vector<std::uint8_t> characterBytes;
    std::vector<std::uint8_t> indexBytes;
    std::vector<std::uint8_t> dataBytes;
    if (!ReadWhole(characters, characterBytes) || !ReadWhole(index, indexBytes) || !ReadWhole(data, dataBytes)) {
        return;
    }
    ByteReader records(characterBytes.data(), characterBytes.size());
    ByteReader offsets(indexBytes.data(), indexBytes.size());
    std::uint32_t values[kLooseRecordValues] = {};
    // Records and the index advance in step: the n-th record of Effect_ch.dat pairs with the n-th
    // (offset, size) pair of Effect_eff.idx. The loop ends when either runs out. A bad range or a
    // failed write skips only that record.
    while (records.CopyBytes(values, sizeof(values))) {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        if (!offsets.ReadU32(offset) || !offsets.ReadU32(size)) {
            break;
        }
        std::span<const std::uint8_t> record;
        if (!Slice(dataBytes, offset, size, record)) {
            continue;
        }
        const std::string path = WriteTemporary("effect", record);
        if (path.empty()) {
            continue;
        }
        std::FILE* file = OpenFile(path.c_str(), "rb");
        // The id is set before LoadEffect runs, and the loaded effect is then fetched by the same
        // values[2].
        m_dwLoadEffectId = values[2];
        const bool read = file != nullptr && LoadEffect(file, false);
        if (file != nullptr) {
            std::fclose(file);
        }
        // The temporary file is deleted whether or not loading succeeded.
        DeleteFileA(path.c_str());
        EFFECT* effect = read ? GetEffect(values[2]) : nullptr;
        if (effect == nullptr) {
            continue;
        }
        // A package is added only when GetEffect finds the effect. It copies the effect's serial
        // and name along with the record's values.
        EFFECTPACKAGE& package = m_LoosePackages.emplace_back();
        package.dwSerial = effect->dwSerial;
        package.pEffect = effect;
        package.dwReserved[0] = values[0];
        package.dwReserved[1] = values[1];
        package.dwRecordId = values[2];
        package.nX = static_cast<int>(values[3]);
        package.nY = static_cast<int>(values[4]);
        package.nZ = static_cast<int>(values[5]);
        package.nBone = static_cast<int>(values[6]);
        package.nDelay = static_cast<int>(values[7]);
        package.strName = effect->strName;
    }

    // The resources file is opened only after all effect records are read. If it fails to open,
    // the loader returns and the mesh index is skipped as well.
    std::FILE* resources = opened.Open("Effect_res.dat", "Effect_res.idx file can't open \n");
    if (resources == nullptr) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (ReadWhole(resources, bytes)) {
        ByteReader reader(bytes.data(), bytes.size());
        std::string name;
        DWORD id = 0;
        // Name and id pairs are read until the data runs out. An entry whose id already appears is
        // skipped, so the first name read for an id is kept.
        while (EffectReader::ReadString(reader, name) && reader.ReadU32(id)) {
            bool known = false;
            for (const auto& [knownName, knownId] : m_LooseTextureIds) {
                known = known || knownId == id;
            }
            if (!known) {
                m_LooseTextureIds.emplace(name, id);
            }
        }
    }
    std::FILE* meshes = opened.Open("Effect_msh.idx", "Effect_msh.idx file can't open \n");
    if (meshes == nullptr) {
        return;
    }
    // ReadWhole refills bytes, so reusing the vector from the resource list is harmless.
    if (ReadWhole(meshes, bytes)) {
        ByteReader reader(bytes.data(), bytes.size());
        LooseMesh mesh;
        // Each mesh entry has a name, an offset and a size. A repeated name is skipped, so the
        // first entry wins. LoadEffectMeshFromPackage reads these entries, so this loader must run
        // first.
        while (EffectReader::ReadString(reader, mesh.strName) && reader.ReadU32(mesh.dwOffset) &&
               reader.ReadU32(mesh.dwSize)) {
            bool known = false;
            for (const LooseMesh& other : m_LooseMeshes) {
                known = known || other.strName == mesh.strName;
            }
            if (!known) {
                m_LooseMeshes.push_back(mesh);
            }
        }
    }
}

void CEffect::LoadEffectMeshFromPackage()
{
    OpenedFiles opened;
    std::FILE* data = opened.Open("Effect_msh.dat", "Effect_msh.dat file can't open \n");
    if (data == nullptr) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    // Without a resource manager nothing is loaded, because the meshes go only through
    // m_pResourceManager.
    if (!ReadWhole(data, bytes) || m_pResourceManager == nullptr) {
        return;
    }
    std::vector<std::string> written;
    for (const LooseMesh& mesh : m_LooseMeshes) {
        std::span<const std::uint8_t> block;
        // Ranges that fall outside Effect_msh.dat are skipped.
        if (!Slice(bytes, mesh.dwOffset, mesh.dwSize, block)) {
            continue;
        }
        const std::string path = WriteTemporary("ttmsh", block);
        if (path.empty()) {
            continue;
        }
        // The path is recorded as soon as the file exists. Each temporary is therefore deleted
        // below whether or not LoadMeshFile succeeds, and all of them remain on disk until every
        // mesh has been loaded.
        written.push_back(path);
        m_pResourceManager->LoadMeshFile(mesh.strName, path.c_str());
    }
    // Exactly the files made here go.
    for (const std::string& path : written) {
        DeleteFileA(path.c_str());
    }
}

} // namespace QuorGameEngine

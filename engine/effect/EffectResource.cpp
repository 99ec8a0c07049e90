// The effect resource manager and the effect mesh data of the packages.
#include "QuorGameEngine/EffectResource.h"

#include <cstring>
#include <utility>

#include "d3d9/D3D9.h"
#include "effect/EffectFileBytes.h"
#include "effect/EffectMeshData.h"
#include "shared/formats/QpeFormat.h"

namespace QuorGameEngine {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpe = QuorFormat::Qpe;

namespace {

// This format name is handed to LogReadFailure for every failed mesh load.
constexpr const char* kMeshFormat = "effect mesh";
// This is the nValue given to every texture that AddTexture creates.
constexpr int kNamedTextureValue = 100;

} // namespace

// Each part holds one reference to each device buffer and releases it here.
EFFECTMESHPART::~EFFECTMESHPART()
{
    if (pVertexBuffer != nullptr) {
        pVertexBuffer->Release();
    }
    if (pIndexBuffer != nullptr) {
        pIndexBuffer->Release();
    }
}

// Taking the buffer pointers and nulling them in the source leaves a single owner, so each buffer
// is released once.
EFFECTMESHPART::EFFECTMESHPART(EFFECTMESHPART&& other) noexcept
    : dwVertexCount(other.dwVertexCount),
      dwFaceCount(other.dwFaceCount),
      dwValue(other.dwValue),
      pVertexBuffer(std::exchange(other.pVertexBuffer, nullptr)),
      pIndexBuffer(std::exchange(other.pIndexBuffer, nullptr)),
      Vertices(std::move(other.Vertices)),
      Faces(std::move(other.Faces))
{}

// Destroys in place, then move-constructs over itself. The self-check matters: destroying first
// would release the very buffers the move is about to take.
EFFECTMESHPART& EFFECTMESHPART::operator=(EFFECTMESHPART&& other) noexcept
{
    if (this != &other) {
        this->~EFFECTMESHPART();
        new (this) EFFECTMESHPART(std::move(other));
    }
    return *this;
}

// The whole of each part's faces and vertices, checked against the data before any is kept.
bool ReadEffectMeshParts(ByteReader& reader, std::vector<EFFECTMESHPART>& parts, std::uint32_t frames)
{
    // For each part, reads two counts, then faces·3 16-bit indices, then frames·vertices vertex
    // records. Both byte sizes are checked against what remains before anything is resized.
    // faceBytes is checked first so the subtraction cannot wrap. On failure some parts may already
    // be filled, and BuildEffectMesh then drops them all.
    for (EFFECTMESHPART& part : parts) {
        std::uint32_t vertices = 0;
        std::uint32_t faces = 0;
        if (!reader.ReadU32(vertices) || !reader.ReadU32(faces)) {
            return false;
        }
        // For example, 10 faces and 2 frames of 50 vertices need 10·kMeshFaceBytes plus
        // 100·kMeshVertexBytes bytes, counted in 64 bits so large counts cannot wrap.
        const std::uint64_t faceBytes = std::uint64_t{faces} * Qpe::kMeshFaceBytes;
        const std::uint64_t vertexBytes = std::uint64_t{frames} * vertices * Qpe::kMeshVertexBytes;
        if (faceBytes > reader.Remaining() || vertexBytes > reader.Remaining() - faceBytes) {
            return reader.Fail(ReadFailure::CountTooLarge);
        }
        part.dwVertexCount = vertices;
        part.dwFaceCount = faces;
        part.Faces.resize(std::size_t{faces} * 3);
        for (WORD& index : part.Faces) {
            reader.ReadU16(index);
            // The index must fall inside one frame, because the draw shifts the base vertex by
            // nMeshFrame·dwVertexCount.
            if (index >= vertices) {
                // mended: a face naming a vertex past the frame would draw outside the buffer
                return reader.Fail(ReadFailure::OutOfRange);
            }
        }
        // The vertex bytes are kept as 32-bit floats, so vertexBytes / 4 values are read.
        part.Vertices.resize(static_cast<std::size_t>(vertexBytes / 4));
        for (float& value : part.Vertices) {
            reader.ReadF32(value);
        }
    }
    return true;
}

namespace {

// Locks the whole buffer and copies the bytes into it. A failed lock writes nothing and returns
// false.
template<class Buffer> bool FillBuffer(Buffer* buffer, const void* data, std::size_t bytes)
{
    void* target = nullptr;
    if (FAILED(buffer->Lock(0, 0, &target, 0))) {
        return false;
    }
    std::memcpy(target, data, bytes);
    buffer->Unlock();
    return true;
}

// Moves a part's parsed data into managed device buffers, then empties the CPU copies, so the part
// keeps only its buffers and counts.
void CreatePartBuffers(IDirect3DDevice9* device, EFFECTMESHPART& part)
{
    const std::size_t vertexBytes = part.Vertices.size() * sizeof(float);
    const std::size_t indexBytes = part.Faces.size() * sizeof(WORD);
    // A buffer the device refuses (or one of no bytes) leaves the part without it: not drawn.
    if (device != nullptr && vertexBytes != 0 &&
        SUCCEEDED(device->CreateVertexBuffer(static_cast<UINT>(vertexBytes), 0, Qpe::kMeshVertexFvf, D3DPOOL_MANAGED,
                                             &part.pVertexBuffer, nullptr))) {
        FillBuffer(part.pVertexBuffer, part.Vertices.data(), vertexBytes);
    }
    if (device != nullptr && indexBytes != 0 &&
        SUCCEEDED(device->CreateIndexBuffer(static_cast<UINT>(indexBytes), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                            &part.pIndexBuffer, nullptr))) {
        FillBuffer(part.pIndexBuffer, part.Faces.data(), indexBytes);
    }
    part.Vertices = {};
    part.Faces = {};
}

} // namespace

// Clears mesh first, so any failure leaves it empty. The header holds three counts. The part
// headers and the frames·points matrices that follow are skipped by Seek, and the part data begins
// at firstPart. The load fails before the part vector is allocated if there are zero frames, if
// firstPart lies past the data, or if there are more parts than the rest could hold even as bare
// count pairs.
bool BuildEffectMesh(IDirect3DDevice9* device, const BYTE* data, std::size_t size, EFFECTMESH& mesh)
{
    mesh.Parts.clear();
    mesh.nPartCount = 0;
    mesh.nFrameCount = 0;
    ByteReader reader(data, size);
    std::uint32_t partCount = 0;
    std::uint32_t frames = 0;
    std::uint32_t points = 0;
    if (!reader.ReadU32(partCount) || !reader.ReadU32(frames) || !reader.ReadU32(points)) {
        return false;
    }
    // 64-bit: 12 + 24P + 64NK does not fit 32 bits for large counts.
    const std::uint64_t firstPart = Qpe::kMeshHeaderBytes + std::uint64_t{partCount} * Qpe::kMeshPartHeaderBytes +
                                    std::uint64_t{frames} * points * Qpe::kMeshPointMatrixBytes;
    if (frames == 0 || firstPart > size || partCount > (size - firstPart) / Qpe::kMeshPartCountsBytes) {
        return false;
    }
    reader.Seek(static_cast<std::size_t>(firstPart));
    std::vector<EFFECTMESHPART> parts(partCount);
    if (!ReadEffectMeshParts(reader, parts, frames)) {
        return false;
    }
    // Device buffers are created only after every part has parsed, so a failed read creates none.
    for (EFFECTMESHPART& part : parts) {
        CreatePartBuffers(device, part);
    }
    mesh.Parts = std::move(parts);
    mesh.nPartCount = static_cast<int>(partCount);
    mesh.nFrameCount = static_cast<int>(frames);
    return true;
}

CEffectResourceManager::CEffectResourceManager(IDirect3DDevice9* device, int a, int b)
    : m_pDevice(device),
      m_nA(a),
      m_nB(b)
{}

CEffectResourceManager::~CEffectResourceManager() = default;

// A name already present gains a reference and keeps its first texture; the texture passed in is
// then not stored.
EFFECTTEXTURE* CEffectResourceManager::AddTexture(const std::string& name, IDirect3DTexture9* texture)
{
    auto& entry = m_Textures[name];
    if (entry != nullptr) {
        ++entry->nRef;
        return entry.get();
    }
    entry = std::make_unique<EFFECTTEXTURE>();
    entry->pTexture = texture;
    entry->strName = name;
    entry->nValue = kNamedTextureValue;
    entry->nRef = 1;
    return entry.get();
}

// An unknown name falls back to the empty-name entry, which holds no texture and is created by an
// empty request when absent. Any entry found gets one more reference.
EFFECTTEXTURE* CEffectResourceManager::GetTexture(const std::string& name)
{
    auto found = m_Textures.find(name);
    if (found == m_Textures.end()) {
        found = m_Textures.find(std::string());
        if (found == m_Textures.end()) {
            if (!name.empty()) {
                return nullptr;
            }
            // The default entry: no name, no texture.
            found = m_Textures.emplace(std::string(), std::make_unique<EFFECTTEXTURE>()).first;
        }
    }
    ++found->second->nRef;
    return found->second.get();
}

// Reads a 32-bit size, then that many bytes from the file, and builds the mesh from them. The
// entry is created with one reference before reading, so a failed load still returns an empty
// mesh. A later LoadMesh of the same name only adds a reference without reading again. Only a
// successful load adds to dwSize and m_dwTotalMeshBytes.
EFFECTMESH* CEffectResourceManager::LoadMesh(const std::string& name, std::FILE* file)
{
    auto& entry = m_Meshes[name];
    if (entry != nullptr) {
        ++entry->nRef;
        return entry.get();
    }
    entry = std::make_unique<EFFECTMESH>();
    entry->strName = name;
    entry->nRef = 1;
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::NotFound;
    if (file != nullptr) {
        failure = EffectFile::ReadBytesAt(file, 4, bytes);
    }
    if (failure == ReadFailure::None) {
        ByteReader sizeReader(bytes.data(), bytes.size());
        std::uint32_t size = 0;
        sizeReader.ReadU32(size);
        failure = EffectFile::ReadBytesAt(file, size, bytes);
    }
    if (failure == ReadFailure::None && !BuildEffectMesh(m_pDevice, bytes.data(), bytes.size(), *entry)) {
        failure = ReadFailure::BadData;
    }
    if (failure != ReadFailure::None) {
        // mended: a block the file does not hold, or one whose counts overrun it, is an empty
        // mesh that draws nothing
        QuorShared::LogReadFailure(kMeshFormat, name.c_str(), failure);
        return entry.get();
    }
    entry->dwSize = static_cast<DWORD>(bytes.size());
    m_dwTotalMeshBytes += entry->dwSize;
    return entry.get();
}

// An unknown name gets an empty entry without anything being read. A later LoadMesh of that name
// finds the entry and only adds a reference, so a mesh must be loaded before its first GetMesh to
// hold data.
EFFECTMESH* CEffectResourceManager::GetMesh(const std::string& name)
{
    if (name.empty()) {
        return nullptr;
    }
    auto& entry = m_Meshes[name];
    if (entry == nullptr) {
        entry = std::make_unique<EFFECTMESH>();
        entry->strName = name;
    }
    ++entry->nRef;
    return entry.get();
}

EFFECTTEXTURE* CEffectResourceManager::FindTexture(const std::string& name)
{
    // Looks up the name without changing the reference count.
    const auto found = m_Textures.find(name);
    return found != m_Textures.end() ? found->second.get() : nullptr;
}

EFFECTMESH* CEffectResourceManager::FindMesh(const std::string& name)
{
    const auto found = m_Meshes.find(name);
    return found != m_Meshes.end() ? found->second.get() : nullptr;
}

void CEffectResourceManager::ReleaseTexture(const std::string& name)
{
    // Only lowers the count; the entry stays in the map at any count.
    if (EFFECTTEXTURE* entry = FindTexture(name)) {
        --entry->nRef;
    }
}

void CEffectResourceManager::ReleaseMesh(const std::string& name)
{
    if (EFFECTMESH* entry = FindMesh(name)) {
        --entry->nRef;
    }
}

} // namespace QuorGameEngine

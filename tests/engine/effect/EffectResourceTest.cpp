// Effect resources: textures by name from the resource packages, meshes read once per name
// from the package of the effect's kind, and damaged mesh blocks turned into empty meshes.
#include <cstring>

#include "EffectPakFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;
using QuorTools::EffectMeshData;
using QuorTools::EffectPak;
using QuorTools::EffectPakEntry;

using EffectResource = EffectPakFixture;

// The second field of the mesh reference selects which block of the package's mesh list the name
// is read from; the third field is left at 0.
EffectPakEntry WithMesh(std::uint32_t id, const std::string& name, int mesh)
{
    EffectPakEntry entry = EffectPakFixture::Entry(id);
    entry.meshes.push_back({name, mesh, 0});
    return entry;
}

// Locks the whole buffer read-only and copies it out as floats. A null or unlockable buffer
// records a failure and returns an empty vector, so the caller's size check fails instead of
// reading through a bad pointer.
std::vector<float> ReadVertices(IDirect3DVertexBuffer9* buffer)
{
    D3DVERTEXBUFFER_DESC desc{};
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "the vertex buffer cannot be read";
        return {};
    }
    // The description gives bytes, so dividing by sizeof(float) gives the number of floats; for
    // example, 960 bytes hold 240 floats.
    std::vector<float> values(desc.Size / sizeof(float));
    std::memcpy(values.data(), data, desc.Size);
    buffer->Unlock();
    return values;
}

// Two effects name the same mesh "ring" but point at different blocks, one frame and three frames.
// Only the first realization may create a vertex buffer, and the mesh must keep the first block
// with one reference per effect.
TEST_F(EffectResource, AnEffectIsRealizedOnceAndAMeshNameIsReadOnceFromTheFirstOffset)
{
    EffectPak pak;
    pak.meshes = {QuorTools::QuadMesh(1), QuorTools::QuadMesh(3)};
    EffectPakEntry first = WithMesh(1, "ring", 0);
    first.textures = {{"glow", 999999}};
    pak.entries = {first, WithMesh(2, "ring", 1)};
    ASSERT_EQ(Load(pak), 1);
    EFFECT* one = m_effects.GetEffect(1);
    EFFECT* two = m_effects.GetEffect(2);
    // Counting before and after isolates the buffers made by this one realization from any made
    // during Initialize or loading.
    const std::size_t before = m_device.Count(D3DCall::CreateVertexBuffer);
    m_effects.RealizeEffectResouce(one);
    const std::size_t created = m_device.Count(D3DCall::CreateVertexBuffer);
    EXPECT_EQ(created, before + 1);
    // Neither a second realization of the same effect nor another effect naming "ring" may create
    // a buffer.
    m_effects.RealizeEffectResouce(one);
    m_effects.RealizeEffectResouce(two);
    EXPECT_EQ(m_device.Count(D3DCall::CreateVertexBuffer), created);
    CEffectResourceManager& resources = *m_effects.GetResourceManager();
    const EFFECTMESH* ring = resources.FindMesh("ring");
    ASSERT_NE(ring, nullptr);
    // One frame shows that the block of QuadMesh(1) was read and that the three-frame block named
    // by the second entry never was.
    EXPECT_EQ(ring->nFrameCount, 1);
    // There are two references, one per effect rather than one per call, although effect one was
    // realized twice.
    EXPECT_EQ(ring->nRef, 2);
    // An id no package lists gives a null texture; the entry counts its one registration.
    const EFFECTTEXTURE* glow = resources.FindTexture("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->pTexture, nullptr);
    EXPECT_EQ(glow->nRef, 1);
    // The entry carries an nValue of 100 even though no texture was found for it; the default
    // entry read later has 0.
    EXPECT_EQ(glow->nValue, 100);
    EXPECT_EQ(one->bRealized, 1);
    // With one mesh loaded, the manager's byte total is that mesh's size alone.
    EXPECT_EQ(resources.GetTotalMeshBytes(), ring->dwSize);
}

// The mesh has 3 frames and 2 parts of 10 vertices each. Each part must keep all its frames in one
// vertex buffer, laid out frame after frame, with one set of faces for all of them.
TEST_F(EffectResource, FramesShareOneVertexBufferOneAfterAnother)
{
    EffectMeshData mesh;
    mesh.frames = 3;
    mesh.points = 2;
    QuorTools::EffectMeshPartData part;
    part.vertexCount = 10;
    part.faces = {0, 1, 9, 2, 3, 4};
    for (int frame = 0; frame < 3; ++frame) {
        for (int v = 0; v < 10; ++v) {
            // Each vertex's first float is frame * 100 + v, so the test can tell which frame a
            // vertex came from; the other seven floats are the same for every vertex.
            const float marker = static_cast<float>(frame * 100 + v);
            part.vertices.insert(part.vertices.end(), {marker, 0, 0, 0, 1, 0, 0.5f, 0.25f});
        }
    }
    mesh.parts = {part, part};
    EffectPak pak;
    pak.meshes = {mesh};
    pak.entries = {WithMesh(1, "wave", 0)};
    ASSERT_EQ(Load(pak), 1);
    m_effects.RealizeEffectResouce(m_effects.GetEffect(1));
    const EFFECTMESH* wave = m_effects.GetResourceManager()->FindMesh("wave");
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->nPartCount, 2);
    ASSERT_EQ(wave->Parts.size(), 2u);
    for (const EFFECTMESHPART& p : wave->Parts) {
        EXPECT_EQ(p.dwVertexCount, 10u);
        EXPECT_EQ(p.dwFaceCount, 2u);
        // Once the data is in the device buffer, the part keeps no vertices of its own.
        EXPECT_TRUE(p.Vertices.empty());
        const std::vector<float> vertices = ReadVertices(p.pVertexBuffer);
        // 3 frames times 10 vertices times 8 floats times 4 bytes gives 960 bytes.
        ASSERT_EQ(vertices.size() * sizeof(float), 960u);
        // Vertices 20 to 29 are frame 2's, so their first floats must be 200 to 209, which proves
        // the frames are stored in order.
        for (int v = 20; v < 30; ++v) {
            EXPECT_EQ(vertices[static_cast<std::size_t>(v) * 8], 200.0f + static_cast<float>(v - 20));
        }
        ASSERT_NE(p.pIndexBuffer, nullptr);
        D3DINDEXBUFFER_DESC desc{};
        p.pIndexBuffer->GetDesc(&desc);
        // Six indices make 2 faces, and 16-bit indices take 6 * 2 = 12 bytes: a single copy of the
        // faces serves all three frames.
        EXPECT_EQ(desc.Size, 12u);
        EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    }
    const RecordedCall* create = m_device.Last(D3DCall::CreateVertexBuffer);
    ASSERT_NE(create, nullptr);
    // The last buffer created belongs to the second part and has the same 960-byte length; args[2]
    // is the vertex format passed to CreateVertexBuffer.
    EXPECT_EQ(create->args[0], 960u);
    EXPECT_EQ(create->args[2], 0x112u);
}

// Each case damages one field of a two-frame quad mesh. Loading still succeeds, but realizing must
// log a refusal and register an empty mesh under the name.
TEST_F(EffectResource, DamagedMeshBlocksBecomeEmptyMeshes)
{
    struct Case {
        const char* what;
        void (*damage)(EffectMeshData&);
    };
    const Case cases[] = {
        {"part count past the end", [](EffectMeshData& m) { m.claimedPartCount = 0x40000000; }},
        {"point matrices past the end (12 + 24P + 64NK over 32 bits)",
         [](EffectMeshData& m) {
             // With 65536 frames and 65536 points, the size named in the case text exceeds 32
             // bits, so a 32-bit size computation would wrap to a small number.
             m.claimedFrameCount = 0x10000;
             m.claimedPointCount = 0x10000;
         }},
        {"no frames", [](EffectMeshData& m) { m.claimedFrameCount = 0; }},
        {"vertex count past the end", [](EffectMeshData& m) { m.parts[0].claimedVertexCount = 0x7FFFFFFF; }},
        {"face count past the end", [](EffectMeshData& m) { m.parts[0].claimedFaceCount = 0x7FFFFFFF; }},
        {"a face naming vertex V", [](EffectMeshData& m) { m.parts[0].faces[5] = 4; }},
        {"block size past the file", [](EffectMeshData& m) { m.claimedBlockSize = 0x7FFFFFF0; }},
        {"block size short of its counts", [](EffectMeshData& m) { m.claimedBlockSize = 20; }},
    };
    // Damaged fields that are not numbered here follow the same pattern: counts past the end of
    // the block, a face index equal to the vertex count, and block sizes too large for the file or
    // too small for their own counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh manager, because a name already registered by the previous case
        // is not read again.
        CEffect effects;
        ASSERT_EQ(effects.Initialize(&m_device, 0, 0), 1);
        EffectMeshData mesh = QuorTools::QuadMesh(2);
        c.damage(mesh);
        EffectPak pak;
        pak.meshes = {mesh};
        pak.entries = {WithMesh(1, "bad", 0)};
        // All cases write the same file name, and each load reads the file just written for that
        // case.
        const std::string path = Write("bad.qpe", QuorTools::BuildEffectPak(pak));
        ASSERT_EQ(effects.LoadQuorEffectPackage(path.c_str(), 1), 1);
        // The refusal is reported on stderr, so the capture surrounds only the realization.
        testing::internal::CaptureStderr();
        effects.RealizeEffectResouce(effects.GetEffect(1));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("effect mesh \"bad\" refused"), std::string::npos) << log;
        const EFFECTMESH* bad = effects.GetResourceManager()->FindMesh("bad");
        ASSERT_NE(bad, nullptr);
        EXPECT_TRUE(bad->Parts.empty());
        EXPECT_EQ(bad->nFrameCount, 0);
        // The empty mesh is still registered and referenced, so the name resolves to a mesh with
        // no parts and no frames.
        EXPECT_EQ(bad->nRef, 1);
    }
}

// A part with no faces gets no index buffer. When the device refuses both buffer kinds, the part
// is left with null buffers and the mesh is still registered.
TEST_F(EffectResource, PartsWithoutFacesOrRefusedBuffersHaveNoBuffers)
{
    EffectMeshData noFaces = QuorTools::QuadMesh(1);
    noFaces.parts[0].faces.clear();
    EffectPak pak;
    pak.meshes = {noFaces, QuorTools::QuadMesh(1)};
    pak.entries = {WithMesh(1, "flat", 0), WithMesh(2, "refused", 1)};
    ASSERT_EQ(Load(pak), 1);
    m_effects.RealizeEffectResouce(m_effects.GetEffect(1));
    const EFFECTMESH* flat = m_effects.GetResourceManager()->FindMesh("flat");
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->Parts.size(), 1u);
    EXPECT_EQ(flat->Parts[0].pIndexBuffer, nullptr);
    // Failures are switched on only after "flat" was realized, so that mesh was built with a
    // working device.
    m_device.SetFailing(D3DCall::CreateVertexBuffer, true);
    m_device.SetFailing(D3DCall::CreateIndexBuffer, true);
    m_effects.RealizeEffectResouce(m_effects.GetEffect(2));
    const EFFECTMESH* refused = m_effects.GetResourceManager()->FindMesh("refused");
    ASSERT_NE(refused, nullptr);
    ASSERT_EQ(refused->Parts.size(), 1u);
    EXPECT_EQ(refused->Parts[0].pVertexBuffer, nullptr);
    EXPECT_EQ(refused->Parts[0].pIndexBuffer, nullptr);
}

// The kind byte of an effect decides which loaded package its mesh blocks come from, and a kind
// changed by hand after loading is honoured at realization.
TEST_F(EffectResource, TheKindBytePicksThePackageFileMeshesAreReadFrom)
{
    // Both packages hold a mesh block at the same offset: two frames in the kind-1 file, three
    // in the kind-2 file.
    EffectPak first;
    first.meshes = {QuorTools::QuadMesh(2)};
    first.entries = {WithMesh(1, "a", 0), WithMesh(2, "b", 0)};
    EffectPak second;
    second.meshes = {QuorTools::QuadMesh(3)};
    second.entries = {WithMesh(3, "c", 0), WithMesh(4, "d", 0)};
    ASSERT_EQ(Load(first, 1, "one.qpe"), 1);
    ASSERT_EQ(Load(second, 2, "two.qpe"), 1);
    EFFECT* own = m_effects.GetEffect(3);
    EFFECT* experience = m_effects.GetEffect(4);
    // An effect loaded with kind 2 carries package kind 3 and reads its meshes from that same
    // file.
    ASSERT_EQ(own->byPackageKind, 3);
    experience->byPackageKind = 2; // as the experience-gain role sets it
    m_effects.RealizeEffectResouce(own);
    // Kind 2 reads from the file loaded with kind 1, so "d" gets the two-frame block of one.qpe
    // although its entry came from two.qpe.
    m_effects.RealizeEffectResouce(experience);
    EXPECT_EQ(m_effects.GetResourceManager()->FindMesh("c")->nFrameCount, 3);
    EXPECT_EQ(m_effects.GetResourceManager()->FindMesh("d")->nFrameCount, 2);
    // Without a tile package open, a tile effect's meshes are empty.
    EFFECT* tile = m_effects.GetEffect(1);
    // Kind 1 names the tile package, which no call here opened.
    tile->byPackageKind = 1;
    m_effects.RealizeEffectResouce(tile);
    const EFFECTMESH* missing = m_effects.GetResourceManager()->FindMesh("a");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->Parts.empty());
}

// Textures are looked up by id in the resource packages opened through QuorPak, which reads the
// global device and texture quality, so the test sets both before opening the package.
TEST_F(EffectResource, TexturesComeFromTheResourcePackagesByName)
{
    const std::uint32_t id = QuorTools::kDemoEffectTextureIds[0];
    const std::string qpk = (m_dir.Path() / "effects.qpk").string();
    ASSERT_TRUE(
        QuorTools::WriteQpk(qpk, {{id,
                                   QuorTools::kQpkTexture,
                                   QuorTools::EncodeBmp(QuorTools::Checkerboard(16, 16, 4, 0xFFFFFFFF, 0xFF0000FF), 24),
                                   {},
                                   {}}}));
    // The previous global device is kept so it can be put back at the end of the test.
    IDirect3DDevice9* savedDevice = g_pDirect3DDevice;
    g_pDirect3DDevice = &m_device;
    g_EngineInfo.wTextureQuality = 4;
    const char* names[] = {qpk.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    EffectPakEntry entry = Entry(1);
    // The second name refers to an id that no package holds, so its entry must end up with a null
    // texture.
    entry.textures = {{"board", id}, {"nothing", id + 1}};
    EffectPak pak;
    pak.entries = {entry};
    ASSERT_EQ(Load(pak), 1);
    m_effects.RealizeEffectResouce(m_effects.GetEffect(1));
    CEffectResourceManager& resources = *m_effects.GetResourceManager();
    const EFFECTTEXTURE* board = resources.FindTexture("board");
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board->pTexture, nullptr);
    // The texture of the effect is the same pointer that QuorPak returns for that id with a second
    // argument of 0.
    EXPECT_EQ(board->pTexture, QuorPak::GetTexture(static_cast<int>(id), 0));
    EXPECT_EQ(resources.FindTexture("nothing")->pTexture, nullptr);
    // An unknown name stands for the default entry: no name, no texture, value 0.
    const EFFECTTEXTURE* fallback = resources.GetTexture("unknown");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback, resources.FindTexture(""));
    EXPECT_EQ(fallback->pTexture, nullptr);
    EXPECT_EQ(fallback->nValue, 0);
    EXPECT_EQ(fallback->nRef, 2); // made by Initialize, asked once
    // Names already registered keep their first texture.
    EXPECT_EQ(resources.AddTexture("board", nullptr)->pTexture, board->pTexture);
    // An empty mesh name gives null, while an unknown non-empty name gives a registered mesh with
    // no parts.
    EXPECT_EQ(resources.GetMesh(""), nullptr);
    EXPECT_TRUE(resources.GetMesh("never")->Parts.empty());

    m_effects.Release();
    EXPECT_EQ(QuorPak::UninitializeQuorPak(), 1);
    g_pDirect3DDevice = savedDevice;
}

} // namespace

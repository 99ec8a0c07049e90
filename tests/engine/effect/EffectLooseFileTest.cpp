// The older loose-file layout: effects, texture ids and meshes of both loose layouts read from
// the working folder, with every temporary copy made and removed outside it.
#include <filesystem>
#include <set>

#include "EffectPakFixture.h"
#include "win32/Files.h"

namespace {

using namespace QuorGameEngine;
using EffectTest::EffectPakFixture;

// Collects the names of the entries directly inside the folder (it does not descend into
// subfolders) into a set, so comparing two listings ignores order and sees only names added or
// removed.
std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

using EffectLooseFiles = EffectPakFixture;

// Writes two loose effects, three texture ids and three meshes into a working folder, loads them
// from there, and checks what registered and that neither folder gained or lost a file.
TEST_F(EffectLooseFiles, EffectsAndMeshesRegisterAndNoFileIsLeftBehind)
{
    QuorTools::LooseEffectFiles files;
    QuorTools::LooseEffectData spark;
    spark.id = 40;
    spark.x = 1;
    spark.y = -2;
    spark.z = 3;
    spark.bone = 5;
    spark.delay = 250;
    // The record starts as the fixture's entry 40 and is then renamed, so the later checks on
    // strName expect "spark".
    spark.record = EffectPakFixture::Entry(40).record;
    spark.record.name = "spark";
    QuorTools::LooseEffectData broken = spark;
    broken.id = 41;
    // A record at version 9 is refused: the test expects no effect under id 41 and only one loose
    // package.
    broken.record.version = 9;
    files.effects = {spark, broken};
    // Two texture names share id 7.
    files.textureIds = {{"glow", 7}, {"again", 7}, {"dust", 8}};
    QuorTools::LooseMeshFileData first{"quad.h01", QuorTools::QuadMesh(2)};
    QuorTools::LooseMeshFileData second{"fx\\quad.b01", QuorTools::QuadMesh(3)};
    second.mesh.points = 2;
    second.mesh.parts[0].name = "blade";
    second.mesh.parts[0].value = 77;
    // The first mesh is listed twice; the load still keeps one mesh with a single reference.
    files.meshes = {first, second, first};

    // The working folder becomes the current directory, and TMPDIR points at the second folder, so
    // any temporary copy made during the load would show up in that folder's listing.
    ScopedTempDir work;
    ScopedTempDir temporary;
    ASSERT_TRUE(QuorTools::WriteLooseEffectFiles(work.Str(), files));
    // The snapshot is taken after writing and before loading, so only files the loaders add or
    // remove change it.
    const std::set<std::string> before = Listing(work.Path());
    {
        // The block limits the directory change, the environment change and the stderr capture to
        // the two load calls; the guard restores the current directory when the block ends.
        CurrentDirectoryGuard guard;
        ScopedEnv tmp("TMPDIR", temporary.Str());
        ASSERT_EQ(SetCurrentDirectoryA(work.Str().c_str()), TRUE);
        testing::internal::CaptureStderr();
        m_effects.LoadEffectFromPackage();
        m_effects.LoadEffectMeshFromPackage();
        // The captured log is discarded; this test checks only what was loaded.
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(Listing(work.Path()), before);
    EXPECT_TRUE(Listing(temporary.Path()).empty());

    ASSERT_EQ(m_effects.GetLoosePackages().size(), 1u);
    const EFFECTPACKAGE& package = m_effects.GetLoosePackages().front();
    EXPECT_EQ(package.pEffect, m_effects.GetEffect(40));
    EXPECT_EQ(package.strName, "spark");
    EXPECT_EQ(package.nX, 1);
    EXPECT_EQ(package.nY, -2);
    EXPECT_EQ(package.nZ, 3);
    EXPECT_EQ(package.nBone, 5);
    EXPECT_EQ(package.nDelay, 250);
    EXPECT_EQ(m_effects.GetEffect(41), nullptr);

    CEffectResourceManager& resources = *m_effects.GetResourceManager();
    const EFFECTMESH* quad = resources.FindMesh("quad.h01");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->nFrameCount, 2);
    EXPECT_EQ(quad->nRef, 1); // listed twice, kept once
    ASSERT_EQ(quad->Parts.size(), 1u);
    // The vertex list grows with the frame count: 2 frames × 4 × 8 = 64 entries.
    EXPECT_EQ(quad->Parts[0].Vertices.size(), 2u * 4u * 8u);
    // No device vertex buffer exists yet after a loose load.
    EXPECT_EQ(quad->Parts[0].pVertexBuffer, nullptr);
    const EFFECTMESH* blade = resources.FindMesh("fx\\quad.b01");
    ASSERT_NE(blade, nullptr);
    // The mesh is registered under the full listed name, but strName keeps only the part after the
    // folder prefix "fx\\".
    EXPECT_EQ(blade->strName, "quad.b01");
    EXPECT_EQ(blade->nFrameCount, 3);
    ASSERT_EQ(blade->Parts.size(), 1u);
    EXPECT_EQ(blade->Parts[0].dwValue, 77u);
    EXPECT_EQ(blade->Parts[0].Faces, (std::vector<WORD>{0, 1, 2, 1, 3, 2}));
    EXPECT_EQ(resources.GetPartNames(), (std::list<std::string>{"blade"}));
    EXPECT_GT(resources.GetTotalMeshBytes(), 0u);
}

// With nothing in the working folder, each loader writes its own line to stderr, and the two lines
// appear in call order.
TEST_F(EffectLooseFiles, AMissingFileEndsTheLoadWithItsText)
{
    ScopedTempDir work;
    CurrentDirectoryGuard guard;
    ASSERT_EQ(SetCurrentDirectoryA(work.Str().c_str()), TRUE);
    testing::internal::CaptureStderr();
    m_effects.LoadEffectFromPackage();
    m_effects.LoadEffectMeshFromPackage();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Effect_ch.dat file can't open \nEffect_msh.dat file can't open \n");
}

} // namespace

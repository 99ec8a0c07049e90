// Shared pieces of the map tests: a recording device as the engine's device, map files written
// to a temporary folder with the writers, and the map resources emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/TileRes.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "writers/MapWriter.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace MapTest {

namespace Map = QuorGameEngine::Map;

inline std::size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A buffer's bytes read back through Lock, and its description.
template<class Buffer, class Desc> std::vector<std::uint8_t> ReadBuffer(Buffer* buffer, Desc& desc)
{
    std::vector<std::uint8_t> bytes;
    void* data = nullptr;
    if (buffer == nullptr || FAILED(buffer->GetDesc(&desc)) || FAILED(buffer->Lock(0, 0, &data, 0))) {
        return bytes;
    }
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes.assign(begin, begin + desc.Size);
    buffer->Unlock();
    return bytes;
}

inline Map::CMapRes& g_MapRes()
{
    return Map::g_MapRes;
}

using PakFileForTest = QuorGameEngine::PakFile;

class MapFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
    }
    void TearDown() override
    {
        Map::UninitializeQuorMap();
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
    }

    std::string PathOf(const std::string& name) const { return m_dir.Str() + "/" + name; }

    // Writes the five start-up files (tile index and objects, an unwritten mesh index name, the
    // meshes and the detail textures) and returns their names as InitializeQuorMap takes them.
    std::vector<std::string> WriteStartupFiles(const std::vector<QuorTools::TileDesc>& tiles,
                                               const std::vector<QuorTools::TileMeshDesc>& meshes = {},
                                               const std::vector<QuorTools::DetailTextureDesc>& details = {})
    {
        std::vector<std::string> names = {PathOf("tile.idx"), PathOf("tile.pac"), PathOf("mesh.idx"),
                                          PathOf("mesh.qpm"), PathOf("detail.tex")};
        EXPECT_TRUE(QuorTools::WriteTileFiles(names[0], names[1], tiles));
        EXPECT_TRUE(QuorTools::WriteTileMeshFile(names[3], meshes));
        EXPECT_TRUE(QuorTools::WriteDetailTextures(names[4], details));
        return names;
    }

    static int Initialize(const std::vector<std::string>& names)
    {
        std::vector<const char*> pointers;
        for (const std::string& name : names) {
            pointers.push_back(name.c_str());
        }
        return Map::InitializeQuorMap(pointers.data());
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
};

} // namespace MapTest

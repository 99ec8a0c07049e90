// A manager of its own on a recording device, and packages written into a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "writers/EffectPakWriter.h"

namespace EffectTest {

// The records of an effect list in order.
template<class T> std::vector<T*> Items(const QuorGameEngine::EffectList<T>& list)
{
    // Copies the record pointers in the list's iteration order, so a test can compare a whole list
    // with one EXPECT_EQ.
    return std::vector<T*>(list.begin(), list.end());
}

class EffectPakFixture : public ::testing::Test {
public:
    // Builds a minimal entry whose record id is the entry id plus 100 and whose name is "effect "
    // followed by the id; for example, id 2 gives record id 102 and name "effect 2". Tests add
    // elements, meshes and textures themselves.
    static QuorTools::EffectPakEntry Entry(std::uint32_t id, std::uint8_t version = 5)
    {
        QuorTools::EffectPakEntry entry;
        entry.id = id;
        entry.record.version = version;
        entry.record.recordId = id + 100;
        entry.record.name = "effect " + std::to_string(id);
        return entry;
    }

protected:
    // Every test starts from a manager initialised on the fixture's recording device; a result
    // other than 1 stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(m_effects.Initialize(&m_device, 0, 0), 1); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = (m_dir.Path() / name).string();
        m_dir.Write(name, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    // Serialises the package, writes it under the given name in the temporary folder and loads
    // that file for the given kind.
    int Load(const QuorTools::EffectPak& pak, int kind = 1, const std::string& name = "effects.qpe")
    {
        return m_effects.LoadQuorEffectPackage(Write(name, QuorTools::BuildEffectPak(pak)).c_str(), kind);
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;
    QuorGameEngine::CEffect m_effects;
};

} // namespace EffectTest

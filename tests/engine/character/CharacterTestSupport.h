// Shared pieces of the character tests: a recording device as the engine's device, packages
// written to a temporary folder, and the tables emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "writers/QpcWriter.h"

namespace CharTest {

class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedDevice = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
    }
    void TearDown() override
    {
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        QuorGameEngine::g_pDirect3DDevice = m_savedDevice;
    }

    // Writes the package under name in the temporary folder and reads its headers; the path.
    std::string Load(const std::string& name, const std::vector<QuorTools::QpcCharacter>& characters,
                     const QuorTools::QpcOptions& options = {})
    {
        const std::string path = m_dir.Str() + "/" + name;
        EXPECT_TRUE(QuorTools::WriteQpc(path, characters, options));
        const char* names[] = {path.c_str()};
        EXPECT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
        return path;
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;

private:
    IDirect3DDevice9* m_savedDevice = nullptr;
};

} // namespace CharTest

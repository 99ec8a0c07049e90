// Shared pieces of the package tests: a recording device as the engine's device, the sound
// library on OpenAL's loopback device, packages written to a temporary folder, and the bytes
// the allocator holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "fmod/Observe.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the sanitizer's allocator stands in for malloc, so its own count of live
// heap bytes is used; otherwise glibc's mallinfo2 is read.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace PakTest {

using QuorTools::QpkEntry;

// Only the difference between two readings is meaningful, since other threads allocate too.
inline std::size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

inline std::vector<std::uint8_t> SolidBmp(std::uint32_t side, std::uint32_t argb)
{
    // A square of side by side texels in one colour, written as a 24-bit BMP.
    return QuorTools::EncodeBmp(QuorTools::SolidImage(side, side, argb), 24);
}

inline std::vector<std::uint8_t> Tone()
{
    // The same arguments every call give identical bytes, which lets a test overwrite a damaged
    // sound's data in place with a good one of the same length.
    return QuorTools::MakeWave16(QuorTools::SineTone(441, 1, 44100, 441.0, 0.5), 1, 44100);
}

// A sound record goes through here as well, with kQpkSound as the type.
inline QpkEntry Texture(std::uint32_t id, std::vector<std::uint8_t> data, std::uint32_t type = QuorTools::kQpkTexture)
{
    QpkEntry entry;
    entry.id = id;
    entry.type = type;
    entry.data = std::move(data);
    return entry;
}

inline QpkEntry Sound(std::uint32_t id)
{
    return Texture(id, Tone(), QuorTools::kQpkSound);
}

class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Quality 4 is the baseline for every test; tests that lower it to 3 see size mode 0 halve
        // a 64x64 texture to 32x32.
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        // The last argument 0 keeps any value already in the environment; the null driver needs no
        // audio hardware.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(QuorGameEngine::InitializeSound(), 1);
    }
    void TearDown() override
    {
        // This holds even when a test has already uninitialised, since emptying an empty index
        // still returns 1.
        EXPECT_EQ(QuorGameEngine::QuorPak::UninitializeQuorPak(), 1);
        // The global must stop pointing at m_device before that member is destroyed after
        // TearDown.
        QuorGameEngine::g_pDirect3DDevice = nullptr;
        EXPECT_EQ(QuorGameEngine::UninitializeSound(), 1);
        FmodUseLoopback(false);
    }

    // Writes a package and returns its path.
    std::string Package(const std::string& name, const std::vector<QpkEntry>& entries,
                        const QuorTools::QpkOptions& options = {})
    {
        const std::string path = (m_dir.Path() / name).string();
        EXPECT_TRUE(QuorTools::WriteQpk(path, entries, options));
        return path;
    }

    int Initialize(const std::vector<std::string>& paths)
    {
        std::vector<const char*> names;
        for (const std::string& p : paths) {
            // The c_str pointers stay valid because paths outlives the call below.
            names.push_back(p.c_str());
        }
        return QuorGameEngine::QuorPak::InitializeQuorPak(names.data(), static_cast<unsigned long>(names.size()));
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;
};

} // namespace PakTest

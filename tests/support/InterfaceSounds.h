// Interface sounds a test can hear: short tones under the given ids in a sound package in a
// temporary folder, the sound library on its loopback output at the full effect volume, and
// every sound started told to a hook. Everything is undone when the object goes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace quortest {

class InterfaceSounds {
public:
    // Ready() tells whether the package loaded; the current folder is the package's meanwhile.
    InterfaceSounds(std::initializer_list<int> ids, FmodPlayHook hook)
    {
        std::filesystem::current_path(m_dir.Path());
        std::vector<QuorTools::QpkEntry> entries;
        for (int id : ids) {
            QuorTools::QpkEntry sound;
            sound.id = static_cast<std::uint32_t>(id);
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        const char* packages[] = {"sounds.QPK"};
        m_ready = QuorTools::WriteQpk((m_dir.Path() / "sounds.QPK").string(), entries) &&
                  FSOUND_Init(44100, 32, 0) == 1 && QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1) == 1;
        m_savedVolume = g_GameOption.dwEffectVolume;
        g_GameOption.dwEffectVolume = 10;
        FmodSetPlayHook(std::move(hook));
    }
    ~InterfaceSounds()
    {
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption.dwEffectVolume = m_savedVolume;
    }
    InterfaceSounds(const InterfaceSounds&) = delete;
    InterfaceSounds& operator=(const InterfaceSounds&) = delete;

    bool Ready() const { return m_ready; }
    // The sample the sound library plays for an id; null without one.
    static const FSOUND_SAMPLE* Sample(int id) { return QuorGameEngine::QuorPak::GetSound(id, 0); }

private:
    CurrentDirectoryGuard m_cwd;
    ScopedTempDir m_dir;
    bool m_ready = false;
    DWORD m_savedVolume = 0;
};

} // namespace quortest

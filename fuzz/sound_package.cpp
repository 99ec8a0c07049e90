// A sound sample as the game loads it: from a sound package on disk, through the package index
// and the sound library, then queued and played on the loopback device. The input is either
// the sample inside a sound package of ours or the whole package file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuorGameEngine/Sound.h"
#include "ScratchFolder.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "win32/MessageBox.h"
#include "writers/SoundPakWriter.h"
#include "writers/WriteFile.h"

namespace QSP = QuorGameEngine::QuorSoundPak;
namespace QFX = QuorGameEngine::QuorFX;

namespace {

constexpr std::uint32_t kSoundId = 3010;

const std::string& PackagePath()
{
    static const ScratchFolder folder("quor-fuzz-sound-package");
    static const std::string path = [] {
        SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
        FmodUseLoopback(true);
        if (QuorGameEngine::Init_FMOD_Sound() != 1)
            std::abort();
        return (folder.Path() / "sound.qps").string();
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = PackagePath();
    if (size == 0)
        return 0;
    const bool whole = (data[0] & 1) != 0;
    const std::vector<std::uint8_t> body(data + 1, data + size);
    bool written = false;
    if (whole) {
        written = WriteFileBytes(path, body.data(), body.size());
    } else {
        QuorTools::SoundPakEntry entry;
        entry.id = kSoundId;
        entry.playTime = 500;
        entry.data = body;
        written = QuorTools::WriteSoundPak(path, {entry});
    }
    if (!written)
        std::abort();
    const char* names[] = {path.c_str()};
    QSP::InitializeSoundPak(names, 1);
    FSOUND_SAMPLE* sample = nullptr;
    int playTime = 0;
    if (QSP::GetSoundBufferInstance(static_cast<int>(kSoundId), &sample, &playTime) == 1 && sample != nullptr) {
        // Asked again: the loaded sample, not a second one.
        FSOUND_SAMPLE* again = nullptr;
        if (QSP::GetSoundBufferInstance(static_cast<int>(kSoundId), &again, nullptr) != 1 || again != sample)
            std::abort();
        QFX::Clear_FX();
        QFX::Add_FX(QuorGameEngine::Vector3(0.0f, 0.0f, 0.0f), sample, 128);
        QFX::Play_FX(0, 200, static_cast<LONG>(data[0] >> 1));
        float frames[2 * 256];
        FmodRenderLoopback(frames, 256);
        QFX::Clear_FX();
    }
    QSP::UninitializeSoundPak();
    return 0;
}

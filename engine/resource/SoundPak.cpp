// Sound packages: indexes read at start, each sound read and decoded on first request.
#include "resource/SoundPak.h"

#include "QuorGameEngine/Sound.h"
#include "fmod/fmod.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

namespace QuorGameEngine::QuorSoundPak {

// The sound package index and file list.
std::vector<PakFile> g_SoundPakFiles;
std::unordered_map<std::uint32_t, std::unique_ptr<Res_SoundEntry>> g_SoundPakIndex;

namespace {

constexpr const char* kCaption = "Sound Package";
// "Sound Pak파일이 없습니다." (sound package file missing)
constexpr const char* kMissingText = "Sound Pak\xC6\xC4\xC0\xCF\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
// "Sound Pak파일 읽기 에러" (sound package read error)
constexpr const char* kReadErrorText = "Sound Pak\xC6\xC4\xC0\xCF \xC0\xD0\xB1\xE2 \xBF\xA1\xB7\xAF";

// The load errors below are caught inside the package system: the entry stays unloaded.
// "단인 Wave파일의 사이즈가 3메가가 넘습니다. 젠장!" (one wave file is over 3 MB)
constexpr const char* kTooLargeText =
    "\xB4\xDC\xC0\xCE Wave\xC6\xC4\xC0\xCF\xC0\xC7 \xBB\xE7\xC0\xCC\xC1\xEE\xB0\xA1 3\xB8\xDE\xB0\xA1\xB0\xA1 "
    "\xB3\xD1\xBD\xC0\xB4\xCF\xB4\xD9. \xC1\xA8\xC0\xE5!";
// "파일 offset값이 잘못 되었습니다" (bad file offset)
constexpr const char* kOffsetText =
    "\xC6\xC4\xC0\xCF offset\xB0\xAA\xC0\xCC \xC0\xDF\xB8\xF8 \xB5\xC7\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9";
// "파일을 읽는데 실패하였습니다" (reading the file failed)
constexpr const char* kReadText =
    "\xC6\xC4\xC0\xCF\xC0\xBB \xC0\xD0\xB4\xC2\xB5\xA5 \xBD\xC7\xC6\xD0\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9";
// "Wave데이터가 잘못 되었씁니다" (bad wave data)
constexpr const char* kBadWaveText =
    "Wave\xB5\xA5\xC0\xCC\xC5\xCD\xB0\xA1 \xC0\xDF\xB8\xF8 \xB5\xC7\xBE\xFA\xBE\xB9\xB4\xCF\xB4\xD9";

// Mono, 16-bit, signed, 2D, from memory: the wave header decides the real format.
constexpr unsigned int kSampleMode = FSOUND_LOADMEMORY | FSOUND_2D | FSOUND_SIGNED | FSOUND_MONO | FSOUND_16BITS;

int Fail(const char* text)
{
    MessageBoxA(GetForegroundWindow(), text, kCaption, MB_OK | MB_ICONERROR);
    return 0;
}

// Null on success, else the error text.
const char* LoadSound(Res_SoundEntry& entry)
{
    if (entry.dwSize > kMaxSoundBytes) {
        return kTooLargeText;
    }
    if (std::fseek(entry.pFile, static_cast<long>(entry.dwOffset), SEEK_SET) != 0) {
        return kOffsetText;
    }
    // mended: the buffer is released on every path, not only after a good sample
    std::vector<unsigned char> buffer(entry.dwSize);
    if (!buffer.empty() && std::fread(buffer.data(), 1, buffer.size(), entry.pFile) != buffer.size()) {
        return kReadText;
    }
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(buffer.data()), kSampleMode,
                                               0, static_cast<int>(entry.dwSize));
    if (sample == nullptr) {
        return kBadWaveText;
    }
    entry.pSample = sample;
    entry.bLoaded = true;
    return nullptr;
}

} // namespace

Res_SoundEntry::Res_SoundEntry(const sSoundPakRecord& record, std::FILE* file)
    : dwId(record.dwId),
      dwPlayTime(record.dwPlayTime),
      dwReserved(record.dwReserved),
      dwOffset(record.dwOffset),
      dwSize(record.dwSize),
      pFile(file)
{}

Res_SoundEntry::~Res_SoundEntry()
{
    if (pSample != nullptr) {
        FSOUND_Sample_Free(pSample);
    }
}

int InitializeSoundPak(const char** names, int count)
{
    std::vector<sSoundPakRecord> records;
    for (int i = 0; i < count; ++i) {
        const char* name = names != nullptr ? names[i] : nullptr;
        PakFile file(name != nullptr ? OpenFile(name, "rb") : nullptr);
        if (!file) {
            return Fail(kMissingText);
        }
        // mended: a package that fails here adds none of its records and its file is closed
        if (!ReadSoundPakIndex(file.get(), records)) {
            return Fail(kReadErrorText);
        }
        for (const sSoundPakRecord& record : records) {
            // The first package and the first record that name an id win; later ones are
            // dropped at once.
            if (g_SoundPakIndex.find(record.dwId) == g_SoundPakIndex.end()) {
                g_SoundPakIndex.emplace(record.dwId, std::make_unique<Res_SoundEntry>(record, file.get()));
            }
        }
        g_SoundPakFiles.push_back(std::move(file));
    }
    return 1;
}

int UninitializeSoundPak()
{
    g_SoundPakIndex.clear();
    g_SoundPakFiles.clear();
    return 1;
}

int GetSoundBufferInstance(int id, FSOUND_SAMPLE** sample, int* playTime)
{
    const auto found = g_SoundPakIndex.find(static_cast<std::uint32_t>(id));
    if (found == g_SoundPakIndex.end()) {
        return 0;
    }
    Res_SoundEntry& entry = *found->second;
    if (!entry.bLoaded) {
        // A failed load leaves the entry unloaded: the next request reads it again.
        static_cast<void>(LoadSound(entry));
    }
    if (sample != nullptr) {
        *sample = entry.pSample;
    }
    if (playTime != nullptr) {
        *playTime = static_cast<int>(entry.dwPlayTime);
    }
    return 1;
}

} // namespace QuorGameEngine::QuorSoundPak

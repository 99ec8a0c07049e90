// The FSOUND calls, each handed to the one sound system of the process.
#include "fmod/Observe.h"
#include "fmod/fmod.h"

#include "win32/Files.h"

#include "SoundSystem.h"

using fmod_detail::SoundSystem;

namespace {

// Returned unchanged by FSOUND_GetVersion.
constexpr float kVersion = 3.75f;

// FMOD 3 reports success as a signed char, so every bool result from the sound system leaves this
// file as 1 or 0.
signed char Flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

float FSOUND_GetVersion()
{
    return kVersion;
}

signed char FSOUND_SetOutput(int)
{
    return 1;
}
signed char FSOUND_SetDriver(int)
{
    return 1;
}
signed char FSOUND_SetMixer(int)
{
    return 1;
}
signed char FSOUND_SetBufferSize(int)
{
    return 1;
}
signed char FSOUND_SetHWND(void*)
{
    return 1;
}

// The focus flags are dropped. Only the rate and the voice count reach the sound system, which
// also refuses a second Init while one is running.
signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int)
{
    return Flag(SoundSystem::Instance().Init(mixRate, maxChannels));
}

void FSOUND_Close()
{
    SoundSystem::Instance().Close();
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* data, unsigned int mode, int offset, int length)
{
    // Only images in memory are asked for; a file name would need a separate reader.
    if (index != FSOUND_FREE || (mode & FSOUND_LOADMEMORY) == 0 || data == nullptr || offset < 0 || length <= 0) {
        return nullptr;
    }
    // The check above makes sure offset is not negative and length is positive before the pointer
    // is advanced and length becomes an unsigned size. The image is decoded inside this call, so
    // the caller's buffer does not need to outlive it.
    return SoundSystem::Instance().LoadSample(reinterpret_cast<const unsigned char*>(data) + offset,
                                              static_cast<std::size_t>(length));
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    SoundSystem::Instance().FreeSample(sample);
}

// Only FSOUND_FREE is accepted. A request for a particular channel number gets -1, the same answer
// as when every voice is busy. The DSP unit is ignored.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT*, signed char startPaused)
{
    if (channel != FSOUND_FREE) {
        return -1;
    }
    return SoundSystem::Instance().PlaySample(sample, startPaused != 0);
}

signed char FSOUND_SetVolume(int channel, int volume)
{
    return Flag(SoundSystem::Instance().SetVolume(channel, volume));
}
signed char FSOUND_SetPan(int channel, int pan)
{
    return Flag(SoundSystem::Instance().SetPan(channel, pan));
}
signed char FSOUND_SetPaused(int channel, signed char paused)
{
    return Flag(SoundSystem::Instance().SetPaused(channel, paused != 0));
}
int FSOUND_GetVolume(int channel)
{
    return SoundSystem::Instance().GetVolume(channel);
}
int FSOUND_GetPan(int channel)
{
    return SoundSystem::Instance().GetPan(channel);
}
signed char FSOUND_IsPlaying(int channel)
{
    return Flag(SoundSystem::Instance().IsPlaying(channel));
}

// A stream needs a file, so a null name or the memory bit returns null before the sound system is
// touched.
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int, int)
{
    if (name == nullptr || (mode & FSOUND_LOADMEMORY) != 0) {
        return nullptr;
    }
    return SoundSystem::Instance().OpenStream(ResolvePath(name), mode);
}

int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT*, signed char paused)
{
    if (channel != FSOUND_FREE) {
        return -1;
    }
    return SoundSystem::Instance().PlayStream(stream, paused != 0);
}

signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode)
{
    return Flag(SoundSystem::Instance().SetStreamMode(stream, mode));
}

signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, void* userdata)
{
    return Flag(SoundSystem::Instance().SetEndCallback(stream, callback, userdata));
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    return Flag(SoundSystem::Instance().StopStream(stream));
}
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    return Flag(SoundSystem::Instance().CloseStream(stream));
}

// Installs the hook that the sound system calls, with its state lock released, for each play or
// resume that is audible at once.
void FmodSetPlayHook(FmodPlayHook hook)
{
    SoundSystem::Instance().SetPlayHook(std::move(hook));
}
// Only the next FSOUND_Init reads this, so it has to be set before Init (or between Close and
// Init) to choose the loopback device.
void FmodUseLoopback(bool enabled)
{
    SoundSystem::Instance().UseLoopback(enabled);
}
// Returns the frames rendered into out, which must hold 2 x frames floats. Returns 0 when the
// layer is not running on a loopback device.
int FmodRenderLoopback(float* out, int frames)
{
    return SoundSystem::Instance().RenderLoopback(out, frames);
}

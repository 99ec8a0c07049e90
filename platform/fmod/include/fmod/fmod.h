// The part of the FMOD 3 sound interface that the engine and the client call, over OpenAL Soft
// with libsndfile decoding (WAV, OGG, FLAC, MP3). Mode bits, channel selectors and the
// callback shape are FMOD 3's; everything else about the library stays inside this layer.
//
// Playback runs on our own software mixer: every channel has a volume (0-255, linear) and a
// pan (0 left, 128 centre, 255 right). A mono sound is panned with an equal-power law, a
// stereo one is balanced (the far side fades, the near side keeps full level). The mix goes
// to one OpenAL source; without an audio device OpenAL's null output (ALSOFT_DRIVERS=null)
// plays it just as well.
//
// Every call may come from any thread. Channel handles carry a use count in their high bits,
// so a handle whose sound has ended (and whose voice may now play something else) is refused.
#pragma once

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;
struct FSOUND_DSPUNIT;

// Channel selectors.
inline constexpr int FSOUND_FREE = -1;
inline constexpr int FSOUND_ALL = -3;

// Output types (accepted, the output is always OpenAL).
inline constexpr int FSOUND_OUTPUT_NOSOUND = 0;
inline constexpr int FSOUND_OUTPUT_DSOUND = 2;

// FSOUND_Init flags (accepted, no effect: this mixer never follows window focus).
inline constexpr unsigned int FSOUND_INIT_GLOBALFOCUS = 0x02;

// Sample and stream mode bits.
inline constexpr unsigned int FSOUND_LOOP_OFF = 0x00000001;
inline constexpr unsigned int FSOUND_LOOP_NORMAL = 0x00000002;
inline constexpr unsigned int FSOUND_8BITS = 0x00000008;
inline constexpr unsigned int FSOUND_16BITS = 0x00000010;
inline constexpr unsigned int FSOUND_MONO = 0x00000020;
inline constexpr unsigned int FSOUND_STEREO = 0x00000040;
inline constexpr unsigned int FSOUND_UNSIGNED = 0x00000080;
inline constexpr unsigned int FSOUND_SIGNED = 0x00000100;
inline constexpr unsigned int FSOUND_2D = 0x00002000;
inline constexpr unsigned int FSOUND_LOADMEMORY = 0x00008000;
inline constexpr unsigned int FSOUND_MPEGACCURATE = 0x00020000;

// Stream callback: for the end of a stream, buffer is null and length 0. The return value is
// ignored. End callbacks run on a thread of the sound layer, never inside a caller's call.
using FSOUND_STREAMCALLBACK = signed char (*)(FSOUND_STREAM* stream, void* buffer, int length, void* userdata);

// The version this layer answers.
float FSOUND_GetVersion();

// Output set-up before FSOUND_Init: accepted and without effect. Each returns 1.
signed char FSOUND_SetOutput(int outputType);
signed char FSOUND_SetDriver(int driver);
signed char FSOUND_SetMixer(int mixer);
signed char FSOUND_SetBufferSize(int milliseconds);
signed char FSOUND_SetHWND(void* window);

// Opens the default OpenAL device at mixRate Hz with maxChannels voices (1-4095).
// 0 when a device cannot be opened, the arguments are out of range, or the layer already runs.
signed char FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);
// Stops every voice, frees every sample and stream, closes the device. Handles held by callers
// become unknown; freeing or closing them afterwards is harmless. Not from a stream callback.
void FSOUND_Close();

// A sample from a file image in memory (mode must include FSOUND_LOADMEMORY; the image's own
// header decides its real format, whatever the other bits say). data + offset, length bytes.
// index must be FSOUND_FREE. Null when the layer is not running or the data cannot be decoded.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* data, unsigned int mode, int offset, int length);
// Stops the channels playing the sample, then frees it. Unknown pointers are ignored.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);

// Starts the sample on channel FSOUND_FREE (the first free voice) at volume 255, pan 128.
// Returns the channel handle, or -1 when every voice is busy.
int FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp, signed char startPaused);

// Channel controls. channel is a handle from a play call, or FSOUND_ALL for every voice.
// Values outside 0-255 are clamped. 0 for a handle that no longer plays.
signed char FSOUND_SetVolume(int channel, int volume);
signed char FSOUND_SetPan(int channel, int pan);
signed char FSOUND_SetPaused(int channel, signed char paused);
int FSOUND_GetVolume(int channel);
int FSOUND_GetPan(int channel);
// 1 while the channel's sound has not ended or been stopped (paused counts as playing).
signed char FSOUND_IsPlaying(int channel);

// A music stream from a file (a Windows path, resolved without regard to case). Mode
// FSOUND_LOOP_NORMAL loops it. offset and length are not used.
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length);
// Plays the stream from its start on channel FSOUND_FREE; -1 when every voice is busy.
int FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM* stream, FSOUND_DSPUNIT* dsp, signed char paused);
// Switches looping on (FSOUND_LOOP_NORMAL) or off (FSOUND_LOOP_OFF), also while it plays.
signed char FSOUND_Stream_SetMode(FSOUND_STREAM* stream, unsigned int mode);
// Sets (or with a null callback removes) the end-of-stream callback. Once this returns, the
// previous callback is not running and will not be called again.
signed char FSOUND_Stream_SetEndCallback(FSOUND_STREAM* stream, FSOUND_STREAMCALLBACK callback, void* userdata);
// Stops the stream's channel; a later play starts from the beginning. No end callback.
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
// Stops and frees the stream (also allowed from its own end callback).
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);

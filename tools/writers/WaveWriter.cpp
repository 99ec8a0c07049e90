/*
 * Builds RIFF/WAVE PCM images in memory from float samples, makes sine-tone samples to feed them,
 * and writes byte buffers to files. WaveHeader emits the fixed 44-byte header for a given data
 * size, and MakeWave16 or MakeWave8 appends the encoded samples after it in the same vector.
 */
#include "writers/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace QuorTools {
namespace {

void PutU16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

std::vector<std::uint8_t> WaveHeader(std::size_t dataBytes, int channels, int rate, int bits)
{
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    // Bytes per frame. For example, 2 channels of 16 bits give 4, and the byte rate at 44100 Hz is
    // then 44100 * 4 = 176400.
    const auto blockAlign = static_cast<unsigned>(channels * bits / 8);
    PutTag(out, "RIFF");
    // The RIFF size counts everything after this field: the 44-byte header minus the 8 bytes of
    // "RIFF" and the size itself, plus the data.
    PutU32(out, static_cast<std::uint32_t>(36 + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // Length of the fmt chunk body for plain PCM.
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, static_cast<unsigned>(channels));
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, static_cast<unsigned>(bits));
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataBytes));
    return out;
}

} // namespace

std::vector<std::uint8_t> MakeWave16(const std::vector<float>& samples, int channels, int rate)
{
    // Two bytes per sample, whatever the channel count.
    std::vector<std::uint8_t> out = WaveHeader(samples.size() * 2, channels, rate, 16);
    for (float s : samples) {
        // Scaling by 32767 makes -1 map to -32767 and not -32768. Masking stores negatives as
        // two's complement, so -32767 becomes 0x8001.
        const auto value = static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<unsigned>(value) & 0xFFFF);
    }
    return out;
}

std::vector<std::uint8_t> MakeWave8(const std::vector<float>& samples, int channels, int rate)
{
    std::vector<std::uint8_t> out = WaveHeader(samples.size(), channels, rate, 8);
    for (float s : samples) {
        // Unsigned 8-bit samples are centred on 128, so -1 gives 1, 0 gives 128 and 1 gives 255.
        out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 127.0f) + 128));
    }
    return out;
}

std::vector<float> SineTone(int frames, int channels, int rate, double frequency, double amplitude)
{
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int f = 0; f < frames; ++f) {
        const auto value = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * f / rate));
        // The same value is repeated once per channel, which keeps the frames interleaved.
        out.insert(out.end(), static_cast<std::size_t>(channels), value);
    }
    return out;
}

bool WriteBytes(const std::string& linuxPath, const std::vector<std::uint8_t>& bytes)
{
    // The deleter closes the file on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(linuxPath.c_str(), "wb"), std::fclose);
    if (!file) {
        return false;
    }
    // An empty buffer skips fwrite and counts as success.
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

} // namespace QuorTools

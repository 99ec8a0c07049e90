// Decoding through libsndfile: whole file images in memory for samples, files piece by piece
// for streams. Everything comes out as float frames, interleaved when stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

namespace fmod_detail {

struct PcmSound {
    std::vector<float> samples; // frames x channels
    int channels = 0; // 1 or 2
    int rate = 0;
    std::size_t Frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes a complete WAV/OGG/FLAC/MP3 image. False for anything libsndfile cannot read, for
// more than two channels and for sounds above the decode cap.
bool DecodeImage(const unsigned char* data, std::size_t size, PcmSound& out);

// A file decoded on demand.
class StreamDecoder {
public:
    StreamDecoder() = default;
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // False when the file is missing or not a mono or stereo sound libsndfile reads.
    bool Open(const std::string& linuxPath);
    int Channels() const { return m_channels; }
    int Rate() const { return m_rate; }
    // Reads up to frames frames into out; returns the frames read, 0 at the end.
    long Read(float* out, long frames);
    bool Rewind();

private:
    SNDFILE* m_file = nullptr;
    int m_channels = 0;
    int m_rate = 0;
};

} // namespace fmod_detail

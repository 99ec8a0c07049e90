#include "Decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace fmod_detail {
namespace {

// mended: the cap was ten minutes at 48 kHz (about 230 MB of floats for one sample). Samples
// loaded from memory are the game's sound effects: wave images of at most 3 MiB (the sound
// package limit), so at most 3 Mi samples at one byte each; a compressed image may expand to no
// more than that (12 MiB of floats).
constexpr sf_count_t kMaxDecodedSamples = 3 * 1024 * 1024;

struct MemoryImage {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t position;
};

sf_count_t ImageLength(void* user)
{
    return static_cast<MemoryImage*>(user)->size;
}

sf_count_t ImageSeek(sf_count_t offset, int whence, void* user)
{
    auto* image = static_cast<MemoryImage*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = image->position;
    } else if (whence == SEEK_END) {
        base = image->size;
    }
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > image->size - base)) {
        return -1;
    }
    image->position = base + offset;
    return image->position;
}

sf_count_t ImageRead(void* out, sf_count_t count, void* user)
{
    auto* image = static_cast<MemoryImage*>(user);
    if (count <= 0 || image->position >= image->size) {
        return 0;
    }
    const sf_count_t n = std::min(count, image->size - image->position);
    std::memcpy(out, image->data + image->position, static_cast<std::size_t>(n));
    image->position += n;
    return n;
}

sf_count_t ImageWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t ImageTell(void* user)
{
    return static_cast<MemoryImage*>(user)->position;
}

struct FileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

bool DecodeImage(const unsigned char* data, std::size_t size, PcmSound& out)
{
    if (data == nullptr || size == 0) {
        return false;
    }
    MemoryImage image{data, static_cast<sf_count_t>(size), 0};
    SF_VIRTUAL_IO io{ImageLength, ImageSeek, ImageRead, ImageWrite, ImageTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, FileCloser> file(sf_open_virtual(&io, SFM_READ, &info, &image));
    if (!file || (info.channels != 1 && info.channels != 2) || info.samplerate <= 0) {
        return false;
    }
    out.channels = info.channels;
    out.rate = info.samplerate;
    out.samples.clear();
    // Some formats (MP3 without a header frame count) do not know their length: read in pieces.
    const sf_count_t maxFrames = kMaxDecodedSamples / info.channels;
    const sf_count_t known = info.frames > 0 && info.frames <= maxFrames ? info.frames : 0;
    out.samples.reserve(static_cast<std::size_t>(known * info.channels));
    constexpr sf_count_t kPiece = 4096;
    float piece[kPiece * 2];
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), piece, kPiece);
        if (got <= 0) {
            break;
        }
        total += got;
        if (total > maxFrames) {
            return false;
        }
        out.samples.insert(out.samples.end(), piece, piece + got * info.channels);
    }
    return total > 0;
}

StreamDecoder::~StreamDecoder()
{
    if (m_file != nullptr) {
        sf_close(m_file);
    }
}

bool StreamDecoder::Open(const std::string& linuxPath)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(linuxPath.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return false;
    }
    if ((info.channels != 1 && info.channels != 2) || info.samplerate <= 0) {
        sf_close(file);
        return false;
    }
    if (m_file != nullptr) {
        sf_close(m_file);
    }
    m_file = file;
    m_channels = info.channels;
    m_rate = info.samplerate;
    return true;
}

long StreamDecoder::Read(float* out, long frames)
{
    if (m_file == nullptr || frames <= 0) {
        return 0;
    }
    const sf_count_t got = sf_readf_float(m_file, out, frames);
    return got > 0 ? static_cast<long>(got) : 0;
}

bool StreamDecoder::Rewind()
{
    return m_file != nullptr && sf_seek(m_file, 0, SEEK_SET) == 0;
}

} // namespace fmod_detail

/*
 * Encodes interleaved float samples as an MPEG layer III file through libsndfile.
 */
#include "writers/MusicWriter.h"

#include <sndfile.h>

#include <memory>

namespace QuorTools {

bool WriteMp3(const std::string& linuxPath, const std::vector<float>& samples, int channels, int rate)
{
    // A frame holds one sample per channel, so 6 samples in 2 channels make 3 frames, and a
    // partial last frame is refused.
    if (channels <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // sf_close runs on every return once the open succeeded.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(linuxPath.c_str(), SFM_WRITE, &info), sf_close);
    if (!file) {
        return false;
    }
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    return sf_writef_float(file.get(), samples.data(), frames) == frames;
}

} // namespace QuorTools

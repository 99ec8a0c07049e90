// A sound sample decoded from memory by the sound stand-in's decoder, as a loaded sample is.
#include <cstddef>
#include <cstdint>

#include "Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fmod_detail::PcmSound sound;
    fmod_detail::DecodeImage(data, size, sound);
    return 0;
}

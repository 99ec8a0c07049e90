// Writes the seed inputs of the texture and sound fuzz targets: make_fuzz_seeds <corpus folder>
// fills <folder>/texture_file and <folder>/sound_sample with one small file of each kind the
// loaders read, and the damaged files that once reached texels from unwritten memory.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "writers/ImageWriter.h"
#include "writers/WaveWriter.h"

namespace {

using Seeds = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

bool WriteSeeds(const std::filesystem::path& folder, const Seeds& seeds)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& [name, bytes] : seeds) {
        if (bytes.empty() || !QuorTools::WriteBytes((folder / name).string(), bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    using namespace QuorTools;
    const TestImage bars = ColourBars(8, 4);
    const TestImage ramp = AlphaRamp(4, 4, 0x3080C0);
    const Seeds images = {
        {"bmp8.bmp", EncodeBmp(bars, 8)},
        {"bmp16.bmp", EncodeBmp(bars, 16)},
        {"bmp24.bmp", EncodeBmp(bars, 24)},
        {"bmp32.bmp", EncodeBmp(bars, 32)},
        {"bmp_rle8.bmp", EncodeBmpRle(bars, 8, 0xFF0000FFu)},
        {"bmp_rle4.bmp", EncodeBmpRle(bars, 4)},
        {"tga8.tga", EncodeTga(bars, 8, false)},
        {"tga24_rle.tga", EncodeTga(bars, 24, true)},
        {"tga32.tga", EncodeTga(ramp, 32, false)},
        {"png_grey.png", EncodePng(bars, PngLayout::Grey)},
        {"png_rgba.png", EncodePng(ramp, PngLayout::Rgba)},
        {"png_palette_alpha.png", EncodePng(ramp, PngLayout::PaletteAlpha)},
        {"jpeg.jpg", EncodeJpeg(bars, 75)},
        {"dds_dxt1.dds", EncodeDds(bars, DdsLayout::DXT1)},
        {"dds_argb_mips.dds", EncodeDds(ramp, DdsLayout::A8R8G8B8, 3)},
        {"jpeg_undefined_huffman.jpg", JpegWithUndefinedHuffmanTable(true)},
        {"png_bad_distance.png", PngWithInvalidDistance()},
        {"truncated.tga", TruncatedTga(SolidImage(64, 64, 0xFF112233), 32, 2)},
    };
    const std::vector<float> tone = SineTone(800, 1, 8000, 440.0, 0.5);
    const std::vector<float> stereo = SineTone(400, 2, 11025, 660.0, 0.5);
    const Seeds sounds = {
        {"mono16.wav", MakeWave16(tone, 1, 8000)},
        {"stereo16.wav", MakeWave16(stereo, 2, 11025)},
        {"mono8.wav", MakeWave8(tone, 1, 8000)},
    };
    return WriteSeeds(root / "texture_file", images) && WriteSeeds(root / "sound_sample", sounds) ? 0 : 1;
}

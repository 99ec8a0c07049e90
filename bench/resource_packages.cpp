// Resource packages: reading the indexes of 57 packages holding 10,000 records against
// reading the same index bytes from disk; first use of 1,000 small textures (read, decode,
// create) against reading the same resource bytes from disk, and against reading and decoding
// them with stb_image.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/QuorPakIndex.h"
#include "d3d9/RecordingDevice.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

// kRecords spreads unevenly over kPackages: 10,000 = 57 × 175 + 25, so packages 0 to 24 hold 176
// records and 25 to 56 hold 175. Ids run from 1 in package order, so texture ids 1 to 1,000 all
// lie in packages 0 to 5.
constexpr int kPackages = 57;
constexpr int kRecords = 10000;
constexpr int kTextures = 1000;

// Where one resource's bytes sit in a package file: the file, the byte offset from its start and
// the length, so that a benchmark can fetch them with one seek and one read.
struct FileRange {
    std::string path;
    long offset;
    std::size_t size;
};

class PackageSet {
public:
    // Writes the packages into a fresh temporary folder and, from the same entry lists, records
    // each package's header-and-index size and the ranges of the first kTextures resources; it
    // aborts if the folder can't be made.
    PackageSet()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        // 16x16 images in three formats, spread over the packages; the first 1,000 ids are
        // the textures the second benchmark loads.
        const QuorTools::TestImage board = QuorTools::Checkerboard(16, 16, 2, 0xFFFF0000, 0xFF0000FF);
        const std::vector<std::vector<std::uint8_t>> images = {QuorTools::EncodeBmp(board, 24),
                                                               QuorTools::EncodePng(board, QuorTools::PngLayout::Rgba),
                                                               QuorTools::EncodeDds(board, QuorTools::DdsLayout::DXT1)};
        std::uint32_t id = 1;
        for (int p = 0; p < kPackages; ++p) {
            // The first kRecords % kPackages packages each take one extra record, so the counts
            // add up to exactly kRecords.
            const int records = kRecords / kPackages + (p < kRecords % kPackages ? 1 : 0);
            std::vector<QuorTools::QpkEntry> entries;
            for (int r = 0; r < records; ++r, ++id) {
                // Images cycle by id modulo 3: id 1 gets the PNG, id 2 the DDS and id 3 the BMP,
                // so the decoding benchmark meets all three formats.
                entries.push_back({id, QuorTools::kQpkTexture, images[id % images.size()], {}, {}});
            }
            const std::string path = (m_folder / ("pak" + std::to_string(p) + ".qpk")).string();
            QuorTools::WriteQpk(path, entries);
            m_paths.push_back(path);
            // Offsets are computed here, not read back. The first resource starts after an 8-byte
            // header and a 16-byte index entry per record (176 records give 8 + 2816 = 2824), and
            // each later one starts right after the previous one's bytes, in entry order; this has
            // to match the layout WriteQpk writes.
            std::uint32_t offset = static_cast<std::uint32_t>(8 + 16 * entries.size());
            for (const auto& entry : entries) {
                if (entry.id <= static_cast<std::uint32_t>(kTextures)) {
                    m_textures.push_back({path, static_cast<long>(offset), entry.data.size()});
                }
                offset += static_cast<std::uint32_t>(entry.data.size());
            }
            m_indexBytes.push_back(8 + 16 * entries.size());
        }
        // The C-string pointers are taken only after m_paths has stopped growing, since a
        // reallocation of m_paths could move short strings' characters and leave earlier pointers
        // dangling.
        for (const std::string& p : m_paths) {
            m_names.push_back(p.c_str());
        }
    }
    ~PackageSet()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    PackageSet(const PackageSet&) = delete;
    PackageSet& operator=(const PackageSet&) = delete;

    const char** Names() { return m_names.data(); }
    const std::vector<std::string>& Paths() const { return m_paths; }
    const std::vector<std::size_t>& IndexBytes() const { return m_indexBytes; }
    const std::vector<FileRange>& Textures() const { return m_textures; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_paths;
    std::vector<const char*> m_names;
    std::vector<std::size_t> m_indexBytes;
    std::vector<FileRange> m_textures;
};

// Built on the first call, which comes before that benchmark's timing loop, so writing the
// packages is never timed; all four benchmarks share it, and it is removed at program exit.
PackageSet& Set()
{
    static PackageSet set;
    return set;
}

void BM_InitializeQuorPak(benchmark::State& state)
{
    PackageSet& set = Set();
    // Uninitialising inside the loop makes every iteration start from an unloaded set, so each
    // iteration's time covers both calls.
    for (auto _ : state) {
        if (QuorGameEngine::QuorPak::InitializeQuorPak(set.Names(), kPackages) != 1) {
            state.SkipWithError("packages not read");
            break;
        }
        QuorGameEngine::QuorPak::UninitializeQuorPak();
    }
}
BENCHMARK(BM_InitializeQuorPak)->Unit(benchmark::kMicrosecond);

// The same bytes: open each package, read its header and index in one read, close it.
void BM_ReadIndexBytesFromDisk(benchmark::State& state)
{
    PackageSet& set = Set();
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (auto _ : state) {
        for (std::size_t p = 0; p < set.Paths().size(); ++p) {
            std::FILE* file = std::fopen(set.Paths()[p].c_str(), "rb");
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, set.IndexBytes()[p], file));
            std::fclose(file);
        }
    }
}
BENCHMARK(BM_ReadIndexBytesFromDisk)->Unit(benchmark::kMicrosecond);

void BM_FirstUseGetTexture(benchmark::State& state)
{
    PackageSet& set = Set();
    RecordingDevice device;
    // Set before any package call and cleared after, so the engine's device global never outlives
    // the local device.
    QuorGameEngine::g_pDirect3DDevice = &device;
    QuorGameEngine::QuorPak::InitializeQuorPak(set.Names(), kPackages);
    for (auto _ : state) {
        for (int id = 1; id <= kTextures; ++id) {
            benchmark::DoNotOptimize(QuorGameEngine::QuorPak::GetTexture(id, 1));
        }
        // Releasing every resource outside the timing means that each iteration's GetTexture calls
        // make the textures again rather than finding them already made.
        state.PauseTiming();
        QuorGameEngine::QuorPak::ReleaseAllResource();
        device.ClearCalls();
        state.ResumeTiming();
    }
    QuorGameEngine::QuorPak::UninitializeQuorPak();
    QuorGameEngine::g_pDirect3DDevice = nullptr;
}
BENCHMARK(BM_FirstUseGetTexture)->Unit(benchmark::kMicrosecond);

// The same bytes: one seek and one read per texture on the open packages.
void BM_ReadTextureBytesFromDisk(benchmark::State& state)
{
    PackageSet& set = Set();
    std::vector<std::FILE*> files;
    for (const std::string& p : set.Paths()) {
        files.push_back(std::fopen(p.c_str(), "rb"));
        // Unbuffered, so each fread reads exactly the range's bytes instead of filling a stdio
        // buffer; setvbuf must come before any other operation on the stream.
        std::setvbuf(files.back(), nullptr, _IONBF, 0);
    }
    std::vector<std::uint8_t> buffer(QuorGameEngine::QuorPak::kMaxPakResourceBytes);
    for (auto _ : state) {
        std::size_t p = 0;
        for (const FileRange& range : set.Textures()) {
            // Textures() is in package order, so p only moves forward within an iteration and
            // starts again from 0 in the next.
            while (set.Paths()[p] != range.path) {
                ++p;
            }
            std::fseek(files[p], range.offset, SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, range.size, files[p]));
        }
    }
    for (std::FILE* f : files) {
        std::fclose(f);
    }
}
BENCHMARK(BM_ReadTextureBytesFromDisk)->Unit(benchmark::kMicrosecond);

// The same reads, each image then decoded by stb_image into memory as a minimal program would;
// DDS data (compressed blocks a texture takes as they are) is only read.
void BM_ReadAndDecodeTextures(benchmark::State& state)
{
    PackageSet& set = Set();
    std::vector<std::FILE*> files;
    for (const std::string& p : set.Paths()) {
        files.push_back(std::fopen(p.c_str(), "rb"));
        std::setvbuf(files.back(), nullptr, _IONBF, 0);
    }
    std::vector<std::uint8_t> buffer(QuorGameEngine::QuorPak::kMaxPakResourceBytes);
    for (auto _ : state) {
        std::size_t p = 0;
        for (const FileRange& range : set.Textures()) {
            while (set.Paths()[p] != range.path) {
                ++p;
            }
            std::fseek(files[p], range.offset, SEEK_SET);
            const std::size_t got = std::fread(buffer.data(), 1, range.size, files[p]);
            // DDS data begin with the four bytes "DDS "; the got >= 4 check keeps a short read
            // from being compared.
            if (got >= 4 && std::memcmp(buffer.data(), "DDS ", 4) == 0) {
                benchmark::DoNotOptimize(buffer.data());
                continue;
            }
            int width = 0;
            int height = 0;
            int channels = 0;
            stbi_uc* pixels =
                stbi_load_from_memory(buffer.data(), static_cast<int>(got), &width, &height, &channels, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    for (std::FILE* f : files) {
        std::fclose(f);
    }
}
BENCHMARK(BM_ReadAndDecodeTextures)->Unit(benchmark::kMicrosecond);

} // namespace

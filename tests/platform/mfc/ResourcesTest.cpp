// Pictures compiled into the program, decoded by number: a PNG whose chunk claims more bytes
// than the file holds is refused before the decoder sizes a buffer by that claim, and damaged
// compressed data never reaches the decoder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gdi/Gdi.h"
#include "mfc/Afx.h"
#include "writers/ImageWriter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUOR_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(QUOR_ALLOCATION_HOOKS)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

constexpr UINT kPicture = 4711;

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

[[maybe_unused]] void OnMalloc(const volatile void*, std::size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed)) {
        return;
    }
    std::size_t largest = g_largest.load(std::memory_order_relaxed);
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {}
}

[[maybe_unused]] void OnFree(const volatile void*)
{}

// The largest single allocation while the picture is loaded as a bitmap; the bitmap's size
// through `info` (zero when it was refused).
std::size_t LoadWatched(const std::vector<std::uint8_t>& file, BITMAP& info)
{
#if defined(QUOR_ALLOCATION_HOOKS)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    EXPECT_TRUE(installed);
#endif
    AfxRegisterResource(kPicture, file.data(), file.size());
    g_largest = 0;
    g_watching = true;
    HBITMAP bitmap = LoadBitmapA(nullptr, kPicture);
    g_watching = false;
    info = BITMAP{};
    if (bitmap != nullptr) {
        GetObjectA(bitmap, sizeof info, &info);
        DeleteObject(bitmap);
    }
    return g_largest;
}

TEST(ResourcePictures, APngChunkLongerThanTheFileIsRefusedWithoutAllocatingItsLength)
{
    const std::vector<std::uint8_t> sound =
        QuorTools::EncodePng(QuorTools::SolidImage(4, 4, 0xFF204080), QuorTools::PngLayout::Rgba);
    ASSERT_GT(sound.size(), 41u);
    BITMAP info{};
    LoadWatched(sound, info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 4);

    // The first chunk after the 13-byte header is the image data: its length now claims 900 MiB.
    std::vector<std::uint8_t> damaged = sound;
    ASSERT_EQ(std::string(damaged.begin() + 37, damaged.begin() + 41), "IDAT");
    damaged[33] = 0x38;
    const std::size_t largest = LoadWatched(damaged, info);
    EXPECT_EQ(info.bmWidth, 0);
#if defined(QUOR_ALLOCATION_HOOKS)
    EXPECT_LT(largest, std::size_t{1} << 20);
#else
    (void)largest;
#endif
}

// A PNG of the given image with its IDAT chunk replaced by `chunks` (each a type and data).
std::vector<std::uint8_t> WithImageData(const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks)
{
    const std::vector<std::uint8_t> png =
        QuorTools::EncodePng(QuorTools::SolidImage(2, 2, 0xFF204080), QuorTools::PngLayout::Rgba);
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 33); // signature and IHDR
    for (const auto& [type, data] : chunks) {
        const std::uint32_t length = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(length >> shift));
        out.insert(out.end(), type.begin(), type.end());
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), 4, 0); // CRC: not checked
    }
    const std::vector<std::uint8_t> end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

TEST(ResourcePictures, DamagedImageDataIsRefusedBeforeDecoding)
{
    const std::vector<std::uint8_t> png =
        QuorTools::EncodePng(QuorTools::SolidImage(2, 2, 0xFF204080), QuorTools::PngLayout::Rgba);
    ASSERT_EQ(std::string(png.begin() + 37, png.begin() + 41), "IDAT");
    const std::uint32_t length = (png[33] << 24) | (png[34] << 16) | (png[35] << 8) | png[36];
    const std::vector<std::uint8_t> stream(png.begin() + 41, png.begin() + 41 + length);
    const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + stream.size() / 2);
    const std::vector<std::uint8_t> badBlock = {0x78, 0x01, 0xFF, 0xFF}; // block type 3 does not exist
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks;
        bool decoded;
    };
    const Case cases[] = {
        {"whole stream", {{"IDAT", stream}}, true},
        {"empty first IDAT", {{"IDAT", {}}, {"IDAT", stream}}, false},
        {"empty IDAT alone", {{"IDAT", {}}}, false},
        {"stream cut short", {{"IDAT", cut}}, false},
        {"unknown block type", {{"IDAT", badBlock}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAP info{};
        LoadWatched(WithImageData(c.chunks), info);
        EXPECT_EQ(info.bmWidth, c.decoded ? 2 : 0);
        EXPECT_EQ(info.bmHeight, c.decoded ? 2 : 0);
    }
}

TEST(ResourcePictures, OnlyBitmapsAndPngsAreSkinPictures)
{
    BITMAP info{};
    LoadWatched(QuorTools::EncodeBmp(QuorTools::SolidImage(3, 2, 0xFF204080), 24), info);
    EXPECT_EQ(info.bmWidth, 3);
    // A TGA header the game's reader would take is no skin picture.
    std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 1, 2, 3, 4};
    LoadWatched(tga, info);
    EXPECT_EQ(info.bmWidth, 0);
}

} // namespace

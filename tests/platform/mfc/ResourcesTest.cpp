// Pictures compiled into the program, decoded by number: a PNG whose chunk claims more bytes
// than the file holds is refused before the decoder sizes a buffer by that claim.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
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

} // namespace

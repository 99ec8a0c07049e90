// The launcher's skin pictures as the program loads them: bytes registered as a resource, then
// decoded as a bitmap and as an icon.
#include <cstddef>
#include <cstdint>

#include "gdi/Gdi.h"
#include "mfc/Afx.h"

namespace {

constexpr UINT kId = 159;
// Large pictures only cost time (each is decoded twice): the skin's largest, 700 x 420, passes.
constexpr std::uint64_t kMaxPixels = 1u << 19;

std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t Be32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool TooLarge(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        // A core header holds 16-bit sides; every later header 32-bit ones, the height signed.
        if (Le32(data + 14) == 12) {
            width = data[18] | (data[19] << 8);
            height = data[20] | (data[21] << 8);
        } else {
            width = Le32(data + 18);
            const auto rows = static_cast<std::int32_t>(Le32(data + 22));
            height = rows < 0 ? 0 - static_cast<std::int64_t>(rows) : rows;
        }
    } else if (size >= 24 && data[0] == 0x89 && data[1] == 'P') {
        width = Be32(data + 16);
        height = Be32(data + 20);
    }
    return width * height > kMaxPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (TooLarge(data, size)) {
        return 0;
    }
    AfxRegisterResource(kId, data, size);
    if (HBITMAP bitmap = LoadBitmapA(nullptr, kId)) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        DeleteObject(bitmap);
    }
    if (HICON icon = LoadIconA(nullptr, kId)) {
        DestroyIcon(icon);
    }
    return 0;
}

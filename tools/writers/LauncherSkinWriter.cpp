#include "LauncherSkinWriter.h"

#include <algorithm>

namespace QuorTools {

namespace {

struct SkinPiece {
    unsigned id;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t face; // 0x00RRGGBB
};

// Sizes from the main dialog's controls; faces one colour per state.
constexpr SkinPiece kPieces[] = {
    {142, 130, 47, 0x1E5A32}, // Option: down
    {143, 130, 47, 0x2E8A4A}, // normal
    {144, 130, 47, 0x48B868}, // hover
    {152, 130, 47, 0x5A5F58}, // disabled
    {156, 84, 18, 0xC08A20}, // Update More: room for its text
    {157, 62, 23, 0x605A5A}, // Close: disabled
    {160, 62, 23, 0x8A2E2E}, // normal
    {161, 62, 23, 0x5A1E1E}, // down
    {162, 62, 23, 0xC04848}, // hover
    {163, 130, 47, 0x2E4E8A}, // Game Start: normal
    {164, 130, 47, 0x1E325A}, // down
    {165, 130, 47, 0x4870C0}, // hover
    {166, 130, 47, 0x585A60}, // disabled
    {167, 120, 76, 0x7A3E8A}, // logo
    {168, 290, 10, 0x3CA0B4}, // bar of the file counter
    {169, 290, 10, 0xD2B43C}, // bar of the current download
    {170, 292, 12, 0x36382F}, // back of both bars (drawn from 1 pixel inside)
};

constexpr std::uint32_t kBackgroundFace = 0x24261F;
constexpr std::uint32_t kBackgroundPlace = 0x4A4C3E;
// The version label's text is black: a light plate under it (x, y, width, height, as its place).
constexpr std::uint32_t kVersionPlate = 0xB6B49F;
constexpr std::uint32_t kVersionPlace[4] = {32, 402, 274, 17};

// The places of the main dialog's controls, as x, y, width, height.
constexpr std::uint32_t kPlaces[][4] = {
    {65, 368, 290, 10}, {65, 385, 290, 10},  {360, 363, 40, 17},  {360, 383, 40, 17},
    {32, 402, 274, 17}, {560, 360, 130, 47}, {311, 87, 84, 18},   {423, 360, 130, 47},
    {635, 5, 62, 23},   {0, 0, 120, 76},     {25, 110, 370, 150}, {16, 279, 390, 59},
};

std::uint32_t Darker(std::uint32_t rgb)
{
    const std::uint32_t r = ((rgb >> 16) & 0xFF) / 2;
    const std::uint32_t g = ((rgb >> 8) & 0xFF) / 2;
    const std::uint32_t b = (rgb & 0xFF) / 2;
    return (r << 16) | (g << 8) | b;
}

TestImage FramedImage(const SkinPiece& piece)
{
    TestImage image = SolidImage(piece.width, piece.height, 0xFF000000u | piece.face);
    const std::uint32_t frame = 0xFF000000u | Darker(piece.face);
    for (std::uint32_t y = 0; y < piece.height; ++y) {
        for (std::uint32_t x = 0; x < piece.width; ++x) {
            if (x < kSkinFrameWidth || y < kSkinFrameWidth || x + kSkinFrameWidth >= piece.width ||
                y + kSkinFrameWidth >= piece.height)
                image.pixels[y * piece.width + x] = frame;
        }
    }
    return image;
}

TestImage Background()
{
    constexpr std::uint32_t kWidth = 700;
    constexpr std::uint32_t kHeight = 420;
    TestImage image = SolidImage(kWidth, kHeight, 0xFF000000u | kBackgroundFace);
    for (std::uint32_t y = kVersionPlace[1]; y < kVersionPlace[1] + kVersionPlace[3]; ++y)
        for (std::uint32_t x = kVersionPlace[0]; x < kVersionPlace[0] + kVersionPlace[2]; ++x)
            image.pixels[y * kWidth + x] = 0xFF000000u | kVersionPlate;
    // A lighter outline one pixel outside every control's place.
    for (const auto& place : kPlaces) {
        const std::uint32_t left = place[0] > 0 ? place[0] - 1 : 0;
        const std::uint32_t top = place[1] > 0 ? place[1] - 1 : 0;
        const std::uint32_t right = std::min(kWidth - 1, place[0] + place[2]);
        const std::uint32_t bottom = std::min(kHeight - 1, place[1] + place[3]);
        for (std::uint32_t x = left; x <= right; ++x) {
            image.pixels[top * kWidth + x] = 0xFF000000u | kBackgroundPlace;
            image.pixels[bottom * kWidth + x] = 0xFF000000u | kBackgroundPlace;
        }
        for (std::uint32_t y = top; y <= bottom; ++y) {
            image.pixels[y * kWidth + left] = 0xFF000000u | kBackgroundPlace;
            image.pixels[y * kWidth + right] = 0xFF000000u | kBackgroundPlace;
        }
    }
    return image;
}

// A 32 x 32 icon: a gold disc with a dark letter-like bar, transparent outside the disc.
TestImage Icon()
{
    TestImage image = SolidImage(32, 32, 0x00000000u);
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const int dx = static_cast<int>(x) * 2 - 31;
            const int dy = static_cast<int>(y) * 2 - 31;
            if (dx * dx + dy * dy <= 31 * 31)
                image.pixels[y * 32 + x] = (x >= 13 && x <= 18 && y >= 7 && y <= 24) ? 0xFF3A2A10u : 0xFFD2A032u;
        }
    }
    return image;
}

} // namespace

std::vector<SkinImage> LauncherSkinImages()
{
    std::vector<SkinImage> images;
    for (const SkinPiece& piece : kPieces)
        images.push_back(SkinImage{piece.id, FramedImage(piece)});
    images.push_back(SkinImage{154, Icon()});
    images.push_back(SkinImage{159, Background()});
    std::sort(images.begin(), images.end(), [](const SkinImage& a, const SkinImage& b) { return a.id < b.id; });
    return images;
}

std::uint32_t LauncherSkinFace(unsigned id)
{
    for (const SkinPiece& piece : kPieces) {
        if (piece.id == id)
            return piece.face;
    }
    if (id == 159)
        return kBackgroundFace;
    return 0xFFFFFFFFu;
}

} // namespace QuorTools

// The demo's bag items: their item types, icons (a flat hue each) and where the demo scenario
// puts them; and the pictures of the item windows (force marks, durability warnings).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace QuorTools {

struct DemoBagItem {
    std::int32_t typeId;
    std::int32_t icon;
    std::uint32_t colour; // the icon's hue, ARGB
    std::int32_t width;
    std::int32_t height;
    std::int32_t itemClass;
    const char* name;
    std::int32_t subClass = 0;
};

inline constexpr std::array<DemoBagItem, 13> kDemoBagItems = {{
    {8001, 50010001, 0xFF3050E0, 1, 2, 1, "Worn Sword"},
    {8002, 50010002, 0xFFE0A020, 1, 1, 4, "Straw Hat"},
    {8003, 50010003, 0xFF20B040, 2, 2, 2, "Leather Armour"},
    {8004, 50010004, 0xFFE02080, 1, 1, 7, "Jade Ring"},
    {8005, 50010005, 0xFFE02020, 1, 1, 23, "Red Potion"},
    {8006, 50010006, 0xFF20E0E0, 1, 1, 25, "Remaking Gem", 1},
    {8007, 50010007, 0xFF9040E0, 1, 1, 22, "Portal Charm", 1},
    {8008, 50010008, 0xFFF0F080, 1, 1, 27, "Lottery Ticket"},
    {8009, 50010009, 0xFF806040, 1, 1, 21, "Martial Art Book"},
    {8010, 50010010, 0xFFB0D060, 1, 1, 26, "Mountain Herbs"},
    {8011, 50010011, 0xFFA0E0FF, 1, 1, 32, "Carrier Pigeon"},
    {8012, 50010012, 0xFFC07830, 1, 1, 32, "Small Hornpipe"},
    {8013, 50010013, 0xFFD0A0F0, 1, 1, 23, "Store Licence"},
}};
// The martial-art book among them, the quest item, the carrier pigeon (use kind 7, five sends)
// and the small hornpipe (use kind 2, a shout).
inline constexpr std::size_t kDemoBookIndex = 8;
inline constexpr std::size_t kDemoQuestItemIndex = 9;
inline constexpr std::size_t kDemoPigeonIndex = 10;
inline constexpr std::size_t kDemoHornIndex = 11;
// The store licence: its use sets up the own personal store.
inline constexpr std::size_t kDemoLicenceIndex = 12;

// The model a bag item lies as on the ground: a small box (mesh type 0) whose texture set i + 1
// is a texture in the hue of item i's icon.
inline constexpr std::uint32_t kDemoGroundItemModel = 1210;
inline constexpr std::uint32_t kDemoGroundItemFirstTexture = 60000060;

// Force mark pictures: the count frames of one to three marks, then the marks by value.
inline constexpr std::array<std::uint32_t, 3> kDemoForceFrameIds = {1364, 1365, 1366};
inline constexpr std::array<std::uint32_t, 10> kDemoForceMarkIds = {1305, 1306, 1307, 1308, 1309,
                                                                    1310, 1311, 1312, 1313, 1314};
// The equipment's durability warning icons.
inline constexpr std::array<std::uint32_t, 7> kDemoWarnIconIds = {885, 886, 887, 888, 889, 890, 1071};
inline constexpr std::uint32_t kDemoWarnColour = 0xFFFF3030;

} // namespace QuorTools

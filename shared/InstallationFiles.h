// The data files the client opens while it loads, named as it asks for them (Windows
// separators; the file layer finds them whatever their case). The installation writers make
// the same files.
#pragma once

#include <array>

namespace QuorInstall {

// Resource packages, opened in one call in this order. There is no "map\MapObject6.qpk".
inline constexpr std::array<const char*, 57> kResourcePackages = {
    "interface\\interface.QPK",
    "interface\\interface2.QPK",
    "interface\\interface3.QPK",
    "interface\\interface4.QPK",
    "interface\\interface5.QPK",
    "interface\\interface6.qpk",
    "interface\\interface7.qpk",
    "interface\\intro.QPK",
    "interface\\icon2.QPK",
    "interface\\ring.QPK",
    "interface\\button.QPK",
    "interface\\interface_sound.qpk",
    "map\\MapObject0.qpk",
    "map\\MapObject1.qpk",
    "map\\MapObject2.qpk",
    "map\\MapObject3.qpk",
    "map\\MapObject4.qpk",
    "map\\MapObject5.qpk",
    "map\\MapObject7.qpk",
    "map\\dun1.QPK",
    "map\\Sky.qpk",
    "map\\tileeffect.qpk",
    "map\\minimap.qpk",
    "character\\character1.qpk",
    "character\\character2.qpk",
    "character\\character3.qpk",
    "character\\character4.qpk",
    "character\\character5.qpk",
    "character\\character6.qpk",
    "character\\character7.qpk",
    "character\\npc1.qpk",
    "character\\npc2.qpk",
    "character\\npc3.qpk",
    "character\\npc4.qpk",
    "character\\npc5.qpk",
    "character\\npc6.qpk",
    "character\\npc7.qpk",
    "character\\npc8.qpk",
    "character\\npcx.qpk",
    "character\\Quest1.qpk",
    "character\\QuestNpc.QPK",
    "character\\chareffect.qpk",
    "character\\chareffect2.qpk",
    "character\\item\\item-shoes.QPK",
    "character\\item\\item-sack.QPK",
    "character\\item\\item-hat.QPK",
    "character\\item\\item-npc.QPK",
    "character\\item\\item-clothes.QPK",
    "character\\item\\item-main.QPK",
    "character\\item\\item-main2.QPK",
    "character\\item\\item-main3.QPK",
    "character\\item\\item-main4.QPK",
    "character\\item\\item-main5.QPK",
    "character\\item\\item-main-us.QPK",
    "character\\special.qpk",
    "character\\functional_npc.qpk",
    "character\\munpa_stone.QPK",
};

inline constexpr std::array<const char*, 9> kCharacterPackages = {
    "character\\main_pc.qpc",     "character\\main_pc2.qpc",   "character\\main_npc.qpc",
    "character\\main_npc2.qpc",   "character\\item\\item.qpc", "character\\functional_npc.qpc",
    "character\\munpa_stone.qpc", "character\\gather.qpc",     "character\\quest1.qpc",
};

inline constexpr std::array<const char*, 2> kSoundPackages = {
    "sound\\character\\sound.qps",
    "sound\\character\\sound2.qps",
};

inline constexpr const char* kCharacterEffectPackages[2] = {"character\\chareffect.qpe", "character\\chareffect2.qpe"};
inline constexpr const char* kTileEffectPackage = "map\\tileeffect.qpe";

// In the order the map loader takes them: tile index, tile objects, mesh index, meshes, detail
// textures.
inline constexpr std::array<const char*, 5> kMapFiles = {
    "map\\tile.idx", "map\\tile.pac", "map\\mesh.idx", "map\\mesh.qpm", "map\\detail.tex",
};

// The layout files (frames, then templates), as the client's string table names them.
inline constexpr const char* kLayoutFrames = "interface\\quor.fmr";
inline constexpr const char* kLayoutTemplates = "interface\\quor.cmr";

// The logo package and its two sounds, played as the logos come up.
inline constexpr const char* kLogoPackage = "logo.QPK";
inline constexpr int kLogoSounds[2] = {50001214, 50001215};

} // namespace QuorInstall

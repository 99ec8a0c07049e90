#include "writers/DemoInstallWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <system_error>

#include "shared/InstallationFiles.h"
#include "shared/formats/MapAttributeFormat.h"
#include "writers/ClientInstallWriter.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoItemTips.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"
#include "writers/MusicWriter.h"
#include "writers/NameCodeWriter.h"
#include "writers/QpcWriter.h"
#include "writers/QpkWriter.h"
#include "writers/SoundPakWriter.h"
#include "writers/WaveWriter.h"
#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

constexpr const char* kInterface = "interface\\interface.QPK";
constexpr const char* kIntro = "interface\\intro.QPK";
constexpr const char* kInterfaceSound = "interface\\interface_sound.qpk";
constexpr const char* kSky = "map\\Sky.qpk";
constexpr const char* kTileEffect = "map\\tileeffect.qpk";
constexpr const char* kCharacter = "character\\character1.qpk";
constexpr const char* kCharacterEffect = "character\\chareffect.qpk";
constexpr const char* kMapObjects = "map\\MapObject0.qpk";

// The map objects: one tile per blend class and a skinned one, all of group 1, row 0.
constexpr std::uint32_t kTileGroup = 1;
constexpr std::uint32_t kBoxMeshId = 1;
constexpr std::uint32_t kSwayMeshId = 2;
constexpr std::uint32_t kSlabMeshId = 3;
constexpr std::uint32_t kOpaqueTextureId = 60001001;
constexpr std::uint32_t kTranslucentTextureId = 60001002;
constexpr std::uint32_t kCutOutTextureId = 60001003;
constexpr std::uint32_t kSwayTextureId = 60001004;
// The looping tile effect of the demo's tile effect package.
constexpr std::uint32_t kTileEffectId = 3002;

// Packages no row names get one pattern each, from this id on in package order.
constexpr std::uint32_t kFillerTextureBase = 59000000;

std::vector<DemoResource> BuildTable()
{
    using K = DemoResourceKind;
    using P = DemoPicture;
    std::vector<DemoResource> table = {
        // The layout's pictures (tools/demo/ui_layout.txt).
        {50000100, kInterface, K::Texture, P::Pattern}, // loading window
        {50000110, kInterface, K::Texture, P::Panel}, // button: normal, over, pressed
        {50000111, kInterface, K::Texture, P::Panel},
        {50000112, kInterface, K::Texture, P::Panel},
        {50000113, kInterface, K::Texture, P::Panel}, // edit box
        {50000114, kInterface, K::Texture, P::Panel}, // labels and texts
        {50000115, kInterface, K::Texture, P::Panel}, // login panel
        {50000116, kInterface, K::Texture, P::Solid, kDemoServerPanelColour}, // server list panel
        {50000117, kInterface, K::Texture, P::Panel}, // other windows
        {50000118, kInterface, K::Texture, P::Solid, kDemoInfoPanelColour}, // character information panel
        {50000119, kInterface, K::Texture, P::ArrowLeft}, // class arrows
        {50000120, kInterface, K::Texture, P::ArrowRight},
        // The game windows' cells and bars.
        {50000121, kInterface, K::Texture, P::Solid, 0xFFC8A040}, // gauges
        {50000123, kInterface, K::Texture, P::Panel}, // scroll bars
        {50000124, kInterface, K::Texture, P::Panel}, // icon slots
        {50000125, kInterface, K::Texture, P::Solid, kDemoBarPanelColour}, // bars
        {50000126, kInterface, K::Texture, P::Solid, kDemoLifeColour}, // life gauge
        {50000127, kInterface, K::Texture, P::Solid, kDemoManaColour}, // mana gauge
        {50000128, kInterface, K::Texture, P::Solid, 0xFFE0D060}, // experience gauges
        {50000160, kInterface, K::Texture, P::Solid, kDemoCheckedColour}, // check box: checked, not
        {50000161, kInterface, K::Texture, P::Solid, kDemoUncheckedColour},
        {50000122, kInterface, K::Texture, P::Solid, kDemoGuildOnlineColour}, // guild online marks
        {50000129, kInterface, K::Texture, P::Solid, kDemoGuildOfflineColour},
        // The map window: the compass, the marker atlas (all rows white) and map 1's two pictures.
        {50000541, kInterface, K::Texture, P::Solid, kDemoCompassColour},
        {50000235, kInterface, K::Texture, P::Solid, 0xFFFFFFFF},
        {50000426, kInterface, K::Texture, P::Solid, kDemoMapPictureColour},
        {50001243, kInterface, K::Texture, P::Solid, kDemoMapPictureColour},
        {1116, kInterface, K::Texture, P::Solid, kDemoBuffIconColours[0]}, // buff icons
        {1117, kInterface, K::Texture, P::Solid, kDemoBuffIconColours[1]},
        {1118, kInterface, K::Texture, P::Solid, kDemoBuffIconColours[2]},
        {1119, kInterface, K::Texture, P::Solid, kDemoBuffIconColours[3]},
        // Textures the window set-ups give controls: the five elements, the main bar and the
        // trade option's picture.
        {1336, kInterface, K::Texture, P::Pattern},
        {1340, kInterface, K::Texture, P::Pattern},
        {1344, kInterface, K::Texture, P::Pattern},
        {1348, kInterface, K::Texture, P::Pattern},
        {1352, kInterface, K::Texture, P::Pattern},
        {1535, kInterface, K::Texture, P::Pattern},
        {1536, kInterface, K::Texture, P::Pattern},
        {50000319, kInterface, K::Texture, P::Pattern},
        // Martial-art icons of the demo's skill tables.
        {50000130, kInterface, K::Texture, P::Pattern},
        {50000131, kInterface, K::Texture, P::Pattern},
        {50000132, kInterface, K::Texture, P::Pattern},
        {50000133, kInterface, K::Texture, P::Pattern},
        {50000134, kInterface, K::Texture, P::Pattern},
        {50000135, kInterface, K::Texture, P::Pattern},
        {50000136, kInterface, K::Texture, P::Pattern},
        {50000137, kInterface, K::Texture, P::Pattern},
        {50000139, kInterface, K::Texture, P::Pattern},
        {50000140, kInterface, K::Texture, P::Pattern},
        {50000141, kInterface, K::Texture, P::Pattern},
        // Sky.
        {50002669, kSky, K::Texture, P::Pattern},
        {50002670, kSky, K::Texture, P::Pattern},
        {50002671, kSky, K::Texture, P::Pattern},
        {50002672, kSky, K::Texture, P::Pattern},
        {50002673, kSky, K::Texture, P::Pattern},
        {50002674, kSky, K::Texture, P::Pattern},
        // Hit marks, rain and snow.
        {50000499, kCharacterEffect, K::Texture, P::WhiteShape},
        {50000500, kCharacterEffect, K::Texture, P::WhiteShape},
        {50000207, kTileEffect, K::Texture, P::WhiteShape},
        {50000210, kTileEffect, K::Texture, P::WhiteShape},
        {50000212, kTileEffect, K::Texture, P::WhiteShape},
        // The click marker and the three target rings: bright, in hues nothing else on the map has.
        // The marker covers six world units round the destination: a ring, clear inside and out,
        // or the whole square would show as a patch.
        {50000396, kCharacterEffect, K::Texture, P::Ring, 0xFFFF00FF},
        {50000397, kCharacterEffect, K::Texture, P::Ring, 0xFFFF2020},
        {50000398, kCharacterEffect, K::Texture, P::Ring, 0xFFFF8000},
        {50000399, kCharacterEffect, K::Texture, P::Ring, 0xFF00FFFF},
        // The ground decals: the shadow, the party rings (thin for members, wide for leaders)
        // and the guild ring.
        {kDemoDecalTextureIds[0], kCharacterEffect, K::Texture, P::Disc, 0xFF181818},
        {kDemoDecalTextureIds[1], kCharacterEffect, K::Texture, P::Ring, 0xFFFFFFFF},
        {kDemoDecalTextureIds[2], kCharacterEffect, K::Texture, P::Ring, 0xFFFFFFFF},
        {kDemoDecalTextureIds[3], kCharacterEffect, K::Texture, P::Ring, 0xFFE0B040},
        // Interface sounds.
        {50000549, kInterfaceSound, K::Sound, P::Tone},
        {50000551, kInterfaceSound, K::Sound, P::Tone},
        {50000552, kInterfaceSound, K::Sound, P::Tone},
        {50000555, kInterfaceSound, K::Sound, P::Tone},
        {50000556, kInterfaceSound, K::Sound, P::Tone},
        {50000563, kInterfaceSound, K::Sound, P::Tone},
        {50000571, kInterfaceSound, K::Sound, P::Tone},
        {50000572, kInterfaceSound, K::Sound, P::Tone},
        // The class voices of the select screen.
        {50001314, kInterfaceSound, K::Sound, P::Tone},
        {50001315, kInterfaceSound, K::Sound, P::Tone},
        {50001316, kInterfaceSound, K::Sound, P::Tone},
        {50001857, kInterfaceSound, K::Sound, P::Tone},
        // The pet's wildness icons: wild, tame and restless.
        {50000526, kInterface, K::Texture, P::Solid, 0xFFF08040},
        {50000527, kInterface, K::Texture, P::Solid, 0xFF80F080},
        {50000528, kInterface, K::Texture, P::Solid, 0xFFF0E060},
        // Water of the three water classes, the grass atlas, the map objects.
        {kDemoWaterTextureIds[0], kMapObjects, K::Texture, P::Water},
        {kDemoWaterTextureIds[1], kMapObjects, K::Texture, P::Water},
        {kDemoWaterTextureIds[2], kMapObjects, K::Texture, P::Water},
        {kDemoGrassTextureId, kMapObjects, K::Texture, P::GrassAtlas},
        // The objects keep to greys, greens and blues: nothing on the maps shares the hues of the
        // class bodies, by which tests find the characters in a picture.
        {kOpaqueTextureId, kMapObjects, K::Texture, P::Pattern, 0xFF8A8A80},
        {kTranslucentTextureId, kMapObjects, K::Texture, P::Translucent, 0xFF4FA0A0},
        {kCutOutTextureId, kMapObjects, K::Texture, P::CutOut, 0xFF7A8A40},
        {kSwayTextureId, kMapObjects, K::Texture, P::Pattern, 0xFF6A7AA0},
        // The specular highlight map the character renderer binds.
        {kInstalledSpecularTextureId, "character\\special.qpk", K::Texture, P::Pattern},
    };
    // The login sprites.
    for (std::uint32_t id = 1368; id <= 1392; ++id)
        table.push_back({id, kIntro, K::Texture, P::WhiteShape});
    // The overhead icons.
    for (std::uint32_t id = 1510; id <= 1516; ++id)
        table.push_back({id, kInterface, K::Texture, P::Pattern});
    for (std::uint32_t id : kDemoRingMenuImageIds) {
        table.push_back({id, kInterface, K::Texture, P::Solid, kDemoRingMenuDisabledColour});
        for (std::uint32_t state = 1; state <= 3; ++state)
            table.push_back({id + state, kInterface, K::Texture, P::Solid, DemoRingMenuButtonColour(id)});
    }
    for (std::uint32_t id : kDemoCharacterTextureIds)
        table.push_back({id, kCharacter, K::Texture, P::Pattern});
    // The player characters: a colour per class body, skin, helmets and blades.
    for (std::size_t c = 0; c < 4; ++c) {
        table.push_back({kDemoBodyTextureIds[c], kCharacter, K::Texture, P::Solid, kDemoBodyColours[c]});
        table.push_back({kDemoHelmetTextureIds[c], kCharacter, K::Texture, P::Solid,
                         0xFF000000u | ((kDemoBodyColours[c] & 0x00FEFEFEu) >> 1)});
        table.push_back({kDemoWeaponTextureIds[c], kCharacter, K::Texture, P::Solid,
                         0xFFB8C0C8u - 0x00101010u * static_cast<std::uint32_t>(c)});
    }
    table.push_back({kDemoSkinTextureId, kCharacter, K::Texture, P::Solid, kDemoSkinColour});
    table.push_back({kDemoMissileTextureId, kCharacter, K::Texture, P::Solid, kDemoMissileColour});
    table.push_back({kDemoMonsterTextureId, kCharacter, K::Texture, P::Solid, kDemoMonsterColour});
    table.push_back({kDemoNpcTextureId, kCharacter, K::Texture, P::Solid, kDemoNpcColour});
    for (std::size_t v = 0; v < kDemoWarTextureIds.size(); ++v)
        table.push_back({kDemoWarTextureIds[v], kCharacter, K::Texture, P::Solid, kDemoWarColours[v]});
    for (std::size_t i = 0; i < kDemoBagItems.size(); ++i)
        table.push_back({kDemoGroundItemFirstTexture + static_cast<std::uint32_t>(i), kCharacter, K::Texture, P::Solid,
                         kDemoBagItems[i].colour});
    for (std::size_t k = 0; k < kDemoKeeperModels.size(); ++k)
        table.push_back({kDemoKeeperTextureIds[k], kCharacter, K::Texture, P::Solid, kDemoKeeperColours[k]});
    for (std::size_t p = 0; p < kDemoPortalModels.size(); ++p)
        table.push_back({kDemoPortalTextureIds[p], kCharacter, K::Texture, P::Solid, kDemoPortalColours[p]});
    for (std::uint32_t id : kDemoEffectTextureIds)
        table.push_back({id, kCharacterEffect, K::Texture, P::WhiteShape});
    for (const DemoBagItem& item : kDemoBagItems)
        table.push_back({static_cast<std::uint32_t>(item.icon), kInterface, K::Texture, P::Solid, item.colour});
    for (std::uint32_t id : kDemoForceFrameIds)
        table.push_back({id, kInterface, K::Texture, P::Solid, 0xFFF0E0A0});
    for (std::uint32_t id : kDemoForceMarkIds)
        table.push_back({id, kInterface, K::Texture, P::Pattern});
    for (std::uint32_t id : kDemoWarnIconIds)
        table.push_back({id, kInterface, K::Texture, P::Solid, kDemoWarnColour});
    for (std::size_t i = 0; i < QuorInstall::kResourcePackages.size(); ++i) {
        const char* package = QuorInstall::kResourcePackages[i];
        bool const named = std::any_of(table.begin(), table.end(), [package](const DemoResource& row) {
            return std::string_view(row.package) == package;
        });
        if (!named)
            table.push_back({kFillerTextureBase + static_cast<std::uint32_t>(i), package, K::Texture, P::Pattern});
    }
    return table;
}

std::string LinuxName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// A colour of its own for each id, so that a person can tell pictures apart.
std::uint32_t IdColour(std::uint32_t id)
{
    std::uint32_t const mixed = id * 2654435761u;
    return 0xFF000000u | (0x404040u + (mixed & 0x7F7F7Fu));
}

std::vector<std::uint8_t> MakePicture(const DemoResource& row)
{
    std::uint32_t const colour = row.colour != 0 ? row.colour : IdColour(row.id);
    switch (row.picture) {
    case DemoPicture::Pattern: return EncodePng(Checkerboard(64, 64, 16, colour, colour ^ 0x00303030u), PngLayout::Rgb);
    case DemoPicture::Panel:
    case DemoPicture::ArrowLeft:
    case DemoPicture::ArrowRight: {
        // A translucent plate with a lighter rim; arrows add a white triangle pointing their way.
        TestImage image = SolidImage(32, 32, (colour & 0x00FFFFFFu) | 0xC0000000u);
        for (std::uint32_t i = 0; i < 32; ++i) {
            for (std::uint32_t edge : {0u, 31u}) {
                image.pixels[edge * 32 + i] = 0xFFE0E0E0u;
                image.pixels[i * 32 + edge] = 0xFFE0E0E0u;
            }
        }
        if (row.picture != DemoPicture::Panel) {
            for (std::uint32_t y = 8; y < 24; ++y) {
                std::uint32_t const reach = y < 16 ? y - 8 : 23 - y; // 0 at the corners, 7 mid-height
                for (std::uint32_t step = 0; step <= reach * 2; ++step) {
                    std::uint32_t const x = row.picture == DemoPicture::ArrowRight ? 9 + step : 23 - step;
                    image.pixels[y * 32 + x] = 0xFFFFFFFFu;
                }
            }
        }
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::WhiteShape: {
        // A white disc whose alpha falls off to its rim.
        TestImage image = SolidImage(32, 32, 0x00FFFFFFu);
        for (std::uint32_t y = 0; y < 32; ++y) {
            for (std::uint32_t x = 0; x < 32; ++x) {
                double const d = std::hypot(x - 15.5, y - 15.5) / 15.5;
                if (d < 1.0)
                    image.pixels[y * 32 + x] = (static_cast<std::uint32_t>((1.0 - d) * 255.0) << 24) | 0xFFFFFFu;
            }
        }
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::Water: {
        // Bands of two blues, bent into waves.
        TestImage image = SolidImage(64, 64, 0xFF2060B0u);
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                double const wave = std::sin((y + 4.0 * std::sin(x * 0.19634954)) * 0.39269908);
                if (wave > 0.3)
                    image.pixels[y * 64 + x] = (colour & 0x001F1F1Fu) | 0xFF4080D0u;
            }
        }
        return EncodePng(image, PngLayout::Rgb);
    }
    case DemoPicture::GrassAtlas: {
        // Eight kinds in 4 x 2 squares of 32: each a green blade, wide at the foot, in alpha.
        TestImage image = SolidImage(128, 64, 0x00000000u);
        for (std::uint32_t kind = 0; kind < 8; ++kind) {
            std::uint32_t const left = (kind % 4) * 32;
            std::uint32_t const top = (kind / 4) * 32;
            std::uint32_t const green = 0xFF208020u + kind * 0x00081000u;
            for (std::uint32_t y = 0; y < 32; ++y) {
                std::uint32_t const half = (y * 12) / 31; // 0 at the tip, 12 at the foot
                for (std::uint32_t x = 16 - half; x < 16 + half; ++x)
                    image.pixels[(top + y) * 128 + left + x] = green;
            }
        }
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::Translucent: {
        TestImage image = Checkerboard(32, 32, 8, colour, colour ^ 0x00303030u);
        for (std::uint32_t& texel : image.pixels)
            texel = (texel & 0x00FFFFFFu) | 0x80000000u;
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::CutOut: {
        // Opaque squares with holes between them, for the alpha test.
        return EncodePng(Checkerboard(32, 32, 8, colour, 0x00000000u), PngLayout::Rgba);
    }
    case DemoPicture::Solid: {
        // The colour, with a rim at three quarters of its brightness so that edges show.
        TestImage image = SolidImage(32, 32, colour);
        std::uint32_t const rim = (colour & 0xFF000000u) | (((colour & 0x00FCFCFCu) >> 2) * 3);
        for (std::uint32_t i = 0; i < 32; ++i) {
            for (std::uint32_t edge : {0u, 31u}) {
                image.pixels[edge * 32 + i] = rim;
                image.pixels[i * 32 + edge] = rim;
            }
        }
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::Disc:
    case DemoPicture::Ring: {
        // A disc whose alpha falls off to its rim, or a ring whose alpha falls off to both its
        // edges (wider for the leader's ring).
        TestImage image = SolidImage(64, 64, colour & 0x00FFFFFFu);
        double const width = row.id == kDemoDecalTextureIds[2] ? 0.3 : 0.15;
        for (std::uint32_t y = 0; y < 64; ++y) {
            for (std::uint32_t x = 0; x < 64; ++x) {
                double const d = std::hypot(x - 31.5, y - 31.5) / 31.5;
                double alpha = 0.0;
                if (row.picture == DemoPicture::Disc)
                    alpha = d < 1.0 ? std::min(1.0, (1.0 - d) * 2.0) : 0.0;
                else
                    alpha = std::max(0.0, 1.0 - std::fabs(d - (1.0 - width)) / width);
                image.pixels[y * 64 + x] = (static_cast<std::uint32_t>(alpha * 255.0) << 24) | (colour & 0x00FFFFFFu);
            }
        }
        return EncodePng(image, PngLayout::Rgba);
    }
    case DemoPicture::Tone: break;
    }
    constexpr int kRate = 22050;
    double const pitch = 300.0 + static_cast<double>(row.id % 64) * 20.0;
    return MakeWave16(SineTone(kRate / 8, 1, kRate, pitch, 0.3), 1, kRate);
}

bool WriteBytesTo(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (WriteFileBytes(path, bytes.data(), bytes.size()))
        return true;
    error = "cannot write " + path;
    return false;
}

bool WritePackages(const std::string& folder, std::string& error)
{
    std::map<std::string, std::vector<QpkEntry>> packages;
    for (const DemoResource& row : DemoResources()) {
        QpkEntry entry;
        entry.id = row.id;
        entry.type = row.kind == DemoResourceKind::Sound ? kQpkSound : kQpkTexture;
        entry.data = MakePicture(row);
        packages[row.package].push_back(std::move(entry));
    }
    for (const char* name : QuorInstall::kResourcePackages) {
        std::string const path = folder + LinuxName(name);
        if (!WriteQpk(path, packages[name])) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace

bool CheckDemoTextureIds(const std::set<std::uint32_t>& ids, const char* what, std::string& error)
{
    for (std::uint32_t id : ids) {
        bool const known = std::any_of(DemoResources().begin(), DemoResources().end(), [id](const DemoResource& row) {
            return row.id == id && row.kind == DemoResourceKind::Texture;
        });
        if (!known) {
            error = "texture " + std::to_string(id) + " named by " + what + " is not in the demo's resource table";
            return false;
        }
    }
    return true;
}

namespace {

// Icon bases of the martial-art templates (learned; + 1 and + 2 the window set-ups' icons), the
// Five Elements art's (+ its level) and the rebirth arts' icons.
constexpr std::int32_t kDemoHardIcon = 50000130;
constexpr std::int32_t kDemoSoftIcon = 50000133;
constexpr std::int32_t kDemoFiveElementsIcon = 50000138;
constexpr std::int32_t kDemoFiveElementsArt = 150;
// The status the demo server puts on the own character: the players' first persistent effect.
constexpr std::int32_t kDemoStatusEffect = 32;
constexpr std::int32_t kDemoRebirthIcons[] = {50000136, 50000137};
constexpr int kDemoArtLevels = 3;

struct DemoSlot {
    const char* table;
    std::int32_t slot;
    std::int32_t id;
};
// Class 1 (gum) and class 3 (mu): outer slots 1 to 3 (1 and 2 for class 3), inner slots 1 and 8
// or 9.
constexpr DemoSlot kDemoSlots[] = {
    {"index\\outmugongindex_gum.idx", 1, 1}, {"index\\outmugongindex_gum.idx", 2, 2},
    {"index\\outmugongindex_gum.idx", 3, 3}, {"index\\inmugongindex_gum.idx", 1, 11},
    {"index\\inmugongindex_gum.idx", 8, 12}, {"index\\outmugongindex_mu.idx", 1, 21},
    {"index\\outmugongindex_mu.idx", 2, 22}, {"index\\inmugongindex_mu.idx", 1, 31},
    {"index\\inmugongindex_mu.idx", 9, 32},
};

// A template row: icon, placement switch 1, required level 1, the window slot; a two-line
// description and a name.
IndexFileRow DemoTemplateRow(std::int32_t id, std::int32_t icon, std::int32_t slot)
{
    std::vector<std::int32_t> ints(12, 0);
    ints[0] = id;
    ints[1] = icon;
    ints[3] = 1;
    ints[6] = 1;
    ints[11] = slot;
    return {ints, {"A martial art of the demo.|Raised with training points.", "Demo Art " + std::to_string(id)}};
}

// Levels 1 to 3 of an art: requirements growing with the level, a mana cost, training, a book
// for level 3, and damage, defence and duration values.
void AddDemoListRows(IndexFileWriter& table, std::int32_t id)
{
    for (int level = 1; level <= kDemoArtLevels; ++level) {
        std::vector<std::int32_t> ints(38, 0);
        ints[0] = id;
        ints[1] = level;
        ints[2] = level; // required level
        ints[3] = 5 * level; // strength
        ints[7] = 10 * level; // mana cost
        ints[10] = level; // training
        ints[11] = level == kDemoArtLevels ? 1 : 0; // book
        ints[12] = 8 * level; // damage
        ints[13] = 4 * level; // damage rate
        ints[14] = 3 * level; // defence
        ints[9] = 20000 * level; // status duration (ms)
        ints[31] = 30 * level; // duration
        table.AddRow({ints, {}});
    }
}

} // namespace

bool DemoSkillTable(const std::string& lowerName, IndexFileWriter& table)
{
    if (lowerName == "index\\pc_mugong_template.idx") {
        table = IndexFileWriter(12, 2);
        // The stance art of the character packages.
        table.AddRow({{130, 0, kDemoStanceVariant}, {"", "Stance"}});
        // The fight's art that holds still and marks no hit.
        table.AddRow({{kDemoStillArt, 0, kDemoStillArtVariant}, {"", "Still"}});
        for (const DemoSlot& slot : kDemoSlots) {
            const bool outer = std::string(slot.table).find("out") != std::string::npos;
            table.AddRow(DemoTemplateRow(slot.id, outer ? kDemoHardIcon : kDemoSoftIcon, slot.slot));
        }
        table.AddRow(DemoTemplateRow(kDemoFiveElementsArt, kDemoFiveElementsIcon, 0));
        return true;
    }
    if (lowerName == "index\\pc_mugong_list.idx") {
        table = IndexFileWriter(38, 0);
        for (const DemoSlot& slot : kDemoSlots)
            AddDemoListRows(table, slot.id);
        AddDemoListRows(table, kDemoFiveElementsArt);
        AddDemoListRows(table, kDemoStatusEffect);
        return true;
    }
    if (lowerName == "index\\rebirth_mugong.idx") {
        constexpr int kColumns = 56;
        constexpr int kSlotColumn = 55;
        table = IndexFileWriter(kColumns, 2);
        struct Art {
            std::int32_t id, slot, icon;
        };
        // 172 and 176: 170 + 2 x class for classes 1 and 3.
        const Art arts[] = {{161, 1, kDemoRebirthIcons[0]},
                            {180, 2, kDemoRebirthIcons[1]},
                            {172, 3, kDemoRebirthIcons[0]},
                            {176, 3, kDemoRebirthIcons[1]}};
        for (const Art& art : arts) {
            // Level 0 (not learned) to 3, each with its requirement and mana cost.
            for (int level = 0; level <= kDemoArtLevels; ++level) {
                std::vector<std::int32_t> ints(kColumns, 0);
                ints[0] = art.id;
                ints[1] = level;
                ints[2] = art.icon;
                ints[4] = 1; // rebirths
                ints[8] = 20 + 10 * level; // mana cost
                ints[9] = 5 * level; // damage rate
                ints[kSlotColumn] = art.slot;
                table.AddRow({ints, {"A rebirth art of the demo.", "Demo Rebirth Art " + std::to_string(art.id)}});
            }
        }
        return true;
    }
    bool named = false;
    for (const DemoSlot& slot : kDemoSlots) {
        if (lowerName != slot.table)
            continue;
        if (!named)
            table = IndexFileWriter(2, 0);
        named = true;
        table.AddRow({{slot.slot, slot.id}, {}});
    }
    return named;
}

std::set<std::uint32_t> DemoSkillTextureIds()
{
    std::set<std::uint32_t> ids;
    for (const std::int32_t base : {kDemoHardIcon, kDemoSoftIcon}) {
        ids.insert(static_cast<std::uint32_t>(base + 1));
        ids.insert(static_cast<std::uint32_t>(base + 2));
    }
    for (const std::int32_t icon : kDemoRebirthIcons)
        ids.insert(static_cast<std::uint32_t>(icon));
    for (const std::int32_t icon : {kDemoHardIcon, kDemoSoftIcon})
        ids.insert(static_cast<std::uint32_t>(icon));
    for (int level = 1; level <= kDemoArtLevels; ++level)
        ids.insert(static_cast<std::uint32_t>(kDemoFiveElementsIcon + level));
    return ids;
}

namespace {

// The guide's questions: node id, the node whose children Continue lists after it, first child,
// child count; the line in the parent's list, the text shown for the node.
IndexFileWriter DemoHelpScriptTable()
{
    IndexFileWriter table(4, 2);
    table.AddRow({{0, 0, 1, 4}, {"", "How can I help you?"}});
    table.AddRow({{1, 1, 10, 2}, {"How do I move around?", ""}});
    table.AddRow({{2, 2, 20, 2}, {"How do I fight?", ""}});
    table.AddRow({{3, 0, 0, 0}, {"How do I trade?", "Choose Trade on another player.|Both sides press Ok."}});
    table.AddRow(
        {{4, 0, 0, 0}, {"Where are my options?", "Press O for the options.|Ok keeps them for the next start."}});
    table.AddRow({{10, 1, 0, 0}, {"Walking", "Click the ground to walk there.|Hold the button to keep walking."}});
    table.AddRow({{11, 1, 0, 0}, {"Portals", "Step into a portal|to travel to another map."}});
    table.AddRow({{20, 2, 0, 0}, {"Attacking", "Click a monster to attack it.|Right-click to use a martial art."}});
    table.AddRow({{21, 2, 0, 0}, {"Martial arts", "Press K for the martial arts.|Drag one onto a quick slot."}});
    return table;
}

// The demo guild's mark as the client keeps marks: a 16 x 16, 24-bit bitmap, rows bottom up.
bool WriteDemoGuildMarks(const std::string& folder)
{
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(0x4D42, 2);
    put(822, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(16, 4);
    put(16, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(768, 4);
    put(3780, 4);
    put(3780, 4);
    put(0, 4);
    put(0, 4);
    for (int stored = 0; stored < 16; ++stored) {
        const int row = 15 - stored;
        for (int column = 0; column < 16; ++column) {
            std::uint32_t colour = column < 8 ? kDemoMarkLeftColour : kDemoMarkRightColour;
            if (row < 4 && column < 4)
                colour = 0xFFFF00FF;
            put(colour & 0xFFFFFF, 3);
        }
    }
    for (std::uint32_t world : kDemoMarkWorlds) {
        const std::string path =
            folder + "mark/n" + std::to_string(world) + "/" + std::to_string(kDemoMarkGuildId) + ".bmp";
        if (!WriteFileBytes(path, bytes.data(), bytes.size()))
            return false;
    }
    return true;
}

bool WriteIndexFiles(const DemoInstallDesc& desc, const std::string& folder, std::string& error)
{
    for (const std::string& name : desc.indexFiles) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        IndexFileWriter table(1, 0);
        if (lower == "index\\mapfilename.idx") {
            // map id; the sector file and the attribute bitmap
            table = IndexFileWriter(1, 2);
            table.AddRow({{kDemoMapId}, {kDemoMapFile, kDemoMapAttributes}});
            table.AddRow({{kDemoSelectMapId}, {kDemoSelectMapFile, kDemoSelectMapAttributes}});
        } else if (lower == "index\\mainchartype.idx") {
            table = DemoMainCharTypeTable();
        } else if (lower == "index\\itemtype.idx") {
            table = DemoItemTypeTable();
        } else if (lower == "index\\itemlength.idx") {
            table = DemoItemLengthTable();
        } else if (lower == "index\\anitype_mainchar_1.idx") {
            table = DemoPlayerAniTypeTable();
        } else if (lower == "index\\quest.idx") {
            // quest id; the quest's message ("|" breaks a line)
            table = IndexFileWriter(1, 1);
            table.AddRow({{1001}, {"The grey wolves come down from the hills at night.|Drive them back."}});
            table.AddRow({{1002},
                          {"A courier lost a letter on the road between the village and the old mill "
                           "to the east; whoever finds it should bring it to the innkeeper."}});
            table.AddRow({{1003}, {"The healer needs mountain herbs for her potions."}});
        } else if (lower == "index\\helpscript.idx") {
            table = DemoHelpScriptTable();
        } else if (lower == "index\\npctype.idx") {
            table = DemoNpcTypeTable();
            // the own pet's type
            table.AddRow(
                {{kDemoPetType, static_cast<int>(kDemoBodyModels[1]), kDemoBodyMeshTypes[0], kDemoBodyTextureSet}, {}});
        } else if (lower == "index\\functional_npc_type.idx") {
            table = DemoFuncNpcTypeTable();
        } else if (lower == "index\\anitype_npc_1.idx") {
            table = DemoMonsterAniTypeTable();
        } else if (DemoItemTipTable(lower, table)) {
            // the item descriptions
        } else if (DemoSkillTable(lower, table)) {
            // the martial-art windows' slots of the demo's classes
        } else if (lower.find("anitype") != std::string::npos) {
            // bucket, animation id: idle, walk, run and attack all play the still animation
            table = IndexFileWriter(2, 0);
            for (int bucket = 0; bucket < 4; ++bucket)
                table.AddRow({{bucket, 0}, {}});
        }
        if (!table.Save(folder + LinuxName(name))) {
            error = "cannot write " + name;
            return false;
        }
    }
    return true;
}

bool WriteMusic(const std::string& folder, std::string& error)
{
    std::vector<std::string> names = {"intro01", "intro02", "xmas"};
    for (int track = 1; track <= 44; ++track)
        names.push_back((track < 10 ? "0" : "") + std::to_string(track));
    std::error_code ignored;
    std::filesystem::create_directories(folder + "sound/bgm", ignored);
    constexpr int kRate = 22050;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A different pitch per track, so that a change of music can be heard.
        double const pitch = 220.0 * std::pow(2.0, static_cast<double>(i) / 12.0);
        std::string const path = folder + "sound/bgm/" + names[i] + ".mp3";
        if (!WriteMp3(path, SineTone(kRate, 1, kRate, pitch, 0.2), 1, kRate)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

bool WriteSoundPackages(const std::string& folder, std::string& error)
{
    constexpr int kRate = 22050;
    std::uint32_t id = 1;
    for (const char* name : QuorInstall::kSoundPackages) {
        std::vector<SoundPakEntry> entries;
        for (int i = 0; i < 4; ++i, ++id) {
            SoundPakEntry entry;
            entry.id = id;
            entry.playTime = 250;
            entry.data = MakeWave16(SineTone(kRate / 4, 1, kRate, 200.0 + 50.0 * id, 0.3), 1, kRate);
            entries.push_back(std::move(entry));
        }
        if (!WriteBytesTo(folder + LinuxName(name), BuildSoundPak(entries), error))
            return false;
    }
    return true;
}

bool WriteMap(const std::string& folder, std::string& error)
{
    DemoMap const map = BuildDemoMap();
    DemoMap const select = BuildDemoSelectMap();
    if (!CheckDemoMap(map, error) || !CheckDemoMap(select, error))
        return false;
    const auto& files = QuorInstall::kMapFiles;
    std::vector<std::uint8_t> const attributes = BuildMapAttributeBitmap(
        {QuorFormat::MapAttribute::kGridSide, QuorFormat::MapAttribute::kGridSide, map.attributes});
    if (!WriteTileFiles(folder + LinuxName(files[0]), folder + LinuxName(files[1]), map.tiles) ||
        !WriteTileMeshFile(folder + LinuxName(files[3]), map.meshes) ||
        !WriteDetailTextures(folder + LinuxName(files[4]), map.details)) {
        error = "cannot write the map's start-up files";
        return false;
    }
    // Named by the loader, never opened.
    return WriteBytesTo(folder + LinuxName(files[2]), {}, error) &&
           WriteBytesTo(folder + LinuxName(kDemoMapFile), BuildSector(map.cells), error) &&
           WriteBytesTo(folder + LinuxName(kDemoMapAttributes), attributes, error) &&
           WriteBytesTo(folder + LinuxName(kDemoSelectMapFile), BuildSector(select.cells), error) &&
           WriteBytesTo(folder + LinuxName(kDemoSelectMapAttributes),
                        BuildMapAttributeBitmap({QuorFormat::MapAttribute::kGridSide,
                                                 QuorFormat::MapAttribute::kGridSide, DemoSelectMapAttributes()}),
                        error);
}

// Corner heights of a cell's 8 x 8 blocks, [depth][x]. Neighbouring corners differ by 0 or 8,
// so that every point of the 4-unit height grid is a whole number on the blocks' triangles.
using CornerHeights = std::array<std::array<int, 9>, 9>;

// A cell shaped by its corner heights: one quad per block, split along the same diagonal as the
// height look-up (from the near-left corner to the far-right one).
SectorCellDesc MakeShapedCell(std::uint16_t keyX, std::uint16_t keyZ, const CornerHeights& corners)
{
    SectorCellDesc cell = MakeFlatCell(keyX, keyZ, kDemoGroundHeight);
    for (std::uint32_t i = 0; i < cell.blocks.size(); ++i) {
        MeshBlockDesc& block = cell.blocks[i];
        std::uint32_t const bx = i % 8;
        std::uint32_t const bz = i / 8;
        float low = 255.0f;
        float high = 0.0f;
        for (std::uint32_t corner = 0; corner < 4; ++corner) {
            auto const y = static_cast<float>(corners[bz + corner / 2][bx + corner % 2]);
            block.vertices[corner].y = y;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        block.indices = {0, 1, 3, 0, 3, 2};
        block.bounds[1] = low;
        block.bounds[4] = high;
    }
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column) {
            int const bx = std::min(column / 8, 7);
            int const bz = std::min(row / 8, 7);
            int const fx = column - 8 * bx;
            int const fz = row - 8 * bz;
            int const h00 = corners[bz][bx];
            int const h10 = corners[bz][bx + 1];
            int const h01 = corners[bz + 1][bx];
            int const h11 = corners[bz + 1][bx + 1];
            int const h = fx > fz ? h10 + (h00 - h10) * (8 - fx) / 8 + fz * (h11 - h10) / 8
                                  : h01 + (h00 - h01) * (8 - fz) / 8 + fx * (h11 - h01) / 8;
            cell.heights[static_cast<std::size_t>(row * 65 + column)] = static_cast<std::uint8_t>(h);
        }
    }
    return cell;
}

// Floats appended little-endian, as a vertex stores them.
void PutFloats(std::vector<std::uint8_t>& bytes, std::initializer_list<float> values)
{
    for (float value : values) {
        auto const bits = std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

// A box of side `side` standing on the origin: 24 vertices, 12 triangles facing out. Skinned,
// its lower half follows bone 0 and its upper half bone 1.
// A box of side x side on the ground; height, when given, flattens it to that height.
TileSubMeshDesc BoxSubMesh(float side, bool skinned, float height = 0.0f)
{
    struct Face {
        float n[3], u[3], v[3];
    };
    // Normal, then the two directions across the face.
    constexpr Face kFaces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    TileSubMeshDesc sub;
    sub.skinned = skinned;
    float const half = side / 2.0f;
    for (std::uint16_t f = 0; f < 6; ++f) {
        const Face& face = kFaces[f];
        std::uint16_t const base = static_cast<std::uint16_t>(f * 4);
        for (int corner = 0; corner < 4; ++corner) {
            float const a = (corner & 1) != 0 ? 1.0f : -1.0f;
            float const b = (corner & 2) != 0 ? 1.0f : -1.0f;
            float p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = half * (face.n[k] + a * face.u[k] + b * face.v[k]);
            p[1] += half;
            bool const upper = p[1] > half;
            if (height > 0.0f)
                p[1] *= height / side;
            PutFloats(sub.vertices, {p[0], p[1], p[2]});
            if (skinned) {
                PutFloats(sub.vertices, {1.0f, 0.0f, 0.0f});
                sub.vertices.insert(sub.vertices.end(), {static_cast<std::uint8_t>(upper ? 1 : 0), 0, 0, 0});
            }
            PutFloats(sub.vertices, {face.n[0], face.n[1], face.n[2], (a + 1.0f) / 2.0f, (1.0f - b) / 2.0f});
        }
        // Each triangle's (b - a) x (c - a) points out, as the terrain's point up.
        float const cross[3] = {face.u[1] * face.v[2] - face.u[2] * face.v[1],
                                face.u[2] * face.v[0] - face.u[0] * face.v[2],
                                face.u[0] * face.v[1] - face.u[1] * face.v[0]};
        bool const out = cross[0] * face.n[0] + cross[1] * face.n[1] + cross[2] * face.n[2] > 0.0f;
        constexpr std::uint16_t kOutward[2][6] = {{0, 3, 1, 0, 2, 3}, {0, 1, 3, 0, 3, 2}};
        for (std::uint16_t index : kOutward[out ? 1 : 0])
            sub.indices.push_back(static_cast<std::uint16_t>(base + index));
    }
    return sub;
}

std::array<float, 16> Translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

ObjInstanceDesc Instance(std::int32_t x, std::int32_t depth, std::uint32_t kindKey, std::int32_t y = kDemoGroundHeight)
{
    ObjInstanceDesc instance;
    instance.x = x;
    instance.y = y;
    instance.depth = depth;
    instance.groupId = kTileGroup;
    instance.kindKey = kindKey;
    return instance;
}

} // namespace

namespace {

// What every demo map shares: the tiles, the tile meshes and the detail textures.
DemoMap DemoMapResources()
{
    DemoMap map;
    // Two detail textures: a brown grain everywhere, a green one near the start.
    for (std::int32_t id : {kDemoDetailTextureId, kDemoNearDetailTextureId}) {
        DetailTextureDesc detail{id, 16, 16, {}};
        bool const green = id == kDemoNearDetailTextureId;
        for (int i = 0; i < 16 * 16; ++i) {
            bool const light = ((i / 16 + i % 16) & 4) != 0;
            detail.pixels.push_back(green ? (light ? 0x6D4B : 0x4C49) : (light ? 0x8C51 : 0x6B4D));
        }
        map.details.push_back(std::move(detail));
    }

    // A box in each blend class and a swaying skinned box, one collision box each.
    TileMeshDesc box{kBoxMeshId, {BoxSubMesh(8.0f, false)}, 1, 0, {}, {}, {}, true};
    TileMeshDesc sway{kSwayMeshId, {BoxSubMesh(8.0f, true)}, 4, 2, {}, {}, {}, true};
    for (float offset : {0.0f, 2.0f, 0.0f, -2.0f}) {
        sway.matrices.push_back(Translation(0, 0, 0));
        sway.matrices.push_back(Translation(offset, 0, 0));
    }
    // The platform: the box flattened to the height of its collision box (less the draw scale).
    TileMeshDesc slab{kSlabMeshId, {BoxSubMesh(8.0f, false, 1.6f)}, 1, 0, {}, {}, {}, true};
    map.meshes = {box, sway, slab};
    auto tile = [](std::uint32_t id, std::uint32_t mesh, std::uint32_t texture, std::uint32_t blend) {
        TileDesc desc;
        desc.tileId = id;
        desc.groupId = kTileGroup;
        desc.kindKey = id;
        desc.meshId = mesh;
        desc.textureId = texture;
        desc.blendClass = blend;
        desc.textureIds = {0};
        desc.parts = {{QuorFormat::Map::kTilePartCollisionBox, -5, 0, 5, 10, 10, 10}};
        return desc;
    };
    map.tiles = {tile(1, kBoxMeshId, kOpaqueTextureId, 0), tile(2, kBoxMeshId, kTranslucentTextureId, 1),
                 tile(3, kBoxMeshId, kCutOutTextureId, 2), tile(4, kSwayMeshId, kSwayTextureId, 0)};
    map.tiles[2].effects = {{kTileEffectId, 0, 12, 0}};
    map.tiles[3].frameTime = 250;
    constexpr auto kPlatformSide = static_cast<std::uint8_t>(2 * kDemoPlatformHalfSide);
    map.tiles.push_back(tile(kDemoPlatformKind, kSlabMeshId, kOpaqueTextureId, 0));
    map.tiles.back().parts = {{QuorFormat::Map::kTilePartCollisionBox, -kDemoPlatformHalfSide, 0, kDemoPlatformHalfSide,
                               kPlatformSide, static_cast<std::uint8_t>(kDemoPlatformHeight), kPlatformSide}};
    return map;
}

} // namespace

DemoMap BuildDemoMap()
{
    DemoMap map = DemoMapResources();

    for (std::uint16_t z = 0; z < 8; ++z) {
        for (std::uint16_t x = 0; x < 8; ++x) {
            auto const keyX = static_cast<std::uint16_t>(x * 64);
            auto const keyZ = static_cast<std::uint16_t>(z * 64);
            CornerHeights corners{};
            for (auto& row : corners)
                row.fill(kDemoGroundHeight);
            if (keyX == kDemoRidgeKeyX && keyZ == kDemoRidgeKeyZ) {
                for (auto& row : corners) {
                    for (int i = 0; i < 9; ++i)
                        row[static_cast<std::size_t>(i)] = kDemoGroundHeight + 8 * std::min(i, 8 - i);
                }
            } else if (keyX == kDemoLakeKeyX && keyZ == kDemoLakeKeyZ) {
                for (std::size_t j = 2; j <= 6; ++j) {
                    for (std::size_t i = 2; i <= 6; ++i)
                        corners[j][i] = kDemoLakeFloor;
                }
            }
            map.cells.push_back(MakeShapedCell(keyX, keyZ, corners));
            map.cells.back().detailIds.fill(kDemoDetailTextureId);
        }
    }
    auto cellAt = [&map](std::uint16_t keyX, std::uint16_t keyZ) -> SectorCellDesc& {
        return map.cells[static_cast<std::size_t>(keyZ / 64 * 8 + keyX / 64)];
    };
    // Around the start the last two rows and columns of blocks of its cell take the green grain.
    SectorCellDesc& start = cellAt(192, 192);
    for (std::size_t i = 0; i < 64; ++i) {
        if (i % 8 >= 6 || i / 8 >= 6)
            start.detailIds[i] = kDemoNearDetailTextureId;
    }
    start.objects = {Instance(940, 960, 1), Instance(960, 960, 2), Instance(980, 960, 3), Instance(960, 980, 4),
                     Instance(kDemoPlatformX, kDemoPlatformDepth, kDemoPlatformKind)};
    map.id = kDemoMapId;
    map.attributes.assign(std::size_t{2048} * 2048, 0);
    for (std::int32_t z = kDemoBlockedStripDepth0; z <= kDemoBlockedStripDepth1; ++z) {
        for (std::int32_t x = kDemoBlockedStripX0; x <= kDemoBlockedStripX1; ++x)
            map.attributes[static_cast<std::size_t>(z) * 2048 + static_cast<std::size_t>(x)] = 1;
    }
    // A patch of grass of kind 5 before the start: x 990..1010, depth 990..1010.
    std::array<std::uint8_t, 24> grass{};
    auto putFloat = [&grass](std::size_t at, float value) {
        auto const bits = std::bit_cast<std::uint32_t>(value);
        for (std::size_t k = 0; k < 4; ++k)
            grass[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    };
    putFloat(0, 990.0f), putFloat(4, 990.0f), putFloat(8, 1010.0f), putFloat(12, 1010.0f);
    grass[16] = 5;
    grass[20] = 0;
    start.grass.push_back(grass);

    // The lake: one quad of water over the hollow, reaching up the banks to the water level.
    SectorCellDesc& lake = cellAt(kDemoLakeKeyX, kDemoLakeKeyZ);
    float const x0 = 816.0f, x1 = 976.0f, d0 = 1072.0f, d1 = 1232.0f;
    for (int corner = 0; corner < 4; ++corner) {
        float const x = (corner & 1) != 0 ? x1 : x0;
        float const d = (corner & 2) != 0 ? d1 : d0;
        lake.water.push_back({x, kDemoWaterLevel, -d, 0xFFFFFFFF, (x - x0) / 32.0f, (d - d0) / 32.0f, 0, 0});
    }
    lake.waterIndices = {0, 1, 2, 2, 1, 3};
    return map;
}

namespace {

// Map 3's corner heights over the whole map, corner (i, j) at x 32 i, depth 32 j: the plateau
// spans corners 40..48 along x and 20..28 along the depth, and falls by 8 a block to the plain
// (the last step is 4, so heights inside that ring of blocks are rounded down).
constexpr int kPlateauI0 = 40, kPlateauI1 = 48, kPlateauJ0 = 20, kPlateauJ1 = 28;

int SelectMapCorner(int i, int j)
{
    int const outX = std::max({0, kPlateauI0 - i, i - kPlateauI1});
    int const outZ = std::max({0, kPlateauJ0 - j, j - kPlateauJ1});
    return std::max<int>(kDemoSelectGround, kDemoCreateGround - 8 * std::max(outX, outZ));
}

// Map 3's objects: x, depth and tile kind (1 to 3 the blend classes 0 to 2, 4 the swaying box),
// beyond the circle the select camera turns on and around the creation previews.
struct PlacedObject {
    std::int32_t x, depth;
    std::uint32_t kind;
};
constexpr PlacedObject kSelectMapObjects[] = {
    {1560, 1300, 1}, {1700, 1200, 1}, {1690, 1310, 2}, {1570, 1190, 2}, {1626, 1320, 3},
    {1545, 1250, 3}, {1710, 1260, 4}, {1440, 690, 1},  {1470, 730, 2},  {1450, 800, 3},
};

} // namespace

DemoMap BuildDemoSelectMap()
{
    DemoMap map = DemoMapResources();
    map.id = kDemoSelectMapId;
    for (int cz = 0; cz < 8; ++cz) {
        for (int cx = 0; cx < 8; ++cx) {
            CornerHeights corners{};
            for (int bz = 0; bz <= 8; ++bz) {
                for (int bx = 0; bx <= 8; ++bx)
                    corners[static_cast<std::size_t>(bz)][static_cast<std::size_t>(bx)] =
                        SelectMapCorner(cx * 8 + bx, cz * 8 + bz);
            }
            map.cells.push_back(
                MakeShapedCell(static_cast<std::uint16_t>(cx * 64), static_cast<std::uint16_t>(cz * 64), corners));
            SectorCellDesc& cell = map.cells.back();
            // A pale, snowy ground (R5G6B5 of 200, 208, 216) under the select screen's snow.
            std::fill(cell.colorMap.begin(), cell.colorMap.end(), std::uint16_t{0xCE9B});
            // The plateau's top takes the green grain.
            for (std::size_t b = 0; b < 64; ++b) {
                int const i = cx * 8 + static_cast<int>(b % 8);
                int const j = cz * 8 + static_cast<int>(b / 8);
                bool const top = i >= kPlateauI0 && i < kPlateauI1 && j >= kPlateauJ0 && j < kPlateauJ1;
                cell.detailIds[b] = top ? kDemoNearDetailTextureId : kDemoDetailTextureId;
            }
        }
    }
    for (const PlacedObject& object : kSelectMapObjects) {
        SectorCellDesc& cell = map.cells[static_cast<std::size_t>(object.depth / 256 * 8 + object.x / 256)];
        int const ground = SelectMapCorner(object.x / 32, object.depth / 32);
        cell.objects.push_back(Instance(object.x, object.depth, object.kind, ground));
    }
    return map;
}

std::vector<std::uint8_t> DemoSelectMapAttributes()
{
    constexpr std::int32_t kSide = QuorFormat::MapAttribute::kGridSide;
    constexpr std::uint8_t kBlocked = 1; // the client's MAPATTR_BLOCKED
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(kSide) * kSide, 0);
    // The ground under each 8-unit box is blocked.
    for (const PlacedObject& object : kSelectMapObjects) {
        for (std::int32_t z = object.depth - 4; z < object.depth + 4; ++z) {
            for (std::int32_t x = object.x - 4; x < object.x + 4; ++x)
                cells[static_cast<std::size_t>(z * kSide + x)] = kBlocked;
        }
    }
    return cells;
}

namespace {

// Map 1's blocked strip and low platform beside the start.
bool CheckDemoMapCourse(const DemoMap& map, std::string& error)
{
    for (std::int32_t z = kDemoBlockedStripDepth0; z <= kDemoBlockedStripDepth1; ++z) {
        for (std::int32_t x = kDemoBlockedStripX0; x <= kDemoBlockedStripX1; ++x) {
            std::size_t const cell = static_cast<std::size_t>(z) * 2048 + static_cast<std::size_t>(x);
            if (cell >= map.attributes.size() || map.attributes[cell] != 1) {
                error = "map 1 lacks its blocked strip beside the start";
                return false;
            }
        }
    }
    auto const tile = std::find_if(map.tiles.begin(), map.tiles.end(),
                                   [](const TileDesc& t) { return t.kindKey == kDemoPlatformKind; });
    bool const low = tile != map.tiles.end() && tile->parts.size() == 1 &&
                     tile->parts[0].kind == QuorFormat::Map::kTilePartCollisionBox &&
                     tile->parts[0].sizeY == kDemoPlatformHeight;
    bool placed = false;
    for (const SectorCellDesc& cell : map.cells) {
        placed = placed || std::any_of(cell.objects.begin(), cell.objects.end(), [](const ObjInstanceDesc& o) {
                     return o.kindKey == kDemoPlatformKind && o.x == kDemoPlatformX && o.depth == kDemoPlatformDepth;
                 });
    }
    if (!low || !placed) {
        error = "map 1 lacks its low platform beside the start";
        return false;
    }
    return true;
}

} // namespace

bool CheckDemoMap(const DemoMap& map, std::string& error)
{
    std::set<std::uint32_t> textures;
    for (const TileDesc& tile : map.tiles) {
        textures.insert(tile.textureId);
        for (std::uint32_t id : tile.textureIds) {
            if (id != 0)
                textures.insert(id);
        }
        auto const mesh = std::find_if(map.meshes.begin(), map.meshes.end(),
                                       [&tile](const TileMeshDesc& m) { return m.id == tile.meshId; });
        if (mesh == map.meshes.end()) {
            error = "tile " + std::to_string(tile.tileId) + " names mesh " + std::to_string(tile.meshId) +
                    ", which is not written";
            return false;
        }
        EffectPak const effects = DemoEffectPak(2);
        for (const TileEffectDesc& effect : tile.effects) {
            bool const known =
                std::any_of(effects.entries.begin(), effects.entries.end(),
                            [&effect](const EffectPakEntry& entry) { return entry.id == effect.effectId; });
            if (!known) {
                error = "tile " + std::to_string(tile.tileId) + " names tile effect " +
                        std::to_string(effect.effectId) + ", which is not written";
                return false;
            }
        }
    }
    if (!CheckDemoTextureIds(textures, "the tile objects", error))
        return false;
    if (map.id == kDemoMapId && !CheckDemoMapCourse(map, error))
        return false;
    for (const SectorCellDesc& cell : map.cells) {
        std::string const where =
            "the cell at keys (" + std::to_string(cell.keyX) + ", " + std::to_string(cell.keyZ) + ")";
        for (std::int32_t id : cell.detailIds) {
            bool const known = std::any_of(map.details.begin(), map.details.end(),
                                           [id](const DetailTextureDesc& detail) { return detail.id == id; });
            if (!known) {
                error = "detail texture " + std::to_string(id) + " named by " + where + " is not written";
                return false;
            }
        }
        for (const ObjInstanceDesc& object : cell.objects) {
            bool const known = std::any_of(map.tiles.begin(), map.tiles.end(), [&object](const TileDesc& tile) {
                return tile.groupId == object.groupId && tile.row == object.row && tile.kindKey == object.kindKey;
            });
            if (!known) {
                error = "the object of kind " + std::to_string(object.kindKey) + " in " + where + " has no tile";
                return false;
            }
        }
    }
    return true;
}

const std::vector<DemoResource>& DemoResources()
{
    static const std::vector<DemoResource> table = BuildTable();
    return table;
}

bool DemoLayout(UiLayout& layout, std::string& error)
{
    layout = {};
    return ParseUiLayoutText(kDemoLayoutText, layout, error);
}

std::set<std::uint32_t> LayoutTextureIds(const UiLayout& layout)
{
    std::set<std::uint32_t> ids;
    for (const UiTemplate& entry : layout.templates) {
        for (const UiBlock& block : entry.blocks) {
            if (block.texture != 0)
                ids.insert(static_cast<std::uint32_t>(block.texture));
        }
    }
    for (const UiFrame& frame : layout.frames) {
        if (frame.texture != 0)
            ids.insert(static_cast<std::uint32_t>(frame.texture));
    }
    return ids;
}

bool DemoFramePlace(int window, DemoControlRect& rect)
{
    UiLayout layout;
    std::string error;
    if (!DemoLayout(layout, error))
        return false;
    auto const frame =
        std::find_if(layout.frames.begin(), layout.frames.end(), [window](const UiFrame& f) { return f.id == window; });
    if (frame == layout.frames.end())
        return false;
    rect = {0, 0, frame->width, frame->height};
    for (const DemoWindowPlace& place : kDemoWindowPlaces) {
        if (place.window == window)
            rect.left = place.x, rect.top = place.y;
    }
    return true;
}

bool DemoControlPlace(int window, int control, DemoControlRect& rect)
{
    UiLayout layout;
    std::string error;
    DemoControlRect frame;
    if (!DemoLayout(layout, error) || !DemoFramePlace(window, frame))
        return false;
    for (const UiFrame& f : layout.frames) {
        if (f.id != window)
            continue;
        for (const UiControl& c : f.controls) {
            if (c.id != control)
                continue;
            auto const templ = std::find_if(layout.templates.begin(), layout.templates.end(),
                                            [&c](const UiTemplate& t) { return t.id == c.templateId; });
            if (templ == layout.templates.end() || templ->blocks.empty())
                return false;
            const UiBlock& block = templ->blocks.front();
            rect = {frame.left + c.x + block.x, frame.top + c.y + block.y,
                    static_cast<int>(static_cast<float>(block.width) * block.u),
                    static_cast<int>(static_cast<float>(block.height) * block.v)};
            return true;
        }
    }
    return false;
}

bool WriteDemoInstallation(const DemoInstallDesc& desc, std::string& error)
{
    UiLayout layout;
    if (!DemoLayout(layout, error)) {
        error = "the demo layout: " + error;
        return false;
    }
    std::vector<std::vector<QpcCharacter>> characters = DemoCharacterPackageContents();
    characters[0] = DemoPlayerCharacters(characters[0].front());
    if (!CheckDemoCharacters(characters, error))
        return false;
    std::set<std::uint32_t> characterTextures;
    for (const std::vector<QpcCharacter>& package : characters) {
        for (std::uint32_t id : CharacterTextureIds(package))
            characterTextures.insert(id);
    }
    std::set<std::uint32_t> const effectTextures(std::begin(kDemoEffectTextureIds), std::end(kDemoEffectTextureIds));
    if (!CheckDemoTextureIds(LayoutTextureIds(layout), "the layout", error) ||
        !CheckDemoTextureIds(characterTextures, "the character packages", error) ||
        !CheckDemoTextureIds(effectTextures, "the effect packages", error) ||
        !CheckDemoTextureIds(DemoSkillTextureIds(), "the martial-art tables", error) ||
        !CheckDemoTextureIds(std::set<std::uint32_t>(std::begin(kDemoDecalTextureIds), std::end(kDemoDecalTextureIds)),
                             "the ground decals", error))
        return false;

    ClientInstallDesc base;
    base.installDir = desc.installDir;
    base.settingsPath = desc.settingsPath;
    base.version = desc.version;
    base.servers = {desc.server};
    base.wordFilterLines = {"badword\tgoodword", "curse\tcheer", "rude\tkind"};
    base.withLogoSounds = true;
    if (!WriteClientInstallation(base)) {
        error = "cannot write the settings, INFO.DAT, the word filter, the logos or the cursors";
        return false;
    }
    std::string const folder = desc.installDir + "/";
    if (!WriteIndexFiles(desc, folder, error) || !WritePackages(folder, error))
        return false;
    // A Hangul syllable and " c", so that a typed "ab cd" is refused.
    if (!WriteNameCodeFile(folder + "ndata.dat", {{0xA1B0, 0x6320}})) {
        error = "cannot write the forbidden-character file";
        return false;
    }
    if (!WriteUiLayout(layout, folder + LinuxName(QuorInstall::kLayoutFrames),
                       folder + LinuxName(QuorInstall::kLayoutTemplates))) {
        error = "cannot write the layout files";
        return false;
    }
    if (!WriteMusic(folder, error) || !WriteSoundPackages(folder, error))
        return false;
    if (!WriteDemoGuildMarks(folder)) {
        error = "cannot write the guild mark";
        return false;
    }
    if (!WriteCharacterPackages(folder, characters) || !WriteDemoEffectPackages(folder)) {
        error = "cannot write the character or effect packages";
        return false;
    }
    // The guild mark a player registers at the guild NPC: 16 x 16, 24 bits.
    if (!WriteBytesTo(folder + "mark.bmp", EncodeBmp(ColourBars(16, 16), 24), error))
        return false;
    return WriteMap(folder, error);
}

} // namespace QuorTools

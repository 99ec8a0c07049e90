#include "writers/DemoInstallWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "shared/InstallationFiles.h"
#include "writers/ClientInstallWriter.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapWriter.h"
#include "writers/MusicWriter.h"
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
        {50000116, kInterface, K::Texture, P::Panel}, // server list panel
        {50000117, kInterface, K::Texture, P::Panel}, // other windows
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
        // Interface sounds.
        {50000549, kInterfaceSound, K::Sound, P::Tone},
        {50000551, kInterfaceSound, K::Sound, P::Tone},
        {50000552, kInterfaceSound, K::Sound, P::Tone},
        {50000555, kInterfaceSound, K::Sound, P::Tone},
        {50000556, kInterfaceSound, K::Sound, P::Tone},
        {50000563, kInterfaceSound, K::Sound, P::Tone},
        {50000571, kInterfaceSound, K::Sound, P::Tone},
        // The specular highlight map the character renderer binds.
        {kInstalledSpecularTextureId, "character\\special.qpk", K::Texture, P::Pattern},
    };
    // The login sprites.
    for (std::uint32_t id = 1368; id <= 1392; ++id)
        table.push_back({id, kIntro, K::Texture, P::WhiteShape});
    for (std::uint32_t id : kDemoCharacterTextureIds)
        table.push_back({id, kCharacter, K::Texture, P::Pattern});
    for (std::uint32_t id : kDemoEffectTextureIds)
        table.push_back({id, kCharacterEffect, K::Texture, P::WhiteShape});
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
    std::uint32_t const colour = IdColour(row.id);
    switch (row.picture) {
    case DemoPicture::Pattern: return EncodePng(Checkerboard(64, 64, 16, colour, colour ^ 0x00303030u), PngLayout::Rgb);
    case DemoPicture::Panel: {
        // A translucent plate with a lighter rim.
        TestImage image = SolidImage(32, 32, (colour & 0x00FFFFFFu) | 0xC0000000u);
        for (std::uint32_t i = 0; i < 32; ++i) {
            for (std::uint32_t edge : {0u, 31u}) {
                image.pixels[edge * 32 + i] = 0xFFE0E0E0u;
                image.pixels[i * 32 + edge] = 0xFFE0E0E0u;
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
        } else if (lower == "index\\mainchartype.idx") {
            // class, 0, then the character, mesh and texture set of its model
            table = IndexFileWriter(5, 0);
            for (int playerClass = 1; playerClass <= 4; ++playerClass)
                table.AddRow({{playerClass, 0, 790, 800, 0}, {}});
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
    const auto& files = QuorInstall::kMapFiles;
    DetailTextureDesc detail{kDemoDetailTextureId, 16, 16, {}};
    for (int i = 0; i < 16 * 16; ++i)
        detail.pixels.push_back(((i / 16 + i % 16) & 4) != 0 ? 0x8C51 : 0x6B4D);
    std::vector<SectorCellDesc> cells;
    for (std::uint16_t z = 0; z < 8; ++z) {
        for (std::uint16_t x = 0; x < 8; ++x) {
            cells.push_back(MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64), 10));
            cells.back().detailIds.fill(kDemoDetailTextureId);
        }
    }
    // Every cell of the 2048 x 2048 map walkable (attribute 0).
    std::vector<std::uint8_t> const attributes = EncodeBmp(SolidImage(2048, 2048, 0xFF000000u), 8);
    if (!WriteTileFiles(folder + LinuxName(files[0]), folder + LinuxName(files[1]), {}) ||
        !WriteTileMeshFile(folder + LinuxName(files[3]), {}) ||
        !WriteDetailTextures(folder + LinuxName(files[4]), {detail})) {
        error = "cannot write the map's start-up files";
        return false;
    }
    // Named by the loader, never opened.
    return WriteBytesTo(folder + LinuxName(files[2]), {}, error) &&
           WriteBytesTo(folder + LinuxName(kDemoMapFile), BuildSector(cells), error) &&
           WriteBytesTo(folder + LinuxName(kDemoMapAttributes), attributes, error);
}

} // namespace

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

bool WriteDemoInstallation(const DemoInstallDesc& desc, std::string& error)
{
    UiLayout layout;
    if (!DemoLayout(layout, error)) {
        error = "the demo layout: " + error;
        return false;
    }
    std::set<std::uint32_t> const characterTextures(kDemoCharacterTextureIds.begin(), kDemoCharacterTextureIds.end());
    std::set<std::uint32_t> const effectTextures(std::begin(kDemoEffectTextureIds), std::end(kDemoEffectTextureIds));
    if (!CheckDemoTextureIds(LayoutTextureIds(layout), "the layout", error) ||
        !CheckDemoTextureIds(characterTextures, "the character packages", error) ||
        !CheckDemoTextureIds(effectTextures, "the effect packages", error))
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
    if (!WriteUiLayout(layout, folder + LinuxName(QuorInstall::kLayoutFrames),
                       folder + LinuxName(QuorInstall::kLayoutTemplates))) {
        error = "cannot write the layout files";
        return false;
    }
    if (!WriteMusic(folder, error) || !WriteSoundPackages(folder, error))
        return false;
    if (!WriteDemoCharacterPackages(folder) || !WriteDemoEffectPackages(folder)) {
        error = "cannot write the character or effect packages";
        return false;
    }
    return WriteMap(folder, error);
}

} // namespace QuorTools

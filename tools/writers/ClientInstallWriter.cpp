/*
 * Builds a client installation on disk for tests. WriteClientInstallation first writes InstallDir
 * and Version through the registry calls, with StoreRedirect pointing them at the store file the
 * description names. It then writes the files each flag of ClientInstallDesc asks for into the
 * installation folder. The cursors come from the fixed kInstalledCursors table, encoded one by
 * one. The optional loading set comes last: index tables, resource packages, both UI layouts,
 * character, sound, effect and map files. Each step stops at the first failure and returns false,
 * leaving whatever was already written in place.
 */
#include "writers/ClientInstallWriter.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "shared/InstallationFiles.h"
#include "win32/Registry.h"
#include "writers/CursorWriter.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpcWriter.h"
#include "writers/QpkWriter.h"
#include "writers/SoundPakWriter.h"
#include "writers/UiLayoutWriter.h"
#include "writers/WaveWriter.h"
#include "writers/WordFilterWriter.h"
#include "writers/WriteFile.h"

namespace {

// Points the settings store at another file for the life of the object.
class StoreRedirect {
public:
    // QUOR_REGISTRY is set in the process environment, so the redirect applies to the whole
    // process and not just to the calling code while the object lives.
    explicit StoreRedirect(std::string const& path)
    {
        if (char const* old = std::getenv("QUOR_REGISTRY"); old != nullptr)
            m_old = old;
        setenv("QUOR_REGISTRY", path.c_str(), 1);
    }
    StoreRedirect(StoreRedirect const&) = delete;
    StoreRedirect& operator=(StoreRedirect const&) = delete;
    // Puts back the earlier value, or removes the variable if there was none, so nested or
    // repeated redirects leave the environment as they found it.
    ~StoreRedirect()
    {
        if (m_old)
            setenv("QUOR_REGISTRY", m_old->c_str(), 1);
        else
            unsetenv("QUOR_REGISTRY");
    }

private:
    std::optional<std::string> m_old;
};

// The client names its files with Windows separators.
std::string LinuxName(std::string name)
{
    // Only backslashes change; the case of a name is kept, so "interface\\interface.QPK" becomes
    // "interface/interface.QPK".
    for (char& c : name) {
        if (c == '\\')
            c = '/';
    }
    return name;
}

std::vector<std::uint8_t> SmallPng(std::uint32_t argb)
{
    // A 4 x 4 image of one ARGB colour, PNG-encoded with the Rgba layout.
    return QuorTools::EncodePng(QuorTools::SolidImage(4, 4, argb), QuorTools::PngLayout::Rgba);
}

std::vector<std::uint8_t> ShortTone(double frequency)
{
    constexpr int kRate = 22050;
    // The tone is generated and wrapped at the same 22050 rate; the length passed is kRate / 10 =
    // 2205.
    return QuorTools::MakeWave16(QuorTools::SineTone(kRate / 10, 1, kRate, frequency, 0.25), 1, kRate);
}

bool WriteResourcePackages(std::string const& folder, bool withCharacterTextures)
{
    // Writes one package per entry of kResourcePackages, and stops at the first write that fails.
    for (std::size_t i = 0; i < QuorInstall::kResourcePackages.size(); ++i) {
        std::string const name = QuorInstall::kResourcePackages[i];
        std::vector<QuorTools::QpkEntry> entries(1);
        // Texture ids follow the package order: package i holds id 59000000 + i.
        entries[0].id = kLoadingSetFirstPackageTexture + static_cast<std::uint32_t>(i);
        // The colour is distinct for each package while the product stays within 24 bits, which
        // holds up to i + 1 = 84. For example, i = 0 gives 0xFF030507 and i = 1 gives 0xFF060A0E.
        entries[0].data = SmallPng(0xFF000000u | (0x030507u * static_cast<std::uint32_t>(i + 1)));
        auto add = [&entries](std::uint32_t id, std::vector<std::uint8_t> data) {
            QuorTools::QpkEntry entry;
            entry.id = id;
            entry.data = std::move(data);
            entries.push_back(std::move(entry));
        };
        // Package names are compared in their Windows spelling and case, before LinuxName converts
        // them.
        if (name == "interface\\interface.QPK") {
            add(kLoadingWindowTexture,
                QuorTools::EncodePng(QuorTools::GradientImage(64, 64, 0xFF102040u, 0xFF4080C0u, false),
                                     QuorTools::PngLayout::Rgb));
            add(kServerListTexture, SmallPng(0xFF405060u));
        } else if (name == "character\\character1.qpk") {
            for (std::uint32_t id : QuorTools::kDemoCharacterTextureIds)
                add(id, SmallPng(0xFFC08040u));
        } else if (name == "character\\special.qpk" && withCharacterTextures) {
            add(kInstalledSpecularTextureId, SmallPng(0xFFA0A0A0u));
        } else if (name == "character\\chareffect.qpk") {
            for (std::uint32_t id : QuorTools::kDemoEffectTextureIds)
                add(id, SmallPng(0xFFFFE0A0u));
        }
        if (!QuorTools::WriteQpk(folder + LinuxName(name), entries))
            return false;
    }
    return true;
}

bool WriteLoadingLayouts(std::string const& folder)
{
    QuorTools::UiLayout layout;
    QuorTools::UiTemplate button;
    // One button template whose three blocks differ only in the last field, the colour index 0, 1
    // or 2.
    button.kind = 1;
    button.id = 1;
    for (std::uint32_t colour : {0u, 1u, 2u})
        button.blocks.push_back(QuorTools::UiBlock{0, 0, 80, 24, 1.0f, 1.0f, static_cast<std::int32_t>(colour)});
    layout.templates.push_back(button);
    QuorTools::UiFrame loading;
    // Frame ids 96 and 106 and their texture ids must match what the header declares for the
    // loading window and the server list.
    loading.id = 96;
    loading.width = 1024;
    loading.height = 768;
    loading.texture = static_cast<std::int32_t>(kLoadingWindowTexture);
    QuorTools::UiFrame serverList;
    serverList.id = 106;
    serverList.width = 400;
    serverList.height = 300;
    serverList.texture = static_cast<std::int32_t>(kServerListTexture);
    serverList.controls.push_back(QuorTools::UiControl{1, 160, 260, 1, 1});
    layout.frames = {loading, serverList};
    return QuorTools::WriteUiLayout(layout, folder + LinuxName(QuorInstall::kLayoutFrames),
                                    folder + LinuxName(QuorInstall::kLayoutTemplates));
}

bool WriteLoadingSet(ClientInstallDesc const& layout, std::string const& folder)
{
    for (std::string const& name : layout.indexFiles) {
        // Every table named in indexFiles is written with the same IndexFileWriter arguments; the
        // first failed save stops the loading set.
        if (!IndexFileWriter(1, 1).Save(folder + LinuxName(name)))
            return false;
    }
    // The || short-circuits, so the layouts are only written after every resource package has been
    // written.
    if (!WriteResourcePackages(folder, layout.withCharacterTextures) || !WriteLoadingLayouts(folder))
        return false;
    if (!QuorTools::WriteDemoCharacterPackages(folder))
        return false;
    for (std::size_t i = 0; i < QuorInstall::kSoundPackages.size(); ++i) {
        QuorTools::SoundPakEntry sound;
        // Each sound package holds a single sound with id 1. It is a different tone per package:
        // 330 Hz for the first, 440 Hz for the second, and so on in steps of 110 Hz.
        sound.id = 1 + static_cast<std::uint32_t>(i);
        sound.data = ShortTone(330.0 + 110.0 * static_cast<double>(i));
        std::vector<std::uint8_t> const bytes = QuorTools::BuildSoundPak({sound});
        if (!WriteFileBytes(folder + LinuxName(QuorInstall::kSoundPackages[i]), bytes.data(), bytes.size()))
            return false;
    }
    if (!QuorTools::WriteDemoEffectPackages(folder))
        return false;
    // The tile and mesh tables may be empty; one small detail texture.
    QuorTools::DetailTextureDesc detail{1, 8, 8, std::vector<std::uint16_t>(64, 0x7BEF)};
    // Uses entries 0, 1, 3 and 4 of kMapFiles, and the && stops at the first write that fails.
    return QuorTools::WriteTileFiles(folder + LinuxName(QuorInstall::kMapFiles[0]),
                                     folder + LinuxName(QuorInstall::kMapFiles[1]), {}) &&
           QuorTools::WriteTileMeshFile(folder + LinuxName(QuorInstall::kMapFiles[3]), {}) &&
           QuorTools::WriteDetailTextures(folder + LinuxName(QuorInstall::kMapFiles[4]), {detail});
}

} // namespace

// The order must follow the client's cursor kinds, as the header requires. Hot spots lie inside
// the 32 x 32 frame; rightturn's x of 31 is its last column.
const InstalledCursor kInstalledCursors[kInstalledCursorCount] = {
    {"cursor/general.ani", 0xFF20C020u, 0, 0, true},       {"cursor/attack_over.ani", 0xFFE02020u, 4, 4, false},
    {"cursor/attack_click.ani", 0xFFA00000u, 4, 4, false}, {"cursor/pickup.ani", 0xFFE0C020u, 8, 2, false},
    {"cursor/menu.ani", 0xFF2080E0u, 0, 0, false},         {"cursor/dooropen.ani", 0xFF8040C0u, 10, 10, false},
    {"cursor/rightturn.ani", 0xFF20C0C0u, 31, 16, false},  {"cursor/leftturn.ani", 0xFF208080u, 0, 16, false},
    {"cursor/repair.ani", 0xFFE08020u, 2, 2, true},        {"cursor/not_repair.ani", 0xFF808080u, 2, 2, false},
};

QuorTools::TestImage InstalledCursorFrame(InstalledCursor const& cursor, int frame)
{
    constexpr std::uint32_t kSide = 32;
    // Frame 1 flips the RGB bits and keeps the alpha, so 0xFF20C020 becomes 0xFFDF3FDF.
    std::uint32_t const colour = frame == 0 ? cursor.colour : (cursor.colour ^ 0x00FFFFFFu);
    QuorTools::TestImage image;
    image.width = kSide;
    image.height = kSide;
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            image.pixels.push_back(x <= y && y < 24 ? colour : 0u);
    return image;
}

std::vector<std::uint8_t> EncodeInstalledCursor(InstalledCursor const& cursor)
{
    auto frame = [&cursor](int index) {
        QuorTools::CursorEntry entry;
        entry.image = InstalledCursorFrame(cursor, index);
        entry.hotX = cursor.hotX;
        entry.hotY = cursor.hotY;
        // Each frame is a full single-image cursor file. The other encoding fields, such as bit
        // depth and mask, keep their CursorEntry defaults.
        return QuorTools::EncodeCursor({entry});
    };
    if (!cursor.animated)
        return frame(0);
    QuorTools::AnimatedCursor animated;
    // An animated file embeds the two encoded cursor files as frames and shows them once each, in
    // order.
    animated.frames = {frame(0), frame(1)};
    animated.rates = {kInstalledCursorRates[0], kInstalledCursorRates[1]};
    animated.sequence = {0, 1};
    return QuorTools::EncodeAnimatedCursor(animated);
}

bool WriteClientSettings(std::string const& settingsPath, std::string const& installDir, std::uint32_t version)
{
    // The redirect must live until RegCloseKey, so that every registry call goes to settingsPath
    // (the file QUOR_REGISTRY names, per ClientInstallDesc).
    StoreRedirect const redirect(settingsPath);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    DWORD const versionValue = version;
    // The size includes the terminating zero of the string. The && means Version is only written
    // once InstallDir has succeeded, and the key is closed either way.
    bool const ok = RegSetValueExA(key, "InstallDir", 0, REG_SZ, reinterpret_cast<BYTE const*>(installDir.c_str()),
                                   static_cast<DWORD>(installDir.size() + 1)) == ERROR_SUCCESS &&
                    RegSetValueExA(key, "Version", 0, REG_DWORD, reinterpret_cast<BYTE const*>(&versionValue),
                                   sizeof versionValue) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool WriteClientInstallation(ClientInstallDesc const& layout)
{
    // The settings come first; if they fail, no file in the folder is written.
    if (!WriteClientSettings(layout.settingsPath, layout.installDir, layout.version))
        return false;
    // Every later path is built by appending to this folder, so installDir itself should not end
    // in a separator.
    std::string const folder = layout.installDir + "/";
    if (layout.withWordFilter && !WriteWordFilterFile(folder + "cdata.dat", layout.wordFilterLines))
        return false;
    if (!WriteInfoDat(folder + "INFO.DAT", layout.servers))
        return false;
    if (layout.withLogoPackage) {
        // Small stand-ins for the two logos: colour bars, then a grey checkerboard.
        std::vector<QuorTools::QpkEntry> logos(2);
        logos[0].id = 50001038;
        logos[0].data = QuorTools::EncodePng(QuorTools::ColourBars(128, 64), QuorTools::PngLayout::Rgb);
        logos[1].id = 50001039;
        logos[1].data = QuorTools::EncodePng(QuorTools::Checkerboard(128, 64, 16, 0xFFC0C0C0u, 0xFF404040u),
                                             QuorTools::PngLayout::Rgb);
        // The two logo sounds are added when the full loading set is wanted or when only the
        // sounds are asked for. Their ids come from kLogoSounds, at 440 Hz and 880 Hz.
        if (layout.withLoadingSet || layout.withLogoSounds) {
            for (int i = 0; i < 2; ++i) {
                QuorTools::QpkEntry sound;
                sound.id = static_cast<std::uint32_t>(QuorInstall::kLogoSounds[i]);
                sound.type = QuorTools::kQpkSound;
                sound.data = ShortTone(440.0 * (i + 1));
                logos.push_back(std::move(sound));
            }
        }
        if (!QuorTools::WriteQpk(folder + QuorInstall::kLogoPackage, logos))
            return false;
    }
    if (layout.withCharacterTextures) {
        // A soft grey checkerboard standing in for the specular highlight map.
        std::vector<QuorTools::QpkEntry> textures(1);
        textures[0].id = kInstalledSpecularTextureId;
        textures[0].data = QuorTools::EncodePng(QuorTools::Checkerboard(64, 64, 8, 0xFFE0E0E0u, 0xFF606060u),
                                                QuorTools::PngLayout::Rgb);
        std::error_code error;
        // The error_code form does not throw, and a folder that already exists is not an error.
        std::filesystem::create_directories(folder + "character", error);
        if (error || !QuorTools::WriteQpk(folder + "character/special.qpk", textures))
            return false;
    }
    if (layout.withCursors) {
        for (InstalledCursor const& cursor : kInstalledCursors) {
            std::vector<std::uint8_t> const bytes = EncodeInstalledCursor(cursor);
            // EncodeCursor returns an empty vector when it rejects an entry, so an empty result
            // counts as a failure here too.
            if (bytes.empty() || !WriteFileBytes(folder + cursor.file, bytes.data(), bytes.size()))
                return false;
        }
    }
    // The loading set is written last and only on request; without it, the result is true once the
    // earlier steps succeed.
    return !layout.withLoadingSet || WriteLoadingSet(layout, folder);
}

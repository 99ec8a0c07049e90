#include "writers/ClientInstallWriter.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "win32/Registry.h"
#include "writers/CursorWriter.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WordFilterWriter.h"
#include "writers/WriteFile.h"

namespace {

// Points the settings store at another file for the life of the object.
class StoreRedirect {
public:
    explicit StoreRedirect(std::string const& path)
    {
        if (char const* old = std::getenv("QUOR_REGISTRY"); old != nullptr)
            m_old = old;
        setenv("QUOR_REGISTRY", path.c_str(), 1);
    }
    StoreRedirect(StoreRedirect const&) = delete;
    StoreRedirect& operator=(StoreRedirect const&) = delete;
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

} // namespace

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
        return QuorTools::EncodeCursor({entry});
    };
    if (!cursor.animated)
        return frame(0);
    QuorTools::AnimatedCursor animated;
    animated.frames = {frame(0), frame(1)};
    animated.rates = {kInstalledCursorRates[0], kInstalledCursorRates[1]};
    animated.sequence = {0, 1};
    return QuorTools::EncodeAnimatedCursor(animated);
}

bool WriteClientSettings(std::string const& settingsPath, std::string const& installDir, std::uint32_t version)
{
    StoreRedirect const redirect(settingsPath);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    DWORD const versionValue = version;
    bool const ok = RegSetValueExA(key, "InstallDir", 0, REG_SZ, reinterpret_cast<BYTE const*>(installDir.c_str()),
                                   static_cast<DWORD>(installDir.size() + 1)) == ERROR_SUCCESS &&
                    RegSetValueExA(key, "Version", 0, REG_DWORD, reinterpret_cast<BYTE const*>(&versionValue),
                                   sizeof versionValue) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool WriteClientInstallation(ClientInstallDesc const& layout)
{
    if (!WriteClientSettings(layout.settingsPath, layout.installDir, layout.version))
        return false;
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
        if (!QuorTools::WriteQpk(folder + "logo.QPK", logos))
            return false;
    }
    if (layout.withCharacterTextures) {
        // A soft grey checkerboard standing in for the specular highlight map.
        std::vector<QuorTools::QpkEntry> textures(1);
        textures[0].id = kInstalledSpecularTextureId;
        textures[0].data = QuorTools::EncodePng(QuorTools::Checkerboard(64, 64, 8, 0xFFE0E0E0u, 0xFF606060u),
                                                QuorTools::PngLayout::Rgb);
        std::error_code error;
        std::filesystem::create_directories(folder + "character", error);
        if (error || !QuorTools::WriteQpk(folder + "character/special.qpk", textures))
            return false;
    }
    if (layout.withCursors) {
        for (InstalledCursor const& cursor : kInstalledCursors) {
            std::vector<std::uint8_t> const bytes = EncodeInstalledCursor(cursor);
            if (bytes.empty() || !WriteFileBytes(folder + cursor.file, bytes.data(), bytes.size()))
                return false;
        }
    }
    return true;
}

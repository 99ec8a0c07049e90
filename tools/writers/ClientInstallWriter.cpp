#include "writers/ClientInstallWriter.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "win32/Registry.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WordFilterWriter.h"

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

bool WriteClientSettings(std::string const& settingsPath, std::string const& installDir, std::uint32_t version)
{
    StoreRedirect const redirect(settingsPath);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    DWORD const versionValue = version;
    bool const ok =
        RegSetValueExA(key, "InstallDir", 0, REG_SZ, reinterpret_cast<BYTE const*>(installDir.c_str()),
                       static_cast<DWORD>(installDir.size() + 1)) == ERROR_SUCCESS &&
        RegSetValueExA(key, "Version", 0, REG_DWORD, reinterpret_cast<BYTE const*>(&versionValue),
                       sizeof versionValue) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool WriteClientInstallation(ClientInstallSpec const& layout)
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
    return true;
}

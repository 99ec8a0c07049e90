/*
 * Reads and writes the launcher's key under HKEY_LOCAL_MACHINE. LoadRegistrySettings accepts the
 * installation only if its folder can become the current folder. It then fills the version, the
 * seven option values and the string settings, using fallbacks where a value is missing or of the
 * wrong type. SaveVersionToRegistry and SaveOptionsToRegistry open the key again on each call
 * through SettingsKey, which closes it when it leaves scope, and write the globals back as DWORDs.
 * A key that cannot be opened shows the not-installed box and gives 0.
 */
#include "LauncherSettings.h"

#include <algorithm>

#include "LauncherData.h"
#include "shared/GameSite.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"

sLauncherOption g_LauncherOption;
sLauncherPages g_LauncherPages;

namespace {

// Opened with KEY_ALL_ACCESS and never created, so a missing key means a missing installation.
const char* const kSettingsKey = "Software\\Tolmera\\Quor Online";
// Counts the terminating zero, so a longer InstallDir makes RegQueryValueExA fail with
// ERROR_MORE_DATA, and the installation then counts as missing.
constexpr DWORD kMaxInstallDir = 260;

void ShowNotInstalled()
{
    MessageBoxA(nullptr, "Quor is not installed. \nPlease install Quor.", "", MB_OK);
}

// Owns an open key.
class SettingsKey {
public:
    // A failed open leaves m_bOpen false, and the destructor then closes nothing.
    SettingsKey()
    {
        m_bOpen = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_ALL_ACCESS, &m_hKey) == ERROR_SUCCESS;
    }
    ~SettingsKey()
    {
        if (m_bOpen)
            RegCloseKey(m_hKey);
    }
    SettingsKey(const SettingsKey&) = delete;
    SettingsKey& operator=(const SettingsKey&) = delete;
    bool IsOpen() const { return m_bOpen; }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey{};
    bool m_bOpen = false;
};

// A DWORD value counts only when it reads in four bytes and is of type DWORD.
std::int32_t ReadDword(HKEY key, const char* name, std::int32_t fallback)
{
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A missing value, a string value or a value of any other size all give the fallback; for
    // example, a missing Version reads as 0.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return fallback;
    return static_cast<std::int32_t>(value);
}

// A string value of at most `capacity` bytes with its final zero; false when missing, of
// another type or too long.
bool ReadString(HKEY key, const char* name, DWORD capacity, std::string& text)
{
    // The buffer is sized up front because RegQueryValueExA writes into it directly; size goes in
    // as the capacity and comes back as the byte count written.
    std::string buffer(capacity, '\0');
    DWORD type = REG_NONE;
    DWORD size = capacity;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The byte count includes the stored terminator; a 7-character value comes back as 8 bytes,
    // and the cut at the first zero below leaves 7.
    buffer.resize(std::min<DWORD>(size, capacity));
    const std::size_t zero = buffer.find('\0');
    if (zero != std::string::npos)
        buffer.resize(zero);
    text = std::move(buffer);
    return true;
}

std::string ReadSetting(HKEY key, const char* name, const char* fallback)
{
    std::string text;
    // An empty value falls back just like a missing one, and so does a value over 4096 bytes.
    if (!ReadString(key, name, 4096, text) || text.empty())
        return fallback;
    return text;
}

} // namespace

int LoadRegistrySettings()
{
    SettingsKey key;
    // The folder stays local until every check passes, so g_strInstallDir is only ever set to a
    // folder that is already the current folder.
    std::string installDir;
    // mended: a folder that does not fit, or that cannot be made the current folder, counts
    // as missing; every relative path would go wrong
    if (!key.IsOpen() || !ReadString(key.Get(), "InstallDir", kMaxInstallDir, installDir) || installDir.empty() ||
        !SetCurrentDirectoryA(installDir.c_str())) {
        ShowNotInstalled();
        return 0;
    }
    g_strInstallDir = installDir;
    // These fallbacks match sLauncherOption's member defaults, so an option missing from the key
    // keeps its start value.
    g_nRegVersion = ReadDword(key.Get(), "Version", 0);
    g_LauncherOption.nDC = ReadDword(key.Get(), "DC", 1);
    g_LauncherOption.nVD = ReadDword(key.Get(), "VD", 9);
    g_LauncherOption.nPD = ReadDword(key.Get(), "PD", 9);
    g_LauncherOption.nTD = ReadDword(key.Get(), "TD", 4);
    g_LauncherOption.nGP = ReadDword(key.Get(), "GP", 0);
    g_LauncherOption.nBV = ReadDword(key.Get(), "BV", 10);
    g_LauncherOption.nEV = ReadDword(key.Get(), "EV", 10);
    g_strLauncherServer = ReadSetting(key.Get(), SETTING_LAUNCHER_SERVER, LAUNCHER_SERVER_DEFAULT);
    g_LauncherPages.strNoticePage = ReadSetting(key.Get(), SETTING_NOTICE_PAGE, NOTICE_PAGE_DEFAULT);
    g_LauncherPages.strNoticeBanner = ReadSetting(key.Get(), SETTING_NOTICE_BANNER, NOTICE_BANNER_DEFAULT);
    g_LauncherPages.strEventPage = ReadSetting(key.Get(), SETTING_EVENT_PAGE, EVENT_PAGE_DEFAULT);
    g_LauncherPages.strHomePage = ReadSetting(key.Get(), SETTING_HOME_PAGE, HOME_PAGE_DEFAULT);
    g_LauncherPages.strBrowser = ReadSetting(key.Get(), SETTING_BROWSER, BROWSER_DEFAULT);
    return 1;
}

int SaveVersionToRegistry()
{
    SettingsKey key;
    if (!key.IsOpen()) {
        ShowNotInstalled();
        return 0;
    }
    // A negative version keeps its bits through the cast, and ReadDword casts it back unchanged.
    const DWORD version = static_cast<DWORD>(g_nRegVersion);
    RegSetValueExA(key.Get(), "Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    // 1 means only that the key opened; the result of RegSetValueExA is not looked at.
    return 1;
}

int SaveOptionsToRegistry()
{
    SettingsKey key;
    if (!key.IsOpen()) {
        ShowNotInstalled();
        return 0;
    }
    // Each option is written under the same name LoadRegistrySettings reads it from, so a save
    // followed by a load gives back the same values.
    const struct {
        const char* name;
        std::int32_t value;
    } values[] = {
        {"DC", g_LauncherOption.nDC}, {"VD", g_LauncherOption.nVD}, {"PD", g_LauncherOption.nPD},
        {"TD", g_LauncherOption.nTD}, {"GP", g_LauncherOption.nGP}, {"BV", g_LauncherOption.nBV},
        {"EV", g_LauncherOption.nEV},
    };
    for (const auto& v : values) {
        const auto value = static_cast<DWORD>(v.value);
        RegSetValueExA(key.Get(), v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    return 1;
}

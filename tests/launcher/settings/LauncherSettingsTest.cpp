// The launcher's settings: the installation it needs, the version and options with their
// defaults, and saving the version.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LauncherData.h"
#include "LauncherSettings.h"
#include "ScopedTempDir.h"
#include "shared/GameSite.h"
#include "win32/MessageBox.h"
#include "win32/Registry.h"

namespace {

const char* const kKey = "Software\\Tolmera\\Quor Online";
const std::string kNotInstalled = "Quor is not installed. \nPlease install Quor.";

class LauncherSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the registry calls at registry.ini in store_; removing that file gives the "no
        // settings file" case.
        setenv("QUOR_REGISTRY", (store_.Path() / "registry.ini").c_str(), 1);
        previous_ = std::filesystem::current_path();
        SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        });
        g_strInstallDir.clear();
        // -1 lets the checks tell that loading really stored a value, such as 0 for a missing
        // Version.
        g_nRegVersion = -1;
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        SetMessageBoxHook(nullptr);
        unsetenv("QUOR_REGISTRY");
    }

    static void SetString(const char* name, const std::string& value)
    {
        HKEY key{};
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The stored size includes the terminating NUL.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
        RegCloseKey(key);
    }
    static void SetDword(const char* name, DWORD value)
    {
        HKEY key{};
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    ScopedTempDir store_;
    ScopedTempDir install_;
    std::filesystem::path previous_;
    std::vector<std::string> boxes_;
};

TEST_F(LauncherSettings, MissingOrUnusableInstallationEndsWithItsBox)
{
    const struct {
        const char* name;
        void (*prepare)(const std::filesystem::path& install);
    } cases[] = {
        {"no settings file", [](const std::filesystem::path&) {}},
        {"no InstallDir", [](const std::filesystem::path&) { SetDword("Version", 3); }},
        {"InstallDir stored as a number", [](const std::filesystem::path&) { SetDword("InstallDir", 5); }},
        {"InstallDir of 300 bytes",
         [](const std::filesystem::path& install) {
             // 200 plus 90 name characters, with separators and the temp folder's prefix, make the
             // path longer than 300 bytes.
             std::filesystem::path deep = install / std::string(200, 'a') / std::string(90, 'b');
             std::filesystem::create_directories(deep);
             SetString("InstallDir", deep.string());
         }},
        {"a folder that does not exist",
         [](const std::filesystem::path& install) { SetString("InstallDir", (install / "gone").string()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The store file is removed first so values from an earlier case never carry over. Each
        // case must then return 0, show only the not-installed box and leave the current folder as
        // it was.
        std::filesystem::remove(store_.Path() / "registry.ini");
        boxes_.clear();
        c.prepare(install_.Path());
        EXPECT_EQ(LoadRegistrySettings(), 0);
        EXPECT_EQ(boxes_, std::vector<std::string>{kNotInstalled});
        EXPECT_EQ(std::filesystem::current_path(), previous_);
    }
}

TEST_F(LauncherSettings, InstallationBecomesTheCurrentFolderAndDefaultsFillTheRest)
{
    SetString("InstallDir", install_.Str());
    SetString("VD", "3"); // a DWORD stored as a string keeps its default
    SetDword("PD", 5);
    ASSERT_EQ(LoadRegistrySettings(), 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(g_strInstallDir, install_.Str());
    EXPECT_EQ(std::filesystem::current_path(), install_.Path());
    EXPECT_EQ(g_nRegVersion, 0) << "Version missing reads 0";
    EXPECT_EQ(g_LauncherOption.nDC, 1);
    // VD stays at its default of 9 because its value was stored as a string. PD, stored as a
    // DWORD, is read as 5.
    EXPECT_EQ(g_LauncherOption.nVD, 9);
    EXPECT_EQ(g_LauncherOption.nPD, 5);
    EXPECT_EQ(g_LauncherOption.nEV, 10);
    EXPECT_EQ(g_strLauncherServer, LAUNCHER_SERVER_DEFAULT);
    EXPECT_EQ(g_LauncherPages.strBrowser, BROWSER_DEFAULT);

    g_nRegVersion = 42;
    ASSERT_EQ(SaveVersionToRegistry(), 1);
    // Zeroing the in-memory version first proves that the reload, not the earlier assignment,
    // yields 42.
    g_nRegVersion = 0;
    SetString("LauncherServer", "10.1.2.3");
    ASSERT_EQ(LoadRegistrySettings(), 1);
    EXPECT_EQ(g_nRegVersion, 42);
    EXPECT_EQ(g_strLauncherServer, "10.1.2.3");
    // Puts back the default server name, since SetUp does not reset g_strLauncherServer.
    g_strLauncherServer = LAUNCHER_SERVER_DEFAULT;
}

} // namespace

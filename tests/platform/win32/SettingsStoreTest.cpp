/*
 * Tests a registry emulation that keeps keys and values in a text file, with one section per key
 * and one name=type:value line per value. The fixture gives each test a fresh temporary directory
 * with QUOR_REGISTRY pointing into it, so the file starts absent. The tests cover how the path is
 * chosen, how values round-trip through the Reg* calls, and what the file holds after RegCloseKey.
 * They also check that lines the store does not parse survive rewrites unchanged and that each
 * rewrite replaces the file rather than editing it in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScopedTempDir.h"
#include "win32/Registry.h"

namespace {

// Subkey under HKEY_LOCAL_MACHINE shared by the tests; it appears in the file as the section
// header.
char const* const kSubKey = "Software\\Tolmera\\Quor Online";

// Reads in binary, so carriage returns in the file are kept for byte-exact comparisons.
std::string ReadAll(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Must match the path given to QUOR_REGISTRY below.
    std::filesystem::path File() const { return dir.Path() / "quor" / "registry.ini"; }

    // Uses EXPECT so the helper can still return. On failure the key stays nullptr and later calls
    // fail visibly.
    HKEY Create()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }

    HKEY Open()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSubKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        return key;
    }

    static LONG SetDword(HKEY key, char const* name, DWORD value)
    {
        // Always passes 4 bytes, the only size the store accepts for REG_DWORD.
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<BYTE const*>(&value), 4);
    }
    static LONG SetString(HKEY key, char const* name, std::string const& value)
    {
        // The size counts the terminating NUL, so "/games/quor" (11 characters) is stored as 12
        // bytes.
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<BYTE const*>(value.c_str()),
                              static_cast<DWORD>(value.size() + 1));
    }

    ScopedTempDir dir;
    // dir is declared first, so it exists when this path is built. Members are destroyed in
    // reverse order, so the variable is restored before the directory is removed.
    ScopedEnv env{"QUOR_REGISTRY", (dir.Path() / "quor" / "registry.ini").string()};
};

TEST_F(SettingsStoreTest, PathComesFromTheEnvironment)
{
    // Lookup order is QUOR_REGISTRY, then XDG_CONFIG_HOME/quor/registry.ini, then
    // HOME/.config/quor/registry.ini. An empty value counts as unset.
    EXPECT_EQ(Registry_FilePath(), File().string());
    ScopedEnv noOverride("QUOR_REGISTRY", "");
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg/base");
    EXPECT_EQ(Registry_FilePath(), "/xdg/base/quor/registry.ini");
    ScopedEnv noXdg("XDG_CONFIG_HOME", "");
    ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(Registry_FilePath(), "/home/player/.config/quor/registry.ini");
}

TEST_F(SettingsStoreTest, OpeningAKeyThatIsNotThereFails)
{
    HKEY key = nullptr;
    // No file exists yet, so opening without creating fails and leaves the handle null.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSubKey, 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
}

TEST_F(SettingsStoreTest, ValuesKeepTheirTypesAndTheFileIsReadable)
{
    HKEY key = Create();
    ASSERT_EQ(SetString(key, "InstallDir", "/games/quor"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Version", 1204), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "BV", 0xFFFFFFFFu), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Values are written in the order they were set, with DWORDs in unsigned decimal, so
    // 0xFFFFFFFF becomes 4294967295.
    EXPECT_EQ(ReadAll(File()), "[HKLM\\Software\\Tolmera\\Quor Online]\n"
                               "InstallDir=str:/games/quor\n"
                               "Version=dword:1204\n"
                               "BV=dword:4294967295\n");

    key = Open();
    DWORD type = REG_NONE;
    DWORD number = 0;
    DWORD size = 4;
    // Names match case-insensitively: "version" finds "Version".
    ASSERT_EQ(RegQueryValueExA(key, "version", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 1204u);
    EXPECT_EQ(size, 4u);

    char text[64];
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(text, "/games/quor");
    EXPECT_EQ(size, std::strlen("/games/quor") + 1);

    // A string read where a number is expected: the stored type is reported, so the caller
    // can treat it as missing; a 4-byte buffer is too small for it.
    size = 4;
    // The needed size (12) is still reported through size.
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 12u);

    // A null data pointer asks for the size.
    size = 0;
    // With a null data pointer only the size comes back.
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(RegQueryValueExA(key, "Absent", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(SettingsStoreTest, RewriteReplacesInPlaceAtomicallyAndKeepsUnknownLines)
{
    std::filesystem::create_directories(File().parent_path());
    // The seeded file mixes a CR LF header, lines without a name, an unparsable number, an unknown
    // type, a hex value padded with blanks, and an escaped string.
    std::ofstream(File()) << "; kept comment\n"
                             "[HKLM\\Software\\Tolmera\\Quor Online]\r\n"
                             "VD=dword:7\n"
                             "garbage line without equals\n"
                             "PD=dword:not-a-number\n"
                             "=str:no name\n"
                             "TD=float:2.5\n"
                             "  HC = dword:0x10\n"
                             "Text=str:a\\\\b\\nc\\x01\\q\n";

    // A reader that opened the old file keeps seeing it whole: the store is replaced by a
    // rename, never truncated and rewritten in place.
    std::string const original = ReadAll(File());
    std::ifstream oldReader(File(), std::ios::binary);
    struct stat before {};
    ASSERT_EQ(stat(File().c_str(), &before), 0);

    HKEY key = Open();
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = 4;
    // An unparsable number and an unknown type both read as absent.
    EXPECT_EQ(RegQueryValueExA(key, "PD", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "TD", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_FILE_NOT_FOUND);
    // Blanks around the name and the equals sign are ignored, and 0x10 is read as hex, giving 16.
    ASSERT_EQ(RegQueryValueExA(key, "HC", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(number, 16u);
    char text[16];
    size = sizeof text;
    ASSERT_EQ(RegQueryValueExA(key, "Text", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(text, size - 1), std::string("a\\b\nc\x01\\q"));

    ASSERT_EQ(SetDword(key, "VD", 3), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Text", "x\ny"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    struct stat after {};
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    // A different inode shows the store wrote a new file and renamed it over the old one, so the
    // open reader still sees the original bytes.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldReader), {}), original);
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] auto const& entry : std::filesystem::directory_iterator(File().parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);

    // Lines the store parsed come back normalised: the header loses its \r, HC becomes
    // "HC=dword:16" and the newline in Text is escaped as \n. Unparsed lines keep their text and
    // their position.
    EXPECT_EQ(ReadAll(File()), "; kept comment\n"
                               "[HKLM\\Software\\Tolmera\\Quor Online]\n"
                               "VD=dword:3\n"
                               "garbage line without equals\n"
                               "PD=dword:not-a-number\n"
                               "=str:no name\n"
                               "TD=float:2.5\n"
                               "HC=dword:16\n"
                               "Text=str:x\\ny\n");
}

// A line the store does not understand is written back byte for byte, carriage returns and
// all, however often the store is rewritten; a CR LF line it parses is written with LF.
TEST_F(SettingsStoreTest, RewritesKeepUnknownLinesByteForByte)
{
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File(), std::ios::binary) << "; note\r\r\n"
                                               "[HKLM\\Software\\Tolmera\\Quor Online]\r\n"
                                               "odd line\r\r\r\n"
                                               "[HKLM\\Software\\Other]\r\r\n"
                                               "VD=dword:7\r\n";
    // Only the parsed header and VD change. The second header, ending in two carriage returns, is
    // written back unchanged, and the VD line after it is still the one the game key rewrites.
    std::string const expected = "; note\r\r\n"
                                 "[HKLM\\Software\\Tolmera\\Quor Online]\n"
                                 "odd line\r\r\r\n"
                                 "[HKLM\\Software\\Other]\r\r\n"
                                 "VD=dword:3\n";
    // Three rewrites give the same bytes, so carriage returns on kept lines are neither added nor
    // lost.
    for (int rewrite = 0; rewrite < 3; ++rewrite) {
        SCOPED_TRACE(rewrite);
        HKEY key = Open();
        ASSERT_EQ(SetDword(key, "VD", 3), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        EXPECT_EQ(ReadAll(File()), expected);
    }
}

TEST_F(SettingsStoreTest, KeysAreSeparateAndDeleteRemovesOneValue)
{
    HKEY game = Create();
    HKEY other = nullptr;
    // A subkey under HKEY_CURRENT_USER gets its own section, so the same value name in both keys
    // holds separate numbers.
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(SetDword(game, "EV", 4), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(other, "EV", 9), ERROR_SUCCESS);

    DWORD number = 0;
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueExA(game, "EV", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(number, 4u);
    ASSERT_EQ(RegQueryValueExA(other, "EV", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(number, 9u);

    // Deleting is case-insensitive and affects only this key. A second delete of the same name
    // fails.
    EXPECT_EQ(RegDeleteValueA(game, "ev"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(game, "EV", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(other, "EV", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(game, "ev"), ERROR_FILE_NOT_FOUND);

    // Wrong sizes and unsupported types are refused.
    BYTE three[3] = {};
    // A DWORD must be exactly 4 bytes, and type 3 is not stored at all.
    EXPECT_EQ(RegSetValueExA(game, "X", 0, REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(game, "X", 0, 3 /* binary */, three, 3), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(RegCloseKey(game), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
    // A handle is invalid once closed, so closing it again fails.
    EXPECT_EQ(RegCloseKey(game), ERROR_INVALID_HANDLE);
}

} // namespace

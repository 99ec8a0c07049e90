/*
 * Builds one launcher test case inside the folder `desc.folder`. It writes the installed files
 * and, optionally, check lists that describe the installation as it will be after patching. It
 * copies the launcher and optional client programs and writes the settings store through the Win32
 * registry calls, pointed at the case's file by `QUOR_REGISTRY`. It also writes the served patch
 * files, the launcher server's JSON scenario and the input script. `WriteLauncherFixture` first
 * turns `patchFiles` into `desc.patch.files`, zipping type-2 entries, and only then writes the
 * patch set and the scenario, since both read those files.
 */
#include "writers/LauncherFixtureWriter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "win32/Registry.h"

#include "writers/ClientInstallWriter.h"
#include "writers/FileCheckListWriter.h"
#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

namespace fs = std::filesystem;

// The settings store follows QUOR_REGISTRY; pointed at the case's file while writing.
class SettingsRedirect {
public:
    // Keeps the earlier `QUOR_REGISTRY` value so the destructor can put it back. The redirect
    // changes the process-wide environment and lasts only while this object lives.
    explicit SettingsRedirect(const std::string& path)
    {
        if (const char* old = std::getenv("QUOR_REGISTRY"); old != nullptr)
            m_old = old;
        setenv("QUOR_REGISTRY", path.c_str(), 1);
    }
    SettingsRedirect(const SettingsRedirect&) = delete;
    SettingsRedirect& operator=(const SettingsRedirect&) = delete;
    ~SettingsRedirect()
    {
        if (m_old)
            setenv("QUOR_REGISTRY", m_old->c_str(), 1);
        else
            unsetenv("QUOR_REGISTRY");
    }

private:
    // Empty when the variable was unset, so the destructor unsets it again rather than setting it
    // to an empty string.
    std::optional<std::string> m_old;
};

// Each entry is split at its first '=', so text may itself contain '='. For example, "A=str:x=y"
// sets A to "x=y" and "Port=dword:5000" sets a DWORD of 5000. An entry without '=' or with an
// unknown prefix makes the result false, but the later entries are still written. If the key does
// not open, nothing is written.
bool WriteSettingValues(const std::string& settingsPath, const std::vector<std::string>& values)
{
    const SettingsRedirect redirect(settingsPath);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tolmera\\Quor Online", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (const std::string& value : values) {
        const auto equals = value.find('=');
        if (equals == std::string::npos) {
            ok = false;
            continue;
        }
        const std::string name = value.substr(0, equals);
        const std::string typed = value.substr(equals + 1);
        if (typed.rfind("str:", 0) == 0) {
            const std::string text = typed.substr(4);
            // The size counts the terminating null that `REG_SZ` text carries. `ok` sits after the
            // call so a value is still set after an earlier failure.
            ok = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS &&
                 ok;
        } else if (typed.rfind("dword:", 0) == 0) {
            const DWORD number = static_cast<DWORD>(std::stoul(typed.substr(6)));
            ok = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                sizeof number) == ERROR_SUCCESS &&
                 ok;
        } else {
            ok = false;
        }
    }
    RegCloseKey(key);
    return ok;
}

// Overwrites any earlier copy, then gives the owner read, write and execute and the group read and
// execute, so the copy can be run. Either step failing returns false.
bool CopyProgram(const std::string& from, const fs::path& to)
{
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        return false;
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, error);
    return !error;
}

// Where an installed patch file ends up: its sub-folder (Windows separators) and name.
std::string InstalledPath(const std::string& localFolder, const std::string& name)
{
    // Turns separators into '/'. For example, ("data\\sub", "a.bin") gives "data/sub/a.bin", and
    // an empty folder gives the bare name.
    std::string folder = localFolder;
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    return folder.empty() ? name : folder + "/" + name;
}

// What the check lists describe: the files as they are after the patch.
std::vector<FixtureFile> PatchedInstallation(const LauncherFixtureDesc& desc)
{
    // `put` resizes a listed file to the new size or appends a zero-filled one, because only the
    // sizes matter to the check lists. Types 1 and 8 install under their own name and size. Type 2
    // installs its first zip entry's name and uncompressed size. Other types change nothing.
    std::vector<FixtureFile> files = desc.files;
    auto put = [&files](const std::string& path, std::size_t size) {
        for (FixtureFile& file : files) {
            if (file.path == path) {
                file.contents.resize(size);
                return;
            }
        }
        files.push_back({path, std::vector<std::uint8_t>(size)});
    };
    for (const FixturePatchFile& patch : desc.patchFiles) {
        const PatchFileDesc& file = patch.file;
        if (file.type == 1 || file.type == 8)
            put(InstalledPath(file.localFolder, file.fileName), file.contents.size());
        else if (file.type == 2 && !patch.zipEntries.empty())
            put(InstalledPath(file.localFolder, patch.zipEntries.front().name), patch.zipEntries.front().data.size());
    }
    return files;
}

// Each file yields its bare name with a size, taken from the last matching `listedWrong` entry
// when there is one. Each distinct folder yields one pattern in first-seen order, such as
// "\\data\\*.*", or "\\*.*" for the top folder.
bool WriteCheckLists(const LauncherFixtureDesc& desc, const std::string& install)
{
    std::vector<std::string> patterns;
    std::set<std::string> folders;
    std::vector<ExpectedFile> expected;
    for (const FixtureFile& file : PatchedInstallation(desc)) {
        const auto slash = file.path.rfind('/');
        std::string folder = slash == std::string::npos ? "" : file.path.substr(0, slash);
        std::size_t size = file.contents.size();
        for (const FixtureFile& wrong : desc.listedWrong) {
            if (wrong.path == file.path)
                size = wrong.contents.size();
        }
        expected.push_back(
            {slash == std::string::npos ? file.path : file.path.substr(slash + 1), static_cast<std::int64_t>(size)});
        // The set keeps the '/' form, and the pattern is added only on the folder's first
        // insertion, so no pattern repeats.
        if (folders.insert(folder).second) {
            for (char& c : folder) {
                if (c == '/')
                    c = '\\';
            }
            patterns.push_back(folder.empty() ? "\\*.*" : "\\" + folder + "\\*.*");
        }
    }
    return WriteFileCheckLists(install, patterns, expected);
}

std::string LoginServerList(const LauncherFixtureDesc& desc)
{
    // Field order: a u32 0, a u8 server count, then a host string and a u32 port for each server.
    std::string fields = "[\"u32\", 0], [\"u8\", " + std::to_string(desc.loginServers.size()) + "]";
    for (const FixtureLoginServer& server : desc.loginServers)
        fields += ", [\"str\", " + JsonString(server.host) + "], [\"u32\", " + std::to_string(server.port) + "]";
    return "{\"opcode\": \"0x2047\", \"fields\": [" + fields + "]}";
}

} // namespace

// Expects 0x2040 with `clientVersionExpected`. With `AfterVersionResult` it sends only 0x2041,
// waits 0.3 s and closes. Otherwise a single send carries 0x2041, the patch-set messages and
// 0x2047. `AfterExchange` closes after that send. `Never` adds the 0x2048/0x2049 exchange when
// `gameStartResult >= 0` and ends with a one-second wait, without closing.
std::string LauncherScenario(const LauncherFixtureDesc& desc)
{
    std::string steps = "{\"expect\": {\"opcode\": \"0x2040\", \"fields\": [[\"u32\", " +
                        std::to_string(desc.clientVersionExpected) + "]]}}";
    const std::string result = "{\"opcode\": \"0x2041\", \"fields\": [[\"u8\", " + std::to_string(desc.versionResult) +
                               "], [\"u32\", " + std::to_string(desc.serverVersion) + "]]}";
    // Also closes the steps array and the scenario object.
    constexpr const char* kLeave = ", {\"wait\": 0.3}, {\"close\": true}]}";
    if (desc.serverLeaves == LauncherFixtureDesc::Leaves::AfterVersionResult)
        return "{\"launcher\": true, \"steps\": [" + steps + ", {\"send\": [" + result + "]}" + kLeave;
    std::string messages = result;
    // Reads `desc.patch.files`, which `WriteLauncherFixture` fills from `patchFiles`. Called on a
    // description that was never passed through it, no patch messages appear.
    if (!desc.patch.files.empty())
        messages += ", " + PatchSetMessages(desc.patch);
    messages += ", " + LoginServerList(desc);
    steps += ", {\"send\": [" + messages + "]}";
    if (desc.serverLeaves == LauncherFixtureDesc::Leaves::AfterExchange)
        return "{\"launcher\": true, \"steps\": [" + steps + kLeave;
    if (desc.gameStartResult >= 0) {
        steps += ", {\"expect\": {\"opcode\": \"0x2048\", \"fields\": [[\"u32\", " + std::to_string(desc.session) +
                 "]]}}, {\"send\": [{\"opcode\": \"0x2049\", \"fields\": [[\"u8\", " +
                 std::to_string(desc.gameStartResult) + "]]}]}";
    }
    return "{\"launcher\": true, \"steps\": [" + steps + ", {\"wait\": 1}]}";
}

// Changes `desc`: it sets the patch version, rebuilds `patch.files` and fills type-2 contents. It
// stops at the first failure and leaves whatever was already written.
bool WriteLauncherFixture(LauncherFixtureDesc& desc, LauncherFixturePaths& paths)
{
    const fs::path root = desc.folder;
    paths.install = (root / "install").string();
    paths.launcher = (root / "install" / "Quor").string();
    paths.serve = (root / "serve").string();
    paths.settings = (root / "settings.ini").string();
    paths.scenario = (root / "scenario.json").string();
    paths.script = (root / "script.txt").string();
    std::error_code error;
    fs::create_directories(paths.install, error);
    fs::create_directories(paths.serve, error);
    if (error)
        return false;

    // The served patch set carries the same version that 0x2041 announces.
    desc.patch.version = desc.serverVersion;
    // Rebuilt from scratch, so a second call does not duplicate the files.
    desc.patch.files.clear();
    for (FixturePatchFile& patch : desc.patchFiles) {
        if (patch.file.type == 2 && !patch.zipEntries.empty())
            patch.file.contents = MakeZip(patch.zipEntries);
        desc.patch.files.push_back(patch.file);
    }

    for (const FixtureFile& file : desc.files) {
        if (!WriteFileBytes(paths.install + "/" + file.path, file.contents.data(), file.contents.size()))
            return false;
    }
    if (desc.checkLists && !WriteCheckLists(desc, paths.install))
        return false;
    if (!CopyProgram(desc.launcherProgram, paths.launcher))
        return false;
    if (!desc.clientProgram.empty() && !CopyProgram(desc.clientProgram, root / "install" / "QuorClient"))
        return false;
    // The extra values are written after `WriteClientSettings` has written the same settings file.
    if (!WriteClientSettings(paths.settings, paths.install, desc.version) ||
        !WriteSettingValues(paths.settings, desc.settings))
        return false;
    if (!WritePatchFiles(desc.patch, paths.serve))
        return false;
    const std::string scenario = LauncherScenario(desc);
    if (!WriteFileBytes(paths.scenario, scenario.data(), scenario.size()))
        return false;
    return WriteFileBytes(paths.script, desc.script.data(), desc.script.size());
}

} // namespace QuorTools

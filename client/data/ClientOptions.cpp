// The options the launcher and the client share through the settings store, read into the
// live option record at start-up and written back when the player confirms an option window.
#include "data/ClientOptions.h"
#include "data/ClientApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "QuorGameEngine/Effect.h"
#include "win32/Registry.h"

sQuorGameEngine_CreateInfo g_GameOption{};
sQuorGameEngine_CreateInfo g_GameOptionEdit{};

namespace {

char const* const kSettingsKey = "Software\\Tolmera\\Quor Online";

class SettingsKey {
public:
    explicit SettingsKey(REGSAM access)
    {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, access, &m_key) != ERROR_SUCCESS) {
            m_key = nullptr;
        }
    }
    SettingsKey(SettingsKey const&) = delete;
    SettingsKey& operator=(SettingsKey const&) = delete;
    ~SettingsKey() { Close(); }

    bool IsOpen() const { return m_key != nullptr; }
    void Close()
    {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
            m_key = nullptr;
        }
    }

    // A value that is missing or not a 32-bit number counts as missing.
    bool ReadDword(char const* name, DWORD& value) const
    {
        DWORD type = REG_NONE;
        DWORD buffer = 0;
        DWORD size = sizeof buffer;
        if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buffer), &size) != ERROR_SUCCESS ||
            type != REG_DWORD) {
            return false;
        }
        value = buffer;
        return true;
    }

    // A string of at most `capacity` bytes with its terminator; anything else counts as missing.
    bool ReadString(char const* name, char* out, DWORD capacity) const
    {
        std::vector<char> buffer(capacity);
        DWORD type = REG_NONE;
        DWORD size = capacity;
        if (RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ) {
            return false;
        }
        buffer[capacity - 1] = '\0';
        std::memcpy(out, buffer.data(), capacity);
        return true;
    }

    void WriteDword(char const* name, DWORD value) const
    {
        RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<BYTE const*>(&value), sizeof value);
    }

private:
    HKEY m_key = nullptr;
};

// The numeric values in the order they are read, with their defaults and how each lands in
// the option record.
struct NumericOption {
    char const* name;
    DWORD defaultValue;
    void (*apply)(sQuorGameEngine_CreateInfo& options, DWORD value);
};

NumericOption const kNumericOptions[] = {
    // DC = 1 asks for full colour; anything else (and no value at all) means 16-bit.
    {"DC", 0, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.b16BitColor = v == 0 ? 1 : 0; }},
    {"VD", 5,
     [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.fViewDistance = static_cast<float>(std::min<DWORD>(v, 9)); }},
    // kept: the polygon detail is not clamped
    {"PD", 9, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.fPolyDetail = static_cast<float>(v); }},
    {"TD", 3, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.wTextureQuality = static_cast<WORD>(v & 0xFFFF); }},
    {"GP", 0, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.dwPadMode = v; }},
    {"HC", 1, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.bShowDialogue = static_cast<int>(v); }},
    {"SN", 1, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.bShowCharName = static_cast<int>(v); }},
    {"SM", 1, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.bShowMonsterName = static_cast<int>(v); }},
    {"BV", 10, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.dwBGMVolume = std::min<DWORD>(v, 10); }},
    {"EV", 10, [](sQuorGameEngine_CreateInfo& o, DWORD v) { o.dwEffectVolume = std::min<DWORD>(v, 10); }},
};

// The integer part of a step kept as a float.
DWORD WholeSteps(float value)
{
    return value <= 0.0f ? 0u : static_cast<DWORD>(value);
}

} // namespace

int LoadOptions()
{
    // The store is only read here.
    SettingsKey key(KEY_READ);
    if (!key.IsOpen()) {
        return -1;
    }
    sQuorGameEngine_CreateInfo& options = g_GameOption;
    bool const hasInstallDir = key.ReadString("InstallDir", options.szInstallDir, sizeof options.szInstallDir);
    if (!hasInstallDir) {
        options.szInstallDir[0] = '\0';
    }
    for (auto const& option : kNumericOptions) {
        DWORD value = option.defaultValue; // kept when the value is missing
        key.ReadDword(option.name, value);
        option.apply(options, value);
    }
    options.bFullScreen = 1;
    // A missing "PD" leaves the effect buffer renewal time alone.
    DWORD polyDetail = 0;
    if (key.ReadDword("PD", polyDetail)) {
        QuorGameEngine::g_EffectManager.SetVertexBufferRenewTime(EffectBufferRenewTime(polyDetail));
    }
    DWORD version = 0;
    if (!key.ReadDword("Version", version)) {
        return -1;
    }
    options.dwClientVersion = version;
    key.Close();
    return hasInstallDir ? 0 : -1;
}

DWORD EffectBufferRenewTime(DWORD polyDetail)
{
    // mended: a detail above 9 gives 0 instead of a wrapped unsigned difference
    return (9 - std::min<DWORD>(polyDetail, 9)) * 60;
}

int ViewRangeForDistance(float viewDistance)
{
    double const range = static_cast<double>(viewDistance) * 0.1 * 896.0 + 128.0;
    // mended: a distance far outside the slider's steps stays within the map's 16-bit range
    // instead of an int conversion that cannot hold it
    if (!(range > 0.0))
        return 0;
    return static_cast<int>(std::min(range, 65535.0));
}

void WriteOptionSettings(sQuorGameEngine_CreateInfo const& options)
{
    SettingsKey key(KEY_ALL_ACCESS);
    if (!key.IsOpen())
        return;
    key.WriteDword("BV", options.dwBGMVolume);
    key.WriteDword("EV", options.dwEffectVolume);
    key.WriteDword("HC", static_cast<DWORD>(options.bShowDialogue));
    key.WriteDword("SN", static_cast<DWORD>(options.bShowCharName));
    key.WriteDword("SM", static_cast<DWORD>(options.bShowMonsterName));
    key.WriteDword("VD", WholeSteps(options.fViewDistance));
    key.WriteDword("PD", WholeSteps(options.fPolyDetail));
    QuorGameEngine::g_EffectManager.SetVertexBufferRenewTime(EffectBufferRenewTime(WholeSteps(options.fPolyDetail)));
}

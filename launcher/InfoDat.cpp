// INFO.DAT, the server list the client reads at its start.
#include <cstdio>
#include <cstring>
#include <string>

#include "LauncherData.h"
#include "LauncherSocket.h"
#include "shared/TextScramble.h"
#include "win32/Files.h"

namespace {

// The host is copied into a 1,024-byte buffer: at most 1,023 bytes of it are written, the
// length the client's reader takes.
constexpr std::size_t kMaxHostBytes = kMaxInfoDatHostBytes;

// Windows' text mode: every LF goes to disk as CR LF.
void AppendText(std::string& out, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
}

} // namespace

int ScrambleText(char* text, int length)
{
    for (int i = 0; i < length; ++i)
        text[i] = ScrambleTextByte(text[i]);
    return 0;
}

int CLauncherSocket::WriteInfoDat()
{
    const std::string path = g_strInstallDir + "\\info.dat";
    if (g_nLoginServerCount < 1)
        return -1;
    std::string contents;
    char line[32];
    const int count = std::min(g_nLoginServerCount, kMaxLoginServers);
    std::snprintf(line, sizeof line, "%d\n", count);
    AppendText(contents, line, std::strlen(line));
    for (int i = 0; i < count; ++i) {
        char host[kMaxHostBytes + 1] = {};
        // kept: the host ends at its first zero byte, as "%s" writes it
        const std::string& name = g_LoginServers[i].host;
        const std::size_t length = std::min(std::strlen(name.c_str()), kMaxHostBytes);
        std::memcpy(host, name.data(), length);
        ScrambleText(host, static_cast<int>(length));
        AppendText(contents, host, length);
        AppendText(contents, "\n", 1);
        std::snprintf(line, sizeof line, "%d\n", g_LoginServers[i].port);
        AppendText(contents, line, std::strlen(line));
    }
    // Through the file layer: an existing file of any letter case is replaced, never doubled.
    std::FILE* file = OpenFile(path.c_str(), "wb");
    if (file == nullptr)
        return -1;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : -1;
}

// INFO.DAT, the login servers the launcher leaves in the installation folder: a count, then
// per server a scrambled host word and a port, read as a formatted reader takes words.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "data/ClientApp.h"
#include "data/ServerList.h"
#include "shared/FileCloser.h"
#include "shared/TextScramble.h"
#include "win32/Files.h"

namespace {

// The launcher's own list holds up to 64 servers.
constexpr int kMaxServersInFile = 64;
// The host word is read into a 1,024-byte buffer.
constexpr std::size_t kMaxHostLength = kMaxInfoDatHostBytes;

bool IsBlank(char c)
{
    return IsInfoDatBlank(c);
}

// Whitespace-separated words. A CR written before LF on Windows is a blank here, so it never
// reaches the unscramble; the mask keeps every scrambled host byte non-blank.
class WordReader {
public:
    explicit WordReader(std::string_view text) : m_text(text) {}

    bool Next(std::string_view& word)
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos])) {
            ++m_pos;
        }
        if (m_pos >= m_text.size()) {
            return false;
        }
        std::size_t const start = m_pos;
        while (m_pos < m_text.size() && !IsBlank(m_text[m_pos])) {
            ++m_pos;
        }
        word = m_text.substr(start, m_pos - start);
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A decimal integer at the start of the word: sign and digits, the rest ignored.
bool ReadInt(std::string_view word, int& value)
{
    char const* begin = word.data();
    char const* end = word.data() + word.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto const [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc{} && ptr != begin;
}

} // namespace

int ReadServerList(std::string_view contents, CClientApp& app)
{
    for (auto& server : app.ServerList) {
        server = sLoginServerInfo{};
    }
    app.nServerCount = 0;

    WordReader reader(contents);
    std::string_view word;
    int count = 0;
    if (!reader.Next(word) || !ReadInt(word, count)) {
        return 0;
    }
    // mended: at most the 64 the launcher writes and the 16 the list holds; the count kept is
    // the number of servers actually read
    int const wanted = std::clamp(count, 0, std::min(kMaxServersInFile, CClientApp::kMaxServers));
    int read = 0;
    for (; read < wanted; ++read) {
        std::string_view host;
        std::string_view portWord;
        int port = 0;
        if (!reader.Next(host) || !reader.Next(portWord) || !ReadInt(portWord, port)) {
            break;
        }
        host = host.substr(0, kMaxHostLength);
        sLoginServerInfo& server = app.ServerList[read];
        server.host.resize(host.size());
        std::transform(host.begin(), host.end(), server.host.begin(), ScrambleTextByte);
        // The host ends at its first NUL, as the text buffer it was read into would.
        server.host.resize(std::strlen(server.host.c_str()));
        server.port = port;
    }
    app.nServerCount = read;
    return read;
}

int LoadServerList()
{
    std::string contents;
    {
        QuorShared::UniqueFile file(OpenFile(".\\INFO.DAT", "rb"));
        if (!file) {
            return 0;
        }
        char chunk[4096];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
            contents.append(chunk, got);
        }
    }
    ReadServerList(contents, g_ClientApp);
    DeleteFileA(".\\INFO.DAT");
    return 1;
}

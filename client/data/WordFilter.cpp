// Forbidden words of chat texts. The list file holds one entry a line, every byte but tab and
// LF scrambled: word, tabs, replacement. Texts are code page 949 bytes.
#include "data/WordFilter.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "shared/FileCloser.h"
#include "shared/TextScramble.h"
#include "win32/Files.h"

std::unique_ptr<char[]> g_pWordFilterText;

namespace {

// The list reader takes lines in pieces of at most this many bytes.
constexpr std::size_t kPieceSize = 127;
constexpr DWORD kMaxFilterBuffer = 1024;

struct FilterEntry {
    std::string word;
    std::string replacement;
};

// The entries of g_pWordFilterText in list order, taken apart once when the list loads.
std::vector<FilterEntry>& Entries()
{
    static std::vector<FilterEntry> entries;
    return entries;
}

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// kept: the trail-byte ranges under which a separator survives are the list's own
bool SeparatorIsTrailOf(unsigned char lead, unsigned char c)
{
    if (lead == 0x82) {
        return c >= 0x9F && c <= 0xF1;
    }
    if (lead == 0x83) {
        return c >= 0x40 && c <= 0x96;
    }
    if ((lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) {
        return c >= 0x40 && c <= 0xFC;
    }
    return false;
}

// Width of the character at `p` (a lead byte with a following byte takes two).
std::size_t CharWidth(const char* p)
{
    return IsLeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// mended: words are looked for at character starts only, so a match (and its replacement)
// never begins on the trail byte of a double-byte character
std::size_t FindAligned(std::string const& text, std::string const& word, std::size_t from)
{
    const char* const base = text.c_str();
    for (std::size_t pos = from; pos < text.size(); pos += CharWidth(base + pos)) {
        if (text.compare(pos, word.size(), word) == 0 && pos + word.size() <= text.size()) {
            return pos;
        }
    }
    return std::string::npos;
}

void ParseEntries()
{
    auto& entries = Entries();
    entries.clear();
    if (!g_pWordFilterText) {
        return;
    }
    std::string line;
    std::string word;
    std::string replacement;
    const char* cursor = g_pWordFilterText.get();
    while (*cursor != '\0') {
        cursor = NextToken(cursor, line, '\n');
        if (line.empty()) {
            continue;
        }
        const char* rest = NextToken(line.c_str(), word, '\t');
        NextToken(rest, replacement, '\t');
        // mended: a line of tabs alone has no word; an empty word would match every text
        if (!word.empty()) {
            entries.push_back(FilterEntry{word, replacement});
        }
    }
}

} // namespace

void LoadWordFilterFromMemory(std::string_view fileBytes)
{
    // The block is kept across reloads; only the text up to its terminator is meaningful.
    if (!g_pWordFilterText) {
        g_pWordFilterText = std::make_unique_for_overwrite<char[]>(WORD_FILTER_TEXT_SIZE);
    }
    char* const block = g_pWordFilterText.get();
    std::size_t held = 0;

    std::size_t pos = 0;
    while (pos < fileBytes.size() && held < WORD_FILTER_TEXT_SIZE - 1) {
        // One piece: up to and including LF, at most 127 bytes. A CR before LF (a file
        // written on Windows) is dropped before the unscramble, as a text-mode read would.
        std::string piece;
        while (pos < fileBytes.size() && piece.size() < kPieceSize) {
            char c = fileBytes[pos++];
            if (c == '\r' && pos < fileBytes.size() && fileBytes[pos] == '\n') {
                c = fileBytes[pos++];
            }
            piece.push_back(c);
            if (c == '\n') {
                break;
            }
        }
        // The piece ends where an unscrambled byte is 0.
        std::size_t length = 0;
        while (length < piece.size() && piece[length] != '\0') {
            piece[length] = ScrambleTextByte(piece[length]);
            if (piece[length] == '\0') {
                break;
            }
            ++length;
        }
        if (length == 0 || piece[0] == '$' || piece[0] == ';' || piece[0] == '\n') {
            continue;
        }
        std::size_t const room = WORD_FILTER_TEXT_SIZE - 1 - held;
        std::size_t const take = length < room ? length : room;
        std::memcpy(block + held, piece.data(), take);
        held += take;
    }
    block[held] = '\0';
    ParseEntries();
}

bool LoadWordFilter(const char* path)
{
    if (path == nullptr) {
        return false;
    }
    QuorShared::UniqueFile file(OpenFile(path, "rb"));
    if (!file) {
        return false;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        bytes.append(chunk, got);
    }
    LoadWordFilterFromMemory(bytes);
    return true;
}

bool ReleaseWordFilter()
{
    g_pWordFilterText.reset();
    Entries().clear();
    Entries().shrink_to_fit();
    return true;
}

void StripSeparators(std::string& destination, const char* source, const char* separators)
{
    destination.clear();
    if (source == nullptr) {
        return;
    }
    for (std::size_t i = 0; source[i] != '\0'; ++i) {
        auto const c = static_cast<unsigned char>(source[i]);
        bool const isSeparator = std::strchr(separators, c) != nullptr;
        if (!isSeparator || (i > 0 && SeparatorIsTrailOf(static_cast<unsigned char>(source[i - 1]), c))) {
            destination.push_back(source[i]);
        }
    }
}

const char* NextToken(const char* source, std::string& token, char delimiter)
{
    token.clear();
    while (*source == delimiter && *source != '\0') {
        ++source;
    }
    while (*source != '\0' && *source != delimiter) {
        token.push_back(*source++);
    }
    return source;
}

bool HasFilteredWord(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    std::string stripped;
    StripSeparators(stripped, text, WORD_FILTER_SEPARATORS);
    const char* const base = stripped.c_str();
    for (auto const& entry : Entries()) {
        // kept: a match never starts at the text's last byte
        // mended: the scan stops at the terminator even after a double-byte step
        for (std::size_t pos = 0; base[pos] != '\0' && base[pos + 1] != '\0'; pos += CharWidth(base + pos)) {
            if (stripped.compare(pos, entry.word.size(), entry.word) == 0 &&
                pos + entry.word.size() <= stripped.size()) {
                return true;
            }
        }
    }
    return false;
}

char* FilterWords(char* text, DWORD bufferSize)
{
    if (text == nullptr) {
        return nullptr;
    }
    if (bufferSize == 0 || bufferSize >= kMaxFilterBuffer || !HasFilteredWord(text)) {
        return text;
    }
    std::size_t const limit = bufferSize - 1;
    std::string working;
    StripSeparators(working, text, WORD_FILTER_SEPARATORS);
    for (auto const& entry : Entries()) {
        std::string const& word = entry.word;
        std::string const& replacement = entry.replacement;
        // mended: a replacement that holds its own word would be found again forever; the
        // search then goes on after it
        bool const resumeAfter = replacement.find(word) != std::string::npos;
        std::size_t from = 0;
        for (std::size_t at = FindAligned(working, word, from); at != std::string::npos;
             at = FindAligned(working, word, from)) {
            if (replacement.empty()) {
                text[0] = '\0';
                return text;
            }
            if (working.size() - word.size() + replacement.size() > limit) {
                working.erase(at, word.size());
            } else {
                working.replace(at, word.size(), replacement);
                if (resumeAfter) {
                    from = at + replacement.size();
                }
            }
        }
    }
    std::size_t const length = working.size() < limit ? working.size() : limit;
    std::memcpy(text, working.data(), length);
    text[length] = '\0';
    return text;
}

/*
 * Decides whether a new character name is allowed. IsNameAllowed reads the code file on each call,
 * ReadNameCodes turns its bytes into a table, and NameHasListedCode walks the name a character at
 * a time looking each code up in that table.
 */
#include "data/NameCodes.h"

#include <algorithm>
#include <cstdio>

#include "shared/FileCloser.h"
#include "win32/Files.h"

namespace {

constexpr unsigned char kFirstSingleByte = 0x30;
constexpr unsigned char kLastSingleByte = 0x7A;

} // namespace

NameCodeTable ReadNameCodes(std::string_view fileBytes)
{
    NameCodeTable codes{};
    std::size_t count = 0;
    // Requiring pos + 1 within the bytes drops an odd last byte; the end code itself is stored
    // before the loop stops.
    for (std::size_t pos = 0; pos + 1 < fileBytes.size() && count < NAME_CODE_COUNT; pos += 2) {
        auto const low = static_cast<unsigned char>(fileBytes[pos]);
        auto const high = static_cast<unsigned char>(fileBytes[pos + 1]);
        // Low byte first: file bytes 0xB0 0xA1 give code 0xA1B0.
        WORD const code = static_cast<WORD>(low | (high << 8));
        codes[count++] = code;
        if (code == NAME_CODE_LIST_END)
            break;
    }
    return codes;
}

bool NameHasListedCode(std::string_view name, NameCodeTable const& codes)
{
    name = name.substr(0, name.find('\0'));
    std::size_t pos = 0;
    while (pos < name.size()) {
        auto const first = static_cast<unsigned char>(name[pos]);
        if (first >= kFirstSingleByte && first <= kLastSingleByte) {
            ++pos;
            continue;
        }
        // A lone first byte at the end pairs with the terminator, and the walk ends there.
        auto const second = pos + 1 < name.size() ? static_cast<unsigned char>(name[pos + 1]) : 0;
        WORD const code = static_cast<WORD>(first | (second << 8));
        // The first byte is never 0 after the cut at the first NUL, so the table's unread 0
        // entries cannot match.
        if (std::find(codes.begin(), codes.end(), code) != codes.end())
            return true;
        pos += 2;
    }
    return false;
}

int IsNameAllowed(const char* name)
{
    QuorShared::UniqueFile file(OpenFile(NAME_CODE_FILE, "rb"));
    if (!file)
        return 0;
    // Only as many bytes as fill the table are read; got may be fewer for a shorter file.
    char bytes[NAME_CODE_COUNT * 2];
    std::size_t const got = std::fread(bytes, 1, sizeof bytes, file.get());
    file.reset();
    NameCodeTable const codes = ReadNameCodes(std::string_view(bytes, got));
    return name == nullptr || !NameHasListedCode(name, codes) ? 1 : 0;
}

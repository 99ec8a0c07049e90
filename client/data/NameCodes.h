// The forbidden characters of new character names: "ndata.dat" holds the two bytes of each
// double-byte character as a little-endian code, ended by the code of CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "win32/Types.h"

inline constexpr std::size_t NAME_CODE_COUNT = 983;
inline constexpr WORD NAME_CODE_LIST_END = 0x0A0D;
inline constexpr char NAME_CODE_FILE[] = "ndata.dat";

using NameCodeTable = std::array<WORD, NAME_CODE_COUNT>;

// The codes of the file's bytes up to and including the end code, at most NAME_CODE_COUNT;
// entries not read are 0. An odd last byte is no code.
NameCodeTable ReadNameCodes(std::string_view fileBytes);
// Whether a character of the name (up to its first zero byte) is listed. Bytes 0x30 to 0x7A
// stand alone; any other byte makes a code with the next one, or with 0 at the name's end.
bool NameHasListedCode(std::string_view name, NameCodeTable const& codes);
// 1 when the name may be used; reads NAME_CODE_FILE from the current folder on every call and
// refuses every name without it.
int IsNameAllowed(const char* name);

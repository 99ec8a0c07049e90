// The word filter of chat texts: forbidden words from "cdata.dat" and their replacements.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "win32/Types.h"

inline constexpr std::size_t WORD_FILTER_TEXT_SIZE = 400000;
inline constexpr char WORD_FILTER_SEPARATORS[] = "\t _-.:^";

// The unscrambled list, lines one after the other with their newlines, zero-terminated;
// null while no list is loaded.
extern std::unique_ptr<char[]> g_pWordFilterText;

// Reads the scrambled list file (".\cdata.dat"); false only when it cannot be opened.
bool LoadWordFilter(const char* path);
// Takes the list from the bytes of such a file.
void LoadWordFilterFromMemory(std::string_view fileBytes);
bool ReleaseWordFilter();

// Replaces listed words in the zero-terminated text, in place, within bufferSize bytes.
char* FilterWords(char* text, DWORD bufferSize);
// Whether a listed word occurs in the text once its separators are removed.
bool HasFilteredWord(const char* text);
// Copies `source` without the bytes of `separators`, except a separator that may be the
// trail byte of the double-byte character before it.
void StripSeparators(std::string& destination, const char* source, const char* separators);
// Skips leading delimiters, copies up to the next delimiter or the end into `token`, and
// returns the position after the copied token.
const char* NextToken(const char* source, std::string& token, char delimiter);

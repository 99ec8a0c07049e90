// Code page 949 text: the lead-byte test, whatever the Linux locale, and conversion at
// the edges (glyphs, input method, message boxes, window titles).
#pragma once

#include <string>
#include <string_view>

constexpr bool IsCp949LeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
// A byte that can follow a lead byte as the second byte of a character.
constexpr bool IsCp949TrailByte(unsigned char c)
{
    return c >= 0x41 && c <= 0xFE;
}
// Windows name of the same test for the code page the game uses.
bool IsDBCSLeadByte(unsigned char c);

// Invalid sequences become '?'.
std::string Cp949ToUtf8(std::string_view cp949);
std::string Utf8ToCp949(std::string_view utf8);
// One character (one or two bytes) to its Unicode code point; 0xFFFD when it has none.
char32_t Cp949CharToCodePoint(unsigned char lead, unsigned char trail);

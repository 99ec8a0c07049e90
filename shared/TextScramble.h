// The one-byte mask of the launcher's text scramble: the host lines of INFO.DAT and the lines
// of the word filter file "cdata.dat". Tab and line feed are never scrambled.
#pragma once

// 0x1F: no byte of a host name (letters, digits, '.', '-') becomes NUL, tab, LF, CR, 0x1A or a
// blank (space, VT, FF), so a scrambled host stays one word on its line; and no byte of a
// word-filter line other than tab and LF becomes NUL, tab, LF, CR or 0x1A. Only control bytes
// and '?' map into those sets, and '?' maps only to a blank, which matters for host words alone.
inline constexpr unsigned char TEXT_SCRAMBLE_MASK = 0x1F;

// Scrambles or unscrambles one byte (the operation is its own inverse).
constexpr char ScrambleTextByte(char c)
{
    if (c == '\t' || c == '\n') {
        return c;
    }
    return static_cast<char>(static_cast<unsigned char>(c) ^ TEXT_SCRAMBLE_MASK);
}

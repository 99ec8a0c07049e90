// The GDI font calls: a memory device context, fonts by face and height, text metrics and
// extents, advance widths and one-bit glyph bitmaps. Text is code page 949: a character
// code above 0xFF is lead byte x 256 + trail byte.
#pragma once

#include "gdi/GdiTypes.h"

#include <string>

// A null dc asks for a context compatible with the screen; only that is supported.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// height > 0: cell height (ascent + descent); height < 0: character (em) height;
// 0: a default size. Null when no face can be found or the height is out of range.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);

// Returns the font selected before (null when there was none), or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deleting a font that is still selected leaves the context without a font.
BOOL DeleteObject(HGDIOBJ object);

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// cx = sum of the advance widths, cy = the cell height.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size);
// Advance widths of the character codes first to last.
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, int* widths);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, int* widths);

// GGO_METRICS or GGO_BITMAP with the identity transform. With no buffer (or size 0) the
// bitmap's size in bytes is returned; otherwise the bitmap is written: one bit per pixel,
// most significant bit first, rows from the top, each row padded to 4 bytes. A glyph with
// no pixels (a space) has size 0. GDI_ERROR on failure or when the buffer is too small.
DWORD GetGlyphOutlineA(HDC dc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                       const MAT2* transform);

// Not a GDI call: the family name of the installed face that draws the character in the
// font selected into dc (the requested face or a fallback); empty when there is none.
std::string GdiResolvedFamily(HDC dc, UINT ch);

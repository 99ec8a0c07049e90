// The GDI calls: device contexts, fonts by face and height, text metrics and extents, advance
// widths and one-bit glyph bitmaps; and the 2D drawing the dialog stand-in needs: bitmaps,
// brushes, pens, rectangular regions, blits with raster operations, fills, lines and text into
// a pixel surface (a window's, or a bitmap selected into a memory DC). Text is code page 949: a
// character code above 0xFF is lead byte x 256 + trail byte. Drawing is clipped to the surface
// and to the DC's clip rectangle; pixels of 32-bit bitmaps are 0x00RRGGBB, rows from the top.
#pragma once

#include "gdi/GdiTypes.h"
#include "win32/Surface.h"

#include <memory>

#include <string>

// A memory DC (null dc: compatible with the screen); drawing needs a bitmap selected into it.
// A window's DC (GetDC, BeginPaint) draws into the window's surface.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Not a GDI call: a DC on the surface of the window's top-level window, its origin at
// (originX, originY) of that surface and its drawing clipped to `clip` (surface coordinates).
// The dialog stand-in draws its child controls through these. DeleteDC frees it.
HDC GdiCreateWindowDC(HWND window, int originX, int originY, const RECT& clip);
// Not a GDI call: the surface a DC draws into (tests), or null.
std::shared_ptr<Win32PixelSurface> GdiSurfaceOf(HDC dc);

// height > 0: cell height (ascent + descent); height < 0: character (em) height;
// 0: a default size. Null when no face can be found or the height is out of range.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* faceName);

// Returns the object of that kind selected before (null when there was none), or null on
// failure. Fonts, bitmaps (memory DCs only), brushes and pens.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deleting an object that is still selected leaves the context without it. Stock objects stay.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int kind);

// ---- bitmaps ------------------------------------------------------------------
// 32-bit bitmaps. CreateBitmap takes 32 bits per pixel (0x00RRGGBB, rows from the top) or no
// bits (black); other depths are refused.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// BITMAP of a bitmap (bmBits null); returns the bytes written, 0 on failure.
int GetObjectA(HGDIOBJ object, int size, void* out);

// ---- brushes, pens, colours -----------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);

// ---- drawing --------------------------------------------------------------------
// SRCCOPY, SRCINVERT (xor), SRCAND, SRCPAINT (or), NOTSRCCOPY, and without a source PATCOPY
// (the selected brush), BLACKNESS and WHITENESS.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Nearest pixel: destination column i takes source column sourceX + i * sourceWidth / width.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Outline with the selected pen, inside filled with the selected brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Horizontal, vertical and other lines one pixel wide; the end point is not drawn.
BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// A dotted rectangle drawn by inverting pixels, so a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// ---- text -----------------------------------------------------------------------
// Text in the selected font and text colour; with OPAQUE the cells are filled with the
// background colour first. Returns the height of the text.
int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int length);

// ---- regions (rectangles only) ---------------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// RGN_OR and RGN_COPY.
int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
int GetRgnBox(HRGN region, RECT* box);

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

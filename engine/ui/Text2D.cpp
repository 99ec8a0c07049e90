/*
 * Draws text as textures. A CText2D_s paints one line with GDI glyph bitmaps into a row of
 * A1R5G5B5 tile textures and draws each tile as one screen-space quad. A CText2D splits a string
 * into lines, gives each to one CText2D_s and stacks them downwards by their heights. The path of
 * a line is SetText, CreateTexture, painting into the shared scratch pixels, copying them into the
 * textures, and then PrepareRender, which writes the quads. Render rewrites the quads whenever the
 * parent rectangle or the float offset has moved. The font DC and the scratch buffers are shared
 * by every line.
 */
#include "QuorGameEngine/Text2D.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Text2DPaint.h"
#include "d3d9/D3D9.h"
#include "d3dx9/D3DX9Tex.h"
#include "gdi/Gdi.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>

namespace QuorGameEngine {

namespace {

using text2d::kMaxTiles;
using text2d::TileCanvas;

constexpr DWORD kTextFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr UINT kQuadVertices = 4;

// Matches kTextFvf: a pre-transformed position with rhw, one diffuse colour and one texture
// coordinate pair.
struct TextVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28);
constexpr UINT kVertexBufferBytes = kMaxTiles * kQuadVertices * sizeof(TextVertex); // 448

// Each FIXED is {fraction, whole}, so {0, 1} is 1.0 and the matrix leaves glyphs untransformed;
// GetGlyphOutlineA requires one.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// Shared by all lines (one line is rendered at a time): the tiles' pixels, one glyph's
// bits and the outline mask. They grow to their largest use and are then reused.
std::vector<std::uint16_t> g_TilePixels;
std::vector<std::uint8_t> g_GlyphBits;
std::vector<std::uint8_t> g_OutlineMask;

// The size the device takes for a tile texture, as D3DX corrects it for a one-level
// A1R5G5B5 texture in the managed pool.
void FitTextureSize(IDirect3DDevice9* device, UINT& width, UINT& height)
{
    UINT levels = 1;
    D3DFORMAT format = D3DFMT_A1R5G5B5;
    // The width and height come back changed when the device needs another size, so a texture can
    // be larger than its planned tile.
    D3DXCheckTextureRequirements(device, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED);
}

} // namespace

void Direct3DRelease::operator()(IDirect3DTexture9* texture) const
{
    texture->Release();
}
void Direct3DRelease::operator()(IDirect3DVertexBuffer9* buffer) const
{
    buffer->Release();
}

// Lines are visible from construction.
CText2D_s::CText2D_s()
{
    m_bVisible = 1;
}

void CText2D_s::MakeVertexBuffer()
{
    // Made when the line first holds text rather than with the line: most of a block's 16
    // lines never do, and a full interface holds thousands of blocks.
    if (m_pVB || m_bReleased || g_pDirect3DDevice == nullptr)
        return;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (SUCCEEDED(g_pDirect3DDevice->CreateVertexBuffer(kVertexBufferBytes, D3DUSAGE_WRITEONLY, kTextFvf,
                                                        D3DPOOL_MANAGED, &buffer, nullptr)))
        m_pVB.reset(buffer);
}

CText2D_s::~CText2D_s() = default;

bool CText2D_s::IsUnchanged(const char* text, const sFont* font, DWORD colour) const
{
    // kept: the outline byte is not compared; a new outline alone draws nothing new.
    return font == m_pFont && colour == m_dwColor && m_strText == (text != nullptr ? text : "");
}

int CText2D_s::SetText(int x, int y, const char* text, sFont* font, DWORD colour, unsigned char outline)
{
    // A null font returns 0 and leaves the line untouched.
    if (font == nullptr)
        return 0;
    if (text == nullptr)
        text = "";
    // 0 here also means nothing new was laid out, so CText2D::SetText does not move an unchanged
    // line down.
    if (IsUnchanged(text, font, colour))
        return 0;
    m_strText = text;
    // The line starts as a point at x,y and is widened by the measured extent: text 60 by 16 at
    // (10, 5) gives {10, 5, 70, 21}.
    m_rcLine = {x, y, x, y};
    if (m_strText.empty()) {
        // mended: an emptied line stops drawing its old text.
        m_nQuadCount = 0;
        return 0;
    }
    m_pFont = font;
    if (font->font == nullptr) // an entry whose font went with the device
        return 0;
    SelectObject(g_hFontDC, font->font);
    SIZE extent{};
    if (!GetTextExtentPoint32A(g_hFontDC, m_strText.data(), static_cast<int>(m_strText.size()), &extent))
        return 0;
    m_rcLine.right = x + extent.cx;
    m_rcLine.bottom = y + extent.cy;
    if (!CreateTexture({extent.cx, extent.cy}))
        return 0;

    m_wOutlineColor = text2d::OutlineColour(outline);

    // The scratch pixels are sized to the sum of the tiles' texture areas and zeroed, so unpainted
    // pixels carry a clear alpha bit.
    const int tileCount = static_cast<int>(m_Tiles.size());
    TileCanvas canvases[kMaxTiles];
    std::size_t area = 0;
    for (const sText2DTile& tile : m_Tiles)
        area += static_cast<std::size_t>(tile.textureWidth) * static_cast<std::size_t>(tile.textureHeight);
    if (g_TilePixels.size() < area)
        g_TilePixels.resize(area);
    std::fill_n(g_TilePixels.begin(), area, std::uint16_t{0});
    std::size_t at = 0;
    // The canvases are consecutive slices: for two 256-by-32 tiles the second starts at pixel
    // 8192.
    for (int i = 0; i < tileCount; ++i) {
        sText2DTile& tile = m_Tiles[static_cast<std::size_t>(i)];
        canvases[i] = {g_TilePixels.data() + at, tile.textureWidth, tile.textureHeight, tile.usedWidth};
        at += static_cast<std::size_t>(tile.textureWidth) * static_cast<std::size_t>(tile.textureHeight);
    }

    text2d::LinePainter painter(canvases, tileCount, font->metrics.tmAscent);
    const auto* p = reinterpret_cast<const unsigned char*>(m_strText.c_str());
    while (*p != 0) {
        const UINT code = text2d::ReadChar(p);
        GLYPHMETRICS gm{};
        // Called first with no buffer, it returns the bitmap's size; a glyph such as a space can
        // have none yet still advances.
        DWORD size = GetGlyphOutlineA(g_hFontDC, code, GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
        int advance = 0;
        GetCharWidthA(g_hFontDC, code, code, &advance);
        const std::uint8_t* bits = nullptr;
        if (size != GDI_ERROR && size > 0) {
            // mended: the glyph buffer grows to the size GDI asks for.
            if (g_GlyphBits.size() < size)
                g_GlyphBits.resize(size);
            // Only a second call that returns the same size makes the bits usable; otherwise the
            // painter gets null bits of size 0.
            if (GetGlyphOutlineA(g_hFontDC, code, GGO_BITMAP, &gm, size, g_GlyphBits.data(), &kIdentity) == size)
                bits = g_GlyphBits.data();
        }
        // A false return from Draw stops the line, and the remaining characters are not painted.
        if (!painter.Draw(gm, bits, bits != nullptr ? size : 0, advance))
            break;
    }
    painter.Finish();

    for (int i = 0; i < tileCount; ++i) {
        sText2DTile& tile = m_Tiles[static_cast<std::size_t>(i)];
        // The painter's used widths are written back before the outline is added to each tile.
        tile.usedWidth = canvases[i].usedWidth;
        text2d::OutlineTile(canvases[i], m_wOutlineColor, g_OutlineMask);
        D3DLOCKED_RECT locked{};
        // A tile whose lock fails keeps its earlier contents.
        if (FAILED(tile.texture->LockRect(0, &locked, nullptr, 0)))
            continue;
        const std::size_t rowBytes = static_cast<std::size_t>(tile.textureWidth) * sizeof(std::uint16_t);
        // Rows are copied one by one because the locked pitch can be wider than the tile's row of
        // 16-bit pixels.
        for (int row = 0; row < tile.textureHeight; ++row)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(row) * locked.Pitch,
                        canvases[i].pixels + static_cast<std::size_t>(row) * tile.textureWidth, rowBytes);
        tile.texture->UnlockRect(0);
    }

    // The colour is stored only on success, so a failed call never compares as unchanged.
    m_dwColor = colour;
    PrepareRender();
    return 1;
}

int CText2D_s::SetText(sRect* rect, DWORD alignment, const char* text, sFont* font, DWORD colour, unsigned char outline)
{
    if (rect == nullptr || IsUnchanged(text, font, colour))
        return 0;
    if (SetText(rect->left, rect->top, text, font, colour, outline) == 0)
        return 0;
    // The size is inclusive of both edges: {10, 5, 70, 21} gives w 61, h 17.
    const int w = m_rcLine.right - m_rcLine.left + 1;
    const int h = m_rcLine.bottom - m_rcLine.top + 1;
    const sPoint at = text2d::AlignInRect(*rect, alignment, w, h);
    m_rcLine = {at.x, at.y, at.x + w, at.y + h};
    PrepareRender();
    return 1;
}

int CText2D_s::CreateTexture(sSize size)
{
    const text2d::TilePlan plan = text2d::PlanTiles(size.cx, size.cy);
    // A plan of no tiles, for example from an empty extent, makes nothing and returns 0.
    if (plan.count == 0)
        return 0;
    // Capped at the widest row the tiles can form, so the reuse test compares like with like.
    const int width = std::min(size.cx, text2d::kTileSide * kMaxTiles);
    // mended: kept tiles must hold the text's height in their one row; the sum of the
    // heights of all tiles let a taller text keep tiles that cut it off.
    if (!m_Tiles.empty() && width <= m_nTileWidthTotal && plan.height <= m_nTileHeightTotal)
        return 1;
    ReleaseTexture();
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr)
        return 0;
    for (int i = 0; i < plan.count; ++i) {
        UINT w = static_cast<UINT>(plan.width[i]);
        UINT h = static_cast<UINT>(plan.height);
        FitTextureSize(device, w, h);
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(device->CreateTexture(w, h, 1, 0, D3DFMT_A1R5G5B5, D3DPOOL_MANAGED, &texture, nullptr)) ||
            texture == nullptr) {
            // A failure on any tile drops the tiles already made, leaving none.
            ReleaseTexture();
            return 0;
        }
        sText2DTile tile;
        tile.texture.reset(texture);
        tile.textureWidth = static_cast<int>(w);
        tile.textureHeight = static_cast<int>(h);
        tile.usedWidth = plan.width[i];
        tile.usedHeight = plan.height;
        // Tiles lie side by side in a single row, tile i starting at i times kTileSide.
        tile.x = i * text2d::kTileSide;
        tile.y = 0;
        // The totals use the device's texture sizes, not the planned ones.
        m_nTileWidthTotal += tile.textureWidth;
        m_nTileHeightTotal = std::max(m_nTileHeightTotal, tile.textureHeight);
        m_Tiles.push_back(std::move(tile));
    }
    return 1;
}

void CText2D_s::ReleaseTexture()
{
    m_Tiles.clear();
    m_nTileWidthTotal = 0;
    m_nTileHeightTotal = 0;
}

void CText2D_s::WriteQuads(int originX, int originY, float shiftX, float shiftY)
{
    void* data = nullptr;
    // Only the drawn quads are locked; callers only reach here after the vertex buffer exists.
    const UINT bytes = static_cast<UINT>(m_nQuadCount) * kQuadVertices * sizeof(TextVertex);
    if (m_nQuadCount == 0 || FAILED(m_pVB->Lock(0, bytes, &data, 0)))
        return;
    auto* v = static_cast<TextVertex*>(data);
    for (int i = 0; i < m_nQuadCount; ++i) {
        const sText2DTile& tile = m_Tiles[static_cast<std::size_t>(i)];
        const float left = static_cast<float>(originX + tile.x) + shiftX;
        const float top = static_cast<float>(originY + tile.y) + shiftY;
        const float right = left + static_cast<float>(tile.usedWidth);
        const float bottom = top + static_cast<float>(tile.usedHeight);
        // The texture coordinates cover just the used part: a used width of 200 in a 256-pixel
        // texture gives u = 0.78125.
        const float u = static_cast<float>(tile.usedWidth) / static_cast<float>(tile.textureWidth);
        const float vMax = static_cast<float>(tile.usedHeight) / static_cast<float>(tile.textureHeight);
        const DWORD colour = m_dwColor;
        *v++ = {left, bottom, 0.0f, 1.0f, colour, 0.0f, vMax};
        *v++ = {left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
        *v++ = {right, bottom, 0.0f, 1.0f, colour, u, vMax};
        *v++ = {right, top, 0.0f, 1.0f, colour, u, 0.0f};
    }
    m_pVB->Unlock();
}

int CText2D_s::PrepareRender()
{
    // The placed flag is cleared so that Render rewrites the quads relative to the parent.
    m_nQuadCount = 0;
    m_bParentPlaced = false;
    if (m_strText.empty() || m_Tiles.empty())
        return 1;
    MakeVertexBuffer();
    if (!m_pVB)
        return 1;
    // Kept tiles beyond a shorter text are not drawn.
    const int lineWidth = m_rcLine.right - m_rcLine.left + 1;
    // A tile is drawn unless it starts past the line's right edge, and none after that one are
    // drawn either.
    for (const sText2DTile& tile : m_Tiles) {
        if (tile.x > lineWidth)
            break;
        ++m_nQuadCount;
    }
    // The half-pixel shift puts texel centres on pixel centres in Direct3D 9, keeping glyphs sharp
    // under point filtering.
    WriteQuads(m_rcLine.left, m_rcLine.top, -0.5f, -0.5f);
    return 1;
}

int CText2D_s::Render(float x, float y)
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr)
        return 1;
    // Blending, Z-write and fog are always set back to off, on and on at the end, whatever they
    // were before.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);

    if (m_pParentRect != nullptr && m_nQuadCount > 0) {
        // Whole pixels: the parent's corner plus the line's, then the half-pixel shift.
        const int originX = m_pParentRect->left + m_rcLine.left;
        const int originY = m_pParentRect->top + m_rcLine.top;
        // Rewriting only when the origin or float offset has changed avoids locking the buffer on
        // every frame; without a parent the quads from PrepareRender are used and x, y have no
        // effect.
        if (!m_bParentPlaced || originX != m_nPlacedX || originY != m_nPlacedY || x != m_fPlacedX || y != m_fPlacedY) {
            WriteQuads(originX, originY, -0.5f - x, -0.5f - y);
            m_bParentPlaced = true;
            m_nPlacedX = originX;
            m_nPlacedY = originY;
            m_fPlacedX = x;
            m_fPlacedY = y;
        }
    }
    if (m_nQuadCount > 0) {
        g_Device.SetFVF(kTextFvf);
        g_Device.SetStreamSource(m_pVB.get(), sizeof(TextVertex));
        // One draw per tile, since each has its own texture; quad i starts at vertex 4i.
        for (int i = 0; i < m_nQuadCount; ++i) {
            g_Device.SetTexture(0, m_Tiles[static_cast<std::size_t>(i)].texture.get());
            device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<UINT>(i) * kQuadVertices, 2);
        }
    }

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    return 1;
}

int CText2D_s::Release()
{
    // Dropping the buffer together with the released flag stops MakeVertexBuffer from making a new
    // one.
    m_pVB.reset();
    m_bReleased = true; // draws nothing until its block's next Clear
    ReleaseTexture();
    m_nQuadCount = 0;
    m_bParentPlaced = false;
    return 1;
}

int CText2D_s::SetParentRect(sRect* parent)
{
    // Only the pointer is kept, so the rectangle must outlive the line.
    m_pParentRect = parent;
    m_bParentPlaced = false;
    PrepareRender();
    return 1;
}

void CText2D_s::SetColor(DWORD colour)
{
    m_dwColor = colour;
    PrepareRender();
}

sSize CText2D_s::GetSize() const
{
    return {m_rcLine.right - m_rcLine.left + 1, m_rcLine.bottom - m_rcLine.top + 1};
}

void CText2D_s::MoveDown(int offset)
{
    m_rcLine.top += offset;
    m_rcLine.bottom += offset;
    PrepareRender();
}

CText2D::CText2D() : m_pLines(std::make_unique<CText2D_s[]>(kLines))
{}

CText2D::~CText2D() = default;

int CText2D::Clear()
{
    m_nLineCount = 0;
    // The new lines are default-constructed, so old text, tiles and released flags are dropped;
    // the line count and texts are reset even if allocation fails.
    std::unique_ptr<CText2D_s[]> fresh(new (std::nothrow) CText2D_s[kLines]);
    std::memset(m_szLines, 0, sizeof m_szLines);
    if (!fresh)
        return 0;
    // The new lines take over the old lines' vertex buffers: controls clear their text on
    // every change, and the buffers' contents are rewritten before they are drawn again.
    for (int i = 0; i < kLines; ++i)
        fresh[i].m_pVB = std::move(m_pLines[i].m_pVB);
    m_pLines = std::move(fresh);
    return 1;
}

int CText2D::Release()
{
    for (int i = 0; i < kLines; ++i)
        m_pLines[i].Release();
    return 1;
}

int CText2D::SetAlign(DWORD* values, int n)
{
    // More than kLines is refused; a null array or n of zero or less succeeds and changes nothing.
    if (n > kLines)
        return 0;
    if (n > 0 && values != nullptr)
        std::copy_n(values, n, m_dwAlign);
    return 1;
}

DWORD CText2D::GetAlign() const
{
    // The count of non-zero entries serves as a flag that per-line alignment is set.
    return static_cast<DWORD>(
        std::count_if(std::begin(m_dwAlign), std::end(m_dwAlign), [](DWORD a) { return a != 0; }));
}

void CText2D::Calc_Lines(const char* text)
{
    m_nLineCount = text2d::SplitLines(text, m_szLines);
}

int CText2D::SetText(int x, int y, const char* text, sFont* font, DWORD colour, unsigned char outline, int n, ...)
{
    Calc_Lines(text != nullptr ? text : "");
    DWORD colours[kLines];
    colours[0] = colour;
    const int extras = std::clamp(n, 0, m_nLineCount - 1);
    va_list args;
    va_start(args, n);
    // The first of the n extra colours goes to the second line. With three lines and n of 1, the
    // colours are colour, c1, c1.
    for (int i = 1; i <= extras; ++i)
        colours[i] = va_arg(args, DWORD); // callers pass 32-bit colours
    va_end(args);
    // mended: with no extra colours every line takes the colour argument.
    for (int i = extras + 1; i < m_nLineCount; ++i)
        colours[i] = colours[extras];

    int offset = 0;
    for (int i = 0; i < m_nLineCount; ++i) {
        CText2D_s& line = m_pLines[i];
        if (line.SetText(x, y, m_szLines[i], font, colours[i], outline) == 1 && i > 0)
            line.MoveDown(offset);
        // The offset grows by every line's height plus m_nSkipLine and one pixel, even for lines
        // that were left unchanged.
        offset += (line.m_rcLine.bottom - line.m_rcLine.top) + m_nSkipLine + 1;
    }
    return 1;
}

int CText2D::SetText(sRect* rect, DWORD alignment, const char* text, sFont* font, DWORD colour, unsigned char outline)
{
    if (text == nullptr)
        return 0;
    Calc_Lines(text);
    // Once any alignment entry is non-zero, each line takes its own entry, even one that is zero.
    const bool perLine = GetAlign() != 0;
    int offset = 0;
    for (int j = 0; j < m_nLineCount; ++j) {
        CText2D_s& line = m_pLines[j];
        // mended: an unchanged line keeps its place and the lines after it are still laid out.
        if (!line.IsUnchanged(m_szLines[j], font, colour)) {
            // A 0 from a line ends the layout, and the lines after it keep what they held.
            if (line.SetText(rect, perLine ? m_dwAlign[j] : alignment, m_szLines[j], font, colour, outline) == 0)
                break;
            if (j > 0)
                line.MoveDown(offset);
        }
        // After alignment m_rcLine already spans the extent plus one, so this offset matches the
        // point overload's extra pixel.
        offset += (line.m_rcLine.bottom - line.m_rcLine.top) + m_nSkipLine;
    }
    return 1;
}

int CText2D::Render(float x, float y)
{
    // Only the lines of the last split are drawn.
    for (int i = 0; i < m_nLineCount; ++i)
        m_pLines[i].Render(x, y);
    return 1;
}

int CText2D::SetParentRect(sRect* parent)
{
    // Every line gets the parent, used or not, so lines set later are already placed relative to
    // it.
    for (int i = 0; i < kLines; ++i)
        m_pLines[i].SetParentRect(parent);
    return 1;
}

void CText2D::SetColor(DWORD colour)
{
    for (int i = 0; i < m_nLineCount; ++i)
        m_pLines[i].SetColor(colour);
}

sSize CText2D::GetSize(int i) const
{
    // An index outside the lines gives an empty size.
    if (i < 0 || i >= kLines)
        return {};
    return m_pLines[i].GetSize();
}

} // namespace QuorGameEngine

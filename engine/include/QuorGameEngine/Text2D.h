// Screen text: a line (CText2D_s) renders its string once into 16-bit glyph tiles and draws
// them every frame as tinted quads; a block (CText2D) holds 16 lines split at "|".
#pragma once

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/RenderObject.h"
#include "QuorGameEngine/ScreenTypes.h"
#include "win32/Types.h"

#include <memory>
#include <string>
#include <vector>

class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

struct Direct3DRelease {
    void operator()(IDirect3DTexture9* texture) const;
    void operator()(IDirect3DVertexBuffer9* buffer) const;
};

// One glyph texture of a line.
struct sText2DTile {
    std::unique_ptr<IDirect3DTexture9, Direct3DRelease> texture;
    int textureWidth = 0; // as the device accepted it
    int textureHeight = 0;
    int usedWidth = 0; // pixels the current text fills
    int usedHeight = 0; // the height asked for when the tile was made
    int x = 0; // offset within the line
    int y = 0;
};

class CText2D;

class CText2D_s : public CRenderObject {
public:
    CText2D_s();
    ~CText2D_s() override;
    CText2D_s(const CText2D_s&) = delete;
    CText2D_s& operator=(const CText2D_s&) = delete;

    void SetRenderType() override { m_nRenderType = 3; }
    using CRenderObject::Render;
    int PrepareRender() override;
    int IsValid() override { return 1; }
    virtual int Render(float x, float y);

    // 1 when the line was rendered; 0 for no font, an unchanged text, an empty text or
    // tiles that cannot be made.
    int SetText(int x, int y, const char* text, sFont* font, DWORD colour, unsigned char outline);
    int SetText(sRect* rect, DWORD alignment, const char* text, sFont* font, DWORD colour, unsigned char outline);
    int Release();
    int SetParentRect(sRect* parent);
    void SetColor(DWORD colour);
    sSize GetSize() const;
    int IsEmpty() const { return m_strText.empty() ? 1 : 0; }
    void Empty() { m_strText.clear(); }

    const sRect& GetLineRect() const { return m_rcLine; }
    DWORD GetColor() const { return m_dwColor; }
    const sFont* GetLineFont() const { return m_pFont; }
    const std::vector<sText2DTile>& GetTiles() const { return m_Tiles; }
    int GetQuadCount() const { return m_nQuadCount; }
    unsigned short GetOutlineColor() const { return m_wOutlineColor; }
    bool HasVertexBuffer() const { return m_pVB != nullptr; }

protected:
    int CreateTexture(sSize size);
    void ReleaseTexture();

private:
    friend class CText2D;

    bool IsUnchanged(const char* text, const sFont* font, DWORD colour) const;
    void MakeVertexBuffer();
    void MoveDown(int offset);
    void WriteQuads(int originX, int originY, float shiftX, float shiftY);

    sRect m_rcLine;
    std::vector<sText2DTile> m_Tiles;
    std::string m_strText;
    sRect* m_pParentRect = nullptr;
    int m_nTileWidthTotal = 0;
    int m_nTileHeightTotal = 0;
    sFont* m_pFont = nullptr;
    DWORD m_dwColor = 0;
    unsigned short m_wOutlineColor = 0;
    std::unique_ptr<IDirect3DVertexBuffer9, Direct3DRelease> m_pVB; // made with the first text
    bool m_bReleased = false;
    int m_nQuadCount = 0;
    // Where the vertex buffer's quads were last placed for a parent rectangle, so a
    // parent that did not move costs no buffer write.
    bool m_bParentPlaced = false;
    int m_nPlacedX = 0;
    int m_nPlacedY = 0;
    float m_fPlacedX = 0.0f;
    float m_fPlacedY = 0.0f;
};

class CText2D {
public:
    static constexpr int kLines = 16;

    CText2D();
    ~CText2D();
    CText2D(const CText2D&) = delete;
    CText2D& operator=(const CText2D&) = delete;

    int Clear();
    int Release();
    void Set_SkipLine(int gap) { m_nSkipLine = gap; }
    int SetAlign(DWORD* values, int n);
    DWORD GetAlign() const;
    DWORD GetLineNum() const { return static_cast<DWORD>(m_nLineCount); }
    // Line 0 in colour, lines 1 to n in the n colours that follow, later lines in the last.
    int SetText(int x, int y, const char* text, sFont* font, DWORD colour, unsigned char outline, int n, ...);
    int SetText(sRect* rect, DWORD alignment, const char* text, sFont* font, DWORD colour, unsigned char outline);
    int Render(float x, float y);
    int SetParentRect(sRect* parent);
    void SetColor(DWORD colour);
    sSize GetSize() const { return GetSize(0); }
    sSize GetSize(int i) const;

    const CText2D_s& GetLine(int i) const { return m_pLines[i]; }
    const char* GetLineText(int i) const { return m_szLines[i]; }

protected:
    void Calc_Lines(const char* text);

private:
    std::unique_ptr<CText2D_s[]> m_pLines;
    DWORD m_dwAlign[kLines] = {};
    char m_szLines[kLines][64] = {};
    int m_nLineCount = 0;
    int m_nSkipLine = 3;
};

} // namespace QuorGameEngine

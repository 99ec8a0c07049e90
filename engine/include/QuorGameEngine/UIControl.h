// The base of every interface control: a rectangle with a textured quad, a text block laid
// out relative to the rectangle, and the tooltip lines shown while the cursor is over it.
// The control kinds derive from it.
#pragma once

#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIRecords.h"
#include "win32/Types.h"

#include <memory>
#include <string>

class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

namespace QuorGameEngine {

class CUIFrame;

using UITextureRef = std::unique_ptr<IDirect3DTexture9, Direct3DRelease>;

// One corner of a UI quad: pre-transformed position, colour, texture coordinates (FVF 0x144).
struct sUIVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
static_assert(sizeof(sUIVertex) == 28);

inline constexpr DWORD kUIVertexFVF = 0x144;
inline constexpr UINT kUIQuadBytes = 4 * sizeof(sUIVertex); // 112

inline constexpr int kUIToolTipLines = 20;
inline constexpr int kUITextStyleCount = 14;

class CUIControl {
public:
    // The owner is null for the children of an image group and for the shared tooltip.
    CUIControl(CUIFrame* owner, int controlId, int frameId);
    CUIControl(const CUIControl&) = delete;
    CUIControl& operator=(const CUIControl&) = delete;

    virtual ~CUIControl();
    virtual void ReloadTexture();
    virtual void Init(const sUIControlDef* def);
    virtual void NotifyFrame();
    virtual void Input(sUIInput* input);
    virtual void Draw();
    virtual int GetFrameId();
    virtual void MoveBy(int dx, int dy);
    virtual void SetData(sUISetData* data);
    virtual void GetData(sUIGetData* data);
    virtual void ReleaseTexture();
    virtual void LoadTexture();
    virtual void BuildQuad();
    virtual void SetNumber(int number, int style);
    virtual void SetTextStyle(const char* text, int style);
    virtual void SetText(const char* text, sFont* font);
    virtual void MoveTo(int x, int y);
    virtual void MoveToPoint(int* x, int* y);

    int GetControlId() const { return m_nControlId; }
    int GetKind() const { return m_nKind; }
    const sRect& GetRect() const { return m_rcRect; }
    bool IsVisible() const { return m_byVisible != 0; }
    void SetVisible(bool visible) { m_byVisible = visible ? 1 : 0; }
    int GetTextureId() const { return m_nTextureId; }
    int GetAlpha() const { return m_nAlpha; }
    IDirect3DTexture9* GetTexture() const { return m_pTexture.get(); }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVB.get(); }
    const CText2D& GetText() const { return m_Text; }
    bool IsToolTipShown() const { return m_nToolTipShown != 0; }
    int GetToolTipLineCount() const { return m_byToolTipLines; }
    const std::string& GetToolTipTitle() const { return m_strToolTipTitle; }
    BYTE GetToolTipPlacement() const { return m_byToolTipPlacement; }
    BYTE GetToolTipTitleStyle() const { return m_byToolTipTitleStyle; }
    const std::string& GetToolTipLine(int i) const { return m_strToolTipLine[i]; }
    BYTE GetToolTipLineColor(int i) const { return m_byToolTipColor[i]; }

    // Whether (x, y) lies inside: the right and bottom edges are outside.
    bool Contains(int x, int y) const;

    // Colours and alignments of the text style presets.
    static DWORD TextStyleColor(int style);
    static DWORD TextStyleAlign(int style);
    // A tooltip line's colour index: 1 yellow, 2 red, any other white.
    static DWORD ToolTipLineColor(BYTE index);

protected:
    // Lays the text out relative to the rectangle: parent = the rectangle, layout rectangle from
    // (0, 0) to the control's size. An absolute layout rectangle under a parent would count the
    // control's top twice for a line without a vertical alignment.
    void LayoutText(const char* text, sFont* font, DWORD alignment, DWORD colour);
    // Sets the quad's texture and vertex buffer and draws it.
    void DrawQuad(IDirect3DTexture9* texture);
    // Holds a reference of its own on a package texture, so that releasing the package entry
    // for another control does not free what this one draws.
    void TakeTexture(IDirect3DTexture9* texture);
    // A reference of the control's own on a texture the packages keep (null stays null).
    static UITextureRef HoldTexture(IDirect3DTexture9* texture);
    // Posts WM_UI_EVENT to the engine's window: wParam the frame id, lParam as given.
    static void PostUIEvent(int frameId, int lParam);
    // Posts this control's click: lParam its id, or (g_nPostMsg << 16) | (id & 0xFFFF) when
    // g_nPostMsg is set, which is then cleared.
    void PostClick();
    // Draws the text block over the quad (the kinds that show their text).
    void DrawText();
    void DropTexture() { m_pTexture.reset(); }
    void ReleaseVertexBuffer() { m_pVB.reset(); }
    bool CreateVertexBuffer();
    void WriteQuad(const sUIVertex (&vertices)[4]);
    DWORD QuadColor() const;
    // Lays the shared tooltip out with the title and lines and marks it shown.
    void ShowToolTip();

    int m_nControlId;
    int m_nFrameId;
    int m_nKind = 0;
    int m_nOrientation = 0;
    sRect m_rcRect{};
    BYTE m_byVisible = 1;
    BYTE m_byFocus = 0;
    int m_nTextureId = 0;
    int m_nAlpha = 0;
    float m_fU = 0.0f;
    float m_fV = 0.0f;
    std::unique_ptr<IDirect3DVertexBuffer9, Direct3DRelease> m_pVB;
    UITextureRef m_pTexture;
    CText2D m_Text;
    CUIFrame* m_pOwner;
    int m_nToolTipShown = 0;
    BYTE m_byToolTipPlacement = 0;
    BYTE m_byToolTipTitleStyle = 0;
    BYTE m_byToolTipColor[kUIToolTipLines] = {};
    BYTE m_byToolTipLines = 0;
    std::string m_strToolTipTitle;
    std::string m_strToolTipLine[kUIToolTipLines];
};

// 32-bit wrapping edge arithmetic: rectangles come from files and set-data values.
constexpr int UIWrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr int UIWrapSub(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Truncation toward zero of a float result, as the x86 conversion gives it: NaN, infinities
// and values outside the int range give INT_MIN.
int UITruncToInt(double value);

} // namespace QuorGameEngine

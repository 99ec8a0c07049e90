/*
 * A shared tooltip drawn as one box quad with text lines over it. SetToolTipLines places the box
 * by a placement code relative to an anchor rectangle, stacks 20-pixel lines down from its top,
 * and ends the box at the last line. AddToolTip appends lines below with an 18- or 26-pixel step.
 * Each line remembers what it was laid out with, so an unchanged line is not rebuilt. Every layout
 * change ends in BuildQuad rewriting the vertex buffer, and Draw sets its blend states, draws the
 * box, then renders each line.
 */
#include "QuorGameEngine/UIToolTip.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/D3D9.h"

#include <algorithm>

namespace QuorGameEngine {

namespace {

constexpr DWORD kBoxColor = 0xD2323232;
constexpr DWORD kInvisibleBox = 0x00FFFFFF;
constexpr DWORD kCentred = 0xF00F00;
constexpr DWORD kLeft = 0x0F;
constexpr int kLineHeight = 20;
// A box whose right edge reaches this x is shifted left to end there.
constexpr int kScreenRight = 1024;

sFont* StyleFont(int style)
{
    // Style 1 selects size 18, style 2 size 15, and any other value size 13.
    return GetFont("Arial", style == 1 ? 18 : style == 2 ? 15 : 13);
}

} // namespace

CUIToolTip::CUIToolTip() : CUIImage(nullptr, -1, -1)
{
    // Called qualified: the vertex buffer is made and the quad built at construction; without a
    // device the buffer stays empty.
    CUIToolTip::LoadTexture();
}

CUIToolTip::~CUIToolTip() = default;

void CUIToolTip::LoadTexture()
{
    // Dropping the old buffer first means a reload never keeps a stale one; when creation fails,
    // BuildQuad still runs with no buffer.
    m_pVB.reset();
    if (g_pDirect3DDevice != nullptr) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        if (SUCCEEDED(g_pDirect3DDevice->CreateVertexBuffer(kUIQuadBytes, D3DUSAGE_WRITEONLY, kUIVertexFVF,
                                                            D3DPOOL_MANAGED, &buffer, nullptr))) {
            m_pVB.reset(buffer);
        }
    }
    BuildQuad();
}

void CUIToolTip::ReleaseTexture()
{
    ReleaseVertexBuffer();
}

void CUIToolTip::BuildQuad()
{
    const auto l = static_cast<float>(m_rcBox.left);
    const auto t = static_cast<float>(m_rcBox.top);
    const auto r = static_cast<float>(m_rcBox.right);
    const auto b = static_cast<float>(m_rcBox.bottom);
    // Screen-space corners with the fourth value 1.0, all in the box colour, with texture
    // coordinates spanning 0 to 1.
    const sUIVertex vertices[4] = {
        {l, t, 0.0f, 1.0f, m_dwBoxColor, 0.0f, 0.0f},
        {r, t, 0.0f, 1.0f, m_dwBoxColor, 1.0f, 0.0f},
        {l, b, 0.0f, 1.0f, m_dwBoxColor, 0.0f, 1.0f},
        {r, b, 0.0f, 1.0f, m_dwBoxColor, 1.0f, 1.0f},
    };
    WriteQuad(vertices);
}

void CUIToolTip::LayoutLine(int i, const char* text, sFont* font, DWORD colour, DWORD alignment, bool fromCorner)
{
    // The caller keeps i within the line arrays.
    sLine& line = m_Lines[i];
    const sRect& rect = m_rcLines[i];
    const int width = UIWrapSub(rect.right, rect.left);
    const int height = UIWrapSub(rect.bottom, rect.top);
    if (text == nullptr) {
        // A null text counts as empty, both for the comparison with the stored layout and for
        // SetText.
        text = "";
    }
    // The text keeps an unchanged line at its old offset, so only a line laid out exactly as
    // before is left alone (its parent rectangle moves it); any change lays it out anew.
    if (line.laidText == text && line.font == font && line.colour == colour && line.alignment == alignment &&
        line.fromCorner == fromCorner && line.width == width && line.height == height) {
        return;
    }
    line.laidText = text;
    line.font = font;
    line.colour = colour;
    line.alignment = alignment;
    line.fromCorner = fromCorner;
    line.width = width;
    line.height = height;
    line.text.Clear();
    // Tying the text to this line's rectangle makes it follow that rectangle when the box moves.
    line.text.SetParentRect(&m_rcLines[i]);
    // Corner lines are placed at offset 0,0 with no layout box; the others are aligned inside a
    // width by height box.
    if (fromCorner) {
        line.text.SetText(0, 0, text, font, colour, 0, 0);
    } else {
        sRect layout{0, 0, width, height};
        line.text.SetText(&layout, alignment, text, font, colour, 0);
    }
}

void CUIToolTip::SetToolTipLines(BYTE placement, const sRect* anchor, int n, std::span<const sToolTipLine> lines)
{
    // A negative count or one above the settable maximum changes nothing at all.
    if (n < 0 || n > kUIToolTipSetLines) {
        return;
    }
    m_byLineCount = static_cast<BYTE>(n);
    const sRect& a = *anchor;
    DWORD alignment = kCentred;
    m_dwBoxColor = kBoxColor;
    switch (placement) {
    // The bottom edge starts at 0 and is set from the last line below. For placement 0, an anchor
    // with left 500 and bottom 300 gives a box from x 500 to 630 starting at y 300.
    case 0: m_rcBox = {a.left, a.bottom, UIWrapAdd(a.left, 130), 0}; break;
    case 1: m_rcBox = {a.left, UIWrapSub(a.top, 12), UIWrapAdd(a.left, 130), 0}; break;
    case 2: m_rcBox = {a.right, a.top, UIWrapAdd(a.left, 130), 0}; break;
    case 3: m_rcBox = {UIWrapSub(a.left, 100), a.top, a.left, 0}; break;
    case 4: m_rcBox = {a.left, a.top, a.left, 0}; break;
    case 5: m_rcBox = {UIWrapSub(a.right, 130), a.bottom, a.right, 0}; break;
    case 6: m_rcBox = {UIWrapSub(a.left, 120), a.bottom, UIWrapAdd(a.right, 120), 0}; break;
    case 7: m_rcBox = {a.left, a.bottom, UIWrapAdd(a.right, 290), 0}; break;
    default:
        // kept: a placement above 7 keeps the previous edges and draws no box.
        alignment = kLeft;
        m_dwBoxColor = kInvisibleBox;
        break;
    }
    if (m_rcBox.right >= kScreenRight) {
        // Example: left 950 and right 1080 shift by 56, giving 894..1024.
        m_rcBox.left = UIWrapSub(m_rcBox.left, UIWrapSub(m_rcBox.right, kScreenRight));
        m_rcBox.right = kScreenRight;
    }
    for (int i = 0; i < n; ++i) {
        const int top = UIWrapAdd(m_rcBox.top, kLineHeight * i);
        m_rcLines[i] = {m_rcBox.left, top, m_rcBox.right, UIWrapAdd(top, kLineHeight)};
        const sToolTipLine line =
            static_cast<std::size_t>(i) < lines.size() ? lines[i] : sToolTipLine{"", 0xFFFFFFFF, 0};
        // Styles outside 0..2 are placed from the corner and use size 13.
        const bool fromCorner = line.style < 0 || line.style > 2;
        LayoutLine(i, line.text, StyleFont(line.style), line.colour, alignment, fromCorner);
    }
    // With no lines the bottom equals the top, so the quad has zero height.
    m_rcBox.bottom = n > 0 ? m_rcLines[n - 1].bottom : m_rcBox.top;
    BuildQuad();
}

void CUIToolTip::AddToolTip(const char* text, DWORD colour)
{
    AddToolTip(text, 15, colour);
}

void CUIToolTip::AddToolTip(const char* text, BYTE height, DWORD colour)
{
    if (m_byLineCount >= kUIToolTipMaxLines) {
        return;
    }
    const int i = m_byLineCount++;
    if (i == 0) {
        // mended: the first line goes where SetToolTip puts line 0 (there is no line above it).
        m_rcLines[0] = {m_rcBox.left, m_rcBox.top, m_rcBox.right, UIWrapAdd(m_rcBox.top, kLineHeight)};
    } else {
        const int step = m_byLineCount == m_byGapLine ? 26 : 18;
        const sRect& above = m_rcLines[i - 1];
        m_rcLines[i] = {above.left, UIWrapAdd(above.top, step), above.right, UIWrapAdd(above.bottom, step)};
    }
    // Added lines are always centred and never placed from the corner, whatever the placement's
    // alignment was.
    LayoutLine(i, text, GetFont("Arial", height), colour, kCentred, false);
    m_rcBox.bottom = m_rcLines[i].bottom;
    // The box becomes visible again even if a placement above 7 had made it invisible.
    m_dwBoxColor = kBoxColor;
    BuildQuad();
}

void CUIToolTip::Draw()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr) {
        return;
    }
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // mended: fog off, as for every control with an alpha; the text of a notice drawn just
    // before leaves it on, and the box came out fogged.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    DrawQuad(nullptr);
    // Lines render at offset 0,0; their positions come from the rectangles set as their parents.
    for (int i = 0; i < m_byLineCount; ++i) {
        m_Lines[i].text.Render(0.0f, 0.0f);
    }
}

} // namespace QuorGameEngine

/*
 * A tooltip box: a coloured frame quad drawn from its own vertex buffer, with text lines laid out
 * in rectangles stacked inside it. SetToolTipLines lays out a whole box from an anchor rectangle
 * and a placement code. AppendLine, reached through the AddToolTip overloads, adds one line below
 * the last. Every change to the frame's edges or colour ends in WriteFrame, which copies the four
 * corners into the buffer. Draw then draws the frame first and each line's text over it, and each
 * line's text is placed relative to its member rectangle, which must stay where it is.
 */
#include "QuorGameEngine/PopUp.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/D3D9.h"

#include <cstring>

namespace QuorGameEngine {

namespace {

constexpr DWORD kCentred = 0xF00F00;
constexpr DWORD kLeft = 0x0F;
constexpr int kLineHeight = 20;
constexpr int kScreenRight = 1024;

sFont* SizeFont(int size)
{
    // Size 1 gives an 18-pixel Arial, 2 gives 15 and any other value 13; GetFont returns null once
    // the font table is full, and the line is then left without text.
    return GetFont("Arial", size == 1 ? 18 : size == 2 ? 15 : 13);
}

// Lays a line out relative to its rectangle.
void LayoutLine(CText2D& text, sRect& rect, const char* line, sFont* font, DWORD colour, DWORD alignment,
                bool fromCorner)
{
    // The rectangle becomes the parent of every line of the block, so the text is placed relative
    // to its top-left corner and follows it when it moves.
    text.SetParentRect(&rect);
    // From the corner the text starts at the parent's top-left with no alignment, and the
    // rectangle's size plays no part.
    if (fromCorner) {
        text.SetText(0, 0, line, font, colour, 0, 0);
        return;
    }
    // Positions are already relative to the parent, so the layout rectangle is just its size at
    // 0,0: a line rectangle {100, 40, 330, 60} gives {0, 0, 230, 20}.
    sRect layout{0, 0, UIWrapSub(rect.right, rect.left), UIWrapSub(rect.bottom, rect.top)};
    text.SetText(&layout, alignment, line, font, colour, 0);
}

} // namespace

CIPopUp::CIPopUp()
{
    if (g_pDirect3DDevice != nullptr) {
        IDirect3DVertexBuffer9* buffer = nullptr;
        // On a missing device or a failed creation m_pVB stays empty; WriteFrame then writes
        // nothing and Draw skips the frame but still draws the text.
        if (SUCCEEDED(g_pDirect3DDevice->CreateVertexBuffer(kUIQuadBytes, D3DUSAGE_WRITEONLY, kUIVertexFVF,
                                                            D3DPOOL_MANAGED, &buffer, nullptr))) {
            m_pVB.reset(buffer);
        }
    }
}

CIPopUp::~CIPopUp() = default;

void CIPopUp::WriteFrame()
{
    const auto l = static_cast<float>(m_rcFrame.left);
    const auto t = static_cast<float>(m_rcFrame.top);
    const auto r = static_cast<float>(m_rcFrame.right);
    const auto b = static_cast<float>(m_rcFrame.bottom);
    // Corners in the order top-left, top-right, bottom-left, bottom-right, so the two triangles of
    // a strip cover the rectangle; the copy in m_Vertices is filled even without a buffer.
    m_Vertices[0] = {l, t, 0.0f, 1.0f, m_dwFrameColor, 0.0f, 0.0f};
    m_Vertices[1] = {r, t, 0.0f, 1.0f, m_dwFrameColor, 1.0f, 0.0f};
    m_Vertices[2] = {l, b, 0.0f, 1.0f, m_dwFrameColor, 0.0f, 1.0f};
    m_Vertices[3] = {r, b, 0.0f, 1.0f, m_dwFrameColor, 1.0f, 1.0f};
    void* data = nullptr;
    if (!m_pVB || FAILED(m_pVB->Lock(0, 0, &data, 0))) {
        return;
    }
    std::memcpy(data, m_Vertices, sizeof m_Vertices);
    m_pVB->Unlock();
}

void CIPopUp::SetToolTipLines(BYTE placement, const sRect* anchor, int n, std::span<const sPopUpLine> lines)
{
    // A count outside 0..kPopUpSetLines or a null anchor leaves the whole box as it was.
    if (n < 0 || n > kPopUpSetLines || anchor == nullptr) {
        return;
    }
    // kept: every block starts empty, so a new layout renders its glyphs again.
    for (CText2D& text : m_Texts) {
        text.Clear();
    }
    m_byLineCount = static_cast<BYTE>(n);
    const sRect& a = *anchor;
    DWORD alignment = kCentred;
    // Each placement sets left, top and right from the anchor; the bottom is set once the lines
    // are laid out. Placement 0 with an anchor left of 300 and bottom of 200 gives left 250, top
    // 200, right 480.
    switch (placement) {
    case 0: m_rcFrame = {UIWrapSub(a.left, 50), a.bottom, UIWrapAdd(a.left, 180), 0}; break;
    case 1: m_rcFrame = {a.left, UIWrapSub(a.top, 12), UIWrapAdd(a.left, 130), 0}; break;
    case 2: m_rcFrame = {a.right, a.top, UIWrapAdd(a.left, 130), 0}; break;
    case 3: m_rcFrame = {UIWrapSub(a.left, 100), a.top, a.left, 0}; break;
    case 4: m_rcFrame = {a.left, a.top, a.left, 0}; break;
    case 5: m_rcFrame = {UIWrapSub(a.right, 230), a.bottom, a.right, 0}; break;
    case 6: m_rcFrame = {UIWrapSub(a.left, 140), a.bottom, UIWrapAdd(a.right, 140), 0}; break;
    case 7: m_rcFrame = {UIWrapSub(a.left, 50), a.bottom, UIWrapAdd(a.right, 250), 0}; break;
    case 8: m_rcFrame = {a.left, a.top, a.right, 0}; break;
    default:
        // Placements the client never uses keep the frame's edges and colour, lines to the left.
        alignment = kLeft;
        break;
    }
    // Placements 0 to 8 reset the colour; any other keeps the one given to SetFrameColor.
    if (placement <= 8) {
        m_dwFrameColor = kPopUpFrameColor;
    }
    // A frame reaching the screen's right edge is shifted left by its overhang, keeping its width:
    // left 870, right 1100 becomes left 794, right 1024.
    if (m_rcFrame.right >= kScreenRight) {
        m_rcFrame.left = UIWrapSub(m_rcFrame.left, UIWrapSub(m_rcFrame.right, kScreenRight));
        m_rcFrame.right = kScreenRight;
    }
    // Lines are stacked 20 pixels apart from the frame's top, each as wide as the frame.
    for (int i = 0; i < n; ++i) {
        const int top = UIWrapAdd(m_rcFrame.top, kLineHeight * i);
        m_rcLines[i] = {m_rcFrame.left, top, m_rcFrame.right, UIWrapAdd(top, kLineHeight)};
        // Entries beyond the span's end become empty size-0 lines, so the span may be shorter than
        // n.
        const sPopUpLine line = static_cast<std::size_t>(i) < lines.size() ? lines[i] : sPopUpLine{"", 0, 0};
        // A size outside 0..2 places the line at the corner, and SizeFont still gives it the
        // 13-pixel font.
        const bool fromCorner = line.size < 0 || line.size > 2;
        LayoutLine(m_Texts[i], m_rcLines[i], line.text != nullptr ? line.text : "", SizeFont(line.size), line.colour,
                   alignment, fromCorner);
    }
    // With no lines the frame has zero height.
    m_rcFrame.bottom = n > 0 ? m_rcLines[n - 1].bottom : m_rcFrame.top;
    WriteFrame();
}

void CIPopUp::AppendLine(const char* text, sFont* font, DWORD colour)
{
    // Decision: a box already holding 30 lines is left as it is.
    if (m_byLineCount >= kPopUpMaxLines) {
        return;
    }
    const int i = m_byLineCount++;
    if (i == 0) {
        // mended: with no line above, the line goes where SetToolTip puts the first one.
        m_rcLines[0] = {m_rcFrame.left, m_rcFrame.top, m_rcFrame.right, UIWrapAdd(m_rcFrame.top, kLineHeight)};
    } else {
        // The count already includes the new line, so the 26-pixel gap comes when its 1-based
        // number equals m_byGapLine. A line above at 40..60 gives 58..78, or 66..86 after the gap.
        const int step = m_byLineCount == m_byGapLine ? 26 : 18;
        const sRect& above = m_rcLines[i - 1];
        m_rcLines[i] = {above.left, UIWrapAdd(above.top, step), above.right, UIWrapAdd(above.bottom, step)};
    }
    m_Texts[i].Clear();
    LayoutLine(m_Texts[i], m_rcLines[i], text != nullptr ? text : "", font, colour, kCentred, false);
    m_rcFrame.bottom = m_rcLines[i].bottom;
    WriteFrame();
}

void CIPopUp::AddToolTip(const char* text, DWORD colour)
{
    // 15 pixels, the same height SizeFont gives size 2.
    AppendLine(text, GetFont("Arial", 15), colour);
}

void CIPopUp::AddToolTip(const char* text, BYTE height, DWORD colour)
{
    AppendLine(text, GetFont("Arial", height), colour);
}

void CIPopUp::SetFrameColor(DWORD colour)
{
    m_dwFrameColor = colour;
    WriteFrame();
}

void CIPopUp::Draw()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr) {
        return;
    }
    // kept: the Z test stays off afterwards.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Blending by source alpha lets the frame colour's alpha make the box translucent.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    // mended: 2D text leaves fog on, which gave the frame the fog colour; as every other
    // interface draw, the frame takes none.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Clamped addressing keeps text textures from sampling the opposite edge at their borders.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    if (m_pVB) {
        g_Device.SetTexture(0, nullptr);
        g_Device.SetStreamSource(m_pVB.get(), sizeof(sUIVertex));
        g_Device.SetFVF(kUIVertexFVF);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    // Text comes after the frame so it lies on top; each line's Render leaves blending off and fog
    // on when it returns.
    for (int i = 0; i < m_byLineCount; ++i) {
        m_Texts[i].Render(0.0f, 0.0f);
    }
}

} // namespace QuorGameEngine

/*
 * Holds one control of a frame: its rectangle, texture, laid-out text and tooltip lines. Init
 * copies the definition and then LoadTexture, which builds a one-quad vertex buffer and takes the
 * texture; ReleaseTexture undoes both. Input does the hit test and shows the tooltip. SetData and
 * GetData dispatch coded records, and the move codes rebuild the quad. Clicks reach the game
 * window as WM_UI_EVENT messages carrying the frame id and the control id.
 */
#include "QuorGameEngine/UIControl.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIToolTip.h"
#include "d3d9/D3D9.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace QuorGameEngine {

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kAlignCentre = 0xF00F00;
constexpr DWORD kAlignLeft = 0x0F;
constexpr DWORD kAlignRight = 0xF0;
constexpr DWORD kAlignRightMiddle = 0xF000F0;

struct sTextStyle {
    DWORD colour;
    DWORD alignment;
};
// Indexed by text style number; each entry pairs an ARGB colour with the alignment handed to the
// text layout.
constexpr sTextStyle kTextStyles[kUITextStyleCount] = {
    {0xFFFFFFFF, kAlignCentre},      {0xFFFF0000, kAlignCentre}, {0xFFFF0000, kAlignLeft},   {0xFFFFFF00, kAlignLeft},
    {0xFFFFFFFF, kAlignRight},       {0xFFFFFFFF, kAlignLeft},   {0xFFB4B4B4, kAlignCentre}, {0xFFFF0000, kAlignCentre},
    {0xFFFFFFFF, kAlignRightMiddle}, {0xFFFFFF00, kAlignCentre}, {0xFF00FF00, kAlignCentre}, {0xFF00CCFF, kAlignCentre},
    {0xFFFF00FF, kAlignCentre},      {0xFFFF9900, kAlignCentre},
};

sFont* TextFont()
{
    return GetFont("Arial", 15);
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

CUIControl::CUIControl(CUIFrame* owner, int controlId, int frameId)
    : m_nControlId(controlId),
      m_nFrameId(frameId),
      m_pOwner(owner)
{}

CUIControl::~CUIControl() = default;

// A style outside 0..kUITextStyleCount-1 gives 0 here and in TextStyleAlign.
DWORD CUIControl::TextStyleColor(int style)
{
    return style >= 0 && style < kUITextStyleCount ? kTextStyles[style].colour : 0;
}

DWORD CUIControl::TextStyleAlign(int style)
{
    return style >= 0 && style < kUITextStyleCount ? kTextStyles[style].alignment : 0;
}

void CUIControl::ReloadTexture()
{
    LoadTexture();
}

void CUIControl::Init(const sUIControlDef* def)
{
    m_nControlId = def->nId;
    m_nKind = def->nKind;
    m_nTextureId = def->nTextureId;
    m_nAlpha = def->nAlpha;
    m_rcRect = def->rcRect;
    m_fU = def->fU;
    m_fV = def->fV;
    // Comes last because BuildQuad reads the rectangle, and QuadColor reads alpha and kind, all
    // copied just above.
    LoadTexture();
}

void CUIControl::NotifyFrame()
{
    if (m_pOwner != nullptr) {
        m_pOwner->SetNotify(this, m_nControlId);
    }
}

bool CUIControl::Contains(int x, int y) const
{
    // Half-open on the right and bottom: a rect from 10 to 20 contains x from 10 through 19.
    return m_rcRect.left <= x && x < m_rcRect.right && m_rcRect.top <= y && y < m_rcRect.bottom;
}

void CUIControl::Input(sUIInput* input)
{
    if (m_byVisible == 0) {
        return;
    }
    if (Contains(input->pos.x, input->pos.y)) {
        input->nState = UI_STATE_OVER;
        input->nHitFrame = m_nFrameId;
        input->nHitControl = m_nControlId;
        if (!m_strToolTipTitle.empty()) {
            ShowToolTip();
        }
    } else if (m_nToolTipShown != 0) {
        m_nToolTipShown = 0;
        g_bUIToolTipShown = 0;
    }
}

DWORD CUIControl::ToolTipLineColor(BYTE index)
{
    // 1 is yellow, 2 red, any other index white.
    return index == 1 ? 0xFFFFFF00 : index == 2 ? 0xFFFF0000 : kWhite;
}

// The title goes first, as a single line. The shown flags are set even without a tooltip object.
void CUIControl::ShowToolTip()
{
    if (g_pUIToolTip != nullptr) {
        const sToolTipLine title{m_strToolTipTitle.c_str(), kWhite, m_byToolTipTitleStyle};
        g_pUIToolTip->SetToolTipLines(m_byToolTipPlacement, &m_rcRect, 1, std::span(&title, 1));
    }
    m_nToolTipShown = 1;
    g_bUIToolTipShown = 1;
    if (g_pUIToolTip == nullptr) {
        return;
    }
    // Only the first m_byToolTipLines slots, capped at kUIToolTipLines, are read, and empty ones
    // are skipped.
    const int lines = std::min<int>(m_byToolTipLines, kUIToolTipLines);
    for (int i = 0; i < lines; ++i) {
        if (!m_strToolTipLine[i].empty()) {
            g_pUIToolTip->AddToolTip(m_strToolTipLine[i].c_str(), ToolTipLineColor(m_byToolTipColor[i]));
        }
    }
}

// The added COM reference belongs to the returned wrapper, apart from the pak resource, which
// ReleaseTexture frees by id.
UITextureRef CUIControl::HoldTexture(IDirect3DTexture9* texture)
{
    if (texture != nullptr) {
        texture->AddRef();
    }
    return UITextureRef(texture);
}

void CUIControl::PostUIEvent(int frameId, int lParam)
{
    PostMessageA(g_EngineInfo.hWnd, WM_UI_EVENT, static_cast<WPARAM>(static_cast<std::intptr_t>(frameId)),
                 static_cast<LPARAM>(lParam));
}

// With g_nPostMsg set, it fills the high 16 bits and the control id the low 16. For example, 3 and
// id 0x12 give 0x00030012. It is reset to 0, so only one click carries it.
void CUIControl::PostClick()
{
    int lParam = m_nControlId;
    if (g_nPostMsg != 0) {
        lParam = static_cast<int>((static_cast<std::uint32_t>(g_nPostMsg) << 16) |
                                  (static_cast<std::uint32_t>(m_nControlId) & 0xFFFFu));
        g_nPostMsg = 0;
    }
    PostUIEvent(m_nFrameId, lParam);
}

void CUIControl::DrawText()
{
    m_Text.Render(0.0f, 0.0f);
}

void CUIControl::DrawQuad(IDirect3DTexture9* texture)
{
    if (!m_pVB) {
        return;
    }
    g_Device.SetTexture(0, texture);
    g_Device.SetStreamSource(m_pVB.get(), sizeof(sUIVertex));
    g_Device.SetFVF(kUIVertexFVF);
    // Two triangles drawn from the four corners in BuildQuad's order.
    g_pDirect3DDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void CUIControl::Draw()
{
    if (m_byVisible == 0 || g_pDirect3DDevice == nullptr) {
        return;
    }
    if (m_nAlpha != 0) {
        g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
        g_pDirect3DDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    }
    DrawQuad(m_pTexture.get());
}

int CUIControl::GetFrameId()
{
    return m_nFrameId;
}

void CUIControl::MoveBy(int dx, int dy)
{
    m_rcRect.left = UIWrapAdd(m_rcRect.left, dx);
    m_rcRect.right = UIWrapAdd(m_rcRect.right, dx);
    m_rcRect.top = UIWrapAdd(m_rcRect.top, dy);
    m_rcRect.bottom = UIWrapAdd(m_rcRect.bottom, dy);
    BuildQuad();
}

void CUIControl::MoveTo(int x, int y)
{
    MoveBy(UIWrapSub(x, m_rcRect.left), UIWrapSub(y, m_rcRect.top));
}

// Turns an absolute target into offsets and writes them back through the pointers for the caller.
void CUIControl::MoveToPoint(int* x, int* y)
{
    *x = UIWrapSub(*x, m_rcRect.left);
    *y = UIWrapSub(*y, m_rcRect.top);
    MoveBy(*x, *y);
}

void CUIControl::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_TEXT: SetText(data->pText, data->pFont); break;
    case UISET_TEXT_STYLE: SetTextStyle(data->pText, data->a); break;
    case UISET_NUMBER: SetNumber(data->a, data->b); break;
    case UISET_MOVE_TO:
        // The record leaves with the offsets, so that the rest of a frame moves by them.
        MoveToPoint(&data->a, &data->b);
        data->nCode = UISET_MOVE_BY;
        break;
    case UISET_MOVE_BY: MoveBy(data->a, data->b); break;
    case UISET_TEXTURE:
        // Keeping the id lets ReleaseTexture give the resource back.
        m_nTextureId = data->a;
        TakeTexture(QuorPak::GetTexture(data->a, 1));
        break;
    case UISET_TEXT_COLOR: m_Text.SetColor(static_cast<DWORD>(data->dwValue)); break;
    case UISET_TOOLTIP:
        m_byToolTipPlacement = static_cast<BYTE>(data->a);
        m_byToolTipTitleStyle = static_cast<BYTE>(data->b);
        m_strToolTipTitle = OrEmpty(data->pText);
        // Clears every line and colour, so lines must be added after the title.
        for (std::string& line : m_strToolTipLine) {
            line.clear();
        }
        std::fill(std::begin(m_byToolTipColor), std::end(m_byToolTipColor), BYTE{0});
        m_byToolTipLines = 0;
        break;
    case UISET_TOOLTIP_ADD:
        // Fills the first empty slot; when every slot is full, the text is dropped.
        for (int i = 0; i < kUIToolTipLines; ++i) {
            if (m_strToolTipLine[i].empty()) {
                m_strToolTipLine[i] = OrEmpty(data->pText);
                m_byToolTipColor[i] = static_cast<BYTE>(data->a);
                m_byToolTipLines = static_cast<BYTE>(std::min(m_byToolTipLines + 1, kUIToolTipLines));
                break;
            }
        }
        break;
    case UISET_TOOLTIP_LINE:
        // mended: a negative line index is ignored, like one past the last line.
        if (data->a >= 0 && data->a < kUIToolTipLines) {
            // Replaces the slot at that index, and the count grows by one, capped at
            // kUIToolTipLines.
            m_strToolTipLine[data->a] = OrEmpty(data->pText);
            m_byToolTipColor[data->a] = static_cast<BYTE>(data->b);
            m_byToolTipLines = static_cast<BYTE>(std::min(m_byToolTipLines + 1, kUIToolTipLines));
        }
        break;
    default: break;
    }
}

void CUIControl::GetData(sUIGetData* data)
{
    switch (data->nCode) {
    case UIGET_RECT: data->rect = m_rcRect; break;
    // A hidden control never reports the mouse as on it.
    case UIGET_MOUSE_ON: data->byResult = m_byVisible != 0 && Contains(data->point.x, data->point.y) ? 1 : 0; break;
    case UIGET_FOCUS: data->byResult = m_byFocus; break;
    case UIGET_SHOW: data->byResult = m_byVisible; break;
    case UIGET_TEXTURE: data->nResult = m_nTextureId; break;
    case UIGET_TEXT: {
        // The laid-out lines, one '\n' between them, cut to the record's buffer.
        std::string text;
        for (DWORD i = 0; i < m_Text.GetLineNum(); ++i) {
            if (i > 0)
                text += '\n';
            text += m_Text.GetLineText(static_cast<int>(i));
        }
        // One byte is held back for the terminator, so longer text is cut.
        const std::size_t n = std::min(text.size(), sizeof data->szText - 1);
        std::memcpy(data->szText, text.data(), n);
        data->szText[n] = '\0';
        break;
    }
    default: break;
    }
}

void CUIControl::ReleaseTexture()
{
    DropTexture();
    if (m_nTextureId != 0) {
        QuorPak::ReleaseRes(m_nTextureId);
    }
    ReleaseVertexBuffer();
}

bool CUIControl::CreateVertexBuffer()
{
    // The old buffer goes first, so on failure there is none, and DrawQuad and WriteQuad then do
    // nothing.
    m_pVB.reset();
    if (g_pDirect3DDevice == nullptr) {
        return false;
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    // D3DPOOL_MANAGED lets the runtime keep a copy, so the buffer need not be rebuilt after a
    // device reset.
    if (FAILED(
            g_pDirect3DDevice->CreateVertexBuffer(kUIQuadBytes, 0, kUIVertexFVF, D3DPOOL_MANAGED, &buffer, nullptr))) {
        return false;
    }
    m_pVB.reset(buffer);
    return true;
}

void CUIControl::TakeTexture(IDirect3DTexture9* texture)
{
    m_pTexture = HoldTexture(texture);
}

void CUIControl::LoadTexture()
{
    CreateVertexBuffer();
    BuildQuad();
    TakeTexture(m_nTextureId != 0 ? QuorPak::GetTexture(m_nTextureId, 1) : nullptr);
}

DWORD CUIControl::QuadColor() const
{
    // Alpha 0 is opaque white. Otherwise alpha fills the top byte over black for a background and
    // white for the rest: alpha 0x80 gives 0x80000000 or 0x80FFFFFF.
    if (m_nAlpha == 0) {
        return kWhite;
    }
    const DWORD c = m_nKind == UI_KIND_BACKGROUND ? 0x00 : 0xFF;
    return (static_cast<DWORD>(m_nAlpha) << 24) | (c << 16) | (c << 8) | c;
}

void CUIControl::WriteQuad(const sUIVertex (&vertices)[4])
{
    if (!m_pVB) {
        return;
    }
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer; a failed lock leaves the old corners in place.
    if (FAILED(m_pVB->Lock(0, 0, &data, 0))) {
        return;
    }
    std::memcpy(data, vertices, sizeof vertices);
    m_pVB->Unlock();
}

void CUIControl::BuildQuad()
{
    // The strip goes top-left, top-right, bottom-left, bottom-right, with UVs from 0 to 1 so the
    // whole texture is stretched over the quad.
    const DWORD colour = QuadColor();
    const auto l = static_cast<float>(m_rcRect.left);
    const auto t = static_cast<float>(m_rcRect.top);
    const auto r = static_cast<float>(m_rcRect.right);
    const auto b = static_cast<float>(m_rcRect.bottom);
    // kept: the corners are the inclusive edges, so the quad covers one pixel less each way.
    const sUIVertex vertices[4] = {
        {l, t, 0.0f, 1.0f, colour, 0.0f, 0.0f},
        {r, t, 0.0f, 1.0f, colour, 1.0f, 0.0f},
        {l, b, 0.0f, 1.0f, colour, 0.0f, 1.0f},
        {r, b, 0.0f, 1.0f, colour, 1.0f, 1.0f},
    };
    WriteQuad(vertices);
}

void CUIControl::LayoutText(const char* text, sFont* font, DWORD alignment, DWORD colour)
{
    m_Text.Clear();
    m_Text.SetParentRect(&m_rcRect);
    // The layout rect starts at the control's origin and is as wide and tall as the control; the
    // parent rect gives its place on screen.
    sRect layout{0, 0, UIWrapSub(m_rcRect.right, m_rcRect.left), UIWrapSub(m_rcRect.bottom, m_rcRect.top)};
    m_Text.SetText(&layout, alignment, OrEmpty(text), font, colour, 0);
}

void CUIControl::SetNumber(int number, int style)
{
    // 16 bytes holds any 32-bit int in "%d", at most 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    // Style 1 is left, 2 is right, any other value centred.
    const DWORD alignment = style == 1 ? kAlignLeft : style == 2 ? kAlignRight : kAlignCentre;
    LayoutText(text, TextFont(), alignment, kWhite);
}

void CUIControl::SetTextStyle(const char* text, int style)
{
    // An invalid style leaves the text as it was, while empty or null text clears it.
    if (style < 0 || style >= kUITextStyleCount) {
        return;
    }
    if (text == nullptr || text[0] == '\0') {
        m_Text.Clear();
        return;
    }
    LayoutText(text, TextFont(), kTextStyles[style].alignment, kTextStyles[style].colour);
}

void CUIControl::SetText(const char* text, sFont* font)
{
    LayoutText(text, font, kAlignCentre, kWhite);
}

} // namespace QuorGameEngine

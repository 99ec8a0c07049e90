// The GDI object wrappers and device contexts.
#include "MfcState.h"

using namespace mfc_detail;

// Returns FALSE when nothing is held. Otherwise the handle is cleared even if ::DeleteObject
// fails, so a stale handle is never deleted twice. Every Create and Load method below calls this
// first, so creating again frees the previous object.
BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr)
        return FALSE;
    const BOOL done = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return done;
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // A held handle is never overwritten, since it would be lost. A null one is refused too, so
    // call Detach or DeleteObject before attaching.
    if (m_hObject != nullptr || object == nullptr)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    // Gives the handle back without deleting it; the caller now owns it and the wrapper is left
    // empty.
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName)
{
    DeleteObject();
    m_hObject = CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                            outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    return m_hObject != nullptr;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName)
{
    // Turns tenths of a point into a negative pixel height at 96 pixels per inch, rounded to
    // nearest: 720 is 72 points times 10, and 360 is half of that. For example, 120 (12 pt) gives
    // (11520 + 360) / 720 = 16, so the height is -16.
    const int height = -((pointSizeTenths * 96 + 360) / 720);
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faceName);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    DeleteObject();
    // The instance handle is passed along, but LoadBitmapA in Resources.cpp ignores it and decodes
    // the bytes registered under id.
    m_hObject = LoadBitmapA(AfxGetInstanceHandle(), id);
    return m_hObject != nullptr;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    DeleteObject();
    // A null dc passes a null DC handle through to the Win32 call.
    m_hObject = ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height);
    return m_hObject != nullptr;
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    // Returns what GetObjectA returns, 0 on failure.
    return GetObjectA(m_hObject, sizeof(BITMAP), info);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    DeleteObject();
    m_hObject = ::CreateSolidBrush(colour);
    return m_hObject != nullptr;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour)
{
    DeleteObject();
    m_hObject = ::CreatePen(style, width, colour);
    return m_hObject != nullptr;
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    DeleteObject();
    m_hObject = ::CreateRectRgn(left, top, right, bottom);
    return m_hObject != nullptr;
}

int CRgn::CombineRgn(CRgn* first, CRgn* second, int mode)
{
    // This region is the destination and must already hold a region. Null operands are passed on
    // as null handles.
    return ::CombineRgn(static_cast<HRGN>(m_hObject), first ? static_cast<HRGN>(first->m_hObject) : nullptr,
                        second ? static_cast<HRGN>(second->m_hObject) : nullptr, mode);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y);
}

CDC::~CDC()
{
    // Only a DC this object created is deleted; an attached one stays with whoever gave it.
    if (m_owned && m_hDC != nullptr)
        ::DeleteDC(m_hDC);
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    // Refuses while a DC is held. m_owned is set only on success, so a failed create leaves the
    // object empty and unowned.
    if (m_hDC != nullptr)
        return FALSE;
    m_hDC = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    m_owned = m_hDC != nullptr;
    return m_owned;
}

BOOL CDC::DeleteDC()
{
    // An attached DC is not deleted and stays attached; use Detach to let go of it.
    if (m_hDC == nullptr || !m_owned)
        return FALSE;
    const BOOL done = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return done;
}

BOOL CDC::Attach(HDC dc)
{
    if (m_hDC != nullptr || dc == nullptr)
        return FALSE;
    m_hDC = dc;
    // Not owned, so neither the destructor nor DeleteDC frees it.
    m_owned = false;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = nullptr;
    // Ownership is cleared as well: if this object had created the DC, the caller must now free
    // it.
    m_owned = false;
    return dc;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, sourceWidth,
                        sourceHeight, rop);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    if (rect == nullptr)
        return;
    // A brush is made and deleted on each call, so the DC's selected brush is left as it was.
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(m_hDC, rect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    // right and bottom are exclusive: x 5 with width 10 covers columns 5 to 14.
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (brush != nullptr)
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (brush != nullptr)
        ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect == nullptr)
        return;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    // The top and left edges stop one pixel short; the right and bottom edges are drawn after them
    // at full length, so both outer corners get bottomRight. For rect 0,0,4,3: top row x 0..2,
    // left column y 0..1, right column x 3 at y 0..2, bottom row y 2 at x 0..3.
    FillSolidRect(rect->left, rect->top, w - 1, 1, topLeft);
    FillSolidRect(rect->left, rect->top, 1, h - 1, topLeft);
    FillSolidRect(rect->right - 1, rect->top, 1, h, bottomRight);
    FillSolidRect(rect->left, rect->bottom - 1, w, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    // Zeroed first, so (0,0) comes back if MoveToEx fails.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous.x, previous.y);
}

int CDC::DrawText(const std::string& text, RECT* rect, UINT format)
{
    // The length comes from the string's size, so the text is not scanned for its end again.
    return ::DrawTextA(m_hDC, text.c_str(), static_cast<int>(text.size()), rect, format);
}

BOOL CDC::TextOut(int x, int y, const std::string& text)
{
    return ::TextOutA(m_hDC, x, y, text.c_str(), static_cast<int>(text.size()));
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    // Zeroed, so an empty string or a failed call gives (0,0).
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return CSize(size.cx, size.cy);
}

int CDC::IntersectClipRect(const RECT* rect)
{
    // A null rect returns RGN_ERROR without touching the DC.
    return rect ? ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

namespace {

// A DC on the part of a window's dialog the window covers, clipped to `clip` (dialog
// coordinates, the window's area when empty), with the window's font selected.
HDC WindowDc(CWnd* window, RECT clip)
{
    // Without window state or an owning dialog there is no DC to draw on.
    if (window == nullptr || !window->m_state)
        return nullptr;
    CDialog* dialog = DialogOf(window->m_hWnd);
    if (dialog == nullptr)
        return nullptr;
    const WindowState& state = *window->m_state;
    // A child draws from its place in the dialog. A dialog has no parent and its rect holds only
    // the client size, so its area runs from 0,0 to right,bottom.
    const POINT origin = state.parent ? POINT{state.rect.left, state.rect.top} : POINT{0, 0};
    const RECT area = state.parent ? state.rect : RECT{0, 0, state.rect.right, state.rect.bottom};
    if (IsEmpty(clip))
        clip = area;
    // The clip is intersected with the window's area, so the DC's clip never extends past the
    // window itself.
    clip = RECT{std::max(clip.left, area.left), std::max(clip.top, area.top), std::min(clip.right, area.right),
                std::min(clip.bottom, area.bottom)};
    HDC dc = GdiCreateWindowDC(dialog->m_hWnd, origin.x, origin.y, clip);
    // The window's font is selected only when it has one; otherwise the DC keeps its default.
    if (dc != nullptr && state.font != nullptr)
        ::SelectObject(dc, state.font);
    return dc;
}

} // namespace

CPaintDC::CPaintDC(CWnd* window)
{
    DialogState* dialog = window ? DialogStateOf(window->m_hWnd) : nullptr;
    // While a dialog paint is under way, its area limits the DC. When it is empty, WindowDc takes
    // the whole window.
    const RECT painting = dialog ? dialog->painting : RECT{0, 0, 0, 0};
    m_hDC = WindowDc(window, painting);
    // Owned, so ~CDC deletes it when the paint object goes out of scope.
    m_owned = m_hDC != nullptr;
    m_ps.hdc = m_hDC;
    m_ps.fErase = FALSE;
    if (window != nullptr && window->m_state) {
        const RECT& place = window->m_state->rect;
        const POINT origin = window->m_state->parent ? POINT{place.left, place.top} : POINT{0, 0};
        // rcPaint is the paint area moved into window coordinates. For a child at 10,20 sized
        // 50x30 with no paint under way, the area is 10,20,60,50 and rcPaint is 0,0,50,30. Unlike
        // the DC's clip, it is not intersected with the window.
        RECT area = IsEmpty(painting) ? RECT{origin.x, origin.y, origin.x + place.right - place.left,
                                             origin.y + place.bottom - place.top}
                                      : painting;
        m_ps.rcPaint = RECT{area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
    }
}

// Cleanup is left to ~CDC.
CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* window)
{
    // An empty clip gives the DC the whole window area.
    m_hDC = WindowDc(window, RECT{0, 0, 0, 0});
    m_owned = m_hDC != nullptr;
}

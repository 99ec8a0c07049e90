// The part of MFC the launcher's dialogs are written against, over platform/win32 (windows,
// queue, message boxes), platform/gdi (drawing) and SDL's 2D renderer (presenting). Shapes
// follow MFC: an application object, modal dialogs from templates, window objects with
// virtual message handlers, controls, GDI object wrappers and device contexts. Message
// numbers, styles and raster operations keep their Windows values.
//
// Dialogs are top-level windows; controls are child windows that the dialog draws and
// hit-tests itself (mfc/Deviations.h). Everything runs on the thread that created the dialog;
// the control calls that other threads make (progress position, text, show) are handed to
// that thread without waiting and coalesced, and messages other threads send are served by
// every loop the dialog thread runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

// ---- messages, styles and notifications that only dialogs use --------------------
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003; // the text names the icon resource by number
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_ENDELLIPSIS = 0x4000;
inline constexpr DWORD SS_PATHELLIPSIS = 0x8000;
inline constexpr DWORD SS_WORDELLIPSIS = 0xC000;
inline constexpr DWORD SS_ELLIPSISMASK = 0xC000;

// Sliders ("msctls_trackbar32"): messages, and the codes of the WM_HSCROLL they send.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;
inline constexpr DWORD TBS_HORZ = 0x0000;

// List views ("SysListView32") in report view.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// Owner drawing.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 1;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

// Leave tracking.
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000u;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
// A WM_MOUSELEAVE reaches the window once the cursor leaves it (another control, the dialog's
// own background or the dialog window).
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Icons and bitmaps compiled into the program (AfxRegisterResource), by number.
HBITMAP LoadBitmapA(HINSTANCE instance, UINT id);
HICON LoadIconA(HINSTANCE instance, UINT id);
BOOL DestroyIcon(HICON icon);
// Draws the icon at its size with its top-left corner at (x, y); pixels of alpha below half are
// left alone.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
inline const char* MAKEINTRESOURCEA(UINT id)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}

inline constexpr int IDC_STATIC = -1;
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

using INT_PTR = std::intptr_t;

// ---- small value types -------------------------------------------------------------
struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    explicit CPoint(LPARAM l) : POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)} {}
};

struct CSize : SIZE {
    CSize() : SIZE{0, 0} {}
    CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
};

struct CRect : RECT {
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {} // NOLINT: implicit as in MFC
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
};

// ---- GDI objects -------------------------------------------------------------------
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();

    HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName);
    // Tenths of a point at 96 pixels per inch.
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName);
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* info) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
public:
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    int CombineRgn(CRgn* first, CRgn* second, int mode);
    BOOL PtInRegion(int x, int y) const;
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// ---- device contexts ---------------------------------------------------------------
class CWnd;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }

    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectObject(CGdiObject* object) { return object ? ::SelectObject(m_hDC, object->m_hObject) : nullptr; }
    HGDIOBJ SelectStockObject(int kind) { return ::SelectObject(m_hDC, GetStockObject(kind)); }

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop);
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    void FrameRect(const RECT* rect, CBrush* brush);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    BOOL DrawEdge(RECT* rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    void DrawFocusRect(const RECT* rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    int DrawText(const std::string& text, RECT* rect, UINT format);
    BOOL TextOut(int x, int y, const std::string& text);
    CSize GetTextExtent(const std::string& text) const;
    int IntersectClipRect(const RECT* rect);

    HDC m_hDC = nullptr;

protected:
    bool m_owned = false; // a DC this object made and deletes
};

// The DC of a window's paint: clipped to the area being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};
};

// A DC on a window's client area outside painting.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};

// ---- windows -------------------------------------------------------------------
namespace mfc_detail {
struct WindowState;
struct DialogState;
} // namespace mfc_detail

class CDataExchange;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    static CWnd* FromHandle(HWND window);

    // Makes a child control of the given window class ("Button", "Static",
    // "msctls_progress32" or a class of the program's own) inside `parent`.
    BOOL CreateControl(const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    CWnd* GetDlgItem(int id) const;
    // The next (or previous) control of `control`'s group in this dialog, wrapping round; a
    // group starts at a control with WS_GROUP and runs to the next one.
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetParent() const;
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);

    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    HFONT GetFontHandle() const;

    // Client rectangle (0, 0, width, height); window rectangle in screen coordinates.
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(RECT* rect) const;
    int SetWindowRgn(HRGN region, BOOL redraw);
    HICON SetIcon(HICON icon, BOOL big);

    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr, UINT flags = 0);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // Not MFC: dragging the window by any point of its client area that is not an enabled
    // control (mfc/Deviations.h).
    void SetClientAreaDrag(BOOL on);

    // Runs `call` on the thread that owns the window: at once there, otherwise at that thread's
    // next pass without waiting, replacing an earlier call of the same `slot` for this window
    // that has not run yet. Dropped once the window is gone.
    void CallOnOwnerThread(int slot, std::function<void()> call);
    bool IsOwnerThread() const;

    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow() {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void DrawItem(DRAWITEMSTRUCT* item) { (void)item; }

    HWND m_hWnd = nullptr;

protected:
    // Default handling of the message being handled.
    LRESULT Default();

    virtual void OnPaint() { Default(); }
    virtual BOOL OnEraseBkgnd(CDC* dc)
    {
        return static_cast<BOOL>(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->m_hDC), 0));
    }
    virtual void OnSize(UINT type, int width, int height) { (void)type, (void)width, (void)height, Default(); }
    virtual void OnLButtonDown(UINT flags, CPoint point) { (void)flags, (void)point, Default(); }
    virtual void OnLButtonUp(UINT flags, CPoint point) { (void)flags, (void)point, Default(); }
    virtual void OnLButtonDblClk(UINT flags, CPoint point) { (void)flags, (void)point, Default(); }
    virtual void OnMouseMove(UINT flags, CPoint point) { (void)flags, (void)point, Default(); }
    virtual void OnMouseLeave() { Default(); }
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message)
    {
        (void)window, (void)hitTest, (void)message;
        return static_cast<BOOL>(Default());
    }
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags) { (void)key, (void)repeat, (void)flags, Default(); }
    // `bar` is the control that scrolled (a slider), or null for the window's own bar.
    virtual void OnHScroll(UINT code, UINT position, CWnd* bar) { (void)code, (void)position, (void)bar, Default(); }
    virtual void OnKillFocus(CWnd* newFocus) { (void)newFocus, Default(); }
    virtual void OnSetFocus(CWnd* oldFocus) { (void)oldFocus, Default(); }
    virtual void OnSysCommand(UINT id, LPARAM lParam) { (void)id, (void)lParam, Default(); }
    virtual HCURSOR OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
    virtual void OnClose() { Default(); }
    virtual void OnDestroy() { Default(); }

public:
    std::shared_ptr<mfc_detail::WindowState> m_state;

private:
    friend struct mfc_detail::WindowState;
    friend LRESULT AfxWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    MSG m_current{}; // the message being handled, for Default()
};

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CStatic : public CWnd {
public:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CProgressCtrl : public CWnd {
public:
    // Safe from any thread (the value is handed to the dialog's thread).
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    int SetPos(int position);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int position); // redrawn
    int GetPos() const;
    int SetPageSize(int size);
    int SetLineSize(int size);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int InsertItem(int item, const char* text);
    BOOL SetItemText(int item, int subItem, const char* text);
    std::string GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL EnsureVisible(int item, BOOL partialOk);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A tooltip that shows a tool's text after the cursor rests on it (mfc_switch::kTooltipsInsideDialog).
class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* tool, const char* text);
    void UpdateTipText(const char* text, CWnd* tool);
    void Activate(BOOL activate);
    void RelayEvent(MSG* msg);
    void SetDelayTime(UINT milliseconds);
    // Not MFC: whether the tip is up and its text (tests).
    bool IsTipShown() const;
    std::string ShownText() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// ---- dialogs -------------------------------------------------------------------
// A dialog template as a table: size in dialog units, font, style, controls.
struct DialogControlTemplate {
    int id = 0;
    std::string className; // "Button", "Static", "msctls_progress32", or the program's own
    std::string text;
    DWORD style = WS_CHILD | WS_VISIBLE;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogTemplate {
    int width = 0; // dialog units
    int height = 0;
    std::string caption;
    std::string fontFace = "MS Shell Dlg";
    int pointSize = 8;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    UINT iconId = 0;
    std::vector<DialogControlTemplate> controls;
};

// Templates by number, as the program's resources.
void AfxRegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate);

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; ends with EndDialog's result, or -1 when a quit message (posted
    // to the dialog or the thread) ended it: the quit message is posted again so that the
    // loops around this one end too.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    virtual void DoDataExchange(CDataExchange* exchange) { (void)exchange; }
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Pixels of a rectangle given in dialog units of this dialog's font.
    void MapDialogRect(RECT* rect) const;

    // Not MFC (tests and benchmarks): passes of the modal loop and repaints so far.
    int PassCount() const;
    int RepaintCount() const;
    // Not MFC: what SDL's hit test answers at a client point (mfc_switch::kDragThroughHitTest):
    // true for draggable.
    bool IsDraggableAt(POINT client) const;
    // Not MFC: the stand-in's own record of the dialog.
    mfc_detail::DialogState* DialogData() const { return m_dialog.get(); }

protected:
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

private:
    std::unique_ptr<mfc_detail::DialogState> m_dialog;
};
// ---- application ---------------------------------------------------------------
class CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    virtual BOOL PreTranslateMessage(MSG* msg)
    {
        (void)msg;
        return FALSE;
    }

    const char* m_pszAppName;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// The application's run: InitInstance, and ExitInstance when it returns FALSE (main calls it
// after Win32_SetCommandLine).
int AfxWinMain();
// The program's name as caption. From another thread the box is shown by the thread that owns
// the main window while the caller waits.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);

// Images compiled into the program (BMP bytes, by number) for LoadBitmap and LoadIcon; the
// build's resource step registers them, tests register their own. The bytes are copied.
void AfxRegisterResource(UINT id, const void* data, std::size_t size);

// Not MFC: the topmost dialog of this process that is running modally, or null.
CDialog* AfxGetTopDialog();

// Inside the dialog stand-in: the state behind window objects and dialogs, the dialog stack,
// mouse capture and hover, and the calls handed over from other threads.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mfc/Afx.h"

namespace mfc_detail {

inline constexpr const char* kDialogClass = "QuorDialog";
inline constexpr const char* kControlClass = "QuorControl";

struct WindowState {
    HWND hwnd = nullptr;
    CWnd* object = nullptr; // the object that handles the window's messages
    std::unique_ptr<CWnd> owned; // the default object made for a template control
    std::thread::id owner;
    HWND parent = nullptr; // null for a dialog
    bool isDialog = false;
    int id = 0;
    std::string className;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HFONT font = nullptr;
    RECT rect{0, 0, 0, 0}; // a child's place in its parent's client area; a dialog's client size
    HRGN region = nullptr; // owned, after SetWindowRgn
    bool trackLeave = false;
    bool needErase = false;
    // standard controls
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    int lower = 0;
    int upper = 100;
    int position = 0;
    int step = 10;
    // sliders
    int pageSize = 0; // 0: a fifth of the range
    int lineSize = 1;
    bool tracking = false; // the thumb is being dragged
    int grabOffset = 0; // cursor minus thumb centre when the drag began
    // list views
    struct Column {
        std::string heading;
        int format = 0;
        int width = 0;
    };
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows;
    int topRow = 0;

    ~WindowState();
};

struct DialogState {
    CDialog* dialog = nullptr;
    DialogTemplate layout;
    std::vector<HWND> children; // creation order: the first is on top
    HFONT font = nullptr; // owned
    int baseX = 6;
    int baseY = 13;
    bool running = false;
    bool ended = false;
    int result = 0;
    RECT invalid{0, 0, 0, 0};
    RECT eraseArea{0, 0, 0, 0};
    RECT painting{0, 0, 0, 0}; // the area of the paint under way
    HWND focus = nullptr;
    bool drag = false;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int passes = 0;
    int repaints = 0;
    std::vector<CToolTipCtrl::Impl*> tooltips;

    ~DialogState();
};

// The state of the window whose CreateWindowExA is under way (bound at its first message).
void SetCreating(std::shared_ptr<WindowState> state);
// Paints the dialog's invalid area now: erase, the dialog, its children, tips; then presents.
void PaintDialog(CDialog* dialog);
// The state of a window handle made by this stand-in, or null.
std::shared_ptr<WindowState> StateOf(HWND window);
void Bind(const std::shared_ptr<WindowState>& state);
void Unbind(HWND window);
// The dialog a window belongs to (itself for a dialog).
CDialog* DialogOf(HWND window);
DialogState* DialogStateOf(HWND window);
// The running modal dialogs, innermost last.
std::vector<CDialog*>& DialogStack();

// The controls of `window`'s dialog group, in creation order.
std::vector<HWND> DialogGroupOf(HWND window);

// Pixels of a child in dialog coordinates.
RECT ChildRect(const WindowState& state);
void UniteRect(RECT& into, const RECT& add);
bool IsEmpty(const RECT& r);

// Mouse capture and hover (one of each per process, as the dialogs share one thread).
struct PointerState {
    HWND capture = nullptr;
    HWND hover = nullptr;
};
PointerState& Pointer();

// Control calls from other threads, applied by the owner's next pass.
void ApplyDeferredCalls();
void DropDeferredCalls(HWND window);

// Presenting and capturing (Present.cpp).
void Present(DialogState& dialog, HWND window);
void ReleasePresenter(DialogState& dialog);
// The path of a capture the script asked for, taken by the next repaint of the top dialog.
void RequestCapture(const std::string& path);
void TakeCapture(HWND window);

// Tooltips (ToolTip.cpp): draws visible tips over a painted dialog and tells the loop when one
// is due.
void DrawTooltips(DialogState& dialog, HWND window);
DWORD NextTooltipDeadline();
void RunTooltipDeadlines();

// Resources (Resources.cpp): the window icon of a top-level window.
HICON ApplyIcon(HWND window, HICON icon, bool big);

// The window procedure of every window this stand-in makes.
void RegisterClassesOnce();

} // namespace mfc_detail

LRESULT AfxWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

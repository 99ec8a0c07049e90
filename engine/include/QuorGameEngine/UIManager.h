// The interface's window manager: every window (frame) by id, loaded from the two layout
// files; the shown and front lists, the mouse routing with its captured frame, the notices,
// the three pop-up menus and the shared tooltip. The toolkit's globals live here too.
#pragma once

#include "QuorGameEngine/UIRecords.h"
#include "win32/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <type_traits>

namespace QuorGameEngine {

class CUIEditBox;
class CUIToolTip;
class CUIFrameHandle;

// The edit box with the keyboard focus, null for none.
extern CUIEditBox* g_pFocusEdit;
// The shared tooltip, made by the manager.
extern CUIToolTip* g_pUIToolTip;
// The shared tooltip is drawn by SpecialDraw.
extern BYTE g_bUIToolTipShown;
// The frame holding the mouse this update (0 = none).
extern int g_nPressedFrame;
// The high word of the next click message, 0 = none; cleared when used.
extern int g_nPostMsg;

// One entry of a pop-up menu: a button (textures id + 1, + 2, + 3) or an image (texture id),
// and its tooltip (ring menu) or caption (sub-menu and combo list); null counts as empty.
struct sUIPopItem {
    int nIsButton;
    int nTextureId;
    const char* pText;
};

class CUIManager {
public:
    CUIManager();
    // Deletes any frame still loaded, as Destroy(-1) would.
    ~CUIManager();
    CUIManager(const CUIManager&) = delete;
    CUIManager& operator=(const CUIManager&) = delete;

    // Frame file first ("interface\quor.fmr"), template file second; true when loaded.
    bool FileLoad(const char* frameFile, const char* templateFile);
    // The same over open streams, which stay open.
    bool FileLoad(std::FILE* frameFile, std::FILE* templateFile);

    // frame >= 0: releases that frame's textures and vertex buffers; -1: deletes every frame.
    void Destroy(int frame);
    // Makes the frame's vertex buffers and textures again (after Destroy(frame)).
    void ReCreate(int frame);

    // Routes the mouse: once a frame, after the engine's input update.
    void UpDate();
    // Draws the shown frames in ascending id.
    void Draw();
    // Draws the front frames in ascending id, the notices last, then the shared tooltip.
    void SpecialDraw();

    // control -1 acts on the frame itself.
    void Show(int frame, int control);
    void ForwardShow(int frame);
    void Hide(int frame, int control);
    // Empties both lists; the frames stay loaded.
    void CloseAll();
    bool IsShow(int frame, int control);
    bool IsMouseOn(int frame, int control);
    bool IsFocus(int frame, int control);
    // The control's rectangle; unchanged when there is no such frame or control.
    void GetRegionData(int frame, int control, RECT& rect);
    int GetData(int frame, int control, int code);
    // The control's text for the code, cut on a character boundary to fit the buffer with its
    // terminator.
    template<std::size_t N> void GetString(int frame, int control, char (&out)[N], int code)
    {
        GetString(frame, control, out, N, code);
    }
    void GetString(int frame, int control, char* out, std::size_t size, int code);
    sString GetString(int frame, int control, int code);
    void SetData(int frame, int control, int code, int a, int b, std::uintptr_t value);
    void SetString(int frame, int control, const char* text, sFont* font);
    void SetString(int frame, int control, const char* text, int style);
    void SetString(int frame, int control, int number, int style);
    // Moves the whole frame so that its background's top-left corner is at (x, y).
    void SetPosition(int frame, int x, int y);
    void SetToolTip(int frame, int control, BYTE placement, const char* title, BYTE style);
    void AddToolTip(int frame, int control, const char* text, BYTE colour);
    void AddToolTip(int frame, int control, BYTE line, const char* text, BYTE colour);
    void SetFocus(int frame, int control);
    void SetReleaseFocus(int frame, int control);
    void SetPostMsg(int value) { g_nPostMsg = value; }
    // True unless the frame holding the mouse is none or one of the two chat logs; the
    // argument is not looked at.
    bool IsMouseOnFrame(int frame) const;
    bool IsOnEditing() const { return g_pFocusEdit != nullptr; }
    bool IsNotice() const { return m_byNotice != 0; }
    bool IsPopMenu() const { return m_nPopMenu != 0; }
    bool IsPopSubMenu() const { return m_nPopSubMenu != 0; }

    // Fills and shows a notice in front (types 55, 56, 60, 61; another type shows that frame
    // as it is); false when it is already on screen or its frame does not exist.
    bool ShowNotice(const char* text, BYTE type, BYTE postValue, int x, int y);
    void HideNotice(BYTE frame);

    // The pop-up builders take n entries as (is-button, texture id, text) triples; entries
    // missing for n count as an image of texture 0 without text.
    template<typename... Args> void MakePopMenu(int x, int y, int frame, BYTE n, const Args&... items)
    {
        MakePopMenuItems(x, y, frame, n, PackItems(items...));
    }
    template<typename... Args> void MakePopSubMenu(int side, int x, int y, int frame, BYTE n, const Args&... items)
    {
        MakePopSubMenuItems(side, x, y, frame, n, PackItems(items...));
    }
    template<typename... Args>
    void MakePopComboMenu(int width, int right, int y, int frame, BYTE n, const Args&... items)
    {
        MakePopComboMenuItems(width, right, y, frame, n, PackItems(items...));
    }
    void MakePopMenuItems(int x, int y, int frame, int n, std::span<const sUIPopItem> items);
    void MakePopSubMenuItems(int side, int x, int y, int frame, int n, std::span<const sUIPopItem> items);
    void MakePopComboMenuItems(int width, int right, int y, int frame, int n, std::span<const sUIPopItem> items);
    void DeletePopMenu();
    void DeletePopSubMenu();

    // Key, character and input-method messages for the focused edit box: 0 when the box
    // declined a character, else 1 (also with no box focused).
    int ProcessIME(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The frame's handle, null when there is none.
    CUIFrameHandle* FindFrame(int frame);
    bool IsInShownList(int frame) const { return m_Shown.contains(frame); }
    bool IsInFrontList(int frame) const { return m_Front.contains(frame); }
    int GetCapturedFrame() const { return m_nCaptured; }
    int GetPopMenu() const { return m_nPopMenu; }
    int GetPopSubMenu() const { return m_nPopSubMenu; }
    std::size_t FrameCount() const { return m_Frames.size(); }
    const std::map<int, std::unique_ptr<CUIFrameHandle>>& Frames() const { return m_Frames; }
    const std::map<int, CUIFrameHandle*>& ShownList() const { return m_Shown; }
    const std::map<int, CUIFrameHandle*>& FrontList() const { return m_Front; }

private:
    template<typename... Args> static auto PackItems(const Args&... items)
    {
        static_assert(sizeof...(Args) % 3 == 0, "the entries come as (is-button, texture id, text) triples");
        std::array<sUIPopItem, sizeof...(Args) / 3> packed{};
        if constexpr (sizeof...(Args) > 0) {
            FillItems(packed.data(), items...);
        }
        return packed;
    }
    template<typename B, typename T, typename S, typename... Rest>
    static void FillItems(sUIPopItem* out, const B& isButton, const T& texture, const S& text, const Rest&... rest)
    {
        static_assert(std::is_integral_v<B> && std::is_integral_v<T>, "is-button and texture id are integers");
        static_assert(std::is_convertible_v<const S&, const char*>, "an entry's text is a C string");
        *out = {static_cast<int>(isButton), static_cast<int>(texture), static_cast<const char*>(text)};
        if constexpr (sizeof...(Rest) > 0) {
            FillItems(out + 1, rest...);
        }
    }

    static void SetDrawStates();
    // Sends a set-data record to the frame; false when there is no such frame.
    bool Send(int frame, sUISetData& data);
    // Asks the frame; false when there is no such frame or control (nothing answered).
    bool Ask(int frame, sUIGetData& data);
    // Which frames of a list a pass takes: the front list goes in two passes, the notices in
    // one and the other frames in the other.
    enum class Layer { All, Notices, Others };
    bool InLayer(int frame, Layer layer) const;
    // Offers the record to the frames of a list in the layer from the highest id down; true
    // when one ended the update.
    bool RouteList(const std::map<int, CUIFrameHandle*>& list, sUIInput& input, bool clearToolTip, Layer layer);
    void DrawList(const std::map<int, CUIFrameHandle*>& list, Layer layer) const;
    // A frame made at run time for a pop-up: in the table and the front list; null when the
    // id is taken.
    CUIFrameHandle* MakePopFrame(int frame, int width, int height);
    void AddPopItem(CUIFrameHandle* handle, int id, const sRect& rect, const sUIPopItem& item);
    void BuildListMenu(int frame, int n, std::span<const sUIPopItem> items, int width, int itemHeight, int left,
                       int top);
    void DeletePopFrame(int& popId);

    std::map<int, std::unique_ptr<CUIFrameHandle>> m_Frames;
    std::map<int, CUIFrameHandle*> m_Shown;
    std::map<int, CUIFrameHandle*> m_Front;
    // The frame that gets the mouse first in the next update; 0 and -1 mean none.
    int m_nCaptured = 0;
    int m_nPopMenu = 0;
    int m_nPopSubMenu = 0;
    BYTE m_byNotice = 0;
    // The frames ShowNotice put in front, until they are hidden: they draw above and take the
    // mouse before the other front frames.
    std::set<int> m_Notices;
    // The shared tooltip this manager made (g_pUIToolTip).
    std::unique_ptr<CUIToolTip> m_pToolTip;
};

} // namespace QuorGameEngine

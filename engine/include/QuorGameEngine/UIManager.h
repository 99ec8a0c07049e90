// The interface's window manager: every window (frame) by id, loaded from the two layout
// files, the list of frames on screen and their drawing. The toolkit's globals live here too.
#pragma once

#include "QuorGameEngine/UIRecords.h"
#include "win32/Types.h"

#include <cstdio>
#include <map>
#include <memory>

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
    // Draws the shown frames in ascending id.
    void Draw();

    // Key, character and input-method messages for the focused edit box: 0 when the box
    // declined a character, else 1 (also with no box focused).
    int ProcessIME(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The frame's handle, null when there is none.
    CUIFrameHandle* FindFrame(int frame);
    bool IsInShownList(int frame) const { return m_Shown.contains(frame); }
    std::size_t FrameCount() const { return m_Frames.size(); }
    const std::map<int, std::unique_ptr<CUIFrameHandle>>& Frames() const { return m_Frames; }

private:
    static void SetDrawStates();

    std::map<int, std::unique_ptr<CUIFrameHandle>> m_Frames;
    std::map<int, CUIFrameHandle*> m_Shown;
    std::map<int, CUIFrameHandle*> m_Front;
    // The shared tooltip this manager made (g_pUIToolTip).
    std::unique_ptr<CUIToolTip> m_pToolTip;
};

} // namespace QuorGameEngine

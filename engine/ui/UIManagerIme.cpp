/*
 * Hands IME composition, key-down, character and IME-notify messages to the edit box that holds
 * the focus, then rebuilds its display in Arial 15. Other messages only trigger the rebuild. With
 * no focused box nothing is touched and 1 is returned.
 */
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "ui/UIEditBox.h"
#include "win32/Window.h"

namespace QuorGameEngine {

int CUIManager::ProcessIME(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CUIEditBox* box = g_pFocusEdit;
    if (box == nullptr) {
        return 1;
    }
    switch (message) {
    case WM_IME_COMPOSITION: box->OnComposition(window, wParam, lParam); break;
    case WM_KEYDOWN: box->OnCandidateKey(wParam, lParam); break;
    case WM_CHAR:
        // kept: a declined character leaves the display as it was.
        if (!box->OnChar(static_cast<unsigned char>(wParam))) {
            return 0;
        }
        break;
    case WM_IME_NOTIFY: box->OnCandidateNotify(window, wParam); break;
    default: break;
    }
    box->RebuildDisplay(GetFont("Arial", 15));
    return 1;
}

} // namespace QuorGameEngine

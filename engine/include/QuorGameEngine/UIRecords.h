// The interface toolkit's vocabulary: the set-data and get-data codes and records through
// which the manager talks to frames and controls, the mouse record handed down each update,
// and the definition a control is built from.
#pragma once

#include "QuorGameEngine/ScreenTypes.h"
#include "win32/Types.h"

#include <cstdint>
#include <vector>

namespace QuorGameEngine {

struct sFont;

// Set-data codes.
inline constexpr int UISET_TEXT = 0;
inline constexpr int UISET_TEXT_STYLE = 1;
inline constexpr int UISET_NUMBER = 2;
inline constexpr int UISET_VALUE = 10;
inline constexpr int UISET_VALUE_OF_MAX = 11;
inline constexpr int UISET_MODE = 20;
inline constexpr int UISET_FOCUS = 25;
inline constexpr int UISET_FOCUS_ON_CLICK = 26;
inline constexpr int UISET_NUMERIC = 27;
inline constexpr int UISET_MAX_LENGTH = 28;
inline constexpr int UISET_SELECT = 40;
inline constexpr int UISET_MOVE_TO = 50;
inline constexpr int UISET_MOVE_BY = 51;
inline constexpr int UISET_STATE = 60;
inline constexpr int UISET_TEXTURE = 61;
inline constexpr int UISET_OVERLAY = 62;
inline constexpr int UISET_TEXT_COLOR = 63;
inline constexpr int UISET_SCROLL_PAGE = 80;
inline constexpr int UISET_SCROLL_RANGE = 81;
inline constexpr int UISET_SCROLL_POS = 83;
inline constexpr int UISET_SCROLL_BY = 84;
inline constexpr int UISET_TOOLTIP = 100;
inline constexpr int UISET_TOOLTIP_ADD = 101;
inline constexpr int UISET_TOOLTIP_LINE = 102;

// Get-data codes.
inline constexpr int UIGET_RECT = 0;
inline constexpr int UIGET_MOUSE_ON = 1;
inline constexpr int UIGET_FOCUS = 2;
inline constexpr int UIGET_SHOW = 3;
inline constexpr int UIGET_TEXT = 5;
inline constexpr int UIGET_LAST_TEXT = 6;
inline constexpr int UIGET_TEXT2 = 7;
inline constexpr int UIGET_VALUE = 10;
inline constexpr int UIGET_TEXTURE = 61;
inline constexpr int UIGET_SCROLL_PAGE = 80;
inline constexpr int UIGET_SCROLL_RANGE = 81;
inline constexpr int UIGET_SCROLL_POS = 82;

// Control kinds (the numbers the layout files use).
inline constexpr int UI_KIND_GAUGE = 0;
inline constexpr int UI_KIND_BUTTON = 1;
inline constexpr int UI_KIND_TOOLTIP_AREA = 2;
inline constexpr int UI_KIND_EDIT_BOX = 3;
inline constexpr int UI_KIND_IMAGE_GROUP = 4;
inline constexpr int UI_KIND_SCROLL_BAR = 5;
inline constexpr int UI_KIND_IMAGE = 6;
inline constexpr int UI_KIND_BACKGROUND = 8;
inline constexpr int UI_KIND_CLICK_IMAGE = 9;

// What an edit box posts (WM_UI_EVENT lParam): Tab; control id + these for Backspace on an
// empty box and a character refused at the length limit; Enter in an inactive or empty box.
inline constexpr int UI_EDIT_TAB = 100;
inline constexpr int UI_EDIT_EMPTY_BACK = 130;
inline constexpr int UI_EDIT_FULL = 190;
inline constexpr int UI_EDIT_ACTIVATE = 200;

// Control id -1 in a record: the frame itself (its background, and for set-data then every
// control).
inline constexpr int UI_FRAME_ITSELF = -1;

struct sUISetData {
    int nControlId = 0;
    int nCode = 0;
    int a = 0;
    int b = 0;
    const char* pText = nullptr; // null counts as an empty text
    union {
        sFont* pFont;
        std::intptr_t nParam;
    };
    // A colour, or a texture pointer (UISET_OVERLAY): pointer-sized.
    std::uintptr_t dwValue = 0;

    sUISetData() : pFont(nullptr) {}
};

struct sUIGetData {
    int nControlId = 0;
    int nCode = 0;
    int nResult = 0;
    sRect rect{};
    BYTE byResult = 0;
    sPoint point{0, 0}; // the cursor position for UIGET_MOUSE_ON
    sString string;
    char szText[256] = {};
};

// The mouse as one update sees it, handed down to frames and controls.
struct sUIInput {
    sPoint pos{0, 0};
    BYTE byLButtonOn = 0; // left held
    BYTE byRButtonDown = 0; // right pressed this frame
    int nState = 0; // 0 nothing, 1 over, 2 pressed, 4 clicked
    int nHitFrame = -1;
    int nHitControl = -1;
    DWORD dwTime = 0;
};

inline constexpr int UI_STATE_NONE = 0;
inline constexpr int UI_STATE_OVER = 1;
inline constexpr int UI_STATE_PRESSED = 2;
inline constexpr int UI_STATE_CLICKED = 4;

// A template of the layout files, or the definition a control is built from.
struct sUIControlDef {
    int nId = 0;
    int nKind = 0;
    sRect rcRect{}; // inclusive edges
    int nTextureId = 0;
    int nOverTextureId = 0;
    int nPressedTextureId = 0;
    int nAlpha = 0;
    float fU = 0.0f;
    float fV = 0.0f;
    int nSubItemCount = 0;
    std::vector<sUIControlDef> SubItems;

    friend bool operator==(const sUIControlDef&, const sUIControlDef&) = default;
};

// What a frame is made from.
struct sUIFrameDef {
    int nFrameId = 0;
    int nWidth = 0;
    int nHeight = 0;
    int nTextureId = 0;
    int nControlCount = 0;
    int nAlpha = 0;

    friend constexpr bool operator==(const sUIFrameDef&, const sUIFrameDef&) = default;
};

} // namespace QuorGameEngine

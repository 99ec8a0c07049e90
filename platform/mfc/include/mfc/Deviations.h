// Where the dialog stand-in deliberately differs from the platform it replaces: each a named
// switch, read where the choice is made.
#pragma once

namespace mfc_switch {

// A skinned dialog moves when its client area is dragged: on Windows it posts a caption click
// (WM_NCLBUTTONDOWN, HTCAPTION) that the system turns into a move. Here SDL's hit test reports
// every point that is not an enabled control as draggable, and the posted caption click is
// ignored. Off: nothing drags the dialog.
inline constexpr bool kDragThroughHitTest = true;

// Controls are not desktop windows: they are children drawn into their dialog's surface and
// hit-tested by rectangle (and window region) by the dialog. Always so; named for the reader.
inline constexpr bool kControlsInsideDialog = true;

// Tooltips are drawn inside their dialog's window, below and right of the cursor, instead of
// in a pop-up window of their own; a tip that would leave the dialog is moved inside it.
inline constexpr bool kTooltipsInsideDialog = true;

} // namespace mfc_switch

/*
 * Keeps one cursor handle per kind plus the current kind; release first detaches the active
 * cursor, then destroys every handle.
 */
#include "shell/Cursors.h"

#include "win32/Window.h"

HCURSOR g_hCursor[CURSOR_KIND_COUNT] = {};
int g_nCursorKind = CURSOR_GENERAL;

int ReleaseCursors()
{
    SetCursor(nullptr);
    for (HCURSOR& cursor : g_hCursor) {
        if (cursor != nullptr) {
            DestroyCursor(cursor);
            cursor = nullptr;
        }
    }
    return 1;
}

/*
 * Keeps a table of the ten animated cursors, one per kind, and the kind that is current.
 * LoadCursors fills the table and ReleaseCursors empties it. Until a kind is loaded, ApplyCursor
 * and SetCursorKind leave the shown cursor as it is. SetCursorKind also keeps the local player's
 * repair flags and money text in step with the repair cursor.
 */
#include "interface/Cursors.h"

#include "interface/LocalPlayer.h"
#include "win32/Window.h"

HCURSOR g_hCursor[CURSOR_KIND_COUNT] = {};
int g_nCursorKind = CURSOR_GENERAL;

const char* const g_szCursorFile[CURSOR_KIND_COUNT] = {
    "cursor\\general.ani", "cursor\\attack_over.ani", "cursor\\attack_click.ani", "cursor\\pickup.ani",
    "cursor\\menu.ani",    "cursor\\dooropen.ani",    "cursor\\rightturn.ani",    "cursor\\leftturn.ani",
    "cursor\\repair.ani",  "cursor\\not_repair.ani",
};

namespace {

// The loaded cursor of a kind; null for a kind not loaded or outside the table.
HCURSOR CursorOfKind(int kind)
{
    // The range check stops any stored kind, however set, from indexing past the table.
    return kind >= 0 && kind < CURSOR_KIND_COUNT ? g_hCursor[kind] : nullptr;
}

} // namespace

int LoadCursors()
{
    for (int kind = 0; kind < CURSOR_KIND_COUNT; ++kind) {
        g_hCursor[kind] = LoadCursorFromFileA(g_szCursorFile[kind]);
        // The cursors loaded before a failure stay in the table, and ReleaseCursors destroys them.
        if (g_hCursor[kind] == nullptr)
            return 0;
    }
    return 1;
}

int ReleaseCursors()
{
    SetCursor(nullptr);
    for (HCURSOR& cursor : g_hCursor) {
        if (cursor != nullptr) {
            DestroyCursor(cursor);
            // Nulling the slot makes a second release skip it, and CursorOfKind then treats that
            // kind as unloaded.
            cursor = nullptr;
        }
    }
    return 1;
}

int ApplyCursor()
{
    if (HCURSOR cursor = CursorOfKind(g_nCursorKind))
        SetCursor(cursor);
    return 1;
}

int SetCursorKind(int kind)
{
    // Item tooltips show repair costs while the repair cursor is on.
    if (kind == CURSOR_REPAIR || g_nCursorKind == CURSOR_REPAIR)
        g_LocalPlayer.UpdateMoneyText();
    if (kind != CURSOR_REPAIR) {
        g_LocalPlayer.bRepairMode = 0;
        g_LocalPlayer.bRepairNoCost = 0;
    }
    // The kind is stored even when it is unloaded or out of range, so ApplyCursor later shows
    // nothing for it.
    g_nCursorKind = kind;
    if (HCURSOR cursor = CursorOfKind(kind))
        SetCursor(cursor);
    return 1;
}

// What the input script of an end-to-end run may ask of the client: pictures of the game
// window ("capture <name>"), conditions on the game's state for "wait" lines (windows shown or
// hidden, the character select's hovered slot, frames presented, items in containers and on the
// ground, money, objects, their cells and life, the own target, a control's text), and queries
// whose answers go to standard error ("where <id>": an object's screen points; "rect <window>
// <control>": a control's rectangle).
#pragma once

#include <string>
#include <vector>

// Registers the capture, the conditions and the queries with the window layer's script reader.
void InstallScriptHooks();
// Counts the frame just presented and saves the pictures the "capture" lines asked for since
// the last frame, in their order, from it; nothing when none is pending.
void SavePendingCapture();

// A condition tested once: whether it holds, and what the client holds instead ("uid 9005,
// wanted 9015"), which a timed-out wait writes.
struct ScriptConditionAnswer {
    bool holds = false;
    std::string seen;
};
// The state conditions by name, as a "wait" line tests them; an unknown name or malformed
// arguments never hold.
ScriptConditionAnswer AskScriptCondition(const std::string& name, const std::vector<std::string>& arguments);
// A query's answer as written after "input script: ": "where 7001: 512 400 512 300" (the feet's
// then the head's screen point), "rect WND_INVENTORY 3: 600 200 640 220" (left, top, right,
// bottom), or ": none" after the arguments when there is no such object or control.
std::string AnswerScriptQuery(const std::string& name, const std::vector<std::string>& arguments);

// What the input script of an end-to-end run may ask of the client: pictures of the game
// window ("capture <name>") and the conditions "shown <window id>", "hovered <character slot>"
// and "frames <count>".
#pragma once

// Registers the capture and the condition with the window layer's script reader.
void InstallScriptHooks();
// Counts the frame just presented and saves the pictures the "capture" lines asked for since
// the last frame, in their order, from it; nothing when none is pending.
void SavePendingCapture();

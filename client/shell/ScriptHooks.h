// What the input script of an end-to-end run may ask of the client: pictures of the game
// window ("capture <name>") and the condition "shown <window id>".
#pragma once

// Registers the capture and the condition with the window layer's script reader.
void InstallScriptHooks();
// Saves the pictures the "capture" lines asked for since the last frame, in their order, from
// the frame just presented; nothing when none is pending.
void SavePendingCapture();

// The option record in the settings store, and the rules that turn option steps into what the
// engine and the map use.
#pragma once

#include "win32/Types.h"

// The effect buffer renewal time for a polygon detail step: 540 ms at 0, 0 at 9 and above.
DWORD EffectBufferRenewTime(DWORD polyDetail);
// The map's view range in world units for a view distance step: 128 at 0, 934 at 9.
int ViewRangeForDistance(float viewDistance);

// Reads the settings into g_GameOption: 0, or -1 when the key cannot be opened or
// "Version" or "InstallDir" is missing.
int LoadOptions();
// Writes the changed options back and applies them; non-zero sends the server-side options.
// The map manager's update result (1 while the view range hook is not installed).
int SaveOptions(int sendServerOptions);

// Takes a new view range: sets the map's view range, marks the camera for a rebuild and runs
// the map manager's update, whose result it returns; installed by the shell (the map and the
// camera live above this folder).
extern int (*g_pfnApplyViewRange)(int viewRange);
// Sets the music player's volume (0-255); installed by the player, which lives above this folder.
extern int (*g_pfnSetMusicVolume)(int volume);
// Sends the server-side options (whisper, relation and trade acceptance, the do-not-attack
// choice, the trade limits); installed by the shell, the request builders living above this
// folder.
extern void (*g_pfnSendServerOptions)();

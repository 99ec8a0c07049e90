// The option record in the settings store, and the rules that turn option steps into what the
// engine and the map use.
#pragma once

#include "QuorGameEngine/EngineCreateInfo.h"
#include "win32/Types.h"

// The effect buffer renewal time for a polygon detail step: 540 ms at 0, 0 at 9 and above.
DWORD EffectBufferRenewTime(DWORD polyDetail);
// The map's view range in world units for a view distance step: 128 at 0, 934 at 9.
int ViewRangeForDistance(float viewDistance);

// Reads the settings into g_GameOption: 0, or -1 when the key cannot be opened or
// "Version" or "InstallDir" is missing.
int LoadOptions();
// Writes "BV", "EV", "HC", "SN", "SM", "VD" and "PD" to the settings store and sets the effect
// buffer renewal time from the detail written; nothing when the store cannot be opened.
void WriteOptionSettings(sQuorGameEngine_CreateInfo const& options);

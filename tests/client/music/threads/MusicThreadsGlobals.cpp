// The one client global the music player sets, for the ThreadSanitizer program, which links the
// player without the rest of the client.
#include "data/ClientOptions.h"

int (*g_pfnSetMusicVolume)(int volume) = nullptr;

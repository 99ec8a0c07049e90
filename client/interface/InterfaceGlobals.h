// The interface's one manager, which the scenes, the handlers and the windows reach.
#pragma once

namespace QuorGameEngine {
class CUIManager;
}
using QuorGameEngine::CUIManager;

// Null until the intro scene has loaded the interface, null again after shut-down.
extern CUIManager* g_pUIManager;

// Step of the big map hot key: 0 closed, 1 and 2 open.
extern unsigned char g_byBigMapMode;

// Client-wide objects that several subsystems reach.
#pragma once

namespace QuorGameEngine {
class CUIManager;
}
using QuorGameEngine::CUIManager;

// The interface; null until the intro scene has loaded it.
extern CUIManager* g_pUIManager;

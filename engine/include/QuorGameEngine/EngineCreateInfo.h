// The start-up record the client hands to the engine; it also carries every game option
// between the two. Both programs are built from this one declaration and always copy the
// record whole.
#pragma once

#include "win32/Types.h"

struct sQuorGameEngine_CreateInfo {
    HINSTANCE hInstance;
    HWND hWnd;
    int bFullScreen;
    int b16BitColor;
    WORD wWidth;
    WORD wHeight;
    WORD wTextureQuality; // 0-4, 4 = full size
    DWORD dwPadMode;
    DWORD BackBufferFormat; // a Direct3D surface format, chosen by the engine
    DWORD dwRenderedVertexCount;
    DWORD dwRenderedFaceCount;
    char szInstallDir[MAX_PATH];
    int bWhisperOn;
    int bAcceptRelation;
    int bAcceptTrade;
    int bShowDialogue;
    int bShowCharName;
    int bShowMonsterName;
    BYTE byNoAttackMode; // 0-2
    DWORD dwTradeMoneyLimit; // at most 1,000,000,000
    BYTE byPurchaseLimit; // 0-200
    BYTE bySellLimit; // 0-200
    float fViewDistance; // step 0-9
    float fPolyDetail; // step 0-9
    DWORD dwBGMVolume; // step 0-10
    DWORD dwEffectVolume; // step 0-10
    DWORD dwClientVersion;
};

namespace QuorGameEngine {
// The engine's own copy, which the client may read.
extern sQuorGameEngine_CreateInfo g_EngineInfo;
} // namespace QuorGameEngine

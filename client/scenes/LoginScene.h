// The login and server-select scene: the world and channel lists beside the login and server
// windows, row clicks, the channel connection and the falling background sprites.
#pragma once

#include <map>
#include <string>

#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/Text2D.h"
#include "interface/LoginListView.h"
#include "interface/ScreenQuad.h"
#include "scenes/Scene.h"
#include "win32/Types.h"

struct sChannelInfo {
    std::string strName;
    std::string strText; // the channel's tooltip line
    BYTE bOnline = 0;
    WORD wUsers = 0;
    WORD wCapacity = 0;
    std::string strHost;
    DWORD dwPort = 0;
};

// Users per hundred of capacity, truncated; 0 for a channel of capacity 0.
int ChannelLoad(const sChannelInfo& channel);

struct sWorldInfo {
    sWorldInfo() = default;
    ~sWorldInfo();
    sWorldInfo(const sWorldInfo&) = delete;
    sWorldInfo& operator=(const sWorldInfo&) = delete;

    std::string strName;
    std::string strText; // kept, not shown
    std::map<BYTE, sChannelInfo*> mapChannels;
};

struct sLoginSprite {
    int nMotion = 0;
    int nTick = 0;
    int bRunning = 0;
    int nKind = 0;
    int nFrame = 0;
    float fX = 0.0f;
    float fY = 0.0f;
    ScreenQuad quad;
};

inline constexpr int kLoginSpriteCount = 30;
inline constexpr int kLoginWorldRows = 5;
inline constexpr int kLoginChannelRows = 20;
inline constexpr BYTE kLoginNoSelection = 250;

class CLoginScene : public CScene, public CLoginListView {
public:
    CLoginScene();
    ~CLoginScene() override;

    int Update() override;
    int Render() override;

    void AddWorld(BYTE worldId, const char* name, const char* text) override;
    // The fifth argument is accepted and not used.
    void AddChannel(BYTE worldId, BYTE channelId, const char* name, const char* text, BYTE unused, WORD capacity,
                    DWORD port, const char* host) override;
    void SetChannelStatus(BYTE worldId, BYTE channelId, BYTE online, WORD users) override;
    void SetListState(int state) override { nListState = state; }
    void MakeCurrent() override { g_nCurScene = SCENE_LOGIN; }
    void ConnectChannel() override;
    void RefreshList();
    void InitDialogs();
    void OnClick();
    void SetHighlight(int which, int left, int top, int right, int bottom);
    void ShowChannelTooltip(int row);
    void DrawChannelTooltip(int row);
    void ClearWorlds();

    // Fields in their record order.
    sLoginSprite aSprites[kLoginSpriteCount];
    DWORD dwLastSpriteMove = 0;
    int nListState = 0; // 0 nothing listed, 1 the world list shown, 2 connected to a channel
    BYTE bySelWorld = kLoginNoSelection;
    BYTE bySelChannel = kLoginNoSelection; // row index
    int nWorldRows = 0;
    int nChannelRows = 0;
    ScreenQuad pWorldHighlight;
    ScreenQuad pChannelHighlight;
    std::map<BYTE, sWorldInfo*> mapWorlds;
    QuorGameEngine::sRect aWorldRects[kLoginWorldRows];
    QuorGameEngine::CText2D aWorldTexts[kLoginWorldRows];
    QuorGameEngine::sRect aChannelRects[kLoginChannelRows];
    QuorGameEngine::sRect aStatusRects[kLoginChannelRows];
    QuorGameEngine::CText2D aChannelTexts[kLoginChannelRows];
    QuorGameEngine::CText2D aStatusTexts[kLoginChannelRows];
    int nHoverChannel = -1;

private:
    void StepSprites();
    float SpriteStartX() const;
    void DrawMarksAndSprites(bool marks, bool sprites);
};

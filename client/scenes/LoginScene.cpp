/*
 * Runs the login and server-select screen as a scene whose Update and Render are called once per
 * frame. AddWorld, AddChannel and SetChannelStatus fill mapWorlds, and each of them calls
 * RefreshList to rewrite the fixed text rows. OnClick turns presses on those rows into a world
 * choice and then a channel choice. A second press on the same channel row calls ConnectChannel.
 * nListState decides what Render draws: the lists and highlights in state 1, the falling sprites
 * in states 0 and 1, and neither once a connection sets state 2. The scene owns every world and
 * channel record through raw pointers and frees them in ClearWorlds.
 */
#include "scenes/LoginScene.h"

#include <cmath>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/LoginWindow.h"
#include "net/ServerConnection.h"
#include "win32/Clock.h"
#include "win32/Random.h"

using QuorGameEngine::g_pDirect3DDevice;
using QuorGameEngine::GetFont;
using QuorGameEngine::sFont;
using QuorGameEngine::sRect;

namespace {

constexpr DWORD kWhite = 0xFFFFFFFFu;
constexpr DWORD kOfflineRed = 0xffff0000u;
constexpr DWORD kHighlightColour = 0x4CA8F7B3u;
// Sprites move at most once per gap longer than this many milliseconds.
constexpr DWORD kSpriteStepMs = 50;
constexpr float kSpriteSize = 50.0f;
// First sprite texture id. Each of the five kinds has five frames, so kind k at frame f uses 1368
// + 5k + f; for example, kind 2 at frame 3 uses 1381.
constexpr int kSpriteTextureBase = 1368;
constexpr float kDegree = 0.017444444444444446f;

// Strip order: top-left, top-right, bottom-left, bottom-right.
void QuadCorners(sScreenVertex (&out)[4], float left, float top, float right, float bottom, DWORD colour)
{
    // The u and v coordinates run from 0 to 1 across the quad, so one whole texture maps onto it.
    out[0] = {left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    out[1] = {right, top, 0.0f, 1.0f, colour, 1.0f, 0.0f};
    out[2] = {left, bottom, 0.0f, 1.0f, colour, 0.0f, 1.0f};
    out[3] = {right, bottom, 0.0f, 1.0f, colour, 1.0f, 1.0f};
}

// Builds a zero-size, colourless quad, so every quad exists before its first Write and draws
// nothing until then.
void MakeEmptyQuad(ScreenQuad& quad)
{
    sScreenVertex corners[4];
    QuadCorners(corners, 0, 0, 0, 0, 0);
    quad.Create(corners);
}

// One falling path. bSine picks sin or cos for the sideways sway, fAmplitude scales that sway, and
// fFall is the drop in pixels per step.
struct sMotion {
    bool bSine;
    float fAmplitude;
    float fFall;
};
// Indexed by sLoginSprite::nMotion, which the constructor draws from 0 to 14.
constexpr sMotion kMotions[15] = {
    {true, 4.5f, 4.0f},  {true, 3.5f, 4.5f},  {false, 4.3f, 4.8f}, {false, 3.3f, 5.5f}, {true, 2.5f, 4.0f},
    {true, 3.9f, 4.1f},  {true, 2.4f, 3.2f},  {false, 1.3f, 5.5f}, {false, 3.8f, 4.5f}, {false, 3.68f, 2.5f},
    {false, 3.5f, 2.5f}, {false, 2.8f, 4.2f}, {true, 3.1f, 3.95f}, {true, 2.9f, 3.11f}, {true, 1.9f, 4.1f},
};
// This path gets an extra 0.2 added to its shift each step, so its sprite drifts 0.2 pixels
// further left per step than its swing alone.
constexpr int kMotionWithLift = 10;

// The toolkit's rule: the right and bottom edges lie outside.
bool Contains(const sRect& rect, int x, int y)
{
    // Example: for the row {414, 232, 467, 252}, x = 467 or y = 252 is outside, so two adjacent
    // 20-pixel rows never both claim the same pixel.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Bands by load: 30 gives "Good", 31 gives "Normal", 90 gives "Busy" and 91 gives "Overcrowded".
const char* StatusText(int load)
{
    if (load <= 30)
        return "Good";
    if (load <= 60)
        return "Normal";
    if (load <= 90)
        return "Busy";
    return "Overcrowded";
}

// A row text's own rectangle: its parent, the row, places it.
sRect Within(const sRect& row)
{
    // Example: the row {414, 232, 467, 252} gives {0, 0, 53, 20}.
    return {0, 0, row.right - row.left, row.bottom - row.top};
}

// Walks n steps in key order and returns that key, or nullptr when n reaches the map's size. Row i
// of a list is therefore the entry with the i-th smallest id. The pointer stays good only while
// that entry stays in the map.
template<typename Map> const typename Map::key_type* NthKey(const Map& map, int n)
{
    auto it = map.begin();
    for (int i = 0; i < n && it != map.end(); ++i)
        ++it;
    return it == map.end() ? nullptr : &it->first;
}

// Set on the first Update of any login scene and never cleared, so InitDialogs runs once per
// process.
bool g_bLoginDialogsReady = false;

// The constructor registers this as g_pfnFindLoginList. It gives nullptr when the scene table has
// no login slot yet, or when that slot holds another scene type, because dynamic_cast yields
// nullptr then.
CLoginListView* FindLoginScene()
{
    if (g_vecScene.size() <= static_cast<std::size_t>(SCENE_LOGIN))
        return nullptr;
    return dynamic_cast<CLoginScene*>(g_vecScene[SCENE_LOGIN]);
}

} // namespace

int ChannelLoad(const sChannelInfo& channel)
{
    // mended: a capacity of 0 would divide by zero; such a channel counts as empty.
    if (channel.wCapacity == 0)
        return 0;
    // The result is truncated: 45 users of 50 gives 90, which can still connect, while 46 of 50
    // gives 92, which ConnectChannel refuses.
    return static_cast<int>(static_cast<float>(channel.wUsers) * 100.0f / static_cast<float>(channel.wCapacity));
}

sWorldInfo::~sWorldInfo()
{
    // Each world owns its channel records, which is why copying a world is deleted.
    for (auto& [id, channel] : mapChannels)
        delete channel;
}

CLoginScene::CLoginScene()
{
    g_pfnFindLoginList = FindLoginScene;
    // Seeding with the time gives the sprites different paths on each run.
    QuorSrand(timeGetTime());
    for (sLoginSprite& sprite : aSprites) {
        // Every sprite starts one sprite height above the screen at an x from 530 to 729. It stays
        // still until StepSprites launches it.
        sprite.fY = -kSpriteSize;
        sprite.nMotion = QuorRand() % 15;
        sprite.nKind = QuorRand() % 5;
        sprite.fX = static_cast<float>(QuorRand() % 200 + 530);
        MakeEmptyQuad(sprite.quad);
    }
    for (int i = 0; i < kLoginWorldRows; ++i) {
        // World row i spans y from 232+20i to 252+20i, so row 4 ends at 332. Channel and status
        // rows use the same spacing, so channel row 19 ends at 632.
        aWorldRects[i] = {414, 232 + 20 * i, 467, 252 + 20 * i};
        // The texts keep pointers into this object's own rect arrays, and the layouts RefreshList
        // passes are relative to those rects.
        aWorldTexts[i].SetParentRect(&aWorldRects[i]);
    }
    for (int i = 0; i < kLoginChannelRows; ++i) {
        aChannelRects[i] = {480, 232 + 20 * i, 600, 252 + 20 * i};
        aStatusRects[i] = {610, 232 + 20 * i, 670, 252 + 20 * i};
        aChannelTexts[i].SetParentRect(&aChannelRects[i]);
        aStatusTexts[i].SetParentRect(&aStatusRects[i]);
    }
    MakeEmptyQuad(pWorldHighlight);
    MakeEmptyQuad(pChannelHighlight);
}

CLoginScene::~CLoginScene()
{
    // Deleting each world also deletes its channels.
    ClearWorlds();
}

void CLoginScene::ClearWorlds()
{
    for (auto& [id, world] : mapWorlds)
        delete world;
    mapWorlds.clear();
}

void CLoginScene::AddWorld(BYTE worldId, const char* name, const char* text)
{
    // A repeated world id is ignored, so nWorldRows counts distinct worlds. The count is not
    // capped at five; OnClick caps its row loop instead.
    if (mapWorlds.contains(worldId))
        return;
    auto* world = new sWorldInfo;
    world->strName = name != nullptr ? name : "";
    world->strText = text != nullptr ? text : "";
    mapWorlds.emplace(worldId, world);
    ++nWorldRows;
    RefreshList();
}

void CLoginScene::AddChannel(BYTE worldId, BYTE channelId, const char* name, const char* text, BYTE /*unused*/,
                             WORD capacity, DWORD port, const char* host)
{
    const auto world = mapWorlds.find(worldId);
    // A channel for an unknown world, or a repeated channel id, is dropped without a refresh.
    if (world == mapWorlds.end() || world->second->mapChannels.contains(channelId))
        return;
    // A new channel keeps bOnline 0 and wUsers 0 until SetChannelStatus reports, so RefreshList
    // shows it as "Checking Server" in red.
    auto* channel = new sChannelInfo;
    channel->strName = name != nullptr ? name : "";
    channel->strText = text != nullptr ? text : "";
    channel->wCapacity = capacity;
    channel->strHost = host != nullptr ? host : "";
    channel->dwPort = port;
    world->second->mapChannels.emplace(channelId, channel);
    RefreshList();
}

void CLoginScene::SetChannelStatus(BYTE worldId, BYTE channelId, BYTE online, WORD users)
{
    const auto world = mapWorlds.find(worldId);
    // Status for an unknown world or channel is ignored without a refresh.
    if (world == mapWorlds.end())
        return;
    const auto channel = world->second->mapChannels.find(channelId);
    if (channel == world->second->mapChannels.end())
        return;
    channel->second->bOnline = online;
    channel->second->wUsers = users;
    RefreshList();
}

void CLoginScene::RefreshList()
{
    sFont* font = GetFont("Tahoma", 12);
    int row = 0;
    // Only the first five worlds in id order get a row.
    for (const auto& [id, world] : mapWorlds) {
        if (row >= kLoginWorldRows)
            break;
        sRect layout = Within(aWorldRects[row]);
        aWorldTexts[row].SetText(&layout, 0, world->strName.c_str(), font, kWhite, 0);
        ++row;
    }
    // Every channel and status row is blanked first, so a world with fewer channels than the
    // previous one shows no leftover rows.
    for (int i = 0; i < kLoginChannelRows; ++i) {
        sRect name = Within(aChannelRects[i]);
        sRect status = Within(aStatusRects[i]);
        aChannelTexts[i].SetText(&name, 0, " ", font, kWhite, 0);
        aStatusTexts[i].SetText(&status, 0, " ", font, kWhite, 0);
    }
    // With no world chosen, the channel rows stay blank.
    if (bySelWorld == kLoginNoSelection)
        return;
    nChannelRows = 0;
    const auto world = mapWorlds.find(bySelWorld);
    if (world == mapWorlds.end())
        return;
    // Channels fill rows in channel-id order, the same order NthKey uses in OnClick and
    // ShowChannelTooltip.
    for (const auto& [id, channel] : world->second->mapChannels) {
        // mended: rows stop at the last text so nothing is indexed past the arrays.
        if (nChannelRows >= kLoginChannelRows)
            break;
        sRect name = Within(aChannelRects[nChannelRows]);
        sRect status = Within(aStatusRects[nChannelRows]);
        aChannelTexts[nChannelRows].SetText(&name, 0, channel->strName.c_str(), font, kWhite, 0);
        if (channel->bOnline != 0)
            aStatusTexts[nChannelRows].SetText(&status, 0, StatusText(ChannelLoad(*channel)), font, kWhite, 0);
        else
            aStatusTexts[nChannelRows].SetText(&status, 0, "Checking Server", font, kOfflineRed, 0);
        ++nChannelRows;
    }
}

void CLoginScene::SetHighlight(int which, int left, int top, int right, int bottom)
{
    sScreenVertex corners[4];
    // The box is offset from the row: the row {480, 232, 600, 252} gives a quad from (475, 229) to
    // (600, 247). A non-zero which writes the world highlight; zero writes the channel highlight.
    QuadCorners(corners, static_cast<float>(left - 5), static_cast<float>(top - 3), static_cast<float>(right),
                static_cast<float>(bottom - 5), kHighlightColour);
    (which != 0 ? pWorldHighlight : pChannelHighlight).Write(corners);
}

void CLoginScene::OnClick()
{
    using namespace QuorGameEngine::QuorInput;
    // The edge flag: one press held over two frames is one click, not a select and a connect.
    if (g_bLButtonDown == 0 || (g_pUIManager != nullptr && g_pUIManager->IsNotice()))
        return;
    const int x = g_ptMouse.x;
    const int y = g_ptMouse.y;
    // World rows are tested before channel rows, and a hit on either ends the click.
    for (int i = 0; i < nWorldRows && i < kLoginWorldRows; ++i) {
        if (!Contains(aWorldRects[i], x, y))
            continue;
        const BYTE* id = NthKey(mapWorlds, i);
        if (id == nullptr)
            return;
        // The world choice goes both to the scene and to g_ClientApp. The channel choice is
        // dropped and nHoverChannel is reset, so the tooltip is rebuilt for the new world's
        // channels.
        bySelWorld = *id;
        g_ClientApp.byWorldId = *id;
        bySelChannel = kLoginNoSelection;
        RefreshList();
        const sRect& rect = aWorldRects[i];
        SetHighlight(1, rect.left, rect.top, rect.right, rect.bottom);
        nHoverChannel = -1;
        return;
    }
    const auto world = mapWorlds.find(bySelWorld);
    for (int i = 0; i < nChannelRows && i < kLoginChannelRows; ++i) {
        if (!Contains(aChannelRects[i], x, y))
            continue;
        // bySelChannel holds a row index, which can never equal the sentinel 250 because rows stop
        // at 19. After a world change, the first press on any row selects it and a second press on
        // the same row connects.
        if (i != bySelChannel) {
            if (world == mapWorlds.end())
                return;
            const BYTE* id = NthKey(world->second->mapChannels, i);
            if (id == nullptr)
                return;
            // The channel id for ConnectChannel goes to g_ClientApp; the scene keeps only the row.
            g_ClientApp.byChannelId = *id;
            bySelChannel = static_cast<BYTE>(i);
            const sRect& rect = aChannelRects[i];
            SetHighlight(0, rect.left, rect.top, rect.right, rect.bottom);
            return;
        }
        ConnectChannel();
        return;
    }
}

void CLoginScene::ConnectChannel()
{
    if (bySelWorld == kLoginNoSelection || bySelChannel == kLoginNoSelection)
        return;
    // Any earlier connection is closed before the lookup, even when the lookup then fails.
    DisconnectServer();
    const auto world = mapWorlds.find(bySelWorld);
    if (world == mapWorlds.end())
        return;
    // Looks the channel up by g_ClientApp.byChannelId, which OnClick set, not by the row index.
    const auto found = world->second->mapChannels.find(g_ClientApp.byChannelId);
    if (found == world->second->mapChannels.end())
        return;
    sChannelInfo& channel = *found->second;
    if (ChannelLoad(channel) > 90) {
        if (g_pUIManager != nullptr)
            g_pUIManager->ShowNotice("This server is busy.", NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        return;
    }
    // The name is set before the attempt, so it is still set after a failed one.
    g_strChannelName = channel.strName;
    // kept: the connection blocks this frame for up to its 5 s limit.
    if (ConnectServer(channel.strHost.c_str(), static_cast<int>(channel.dwPort)) == 0) {
        // A failed connection marks the channel offline, so RefreshList shows it in red until
        // SetChannelStatus reports again.
        channel.bOnline = 0;
        if (g_pUIManager != nullptr)
            g_pUIManager->ShowNotice("This server is being updated.", NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        RefreshList();
        return;
    }
    // State 2 stops Render from drawing the lists and the sprites.
    nListState = 2;
}

void CLoginScene::InitDialogs()
{
    SetupLoginWindow();
    SetupServerListWindow();
}

void CLoginScene::ShowChannelTooltip(int row)
{
    // The tooltip borrows the local player's item tooltip box, so that box is rewritten for each
    // hovered channel.
    QuorGameEngine::CIPopUp* box = g_LocalPlayer.pItemToolTip.get();
    if (box == nullptr || row < 0 || row >= kLoginChannelRows)
        return;
    const auto world = mapWorlds.find(bySelWorld);
    if (world == mapWorlds.end())
        return;
    const BYTE* id = NthKey(world->second->mapChannels, row);
    if (id == nullptr)
        return;
    const sChannelInfo& channel = *world->second->mapChannels.at(*id);
    const sRect& name = aChannelRects[row];
    // Example: row 0, {480, 232, 600, 252}, anchors the box at {525, 242, 700, 252}.
    const sRect anchor{name.left + 45, name.top + 10, name.right + 100, name.bottom};
    box->SetToolTip(8, &anchor, 1, channel.strName.c_str(), kWhite, 2);
    box->AddToolTip(channel.strText.c_str(), 12, kWhite);
}

void CLoginScene::DrawChannelTooltip(int row)
{
    using namespace QuorGameEngine::QuorInput;
    if (row < 0 || row >= kLoginChannelRows)
        return;
    if (Contains(aChannelRects[row], g_ptMouse.x, g_ptMouse.y)) {
        // The tooltip text is rebuilt only on entering a row but drawn every frame while the mouse
        // stays on it. Leaving the row resets nHoverChannel, so entering it again rebuilds the
        // text.
        if (nHoverChannel != row) {
            nHoverChannel = row;
            ShowChannelTooltip(row);
        }
        if (QuorGameEngine::CIPopUp* box = g_LocalPlayer.pItemToolTip.get())
            box->Draw();
    } else if (nHoverChannel == row) {
        nHoverChannel = -1;
    }
}

float CLoginScene::SpriteStartX() const
{
    // Sprites start at an x from 190 to 389 while the world list is shown, and from 530 to 729
    // otherwise.
    return static_cast<float>(QuorRand() % 200 + (nListState == 1 ? 190 : 530));
}

void CLoginScene::StepSprites()
{
    const DWORD now = timeGetTime();
    // Unsigned subtraction keeps the gap right when timeGetTime wraps. A step runs only when more
    // than 50 ms have passed.
    if (now - dwLastSpriteMove <= kSpriteStepMs)
        return;
    dwLastSpriteMove = now;
    // One step in ten picks a random sprite to launch; if that sprite is already running, the
    // chance is lost. Running sprites are never stopped, only sent back to the top.
    if (QuorRand() % 10 == 0) {
        sLoginSprite& chosen = aSprites[QuorRand() % kLoginSpriteCount];
        if (chosen.bRunning == 0) {
            chosen.bRunning = 1;
            chosen.fX = SpriteStartX();
        }
    }
    for (sLoginSprite& sprite : aSprites) {
        if (sprite.bRunning == 0)
            continue;
        const int t = sprite.nTick;
        // The frame advances every fifth step and cycles from 0 to 4.
        if (t % 5 == 0)
            sprite.nFrame = sprite.nFrame >= 4 ? 0 : sprite.nFrame + 1;
        const sMotion& motion = kMotions[sprite.nMotion % 15];
        // Worked example: at tick 90, a sine path of amplitude 4.5 has w near 1.57 and sin near 1,
        // so fX drops by about 4.5 that step while fY grows by fFall.
        const float w = static_cast<float>(t) * kDegree;
        const float f = motion.bSine ? std::sin(w) : std::cos(w);
        float shift = f * motion.fAmplitude;
        if (sprite.nMotion == kMotionWithLift)
            shift += 0.2f;
        sprite.fX -= shift;
        sprite.fY += motion.fFall;
        sprite.nTick = t + 1;
        sScreenVertex corners[4];
        QuadCorners(corners, sprite.fX, sprite.fY, sprite.fX + kSpriteSize, sprite.fY + kSpriteSize, kWhite);
        sprite.quad.Write(corners);
        // A sprite that falls below 800 or leaves x 0 to 1024 returns above the screen at a new x.
        // It keeps its path, kind and tick.
        if (sprite.fY > 800.0f || sprite.fX > 1024.0f || sprite.fX < 0.0f) {
            sprite.fY = -kSpriteSize;
            sprite.fX = SpriteStartX();
        }
    }
}

int CLoginScene::Update()
{
    // The dialogs are built on the first Update, not in the constructor.
    if (!g_bLoginDialogsReady) {
        g_bLoginDialogsReady = true;
        InitDialogs();
    }
    if (g_pUIManager != nullptr)
        g_pUIManager->UpDate();
    OnClick();
    StepSprites();
    return 1;
}

void CLoginScene::DrawMarksAndSprites(bool marks, bool sprites)
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    if (device == nullptr)
        return;
    // While the highlights and sprites are drawn, stage 0 takes its colour from the vertex diffuse
    // only.
    SetOverlayStates(device);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    if (marks) {
        // A highlight is drawn only once its choice has been made.
        if (bySelWorld != kLoginNoSelection)
            pWorldHighlight.Draw(nullptr);
        if (bySelChannel != kLoginNoSelection)
            pChannelHighlight.Draw(nullptr);
    }
    if (sprites) {
        // A sprite that was never launched still holds the constructor's zero-size quad and so
        // draws nothing.
        for (const sLoginSprite& sprite : aSprites)
            sprite.quad.Draw(
                QuorGameEngine::QuorPak::GetTexture(kSpriteTextureBase + 5 * sprite.nKind + sprite.nFrame, 1));
    }
    // mended: the vertex-colour-only stage stayed set, so every later frame drew the interface's
    // textures as plain white quads; the stage's defaults come back for them.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
}

int CLoginScene::Render()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->Draw();
    // The row texts and highlights are drawn only in state 1.
    if (nListState == 1) {
        for (auto& text : aWorldTexts)
            text.Render(0, 0);
        for (int i = 0; i < kLoginChannelRows; ++i) {
            aChannelTexts[i].Render(0, 0);
            aStatusTexts[i].Render(0, 0);
        }
        DrawMarksAndSprites(true, false);
    }
    // Tooltip checks run for each listed row of the chosen world, whatever the list state.
    if (bySelWorld != kLoginNoSelection) {
        const auto world = mapWorlds.find(bySelWorld);
        if (world != mapWorlds.end()) {
            const int rows = static_cast<int>(world->second->mapChannels.size());
            for (int i = 0; i < rows && i < kLoginChannelRows; ++i)
                DrawChannelTooltip(i);
        }
    }
    if (g_pUIManager != nullptr)
        g_pUIManager->SpecialDraw();
    // Sprites are drawn after SpecialDraw, so they appear over the windows.
    if (nListState == 0 || nListState == 1)
        DrawMarksAndSprites(false, true);
    return 1;
}

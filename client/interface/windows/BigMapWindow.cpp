/*
 * Sets up, rebuilds and draws the map window. UpdateMinimap reads the window's region and hands it
 * to RebuildMinimap, adding the compass texture while the shared g_Minimap state has none.
 * RenderMinimap then draws from that same g_Minimap state into its own viewport and restores the
 * device's viewport afterwards. ToggleBigMap opens and closes the window and steps g_byBigMapMode
 * through 0, 1 and 2.
 */
#include "interface/windows/BigMapWindow.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/SetupRows.h"
#include "world/Minimap.h"
#include "world/WorldGlobals.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kBigMap[] = {At(0, 32), Hide(BigMapControl::Compass)};

// Passed to the minimap frame as a callback. Whenever there is no community window it returns
// false, so no marker counts as a party member then.
bool IsPartyMember(DWORD id)
{
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    return community != nullptr && community->FindPartyMember(id) != nullptr;
}

} // namespace

void SetupBigMapWindow()
{
    ApplySetup(WND_BIG_MAP, kBigMap);
}

int UpdateMinimap()
{
    sMinimapWindowFrame window;
    window.isPartyMember = IsPartyMember;
    if (g_pUIManager != nullptr) {
        g_pUIManager->GetRegionData(WND_BIG_MAP, ControlId(BigMapControl::Region), window.region);
        // The compass picture is looked up until the map has it.
        if (g_Minimap.pCompass == nullptr)
            window.compassTexture =
                g_pUIManager->GetData(WND_BIG_MAP, ControlId(BigMapControl::Compass), QuorGameEngine::UIGET_TEXTURE);
    }
    return RebuildMinimap(window);
}

int RenderMinimap()
{
    sMinimapState& m = g_Minimap;
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    if (device == nullptr || g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return 1;
    // The caller's viewport is saved so it can be put back at the end. The map's viewport covers
    // rcViewport including both edges, hence the +1: left 10 and right 209 give a width of 200.
    D3DVIEWPORT9 saved{};
    device->GetViewport(&saved);
    D3DVIEWPORT9 view{};
    view.X = static_cast<DWORD>(m.rcViewport.left);
    view.Y = static_cast<DWORD>(m.rcViewport.top);
    view.Width = static_cast<DWORD>(m.rcViewport.right - m.rcViewport.left + 1);
    view.Height = static_cast<DWORD>(m.rcViewport.bottom - m.rcViewport.top + 1);
    view.MinZ = 0.0f;
    view.MaxZ = 1.0f;
    device->SetViewport(&view);
    // Culling is off, blending uses the texture's alpha and there is no depth test or write, so
    // the flat quads draw over the scene whatever their winding or depth.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);

    QuorGameEngine::g_Device.SetFVF(kMinimapVertexFormat);
    // The local view and the whole view each have their own picture. Nothing is drawn from it
    // until bPictureReady is set.
    IDirect3DTexture9* picture = m.nView == MINIMAP_LOCAL ? m.pLocalPicture : m.pWholePicture;
    if (m.bPictureReady && picture != nullptr) {
        QuorGameEngine::g_Device.SetTexture(0, picture);
        QuorGameEngine::g_Device.SetStreamSource(m.pPictureBuffer, sizeof(sMinimapVertex));
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    // Each marker is one quad of four vertices and two triangles, so 3 markers draw 12 vertices as
    // 6 triangles.
    if (m.pMarkerBuffer != nullptr && m.pMarkerIndices != nullptr && m.nMarkers > 0) {
        QuorGameEngine::g_Device.SetTexture(0, m.pMarkerAtlas);
        QuorGameEngine::g_Device.SetStreamSource(m.pMarkerBuffer, sizeof(sMinimapVertex));
        QuorGameEngine::g_Device.SetIndices(m.pMarkerIndices);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m.nMarkers * 4), 0,
                                     static_cast<UINT>(m.nMarkers * 2));
    }
    if (m.nView == MINIMAP_LOCAL && m.pCompassBuffer != nullptr) {
        QuorGameEngine::g_Device.SetTexture(0, m.pCompass);
        QuorGameEngine::g_Device.SetStreamSource(m.pCompassBuffer, sizeof(sMinimapVertex));
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    // Only the cull mode, the z test, alpha blending and the viewport are put back. Z writes, the
    // blend factors and the texture stage settings stay as they were set above.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetViewport(&saved);
    // Returns 1 on every path, even when there is no device or no own character.
    return 1;
}

// A nonzero bToggle flips the window open or shut, with mode 1 on opening and 0 on closing. A zero
// bToggle steps the mode 0, 1, 2 and back to 0. Reaching 0 closes the window; any other mode opens
// it and rebuilds the minimap at once.
void CLocalPlayer::ToggleBigMap(int bToggle)
{
    constexpr BYTE kLastMode = 2;
    if (bToggle != 0) {
        bBigMapOpen = bBigMapOpen == 0 ? 1 : 0;
        if (bBigMapOpen != 0) {
            OpenWindow(WND_BIG_MAP);
            g_byBigMapMode = 1;
        } else {
            CloseWindow(WND_BIG_MAP);
            g_byBigMapMode = 0;
        }
        return;
    }
    // With kLastMode at 2, mode 1 becomes 2 and mode 2 wraps to 0.
    g_byBigMapMode = g_byBigMapMode + 1 > kLastMode ? 0 : static_cast<BYTE>(g_byBigMapMode + 1);
    if (g_byBigMapMode == 0) {
        CloseWindow(WND_BIG_MAP);
        bBigMapOpen = 0;
        return;
    }
    // The minimap's update switches the big map's size on the request.
    bMapSizeToggle = 1;
    OpenWindow(WND_BIG_MAP);
    bBigMapOpen = 1;
    UpdateMinimap();
}

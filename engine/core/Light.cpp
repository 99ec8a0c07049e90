// The light manager.
#include "QuorGameEngine/Light.h"

#include <cfloat>
#include <cmath>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorMath.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine::Light {

// The constructor creates the first light, index 0, as an enabled white directional light.
// GetGlobalLight returns the first entry, so this light must be created before any other.
CLightManager::CLightManager()
{
    CLight* global = CreateLight();
    global->m_bEnabled = 1;
    D3DLIGHT9& light = global->m_Light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 direction(1.0f, -1.0f, 1.0f);
    // The direction (1, -1, 1) normalises to about (0.577, -0.577, 0.577), which points downward
    // and diagonally across the x and z axes.
    direction.Normalize();
    light.Direction = {direction.x, direction.y, direction.z};
    // The square root of FLT_MAX is the largest range Direct3D 9 accepts. Directional lights do
    // not use the range.
    light.Range = std::sqrt(FLT_MAX);
}

CLightManager::~CLightManager()
{
    Release();
}

void CLightManager::SetRenderType()
{
    m_nRenderType = 4;
}

// The index is the light's position in m_Lights when it is created, and it is also the device
// light slot that PrepareRender and Render use. The unique_ptr ownership keeps returned pointers
// valid while the vector grows, until Release clears the list.
CLight* CLightManager::CreateLight()
{
    auto light = std::make_unique<CLight>();
    light->m_nIndex = static_cast<int>(m_Lights.size());
    m_Lights.push_back(std::move(light));
    return m_Lights.back().get();
}

CLight* CLightManager::GetGlobalLight()
{
    // mended: null after Release instead of reading an empty list
    return m_Lights.empty() ? nullptr : m_Lights.front().get();
}

int CLightManager::PrepareRender()
{
    // When there is no camera, this returns before the disabling loop. The device slots then keep
    // whatever state the last Render left.
    m_Selected.clear();
    const CCamera* camera = g_pCurrentCamera;
    if (camera == nullptr) {
        return 1;
    }
    for (const auto& light : m_Lights) {
        // Every light's slot is switched off each frame, including disabled lights, so only the
        // lights that Render switches back on stay lit.
        g_pDirect3DDevice->LightEnable(static_cast<DWORD>(light->m_nIndex), FALSE);
        if (light->m_bEnabled == 0) {
            continue;
        }
        const D3DLIGHT9& record = light->m_Light;
        // Directional lights are always selected, and point lights only when their position lies
        // inside the camera frustum. Lights of any other type are never selected.
        if (record.Type == D3DLIGHT_DIRECTIONAL) {
            m_Selected.push_back(light.get());
        } else if (record.Type == D3DLIGHT_POINT) {
            const Vector3 position(record.Position.x, record.Position.y, record.Position.z);
            if (camera->m_Frustum.Visible(position)) {
                m_Selected.push_back(light.get());
            }
        }
    }
    return 1;
}

int CLightManager::Render()
{
    // This reads the list built by PrepareRender, so PrepareRender must run first in the same
    // frame.
    for (const CLight* light : m_Selected) {
        const auto index = static_cast<DWORD>(light->m_nIndex);
        g_pDirect3DDevice->SetLight(index, &light->m_Light);
        g_pDirect3DDevice->LightEnable(index, TRUE);
    }
    return 1;
}

int CLightManager::Release()
{
    // m_Selected holds raw pointers into lights owned by m_Lights, so it is emptied before the
    // owners are destroyed.
    m_Selected.clear();
    m_Lights.clear();
    return 1;
}

} // namespace QuorGameEngine::Light

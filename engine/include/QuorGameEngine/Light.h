// The fixed-function lights: the manager that feeds them to the device each frame, culling
// point lights against the current camera, and its global light 0.
#pragma once

#include <memory>
#include <vector>

#include "QuorGameEngine/RenderObject.h"
#include "d3d9/D3D9Types.h"

namespace QuorGameEngine::Light {

class CLight {
public:
    // The device's light number: the light's place in the manager's list at creation.
    int m_nIndex = 0;
    // Only enabled lights take part.
    int m_bEnabled = 0;
    D3DLIGHT9 m_Light{};
};

class CLightManager : public CRenderObject {
public:
    // Holds light 0, the global light: enabled, directional, white diffuse, towards (1, -1, 1).
    CLightManager();
    ~CLightManager() override;
    CLightManager(const CLightManager&) = delete;
    CLightManager& operator=(const CLightManager&) = delete;

    void SetRenderType() override;
    // Sets and enables every light selected by PrepareRender; 1.
    int Render() override;
    // Selects this frame's lights, switching every light off on the device first; without a
    // current camera it selects nothing and switches nothing. 1.
    int PrepareRender() override;

    // A new light, disabled and all zero, numbered after the lights so far; the manager owns it.
    CLight* CreateLight();
    CLight* GetGlobalLight();
    // Deletes every light; 1.
    int Release();

private:
    std::vector<std::unique_ptr<CLight>> m_Lights; // in creation order
    std::vector<CLight*> m_Selected; // this frame's lights
};

extern CLightManager g_LightManager;

} // namespace QuorGameEngine::Light

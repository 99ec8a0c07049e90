// The sky behind the world: a dome in the sky colour that follows the camera and two layers of
// cloud sprites that drift slowly along x. The engine owns one, g_Sky, built at library load;
// the client loads its textures once, moves it every game frame and draws it first.
#pragma once

#include <vector>

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

struct D3DXVECTOR3;
class IDirect3DTexture9;

namespace QuorGameEngine {

class CSKY {
public:
    // The dome: a 17 x 17 grid of vertices 160 units apart on a sphere of radius 3000 whose
    // top stands 50 units above its origin.
    static constexpr int kDomeSide = 17;
    static constexpr int kDomeVertices = kDomeSide * kDomeSide;
    static constexpr int kDomeTriangles = 2 * (kDomeSide - 1) * (kDomeSide - 1);
    static constexpr float kDomeSpacing = 160.0f;
    static constexpr float kDomeRadius = 3000.0f;
    static constexpr float kDomeTop = 50.0f;

    static constexpr DWORD kDefaultSkyColor = 0xFF7EA5FA;
    static constexpr int kCloudsPerLayer = 50;
    // Clouds lie within this distance of the camera along x and z; past it along x they jump
    // back to the other side.
    static constexpr float kCloudRange = 1024.0f;
    // Layer 1: the 2 x 2 atlas of large sprites; layer 2: the 4 x 4 atlas of small ones.
    static constexpr float kLayer1Height = 100.0f;
    static constexpr float kLayer2Height = 200.0f;
    static constexpr float kLayer1Speed = 0.006f;
    static constexpr float kLayer2Speed = 0.0015f;
    static constexpr float kLayer1HalfSize = 150.0f;
    static constexpr float kLayer2HalfSize = 50.0f;

    // Texture ids: the layer 2 atlas, the layer 1 atlas, then four sun and glow images that are
    // loaded but not drawn.
    static constexpr int kTextureCount = 6;
    static constexpr int kTextureIds[kTextureCount] = {50002669, 50002670, 50002671, 50002672, 50002673, 50002674};

    struct DomeVertex {
        float x, y, z;
        DWORD color;
    };
    struct CloudVertex {
        float x, y, z;
        float u, v;
    };
    struct sCloud {
        float x, y, z;
        int frame;
    };

    // The defaults, then Init.
    CSKY();
    virtual ~CSKY();
    CSKY(const CSKY&) = delete;
    CSKY& operator=(const CSKY&) = delete;

    // Builds the dome in the current sky colour, the atlas frames and the clouds, seeding the
    // random generator with the time in seconds; 0.
    int Init();
    // Takes the six textures at full size from the resource packages; true.
    bool Load();
    // Puts the sky at the position and lets the clouds drift by the step; 0.
    int FrameMove(D3DXVECTOR3& position, float step);
    // The sky colour, and both cloud layers the opaque grey of its blue byte.
    void SetColor(DWORD color);
    // Draws the dome, then the clouds of layer 2 and layer 1, around the current camera's eye,
    // and restores the states it changed; 0.
    int Render();
    // Frees the dome's vertices and indices.
    void DestroyData();

    std::vector<DomeVertex> m_DomeVertices;
    std::vector<WORD> m_DomeIndices;
    DWORD m_dwSkyColor = kDefaultSkyColor;
    DWORD m_dwCloudColor1 = 0xFFFFFFFF;
    DWORD m_dwCloudColor2 = 0xFFFFFFFF;
    float m_fSpeed1 = kLayer1Speed;
    float m_fSpeed2 = kLayer2Speed;
    // Frame j x n + k of an n x n atlas: four corners, a triangle fan.
    CloudVertex m_Atlas2x2[4][4] = {};
    CloudVertex m_Atlas4x4[16][4] = {};
    sCloud m_Layer1[kCloudsPerLayer] = {};
    sCloud m_Layer2[kCloudsPerLayer] = {};
    // No rotation; the translation is the camera position.
    Matrix4x4 m_matSky;
    IDirect3DTexture9* m_pTextures[kTextureCount] = {};
};

extern CSKY g_Sky;

} // namespace QuorGameEngine

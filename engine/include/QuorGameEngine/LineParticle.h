// A thin glowing ribbon behind a moving point (the streak of a flying missile): a point is
// taken every 50 ms, up to 30, each fading from full brightness to nothing in under half a
// second; the ribbon faces the current camera and is drawn additively.
#pragma once

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine {

class CLineParticle {
public:
    static constexpr int kMaxPoints = 30;
    static constexpr int kFullBrightness = 255;
    // Half the ribbon's width, in world units.
    static constexpr float kHalfWidth = 0.07f;

    // No buffers, no points (newest point -1), not finished.
    CLineParticle();
    ~CLineParticle();
    CLineParticle(const CLineParticle&) = delete;
    CLineParticle& operator=(const CLineParticle&) = delete;

    // 1 when both buffers were made, else 0.
    int Init();
    // Begins a ribbon at the point.
    void Start(Vector3 position);
    // Fades the points by elapsed ms, takes the position as a new point every 50 ms and
    // rebuilds the quads facing the eye of g_pCurrentCamera.
    void Update(DWORD elapsed, Vector3 position);
    // No more points are taken: the ribbon fades out.
    void End() { m_bEnding = 1; }
    // The newest point has faded out.
    bool IsFinished() const { return m_bFinished != 0; }
    void Render();

    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    // Milliseconds since Start, and the elapsed time at which the last point was taken.
    DWORD m_dwElapsed = 0;
    DWORD m_dwLastPointTime = 0;
    // 0 to 29; -1 before the first Start.
    int m_nNewest = -1;
    BYTE m_bEnding = 0;
    BYTE m_bFinished = 0;
    // Oldest first.
    Vector3 m_vPoints[kMaxPoints];
    // 255 when taken, falling to 0.
    int m_nBrightness[kMaxPoints] = {};
    // Segments built by the last Update.
    int m_nQuads = 0;
};

} // namespace QuorGameEngine

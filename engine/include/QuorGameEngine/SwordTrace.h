// The ribbon a swung weapon leaves behind: the owner reports the weapon's base and tip every
// frame, the trail keeps them as samples that fade out within 160 ms and draws the strip of
// quads between consecutive samples with vertex colours.
#pragma once

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;

namespace QuorGameEngine {

class CSwordTrace {
public:
    static constexpr int kMaxSamples = 500;
    // Four vertices and six indices a quad: room for 250 quads.
    static constexpr int kMaxQuads = 250;
    static constexpr int kFullAlpha = 128;
    // Samples further apart than this at the tip start a new strip.
    static constexpr float kSplitDistance = 24.0f;

    // Idle, ended, not visible, without buffers.
    CSwordTrace();
    ~CSwordTrace();
    CSwordTrace(const CSwordTrace&) = delete;
    CSwordTrace& operator=(const CSwordTrace&) = delete;

    // Makes both buffers and hides the trail; 0 when a buffer cannot be made.
    int Init();
    // Begins a fresh trail from (base, tip) in the colour given (0 to 255 each).
    void Start(Vector3 base, Vector3 tip, int red, int green, int blue);
    // Fades the samples by the frame's length (elapsed ms), stores a sample once more than
    // 10 ms have passed since the last until End, and rebuilds the quads while visible.
    void Update(DWORD elapsed, Vector3 base, Vector3 tip);
    // No further samples: the trail fades out.
    void End() { m_bEnd = 1; }
    // True from Start until the trail has faded out.
    bool IsStart() const { return m_bStart != 0; }
    bool IsEnd() const { return m_bEnd != 0; }
    void SetVisible(int visible) { m_bVisible = visible; }
    void Render();
    void Release();

    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    // Milliseconds since Start, and the elapsed time of the last stored sample.
    DWORD m_dwElapsed = 0;
    DWORD m_dwLastSampleTime = 0;
    Vector3 m_vBase[kMaxSamples];
    Vector3 m_vTip[kMaxSamples];
    // 0 to 128 each.
    int m_nAlpha[kMaxSamples] = {};
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
    // The newest sample; -1 while idle.
    int m_nIndex = -1;
    BYTE m_bStart = 0;
    BYTE m_bEnd = 1;
    // Quads built by the last Update.
    int m_nQuads = 0;
    int m_bVisible = 0;
};

} // namespace QuorGameEngine

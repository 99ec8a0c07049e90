// The weather around the player: rain drops with small splashes on the ground, or drifting,
// turning snowflakes. Particles are born in a box around the camera's target, fall in world
// space and die a little below the target's height. Weather starts gently, grows over some
// seconds and tapers off after End. The engine owns one, g_RainSnow.
#pragma once

#include "QuorGameEngine/FixedPoolList.h"
#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
class IDirect3DTexture9;

namespace QuorGameEngine {

class CRainSnow {
public:
    static constexpr BYTE kNone = 0;
    static constexpr BYTE kRain = 1;
    static constexpr BYTE kSnow = 2;

    static constexpr int kParticles = 500;
    static constexpr int kSplashes = 170;
    static constexpr int kMaxRainDrops = 250;
    static constexpr int kMaxSnowFlakes = 500;
    // Quads of one drop or flake pair; flakes past it go to pair C.
    static constexpr int kQuadsPerPair = 250;

    static constexpr int kRainTexture = 50000207;
    static constexpr int kSnowTexture = 50000210;
    static constexpr int kSplashTexture = 50000212;

    // Velocity in world units per second.
    struct sParticle {
        Vector3 vPos;
        Vector3 vVelocity;
        DWORD dwFrameTime = 0;
        DWORD dwFramePeriod = 0;
        BYTE byFrame = 0;
    };
    struct sSplash {
        DWORD dwAge = 0;
        Vector3 vPos;
        BYTE byFrame = 0;
    };

    // No weather, all counters 0, empty lists.
    CRainSnow();
    virtual ~CRainSnow();
    CRainSnow(const CRainSnow&) = delete;
    CRainSnow& operator=(const CRainSnow&) = delete;

    // Makes the three buffer pairs (0, with none kept, when one cannot be made), takes the
    // three textures and frees every particle and splash; 1.
    int Init();
    // Frees the buffers; the textures belong to the packages.
    void Release();

    // Weather of that type (1 rain, 2 snow) from the beginning.
    void Start(unsigned char type);
    // Emitting again after End, with the clock where it is.
    void Restart();
    // Begins the taper: 7 seconds for rain, 15 for snow.
    void End();
    // No weather at once; every particle and splash freed.
    void AllStop();

    int GetType() const { return m_byType; }
    // kept: always 0; the weather message then always restarts a weather of the same type.
    int GetStatus() const { return 0; }

    // Emits, moves, ages and builds the quads for elapsed ms.
    void Update(DWORD elapsed);
    void Render();

    // Read-only views for tests and tools.
    const FixedPoolList<sParticle, kParticles>& Particles() const { return m_Particles; }
    const FixedPoolList<sSplash, kSplashes>& Splashes() const { return m_Splashes; }

    BYTE m_byType = kNone;
    DWORD m_dwLiveDrops = 0;
    // Time since Start, advanced only while emitting or ending.
    DWORD m_dwClock = 0;
    DWORD m_dwInterval = 0;
    DWORD m_dwLastEmission = 0;
    DWORD m_dwEndTime = 0;
    DWORD m_dwLiveSplashes = 0;
    DWORD m_dwSplashInterval = 0;
    DWORD m_dwLastSplashEmission = 0;
    DWORD m_dwSplashEndTime = 0;
    BYTE m_bEmitting = 0;
    BYTE m_bEnding = 0;
    // Built by the last Update.
    int m_nDropQuads = 0;
    int m_nSplashQuads = 0;
    // A: drops or flakes 0-249; B: splashes; C: flakes 250-499.
    IDirect3DVertexBuffer9* m_pVertexBufferA = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBufferA = nullptr;
    IDirect3DVertexBuffer9* m_pVertexBufferB = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBufferB = nullptr;
    IDirect3DVertexBuffer9* m_pVertexBufferC = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBufferC = nullptr;
    IDirect3DTexture9* m_pRainTexture = nullptr;
    IDirect3DTexture9* m_pSnowTexture = nullptr;
    IDirect3DTexture9* m_pSplashTexture = nullptr;

private:
    void ReturnEverything();
    void EmitDrops(DWORD count);
    void EmitSplashes(DWORD count);
    void BuildQuads();

    FixedPoolList<sParticle, kParticles> m_Particles;
    FixedPoolList<sSplash, kSplashes> m_Splashes;
};

extern CRainSnow g_RainSnow;

} // namespace QuorGameEngine

// Effect definitions as read from the effect packages: the effect, its emitters (elements),
// the look of their particles (layers), its lights and the key-frame curves they animate by.
// Definitions are shared by every spawned effect and belong to the effect manager.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "QuorGameEngine/EffectList.h"
#include "QuorGameEngine/QuorMath.h"
#include "d3d9/D3D9Types.h"

class IDirect3DDevice9;

namespace QuorGameEngine {

// One key of a curve: time in milliseconds of the owner's clock, and the value then.
// _EFFECTKEY with its leading underscore dropped: such names are reserved.
struct EFFECTKEY {
    float fTime = 0.0f;
    float fValue = 0.0f;
};
// Keys in file order; evaluation expects ascending times.
using EffectCurve = std::vector<EFFECTKEY>;

// The value at time t: the first key's value before it, the last key's after it, linear
// between two keys. A curve without keys is 0.
float EvaluateEffectCurve(const EffectCurve& curve, float time);

// The look of the particles one element emits.
// _EFFECTLAYER with its leading underscore dropped: such names are reserved.
struct EFFECTLAYER {
    DWORD dwType = 0; // 0 camera-facing quad, 1 mesh, other draws nothing
    std::string strMeshName;
    std::string strTextureName; // empty: untextured
    DWORD dwColumns = 0; // texture frame grid
    DWORD dwRows = 0;
    EffectCurve Frame; // frame number over particle age
    DWORD dwColorMode = 0;
    EffectCurve Alpha;
    EffectCurve RotationX, RotationY, RotationZ;
    EffectCurve SizeX, SizeY, SizeZ;
    float fLife = 0.0f; // ms
    DWORD dwImmortal = 0;
    DWORD dwCull = 0;
    DWORD dwFollowMotion = 0;
    // Device values, converted from the file's codes when read.
    DWORD dwSrcBlend = 0;
    DWORD dwDestBlend = 0;
    DWORD dwBlendOp = 0;
    DWORD dwColorOp = 0;
    DWORD dwColorArg1 = 0;
    DWORD dwColorArg2 = 0;
    DWORD dwAlphaOp = 0;
    DWORD dwAlphaArg1 = 0;
    DWORD dwAlphaArg2 = 0;
    DWORD dwAttached = 0;
};

// One emitter of an effect.
// _EFFECTELEMENT with its leading underscore dropped: such names are reserved.
struct EFFECTELEMENT {
    Vector3 vLocalPosition;
    EffectCurve RotationX, RotationY, RotationZ;
    DWORD dwLifeMode = 0; // 1 ends after its life, 2 wraps, other runs with the instance
    DWORD dwLife = 0;
    DWORD dwStartDelay = 0;
    DWORD dwStartBurst = 0;
    DWORD dwEmissionMode = 0; // 0 once, 1 every interval, 2 every interval up to the limit
    DWORD dwEmissionLimit = 0;
    DWORD dwEmissionsPerBurst = 0;
    DWORD dwBurstInterval = 0;
    EffectCurve Speed;
    Vector3 vDirection;
    DWORD dwAreaKind = 0; // 0 point, 1 box, other sphere
    EffectCurve AreaX, AreaY, AreaZ;
    DWORD dwDistribution = 0;
    DWORD dwDirectionMode = 0; // 0 outward, 1 inward, 2 along the direction
    EffectCurve AccelerationX, AccelerationY, AccelerationZ;
    std::vector<EFFECTLAYER> Layers;
};

// A point light of an effect. Definitions hold the values read; spawned effects age and
// place pooled copies.
class CEffectLight {
public:
    DWORD dwLife = 0; // ms until it is switched off
    Vector3 vPosition; // in the owner's space
    int nDiffuse[3] = {};
    int nSpecular[3] = {};
    int nAmbient[3] = {};
    EffectCurve Range; // over light age
    D3DLIGHT9 Light{};
    DWORD dwAge = 0;
    int nLightIndex = 0; // sequence number within its effect, from 2
    int bEnabled = 0;
    int bSwitchedOn = 0;
    const Matrix4x4* pPlacement = nullptr;
    IDirect3DDevice9* pDevice = nullptr;
    // A pooled copy: the definition it was made from, whose range curve it reads.
    const CEffectLight* pDefinition = nullptr;
    EffectLink<CEffectLight> Link; // in its spawned effect's lights
};

// One effect definition.
// _EFFECT with its leading underscore dropped: such names are reserved.
struct EFFECT {
    std::vector<EFFECTELEMENT> Elements;
    std::vector<CEffectLight> Lights;
    EffectCurve PositionX, PositionY, PositionZ;
    EffectCurve RotationX, RotationY, RotationZ;
    EffectCurve Alpha; // overall opacity over effect time
    std::string strName; // code-page-949 bytes, compared byte for byte by the client
    DWORD dwRecordId = 0;
    DWORD dwSerial = 0; // 1 for the first effect the manager read
    DWORD dwDuration = 0; // ms
    DWORD dwEffectId = 0; // the directory id
    int nLightCounter = 2; // the sequence number the next light read takes
    // 0 first character package, 3 second, 1 tile package; 2 the experience-gain effect.
    BYTE byPackageKind = 0;
    BYTE bRealized = 0; // textures and meshes registered
    BYTE byVersion = 0;
    DWORD dwLoop = 0;
    DWORD dwPath = 0;
    float fPathSpeed = 0.0f;
    float fTargetSpeed = 0.0f;
    DWORD dwTarget = 0;
    std::vector<Vector3> PathPoints;
    DWORD dwPathRestart = 0;
    DWORD dwAttached = 0;
    // Names the layers use, bound to resource package texture ids and to mesh block offsets
    // in the package the effect came from. A repeated name keeps its first value.
    std::map<std::string, DWORD> TextureTable;
    std::map<std::string, DWORD> MeshTable;
};

} // namespace QuorGameEngine

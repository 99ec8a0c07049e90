// The effect room's global objects, built in the order written (one translation unit) and
// destroyed in reverse. Objects of other rooms play no part in building or destroying them.
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/HitEffect.h"
#include "QuorGameEngine/RainSnow.h"

namespace QuorGameEngine {

// The effect manager.
CEffect g_EffectManager;
// Its fixed pools, each record constructed empty.
EFFECTINSTANCE g_EffectInstancePool[kEffectInstancePoolSize];
EFFECTELEMENTINSTANCE g_EffectElementPool[kEffectElementPoolSize];
EFFECTPARTICLE g_EffectParticlePool[kEffectParticlePoolSize];
EFFECTBUFFER g_EffectBufferPool[kEffectBufferPoolSize];
EFFECTPACKAGE g_EffectPackagePool[kEffectPackagePoolSize];
EFFECTPACKAGEPAIR g_EffectPackagePairPool[kEffectPackagePairPoolSize];
CEffectLight g_EffectLightPool[kEffectLightPoolSize];
// The hit marks.
CHitEffect g_HitEffect;
// Rain and snow.
CRainSnow g_RainSnow;

} // namespace QuorGameEngine

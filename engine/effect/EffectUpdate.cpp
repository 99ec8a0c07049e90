// Advancing spawned effects: instances along their curves, paths and targets, element states
// as emitters, and the particles they emit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Effect.h"
#include "d3dx9/D3DX9Math.h"
#include "win32/Random.h"

namespace QuorGameEngine {

namespace {

// Wraps the curve lookup for callers that keep time as whole milliseconds in a DWORD; AtF serves
// ages already held as float.
float At(const EffectCurve& curve, DWORD time)
{
    return EvaluateEffectCurve(curve, static_cast<float>(time));
}

float AtF(const EffectCurve& curve, float time)
{
    return EvaluateEffectCurve(curve, time);
}

// Builds a rotation matrix from three angles through SetRotationEuler; callers that need a
// position write it into row 3 afterwards.
Matrix4x4 Euler(float a, float b, float c)
{
    Matrix4x4 m;
    m.SetRotationEuler(Vector3(a, b, c));
    return m;
}

// The texture frame of a frame-curve value: within the layer's grid before it becomes an int.
int TextureFrame(const EFFECTLAYER& layer, float value)
{
    // The product is taken in 64 bits, so two large DWORD counts cannot overflow it. A zero column
    // or row count counts as 1, so frames is at least 1 and frames - 1 never wraps.
    const std::uint64_t frames =
        static_cast<std::uint64_t>(std::max<DWORD>(layer.dwColumns, 1)) * std::max<DWORD>(layer.dwRows, 1);
    // the largest float below 2^31, so the conversion stays in range
    constexpr std::uint64_t kLargestFrame = 0x7FFFFF80;
    const std::uint64_t last = std::min(frames - 1, kLargestFrame);
    // The negated test also sends NaN to frame 0. With a 4 by 3 grid, last is 11: a value of 5.9
    // gives 5, 11.7 gives 11, and -2 gives 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= static_cast<float>(last)) {
        return static_cast<int>(last);
    }
    return static_cast<int>(value);
}

void ColorSet(D3DCOLORVALUE& color, float rgb)
{
    color.r = color.g = color.b = rgb;
}

// The pair fade: owner data read as an end time of at least 5000 ms.
bool PairFade(EFFECTPACKAGEPAIR& pair, float& alpha)
{
    // The end < 5000 test keeps end - 5000 from wrapping below zero. With end 12000, any owner
    // time before 7000 returns false and leaves alpha untouched.
    const std::uintptr_t end = pair.pOwner;
    if (end < 5000 || pair.dwOwnerTime < end - 5000) {
        return false;
    }
    if (pair.dwOwnerTime > end) {
        pair.dwOwnerTime = static_cast<DWORD>(end);
    }
    // Alpha is replaced, not scaled. Owner time 9500 gives 2500 / 5000 = 0.5. Owner time 12800 is
    // first pulled back to 12000, and the 0.2 floor then applies.
    alpha = std::max(static_cast<float>(end - pair.dwOwnerTime) / 5000.0f, 0.2f);
    return true;
}

} // namespace

// Uses the parent transform when the pair has one, else the pair's own world matrix.
const Matrix4x4& CEffect::PlacementMatrix(const EFFECTPACKAGEPAIR& pair)
{
    return pair.pParentTM != nullptr ? *pair.pParentTM : pair.matWorld;
}

// A package bound to a bone (nBone other than -1) is placed by that bone's matrix instead of the
// pair's placement.
const Matrix4x4& CEffect::OwnerMatrix(const EFFECTINSTANCE& instance)
{
    if (instance.pPackage->nBone != -1) {
        return instance.pPackage->matBone;
    }
    return PlacementMatrix(*instance.pPair);
}

// Does nothing once released. The draw list is rebuilt on every call, so it holds only instances
// visited this frame, including ones still waiting out their delay.
void CEffect::UpdateEffect(DWORD dt)
{
    if (m_bReleased) {
        return;
    }
    ProcessReleaseQueue();
    m_DrawList.clear();
    m_Finished.clear();
    for (EFFECTPACKAGEPAIR* pair : m_ActivePairs) {
        for (EFFECTPACKAGE* package : pair->PackageList) {
            EFFECTINSTANCE* instance = package->pInstance;
            EFFECT* effect = package->pEffect;
            if (instance == nullptr || effect == nullptr) {
                continue;
            }
            // The break, not continue, skips the rest of this pair's packages. Packages earlier in
            // the list have already been advanced.
            if (pair->bShow == 0 && effect->dwLoop != 0) {
                break;
            }
            // Finished non-looping packages are collected here and handed to ReturnPackage only
            // after both loops end.
            if (effect->dwLoop == 0 && instance->bActive == 0) {
                m_Finished.push_back(package);
                continue;
            }
            if (effect->dwLoop != 0 && instance->bActive == 0) {
                RestartInstance(*instance);
            }
            m_DrawList.push_back(instance);
            DWORD step = dt;
            // Scales the step so the effect's duration stretches over the package's lifetime. For
            // example, dt 16, duration 2000 and lifetime 4000 give a step of 8. A lifetime of 0
            // leaves dt unscaled. The product is taken in 64 bits so it cannot overflow before the
            // division.
            if (package->dwLifeTime != 0) {
                step = static_cast<DWORD>(static_cast<std::uint64_t>(dt) * effect->dwDuration / package->dwLifeTime);
            }
            const float seconds = static_cast<float>(step) / 1000.0f;
            instance->dwElapsed += step;
            // Elapsed time is rebased once the delay is reached, so curves start at 0. With a
            // delay of 300, an elapsed time of 290 skips the update, while 306 starts the instance
            // at 6.
            if (instance->bStarted == 0) {
                if (instance->nDelay <= static_cast<int>(instance->dwElapsed)) {
                    instance->bStarted = 1;
                    instance->dwElapsed -= static_cast<DWORD>(instance->nDelay);
                } else {
                    continue;
                }
            }
            UpdateInstance(*pair, *package, *instance, step, seconds);
        }
    }
    for (EFFECTPACKAGE* package : m_Finished) {
        ReturnPackage(package);
    }
    m_Finished.clear();
    // The remainder is carried over: with a renew time of 1000, an accumulator of 1016 renews the
    // buffers and keeps 16. At most one renewal happens per call.
    m_dwRenewAccumulator += dt;
    if (m_dwRenewAccumulator >= m_dwRenewTime) {
        RenewVertexBuffers();
        m_dwRenewAccumulator -= m_dwRenewTime;
    }
}

void CEffect::RestartInstance(EFFECTINSTANCE& instance)
{
    instance.bActive = 1;
    instance.dwElapsed = 0;
    // mended: states of the previous run that would never end by themselves retire, so a
    // loop does not add a perpetual emitter each time round
    for (EFFECTELEMENTINSTANCE* state : instance.Elements) {
        // States other than life mode 1 stay in Elements as retired. They stop emitting and are
        // removed by RunElementState once their particles are gone.
        if (state->pElement != nullptr && state->pElement->dwLifeMode != 1) {
            state->bRetired = 1;
        }
    }
    // Adds a fresh state for each element and resets the one AddElementState just appended. The
    // loop stops at the first element it cannot add.
    for (EFFECTELEMENT& element : instance.pEffect->Elements) {
        if (!AddElementState(instance, element)) {
            break;
        }
        EFFECTELEMENTINSTANCE* state = instance.Elements.back();
        ResetElementState(*state, instance);
    }
    for (CEffectLight* light : instance.Lights) {
        light->dwAge = 0;
    }
}

// The emitter position and rotation start at the instance's own. RunElementState recomputes the
// position on its next pass.
void CEffect::ResetElementState(EFFECTELEMENTINSTANCE& state, const EFFECTINSTANCE& instance)
{
    state.bActive = 1;
    state.bRetired = 0;
    state.dwEmissionCount = 0;
    state.dwParticleCount = 0;
    state.dwTime = 0;
    state.dwLastBurstTime = 0;
    state.dwStarted = 0;
    state.dwStartBurstDone = 0;
    state.vEmitterPosition = instance.vPosition;
    state.vEmitterRotation = instance.vRotation;
}

void CEffect::UpdateInstance(EFFECTPACKAGEPAIR& pair, EFFECTPACKAGE& package, EFFECTINSTANCE& instance, DWORD step,
                             float seconds)
{
    EFFECT& effect = *package.pEffect;
    // Curves are read at the elapsed time before movement; the same t drives position, rotation
    // and alpha.
    const DWORD t = instance.dwElapsed;
    // An unbound instance starts from its offset, carried into placement space unless the effect
    // is attached. For attached effects, the placement or bone matrix is applied per particle in
    // UpdateParticle. A bone-bound instance that is not attached starts from the bone's
    // translation row.
    if (package.nBone == -1) {
        instance.vBasePosition = instance.vOffset;
        if (effect.dwAttached == 0) {
            TransformCoord(instance.vBasePosition, PlacementMatrix(pair));
        }
    } else {
        instance.vBasePosition =
            effect.dwAttached != 0 ? Vector3()
                                   : Vector3(package.matBone.m[3][0], package.matBone.m[3][1], package.matBone.m[3][2]);
    }
    instance.vPosition =
        instance.vBasePosition + Vector3(At(effect.PositionX, t), At(effect.PositionY, t), At(effect.PositionZ, t));
    instance.vRotation = Vector3(At(effect.RotationX, t), At(effect.RotationY, t), At(effect.RotationZ, t));
    MoveInstance(pair, instance, seconds);
    // The elements still run this frame. On the next call, UpdateEffect restarts a looping
    // instance or returns a non-looping package.
    if (instance.dwElapsed > effect.dwDuration) {
        instance.bActive = 0;
    }
    float alpha = At(effect.Alpha, t);
    PairFade(pair, alpha);
    // A state that returns false has already been put on the free list by RunElementState, so it
    // is only unlinked here.
    for (auto it = instance.Elements.begin(); it != instance.Elements.end();) {
        EFFECTELEMENTINSTANCE* state = *it;
        if (!RunElementState(instance, *state, step, seconds, alpha)) {
            it = instance.Elements.erase(it);
        } else {
            ++it;
        }
    }
}

void CEffect::MoveInstance(EFFECTPACKAGEPAIR& pair, EFFECTINSTANCE& instance, float seconds)
{
    EFFECT& effect = *instance.pEffect;
    const std::vector<Vector3>& points = effect.PathPoints;
    // Homing without a path. The accumulator holds the total distance travelled, added to the
    // curve position recomputed each frame. The direction is measured in world space through
    // matWorld.
    if (effect.dwTarget != 0 && effect.dwPath == 0) {
        Vector3 where = instance.vPosition + instance.vMoveAccumulator;
        TransformCoord(where, pair.matWorld);
        Vector3 d = instance.vTarget - where;
        d.Normalize();
        instance.vMoveAccumulator += d * effect.fTargetSpeed * seconds;
        instance.vPosition += instance.vMoveAccumulator;
        return;
    }
    if (effect.dwPath == 0 || points.empty()) {
        return;
    }
    const bool towardTarget = effect.dwTarget != 0;
    // When no leg is in progress, the next path point is chosen; bMoving is cleared again once the
    // current goal is within 0.1 units.
    if (instance.bMoving == 0) {
        instance.bMoving = 1;
        // Without a target and with the restart flag set, standing on the last point wraps the
        // path back to point 0. Otherwise the instance stays at the last point.
        if (!towardTarget && effect.dwPathRestart != 0 && instance.nPathPoint + 1 == points.size()) {
            instance.nPathPoint = 0;
        }
        // Starting at point 0 jumps the accumulator to the first path point, so the path is laid
        // out relative to the curve position.
        if (instance.nPathPoint == 0) {
            instance.vMoveAccumulator = points[0];
            if (towardTarget) {
                instance.nPathIndex = 1;
            }
        }
        if (instance.nPathPoint + 1 < points.size()) {
            ++instance.nPathPoint;
            if (towardTarget) {
                ++instance.nPathIndex;
            }
        } else if (towardTarget) {
            // With a target and no point left, the blend index steps back instead.
            --instance.nPathIndex;
        }
    }
    Vector3 goal = points[instance.nPathPoint];
    if (towardTarget) {
        // Blends the path point toward the target by the square of index / point count. With 4
        // points and index 2, f0 is 0.5 and f is 0.25, so the goal is 75% path point and 25%
        // target.
        const float f0 = static_cast<float>(instance.nPathIndex) / static_cast<float>(points.size());
        const float f = f0 * f0;
        goal = points[instance.nPathPoint] * (1.0f - f) + instance.vTarget * f;
    } else {
        // Without a target, vTarget is overwritten with the current path point.
        instance.vTarget = goal;
    }
    Vector3 d = goal - (instance.vPosition + instance.vMoveAccumulator);
    if (d.GetLength() < 0.1f) {
        instance.bMoving = 0;
    }
    d.Normalize();
    instance.vMoveAccumulator += d * effect.fPathSpeed * seconds;
    instance.vPosition += instance.vMoveAccumulator;
}

void CEffect::ReleaseParticle(EFFECTPARTICLE* particle)
{
    if (particle->pTexture != nullptr) {
        --particle->pTexture->nRef;
    }
    if (particle->pMesh != nullptr) {
        --particle->pMesh->nRef;
    }
    // Pointers are cleared so that a particle on the free list references no texture or mesh.
    particle->pTexture = nullptr;
    particle->pMesh = nullptr;
    m_FreeParticles.push_back(particle);
}

// Returns false only after handing the state's buffers, particles and the state itself back to the
// free lists; the caller must then erase it.
bool CEffect::RunElementState(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state, DWORD step, float seconds,
                              float alpha)
{
    EFFECTELEMENT& element = *state.pElement;
    if (state.bActive == 0 || (state.bRetired != 0 && state.Particles.empty())) {
        for (EFFECTBUFFER* buffer : state.Buffers) {
            m_FreeBuffers.push_back(buffer);
        }
        state.Buffers.clear();
        for (EFFECTPARTICLE* particle : state.Particles) {
            ReleaseParticle(particle);
        }
        state.Particles.clear();
        m_FreeElements.push_back(&state);
        return false;
    }
    state.dwTime += step;
    // Time counts toward the start delay and is then reset to 0, so the element's curves begin
    // when the element starts.
    if (element.dwStartDelay != 0 && state.dwStarted == 0) {
        if (state.dwTime < element.dwStartDelay) {
            return true;
        }
        state.dwStarted = 1;
        state.dwTime = 0;
    }
    // Life mode 1 ends once the life is exceeded and every particle has died; the state is freed
    // on the next call by the check above. Mode 2 wraps instead: a life of 1000 and a time of 2350
    // leave 350.
    if (element.dwLifeMode == 1) {
        if (state.dwTime > element.dwLife && state.Particles.empty()) {
            state.bActive = 0;
            return true;
        }
    } else if (element.dwLifeMode == 2 && element.dwLife != 0) {
        // mended: a life of 0 does not wrap (the subtraction would never end)
        while (state.dwTime > element.dwLife) {
            state.dwTime -= element.dwLife;
        }
    }
    Matrix4x4 instanceMatrix = Euler(instance.vRotation.x, instance.vRotation.y, instance.vRotation.z);
    instanceMatrix.m[3][0] = instance.vPosition.x;
    instanceMatrix.m[3][1] = instance.vPosition.y;
    instanceMatrix.m[3][2] = instance.vPosition.z;
    // The element's own rotation comes first, then the instance's rotation and position. The
    // result places the element's local position as this frame's emitter position.
    const Matrix4x4 emitter = Euler(At(element.RotationX, state.dwTime), At(element.RotationY, state.dwTime),
                                    At(element.RotationZ, state.dwTime)) *
                              instanceMatrix;
    state.vEmitterPosition = element.vLocalPosition;
    TransformCoord(state.vEmitterPosition, emitter);
    // Retired states emit nothing but keep updating their particles until these die. In mode 0 the
    // single emission is retried on each call until it takes a particle, because EmitOnce counts
    // only successful emissions.
    if (state.bRetired == 0) {
        if (element.dwEmissionMode == 0) {
            if (state.dwEmissionCount == 0) {
                state.dwLastBurstTime = state.dwTime;
                EmitOnce(instance, state);
            }
        } else if (state.dwTime - state.dwLastBurstTime > element.dwBurstInterval) {
            state.dwLastBurstTime = state.dwTime;
            EmitBurst(instance, state);
        } else if (element.dwStartBurst != 0 && state.dwStartBurstDone == 0) {
            EmitBurst(instance, state);
            state.dwStartBurstDone = 1;
        }
    }
    for (auto it = state.Particles.begin(); it != state.Particles.end();) {
        EFFECTPARTICLE& particle = **it;
        // Particles marked dead by UpdateParticle are released one call later. In emission mode 0,
        // the first dead particle ends the whole state, and the particles after it are not updated
        // this frame.
        if (particle.bActive == 0) {
            ReleaseParticle(&particle);
            it = state.Particles.erase(it);
            --state.dwParticleCount;
            if (element.dwEmissionMode == 0) {
                state.bActive = 0;
                break;
            }
            continue;
        }
        UpdateParticle(instance, particle, step, seconds, alpha);
        ++it;
    }
    return true;
}

void CEffect::UpdateParticle(EFFECTINSTANCE& instance, EFFECTPARTICLE& particle, DWORD step, float seconds, float alpha)
{
    const EFFECTLAYER& layer = *particle.pLayer;
    particle.dwAge += step;
    const float age = static_cast<float>(particle.dwAge);
    // Age and life are both in milliseconds. An immortal layer never dies here, though
    // RunElementState can still release it with its state.
    if (layer.dwImmortal == 0 && age > layer.fLife) {
        particle.bActive = 0;
        return;
    }
    const float a = AtF(layer.Alpha, age);
    D3DMATERIAL9& material = particle.Material;
    // In modes 0 and 3, RGB takes the instance alpha and the alpha channel takes layer times
    // instance alpha. Mode 1 swaps these. Mode 2 darkens ambient by the layer alpha and leaves
    // every alpha channel as it was, which is 0 after EmitOnce's reset. Any other mode keeps the
    // previous colours.
    switch (layer.dwColorMode) {
    case 0:
    case 3:
        ColorSet(material.Diffuse, alpha);
        ColorSet(material.Ambient, alpha);
        ColorSet(material.Specular, alpha);
        material.Diffuse.a = material.Ambient.a = material.Specular.a = a * alpha;
        break;
    case 1:
        ColorSet(material.Diffuse, a * alpha);
        ColorSet(material.Ambient, a * alpha);
        ColorSet(material.Specular, a * alpha);
        material.Diffuse.a = material.Ambient.a = material.Specular.a = alpha;
        break;
    case 2:
        ColorSet(material.Ambient, (1.0f - a) * alpha);
        ColorSet(material.Diffuse, alpha);
        ColorSet(material.Specular, alpha);
        break;
    default: break;
    }
    material.Emissive = D3DCOLORVALUE{};
    material.Power = 0.0f;
    // mended: a frame past the grid (or beyond an int) is the grid's last, a negative one 0
    particle.nFrame = TextureFrame(layer, AtF(layer.Frame, age));
    particle.vSize = Vector3(AtF(layer.SizeX, age), AtF(layer.SizeY, age), AtF(layer.SizeZ, age));
    // Velocity is integrated before position, so this frame's acceleration already moves the
    // particle.
    particle.vVelocity += particle.vAcceleration * seconds;
    // mended: a layer life of 0 or less counts the homing progress as done
    const float progress = layer.fLife > 0.0f ? age / layer.fLife : 1.0f;
    // Package kind 2 pulls particles toward m_vTargetPosition. The drifting start position is
    // blended with the target by progress squared, and the particle closes the gap at rate k per
    // second. At progress 0.5 and distance 10, k is 21, so a 16 ms step covers 33.6% of the gap.
    if (instance.pEffect->byPackageKind == 2) {
        particle.vStartPosition += particle.vVelocity * seconds;
        const float f = progress * progress;
        const float distance = (m_vTargetPosition - particle.vPosition).GetLength();
        const Vector3 goal = particle.vStartPosition * (1.0f - f) + m_vTargetPosition * f;
        const float k = distance <= 2.0f ? progress * 5.0f + 10.0f : progress * 5.0f + 8.5f + distance;
        particle.vPosition += (goal - particle.vPosition) * seconds * k;
    } else {
        particle.vPosition += particle.vVelocity * seconds;
    }
    // Only type 1 layers get a world matrix and a mesh frame; the other types keep the matWorld
    // set at emission.
    if (layer.dwType != 1) {
        return;
    }
    Matrix4x4 rotation;
    if (layer.dwFollowMotion == 0) {
        rotation = Euler(AtF(layer.RotationX, age), AtF(layer.RotationY, age), AtF(layer.RotationZ, age));
    } else {
        // For motion-following layers, a quarter turn about X is followed by the inverse of a
        // look-at from the origin along the velocity, which aims the mesh along its direction of
        // travel. The camera's up is used when a camera exists.
        rotation.SetRotationAxisAngle(Vector3(1.0f, 0.0f, 0.0f), 1.57f);
        Vector3 up = g_pCurrentCamera != nullptr ? g_pCurrentCamera->m_vUp : Vector3(0.0f, 1.0f, 0.0f);
        const D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 at(particle.vVelocity.x, particle.vVelocity.y, particle.vVelocity.z);
        const D3DXVECTOR3 upVector(up.x, up.y, up.z);
        D3DXMATRIX look;
        D3DXMATRIX inverse;
        // mended: a zero velocity, or one along the up vector, keeps the quarter turn alone
        if (particle.vVelocity.GetLengthSqr() > 0.0f && D3DXMatrixLookAtLH(&look, &eye, &at, &upVector) != nullptr &&
            D3DXMatrixInverse(&inverse, nullptr, &look) != nullptr) {
            Matrix4x4 turn;
            // Copies the 16 floats of the D3DX matrix into Matrix4x4's storage.
            std::memcpy(turn.m, &inverse, sizeof(turn.m));
            rotation = rotation * turn;
        }
    }
    Matrix4x4 scale;
    scale.SetScale(particle.vSize);
    particle.matWorld = scale * rotation;
    EFFECTPACKAGE& package = *instance.pPackage;
    if (package.nBone == -1) {
        // Removes the placed base and restores the raw offset, which gives the position in the
        // pair's local space before the placement matrix is applied. For example, a base of
        // (10,0,0), an offset of (1,0,0) and a particle at (10.5,2,0) give (1.5,2,0).
        const Vector3 where = particle.vPosition - instance.vBasePosition + instance.vOffset;
        particle.matWorld.m[3][0] = where.x;
        particle.matWorld.m[3][1] = where.y;
        particle.matWorld.m[3][2] = where.z;
        particle.matWorld = particle.matWorld * PlacementMatrix(*instance.pPair);
    } else {
        particle.matWorld.m[3][0] = particle.vPosition.x;
        particle.matWorld.m[3][1] = particle.vPosition.y;
        particle.matWorld.m[3][2] = particle.vPosition.z;
        // A bone-bound particle that is not attached already holds a world position, because the
        // base came from the bone's translation.
        if (instance.pEffect->dwAttached != 0) {
            particle.matWorld = particle.matWorld * package.matBone;
        }
    }
    const int frames = particle.pMesh != nullptr ? particle.pMesh->nFrameCount : 0;
    if (frames > 0 && layer.fLife > 0.0f) {
        // mended: limited before the conversion, as a tiny life makes the quotient too large for an int
        const float frame = static_cast<float>(frames) * age / layer.fLife;
        particle.nMeshFrame = frame < static_cast<float>(frames - 1) ? static_cast<int>(frame) : frames - 1;
    } else {
        particle.nMeshFrame = 0;
    }
}

void CEffect::EmitBurst(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state)
{
    // mended: the burst ends at the first emission that takes no particle (empty pool, limit or
    // life reached, no layers); none of that changes within a burst, and a count near 2^32
    // from the file would otherwise run for minutes
    for (DWORD i = 0; i < state.pElement->dwEmissionsPerBurst; ++i) {
        if (!EmitOnce(instance, state)) {
            break;
        }
    }
}

bool CEffect::EmitOnce(EFFECTINSTANCE& instance, EFFECTELEMENTINSTANCE& state)
{
    const EFFECTELEMENT& element = *state.pElement;
    // Refuses once life mode 1 has passed its life, when the pool is empty, or in mode 2 once the
    // count exceeds the limit. Because the count is compared with >, a limit of 3 allows 4
    // emissions.
    if ((element.dwLifeMode == 1 && state.dwTime > element.dwLife) ||
        (element.dwEmissionMode == 2 && state.dwEmissionCount > element.dwEmissionLimit) || m_FreeParticles.empty()) {
        return false;
    }
    const DWORD t = state.dwTime;
    Vector3 direction = element.vDirection;
    direction.Normalize();
    Vector3 offset;
    // Each component is a whole number in [-180, 179] before normalising. Distribution 0 puts the
    // offset on a sphere of half the area's diagonal: an area of (4,4,2) gives a radius of 3.
    // Distribution 1 divides that radius by a draw of 1 to 99, which crowds offsets toward the
    // centre. Any other distribution leaves the offset at zero.
    if (element.dwAreaKind != 0) {
        const Vector3 area(At(element.AreaX, t), At(element.AreaY, t), At(element.AreaZ, t));
        const Vector3 half = area / 2.0f;
        const float radius = area.GetLength() / 2.0f;
        Vector3 v;
        v.x = static_cast<float>(QuorRand() % 360 - 180);
        v.y = static_cast<float>(QuorRand() % 360 - 180);
        v.z = static_cast<float>(QuorRand() % 360 - 180);
        v.Normalize();
        if (element.dwDistribution == 0) {
            offset = v * radius;
        } else if (element.dwDistribution == 1) {
            // mended: a draw of 0 counts as 1
            const int k = std::max(QuorRand() % 100, 1);
            offset = v * radius / static_cast<float>(k);
        }
        // Area kind 1 clips the sphere to the box. With half extents (2,2,1), an offset of
        // (2.1,-1.5,2.1) becomes (2,-1.5,1).
        if (element.dwAreaKind == 1) {
            offset.x = std::clamp(offset.x, -std::fabs(half.x), std::fabs(half.x));
            offset.y = std::clamp(offset.y, -std::fabs(half.y), std::fabs(half.y));
            offset.z = std::clamp(offset.z, -std::fabs(half.z), std::fabs(half.z));
        }
        // Mode 0 fires outward along the random vector and mode 1 inward. Any other mode keeps the
        // element's direction.
        if (element.dwDirectionMode == 0) {
            direction = v;
        } else if (element.dwDirectionMode == 1) {
            direction = v * -1.0f;
        }
    }
    const Vector3 velocity = direction * At(element.Speed, t);
    const Vector3 acceleration(At(element.AccelerationX, t), At(element.AccelerationY, t),
                               At(element.AccelerationZ, t));
    bool taken = false;
    // One particle is taken per layer; all of them share this emission's position, velocity and
    // acceleration.
    for (const EFFECTLAYER& layer : element.Layers) {
        EFFECTPARTICLE* particle = TakeFreeParticle();
        if (particle == nullptr) {
            break;
        }
        Vector3 position = state.vEmitterPosition + offset;
        // Such particles are carried through the owner matrix once, at birth.
        if (IsWorldSpaceAtEmission(instance, element, layer)) {
            TransformCoord(position, OwnerMatrix(instance));
        }
        particle->vPosition = position;
        particle->vStartPosition = position;
        particle->vVelocity = velocity;
        particle->vAcceleration = acceleration;
        particle->bActive = 1;
        particle->dwAge = 0;
        particle->nFrame = 0;
        particle->nMeshFrame = 0;
        particle->vSize = Vector3();
        particle->Material = D3DMATERIAL9{};
        particle->matWorld = Matrix4x4();
        // pLayer points into the element's layer list and is not owned by the particle.
        particle->pLayer = const_cast<EFFECTLAYER*>(&layer);
        particle->pTexture = nullptr;
        particle->pMesh = nullptr;
        if (m_pResourceManager != nullptr) {
            particle->pTexture = m_pResourceManager->GetTexture(layer.strTextureName);
            particle->pMesh = m_pResourceManager->GetMesh(layer.strMeshName);
        }
        state.Particles.push_back(particle);
        ++state.dwParticleCount;
        taken = true;
    }
    // An emission that took particles for only some layers before the pool ran out still counts.
    if (taken) {
        ++state.dwEmissionCount;
    }
    return taken;
}

bool CEffect::IsWorldSpaceAtEmission(const EFFECTINSTANCE& instance, const EFFECTELEMENT& element,
                                     const EFFECTLAYER& layer)
{
    // True only for a type 0 layer that is not itself attached, emitted outside mode 0 by an
    // attached effect.
    return layer.dwType == 0 && element.dwEmissionMode != 0 && instance.pEffect->dwAttached != 0 &&
           layer.dwAttached == 0;
}

EFFECTPARTICLE* CEffect::TakeFreeParticle()
{
    if (m_FreeParticles.empty()) {
        return nullptr;
    }
    // Taken from the front while ReleaseParticle appends at the back, so the most recently freed
    // particles are reused last.
    EFFECTPARTICLE* particle = m_FreeParticles.front();
    m_FreeParticles.pop_front();
    return particle;
}

} // namespace QuorGameEngine

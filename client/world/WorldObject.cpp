#include "world/WorldObject.h"

#include <cmath>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr float kDegreesToRadians = 0.01745329f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// 24 degrees of the turn not yet shown go per 33-ms frame.
constexpr float kTurnDecay = 0.41887903f;
// The least squared horizontal length of a flight line that still gives a look-at direction.
constexpr float kMinFlightSpread = 1e-8f;

Vector3 Flat(Vector3 v)
{
    v.y = 0.0f;
    return v;
}

// The server degrees from one point toward another; false when they share a place seen from
// above, where no direction exists.
bool DegreesToward(const Vector3& from, const Vector3& to, int* degrees)
{
    Vector3 v = Flat(to) - Flat(from);
    if (v.x == 0.0f && v.z == 0.0f)
        return false;
    v.Normalize();
    const int d = static_cast<int>(90.0f - std::atan2(v.x, -v.z) * kRadiansToDegrees);
    *degrees = (d + 360) % 360;
    return true;
}

} // namespace

CWorldObject::~CWorldObject()
{
    FreeUserDataRecord();
}

void CWorldObject::FreeUserDataRecord()
{
    if (pfnFreeUserData != nullptr && pUserData != nullptr)
        pfnFreeUserData(pUserData);
    pUserData = nullptr;
}

void CWorldObject::Reset()
{
    dwKey = 0;
    byKind = 0;
    bySubKind = 0;
    bySubKind2 = 0;
    byState = 0;
    strName.clear();
    wGauge = 100;
    wGaugeMax = 100;
    nNotoriety = 127;
    pUserData = nullptr;
    pfnFreeUserData = nullptr;
    bRemove = 0;
    bKeep = 0;
    // mended: Release lowered the class bits; without this a pooled object handed out again
    // would no longer be taken for what it is
    nClassBits = OBJCLASS_OBJECT;
}

void CWorldObject::Release()
{
    byKind = 0;
    nClassBits = OBJCLASS_OBJECT;
    FreeUserDataRecord();
}

void CMovableObject::Reset()
{
    CWorldObject::Reset();
    vPos = Vector3();
    fFacing = 0.0f;
    fTurnLeft = 0.0f;
    vLastReported = Vector3();
    bMoving = 0;
    vMoveTarget = Vector3();
    vMoveStart = Vector3();
    dwFollowId = 0;
    dwFollowKind = 0;
    nMoveMode = 0;
    fStep = 0.0f;
    dwMoveStartTime = 0;
    dwMoveDuration = 0;
    vMoveDir = Vector3();
    bbLocal = BBoxAABB3();
    obbWorld = BBoxOBB3();
    matWorld.Zero();
    txtName.Clear();
    bShowLabel = 0;
    bCollisionCheck = 0;
    bOnObject = 0;
    bStandOnObject = 0;
    fStandHeight = 0.0f;
    bFollowTerrain = 0;
    nClassBits = OBJCLASS_MOVABLE;
}

int CMovableObject::SetDirection(WORD degrees)
{
    const int d = degrees % 360;
    const float facing = static_cast<float>(90 - d) * kDegreesToRadians;
    float turn = std::fabs(facing - fFacing);
    if (turn > kPi)
        turn = kTwoPi - turn;
    fTurnLeft = turn;
    fFacing = facing;
    return 1;
}

int CMovableObject::FaceObject(CMovableObject* object)
{
    if (object == nullptr)
        return 1;
    return FacePoint(object->vPos);
}

int CMovableObject::FaceCell(WORD x, WORD z)
{
    return FacePoint(Vector3{static_cast<float>(x), 0.0f, -static_cast<float>(z)});
}

int CMovableObject::FacePoint(Vector3 point)
{
    // mended: toward its own place the object keeps its facing rather than turning to 270
    int degrees = 0;
    if (!DegreesToward(vPos, point, &degrees))
        return 1;
    return SetDirection(static_cast<WORD>(degrees));
}

int CMovableObject::SetCell(WORD x, WORD z)
{
    const float wx = static_cast<float>(x);
    const float wz = -static_cast<float>(z);
    vPos = Vector3{wx, GetTerrainHeight(wx, wz), wz};
    return 1;
}

int CMovableObject::SetDestCell(WORD x, WORD z)
{
    const float wx = static_cast<float>(x);
    const float wz = -static_cast<float>(z);
    vMoveTarget = Vector3{wx, GetTerrainHeight(wx, wz), wz};
    return FacePoint(vMoveTarget);
}

int CMovableObject::MoveToCell(WORD x, WORD z, int mode, int durationMs)
{
    vMoveTarget = Vector3{static_cast<float>(x), vPos.y, -static_cast<float>(z)};
    vMoveStart = vPos;
    nMoveMode = mode;
    bMoving = 1;
    dwMoveStartTime = QuorGameEngine::g_dwCurTime;
    dwMoveDuration = static_cast<DWORD>(durationMs);
    const Vector3 difference = vMoveTarget - vPos;
    // mended: a duration of 0 gives no step rather than a division by zero; the move ends at
    // its next update anyway
    fStep = durationMs > 0 ? difference.GetLength() * 33.0f / static_cast<float>(durationMs) : 0.0f;
    vMoveDir = difference.GetNormal();
    return 1;
}

int CMovableObject::GetCell(short* x, short* z)
{
    if (x != nullptr)
        *x = static_cast<short>(vPos.x);
    if (z != nullptr)
        *z = static_cast<short>(-vPos.z);
    return 1;
}

int CMovableObject::GetDirection(short* degrees)
{
    if (degrees != nullptr) {
        // mended: rounded; the single-precision constants put 180 degrees at 179.99998, which a
        // truncation would report as 179
        const int d = static_cast<int>(std::lround(90.0f - fFacing * kRadiansToDegrees));
        *degrees = static_cast<short>((d + 360) % 360);
    }
    return 1;
}

Vector3* CMovableObject::GetForward(Vector3* out)
{
    if (out == nullptr)
        return out;
    Matrix4x4 rotation;
    rotation.SetRotationY(fFacing);
    Vector3 forward{0.0f, 0.0f, -1.0f};
    QuorGameEngine::TransformCoord(forward, rotation);
    *out = forward;
    return out;
}

float CMovableObject::GetDistance(Vector3 point) const
{
    float const dx = point.x - vPos.x;
    float const dz = point.z - vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

float CMovableObject::GetCellDistance(WORD x, WORD z)
{
    return GetDistance(Vector3{static_cast<float>(x), 0.0f, -static_cast<float>(z)});
}

float CMovableObject::GetSignedCellDistance(WORD x, WORD z)
{
    const Vector3 cell{static_cast<float>(x), 0.0f, -static_cast<float>(z)};
    Vector3 forward;
    GetForward(&forward);
    const float distance = GetDistance(cell);
    return Flat(forward).Dot(Flat(cell - vPos)) < 0.0f ? -distance : distance;
}

float CMovableObject::GetStepRatio(WORD x, WORD z)
{
    const Vector3 point{static_cast<float>(x), vLastReported.y, -static_cast<float>(z)};
    const float covered = Flat(vPos - vLastReported).GetLength();
    const float ratio = covered > 0.0f ? Flat(point - vLastReported).GetLength() / covered : 1.0f;
    vLastReported.x = point.x;
    vLastReported.z = point.z;
    return ratio;
}

WORD CMovableObject::GetAngleTo(Vector3 point)
{
    int degrees = 0;
    if (DegreesToward(vPos, point, &degrees))
        return static_cast<WORD>(degrees);
    short current = 0;
    GetDirection(&current);
    return static_cast<WORD>(current);
}

int CMovableObject::UpdateTransform()
{
    if (bMoving != 0 && nMoveMode == 1) {
        // mended: a flight line straight up or down, or of no length, has no look-at matrix
        // (it would fill the transform with NaN): the last rotation stays
        const Vector3 line = vMoveTarget - vPos;
        if (line.x * line.x + line.z * line.z > kMinFlightSpread) {
            Vector3 up{0.0f, 1.0f, 0.0f};
            matWorld.SetViewMatrix(vMoveTarget, vPos, up);
            matWorld.Inverse();
        }
    } else {
        matWorld.SetRotationY(fFacing);
    }
    matWorld.m[3][0] = vPos.x;
    matWorld.m[3][1] = vPos.y;
    matWorld.m[3][2] = vPos.z;
    const float decay = kTurnDecay * QuorGameEngine::g_fFrameScale;
    fTurnLeft = fTurnLeft > decay ? fTurnLeft - decay : 0.0f;
    return 1;
}

float CMovableObject::GetTerrainHeight(float x, float z)
{
    return QuorGameEngine::Map::g_MapRes.GetHeight(x, z);
}

float CCharacter::GetEdgeDistance(Vector3 point) const
{
    const float distance = GetDistance(point);
    // A valid body is one with a character: the const form of IsValid.
    if (model.GetCharID() == -1)
        return distance;
    return distance - Flat(bbLocal.Size()).GetLength() * 0.5f;
}

int CCharacter::UpdateMove()
{
    using QuorGameEngine::g_dwCurTime;
    using QuorGameEngine::g_fFrameScale;
    const auto frameMs = static_cast<DWORD>(g_fFrameScale * 33.0f);
    if (bMoving == 0) {
        // A missile that has arrived stays until its trail has faded.
        if (pLineParticle) {
            pLineParticle->Update(frameMs, vPos);
            if (pLineParticle->IsFinished())
                bRemove = 1;
        }
        return 1;
    }
    if (dwFollowId != 0) {
        CWorldObjectEntry* followed =
            g_WorldObjectTable.Find((static_cast<std::uint64_t>(dwFollowId) << 8) + dwFollowKind);
        if (followed == nullptr) {
            dwFollowId = 0;
        } else {
            const CCharacter* target = followed->pObject;
            const float halfHeight = (target->bbLocal.max.y - target->bbLocal.min.y) * 0.5f;
            vMoveTarget = target->vPos + Vector3{0.0f, halfHeight, 0.0f};
        }
    }
    if (nMoveMode != 1)
        return 1;
    // Unsigned: a flight that began just before the clock wrapped still ends on time.
    if (g_dwCurTime - dwMoveStartTime < dwMoveDuration) {
        vPos += (vMoveTarget - vPos).GetNormal() * (fStep * g_fFrameScale);
    } else {
        vPos = vMoveTarget;
        bMoving = 0;
        bDrawModel = 0;
        if (pLineParticle)
            pLineParticle->End();
    }
    if (pLineParticle)
        pLineParticle->Update(frameMs, vPos);
    return 1;
}

bool HeadScreenPoint(const CCharacter& c, int* x, int* y)
{
    // Far beyond any screen, and far inside an int with the offsets the callers add.
    constexpr float kFarthest = 1.0e6f;
    QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
    if (camera == nullptr)
        return false;
    Vector3 head = c.vPos;
    head.y += c.bbLocal.max.y + 1.0f;
    const Vector3 point = camera->WorldToScreen(head);
    // mended: a degenerate camera gives a non-finite or huge point, whose conversion to int is
    // undefined; nothing is placed there.
    if (!(std::fabs(point.x) < kFarthest) || !(std::fabs(point.y) < kFarthest))
        return false;
    *x = static_cast<int>(point.x);
    *y = static_cast<int>(point.y);
    return true;
}

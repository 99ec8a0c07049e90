#include "world/WorldObject.h"

#include <cmath>

void CWorldObject::Reset()
{
    byKind = 0;
    dwKey = 0;
    bRemove = 0;
    bKeep = 0;
}

void CWorldObject::Release()
{
    byKind = 0;
    nClassBits = OBJCLASS_OBJECT;
}

void CMovableObject::Reset()
{
    CWorldObject::Reset();
    vPos = Vector3();
    bbLocal = BBoxAABB3();
}

float CMovableObject::GetDistance(const Vector3& point) const
{
    float const dx = point.x - vPos.x;
    float const dz = point.z - vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

float CCharacter::GetEdgeDistance(const Vector3& point) const
{
    // TODO(character models): once the body model exists, a valid model subtracts half the
    // horizontal diagonal of bbLocal (its size with y set to 0). No model can be valid yet.
    return GetDistance(point);
}

// The world object classes: every object the client shows is a CCharacter reached through the
// world object registry.
#pragma once

#include "QuorGameEngine/QuorMath.h"
#include "win32/Types.h"

using QuorGameEngine::BBoxAABB3;
using QuorGameEngine::Vector3;

// World object kinds, as the server names them.
inline constexpr BYTE OBJ_PLAYER = 1;
inline constexpr BYTE OBJ_ITEM = 2;
inline constexpr BYTE OBJ_MONSTER = 3;
inline constexpr BYTE OBJ_PET = 4;
inline constexpr BYTE OBJ_NPC = 5;

// Class bits of the most derived class.
inline constexpr int OBJCLASS_OBJECT = 1;
inline constexpr int OBJCLASS_MOVABLE = 3;
inline constexpr int OBJCLASS_CHARACTER = 7;

class CWorldObject {
public:
    CWorldObject() = default;
    virtual ~CWorldObject() = default;
    CWorldObject(const CWorldObject&) = delete;
    CWorldObject& operator=(const CWorldObject&) = delete;

    // Back to the defaults; the pool state stays.
    virtual void Reset();
    // Leaves the registry: kind 0, class bits of the root.
    virtual void Release();
    virtual int IsKindOf(int mask) const { return mask & nClassBits; }
    virtual int IsKind(int bits) const { return nClassBits == bits ? 1 : 0; }

    BYTE byKind = 0;
    DWORD dwKey = 0;
    int nClassBits = OBJCLASS_OBJECT;
    int bRemove = 0;
    BYTE bInUse = 0;
    BYTE bPooled = 0;
    BYTE bKeep = 0;
};

class CMovableObject : public CWorldObject {
public:
    CMovableObject() { nClassBits = OBJCLASS_MOVABLE; }

    void Reset() override;
    // Horizontal distance from the position to the point (heights ignored).
    float GetDistance(const Vector3& point) const;

    // (cell x, height, -cell z)
    Vector3 vPos;
    // Model bounds in model space, centred on the ground.
    BBoxAABB3 bbLocal;
};

class CCharacter : public CMovableObject {
public:
    CCharacter() { nClassBits = OBJCLASS_CHARACTER; }

    // The horizontal distance less half the horizontal diagonal of the bounds; the plain
    // distance while the body model is not valid.
    float GetEdgeDistance(const Vector3& point) const;
};

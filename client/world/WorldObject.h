// The world object classes: every object the client shows is a CCharacter reached through the
// world object registry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/LineParticle.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/ScreenTypes.h"
#include "QuorGameEngine/SwordTrace.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/Trigger.h"
#include "win32/Types.h"

using QuorGameEngine::BBoxAABB3;
using QuorGameEngine::BBoxOBB3;
using QuorGameEngine::Matrix4x4;
using QuorGameEngine::Vector3;

class CAniTypeTable;

// World object kinds, as the server names them.
inline constexpr BYTE OBJ_PLAYER = 1;
inline constexpr BYTE OBJ_ITEM = 2;
inline constexpr BYTE OBJ_MONSTER = 3;
inline constexpr BYTE OBJ_PET = 4;
inline constexpr BYTE OBJ_NPC = 5;
// A missile a monster throws: local, registered with id 0 and key kind 0.
inline constexpr BYTE OBJ_MISSILE = 9;

inline constexpr DWORD MIN_PLAYER_ID = 400000000;

// Class bits of the most derived class.
inline constexpr int OBJCLASS_OBJECT = 1;
inline constexpr int OBJCLASS_MOVABLE = 3;
inline constexpr int OBJCLASS_CHARACTER = 7;

// The object state in which nothing but the body is shown.
inline constexpr BYTE OBJSTATE_HIDDEN = 6;

// The action a character plays while it dies.
inline constexpr int kActionDying = 5;

// An engine trigger that calls a member function of an object with the trigger value, which
// the engine stores just before the call (a number, or a pointer for the root motion).
template<class T, class Arg> class CMemberTrigger : public QuorGameEngine::CTrigger {
public:
    using Member = int (T::*)(Arg);

    CMemberTrigger(T* object, Member member) : pObject(object), pfnMember(member) {}

    int Invoke() override
    {
        if constexpr (std::is_pointer_v<Arg>)
            return (pObject->*pfnMember)(reinterpret_cast<Arg>(m_Value));
        else
            return (pObject->*pfnMember)(static_cast<Arg>(m_Value));
    }

    T* pObject;
    Member pfnMember;
};

class CWorldObject {
public:
    using FreeUserData = int (*)(void*);

    CWorldObject() = default;
    // Frees the user data as Release does.
    virtual ~CWorldObject();
    CWorldObject(const CWorldObject&) = delete;
    CWorldObject& operator=(const CWorldObject&) = delete;

    // Slots 1 to 6.
    // Back to the defaults; the pool state stays, the user data is forgotten unfreed.
    virtual void Reset();
    // Leaves the registry: kind 0, class bits of the root, the user data freed.
    virtual void Release();
    virtual int IsKindOf(int mask) const { return mask & nClassBits; }
    virtual int IsKind(int bits) const { return nClassBits == bits ? 1 : 0; }
    virtual int Update(int /*visible*/) { return 1; }
    virtual int Render(int /*flag*/) { return 1; }

    // The user data as the record its free function owns; null when the object carries none
    // or a record of another kind (an object re-keyed or placed by a hostile message).
    template<class Record> Record* UserData(FreeUserData owner) const
    {
        return pfnFreeUserData == owner ? static_cast<Record*>(pUserData) : nullptr;
    }

    DWORD dwKey = 0;
    BYTE byKind = 0;
    BYTE bySubKind = 0;
    BYTE bySubKind2 = 0;
    BYTE byState = 0;
    std::string strName;
    int nClassBits = OBJCLASS_OBJECT;
    WORD wGauge = 100;
    WORD wGaugeMax = 100;
    int nNotoriety = 127;
    void* pUserData = nullptr;
    FreeUserData pfnFreeUserData = nullptr;
    int bRemove = 0;
    BYTE bInUse = 0;
    BYTE bPooled = 0;
    BYTE bKeep = 0;

protected:
    void FreeUserDataRecord();
};

class CMovableObject : public CWorldObject {
public:
    CMovableObject() { nClassBits = OBJCLASS_MOVABLE; }

    void Reset() override;

    // Slots 7 to 24.
    virtual int SetDirection(WORD degrees);
    virtual int FaceObject(CMovableObject* object);
    virtual int FaceCell(WORD x, WORD z);
    virtual int FacePoint(Vector3 point);
    virtual int SetCell(WORD x, WORD z);
    virtual int SetDestCell(WORD x, WORD z);
    virtual int MoveToCell(WORD x, WORD z, int mode, int durationMs);
    virtual int GetCell(short* x, short* z);
    virtual int GetDirection(short* degrees);
    virtual Vector3* GetForward(Vector3* out);
    // Horizontal distance from the position to the point (heights ignored).
    virtual float GetDistance(Vector3 point) const;
    virtual float GetCellDistance(WORD x, WORD z);
    virtual float GetSignedCellDistance(WORD x, WORD z);
    virtual float GetStepRatio(WORD x, WORD z);
    virtual WORD GetAngleTo(Vector3 point);
    // Rebuilds matWorld from the facing (or the flight line of a timed move) and the position,
    // and lets the turn not yet shown decay toward 0.
    virtual int UpdateTransform();
    virtual int UpdateMove() { return 1; }
    // The current map's terrain height at world (x, z).
    virtual float GetTerrainHeight(float x, float z);

    Vector3 vPos;
    float fFacing = 0.0f;
    float fTurnLeft = 0.0f;
    Vector3 vLastReported;
    int bMoving = 0;
    Vector3 vMoveTarget;
    Vector3 vMoveStart;
    DWORD dwFollowId = 0;
    DWORD dwFollowKind = 0;
    int nMoveMode = 0;
    float fStep = 0.0f;
    DWORD dwMoveStartTime = 0;
    DWORD dwMoveDuration = 0;
    Vector3 vMoveDir;
    // Model bounds in model space, centred on the ground; obbWorld the same placed each frame.
    BBoxAABB3 bbLocal;
    BBoxOBB3 obbWorld;
    Matrix4x4 matWorld;
    QuorGameEngine::CText2D txtName;
    int bShowLabel = 0;
    QuorGameEngine::sRect rcName{};
    QuorGameEngine::sRect rcChat{};
    DWORD dwDeathTime = 0;
    int bCollisionCheck = 0;
    int bOnObject = 0;
    int bStandOnObject = 0;
    float fStandHeight = 0.0f;
    int bFollowTerrain = 0;
};

class CCharacter : public CMovableObject {
public:
    using DecalHook = void (*)(CCharacter*);
    static constexpr int kPartCount = 4;
    static constexpr int kStatusSlots = 32;

    CCharacter();
    ~CCharacter() override;

    void Reset() override;
    void Release() override;
    int Update(int visible) override;
    int Render(int flag) override;
    // A timed flight (mode 1) toward its target, which may follow a registered object; the
    // missile's trail fades after its arrival, then the object asks to be removed.
    int UpdateMove() override;

    // Slots 25 to 38.
    virtual int SetModel(int charId, int meshType, int textureType, int animation);
    virtual int ReleaseParts();
    virtual int ReleaseEffects();
    virtual int GetAction() { return nAction; }
    virtual int SetAction(int action, int sub, float speed);
    virtual int SetActionChain(int action, int next, int sub, int nextSub, float speed);
    virtual int SetPart(int part, int charId, int meshType, int textureType, int meshEffect);
    virtual int SetPartNoEffect(int part, int charId, int meshType, int textureType);
    virtual int ClearPart(int part);
    // The horizontal distance less half the horizontal diagonal of the bounds; the plain
    // distance while the body model is not valid.
    virtual float GetEdgeDistance(Vector3 point) const;
    virtual int OnActionEnd(int value);
    virtual int OnVanishTrigger(int value);
    virtual int OnStepTrigger(Matrix4x4* rootMotion);
    virtual int OnHitTrigger(int value);

    // Glow of the body and the parts; nothing when both equal the last ones.
    int SetGlow(int glow, DWORD colour);
    // Stores the notoriety (unless -99, which keeps it) and picks the name colour by it.
    int SetNotoriety(int notoriety);
    // The chat text over the head, its time and its colour by chat type (4 keeps the colour).
    int SetChatBalloon(DWORD time, const std::string& text, BYTE chatType);
    // Places and draws the chat text beside the label; a text older than 30 s is emptied.
    int RenderChatBalloon();
    // `trail` or `trail2`, made now when it never was.
    static QuorGameEngine::CSwordTrace& UseTrail(std::unique_ptr<QuorGameEngine::CSwordTrace>& held);
    static bool IsTrailStarted(const std::unique_ptr<QuorGameEngine::CSwordTrace>& held)
    {
        return held != nullptr && held->IsStart();
    }

    QuorGameEngine::CCharRender model;
    CAniTypeTable* pAniTypeTable = nullptr;
    int nAction = 0;
    int nNextAction = 0;
    int nAnim = 0;
    int nNextAnim = 0;
    int nActionSub = 0;
    int nNextActionSub = 0;
    int bAlive = 1;
    int bActionEnded = 0;
    int bAttacking = 0;
    BYTE byActKind = 0;
    BYTE bDrawModel = 1;
    BYTE bPartsReleased = 0;
    DWORD dwGaugeColor = 0xFFFF0000;
    DWORD dwNameColor = 0xFFFFFFC8;
    int nParts = 0;
    QuorGameEngine::CCharRender parts[kPartCount];
    QuorGameEngine::Map::CMapDecal decal;
    WORD wMissileX = 0;
    WORD wMissileZ = 0;
    WORD wMissileValue = 0;
    WORD wMissileTime = 0;
    DWORD dwMissileTargetId = 0;
    BYTE byMissileTargetKind = 0;
    // Effect id -> (level, duration in ms).
    std::unordered_map<int, std::pair<int, int>> effectTable{9};
    std::array<QuorGameEngine::sEffectPairHandle, kStatusSlots> statusEffects{};
    // A vector keeps its room once grown: a hit binding an effect allocates nothing.
    std::vector<QuorGameEngine::sEffectPairHandle> extraEffects;
    QuorGameEngine::sEffectPairHandle pGroundEffect;
    BYTE bGroundEffect = 0;
    QuorGameEngine::sEffectPairHandle pAppearEffectTM;
    std::unique_ptr<QuorGameEngine::CLineParticle> pLineParticle;
    // The weapon trails, made at their first use: monsters, NPCs and pets never carry one and
    // only the class with two weapons the second.
    std::unique_ptr<QuorGameEngine::CSwordTrace> trail;
    std::unique_ptr<QuorGameEngine::CSwordTrace> trail2;
    float fTrailLength = 0.5f;
    float fTrail2Base = 0.0f;
    int nGlow = 0;
    DWORD dwGlowColor = 0;
    int bShowGauge = 0;
    int bOwnGauges = 0;
    BYTE bRenderFlag = 0;
    BYTE bPulse = 0;
    float fScale = 1.0f;
    BYTE bHoldPose = 0;
    int nPrepareArg = 0;
    DWORD dwGuildId = 0;
    std::string strGuildName;
    std::string strGuildTitle;
    int nGuildMarkRing = 0;
    int dwGuildMarkId = 0;
    BYTE byGuildWarState = 0;
    DWORD dwEnemyGuildId = 0;
    DWORD dwGuildWarValue = 0;
    std::string strGuildWarText;
    DWORD dwOwnerId = 0;
    BYTE byNameState = 0;
    BYTE byNameMark = 0;
    DWORD dwPartyId = 0;
    DWORD dwPartyLeaderId = 0;
    DWORD dwAllianceId = 0;
    std::string strStoreTitle;
    std::string strStoreText;
    BYTE bStoreOpen = 0;
    std::string strChat;
    DWORD dwChatColor = 0xFFFFFFFF;
    QuorGameEngine::CText2D txtChat;
    DWORD dwChatTime = 0;
    BYTE byAuraKind = 0;
    BYTE byAuraLevel = 0;
    BYTE byMonsterGrade = 255;
    BYTE bEffect57 = 0;
    BYTE bEffect59 = 0;
    WORD wLevel = 0;
    BYTE byRebirthCount = 0;
    DecalHook pfnDecalHook = nullptr;
    // The four animation triggers; owned.
    std::vector<std::unique_ptr<QuorGameEngine::CTrigger>> triggers;
    QuorGameEngine::CTrigger* pStopHook = nullptr;
    QuorGameEngine::CTrigger* pHitHook = nullptr;
    QuorGameEngine::CTrigger* pStepHook = nullptr;
    // The label as last laid out, so that an unchanged label is not laid out again.
    std::string strLabelShown;
    QuorGameEngine::sFont* pLabelFont = nullptr;
    DWORD dwLabelColours[2] = {};

private:
    int ApplyPart(int part, int charId, int meshType, int textureType, int meshEffect, bool withEffect);
    void StartWeaponTrails();
    void EndWeaponTrails();
    // Hilt and tip of a trail from its bone; false when the body has no such bone.
    bool TrailEnds(int bone, float baseOffset, float tipRise, Vector3* hilt, Vector3* tip);
    // The own character's step tests against the map and the guild-war NPCs.
    int TestOwnStep(Matrix4x4& motion, const Matrix4x4& candidate);
    // Zeroes the step's translation; the stop hook's result, hooked telling whether there is one.
    int RefuseStep(Matrix4x4& motion, bool* hooked);
    // A monster's missile leaves its hand toward the missile target.
    void ThrowMissile();
    void RenderLabel();
    // The label's text, font and line colours, laid out only when one of them changed.
    void SetLabel(const char* text, int height, DWORD line0, DWORD line1);
    void PlaceLabel(int chatShift);
    void RenderGauges();
    void PlaceDecal();
    void UpdatePulse(DWORD frameMs);
    void UpdateAttachedEffects(int visible);
    void UpdateGroundGlow();
    void UpdateTrails(int visible, DWORD frameMs);
    void UpdateStatusEffects(int visible, DWORD frameMs);
    // A persistent effect started into the slot on the body's transform; false when the engine
    // could not start it.
    bool StartStatusEffect(int slot, int index, std::uintptr_t ownerData);
    void EndStatusEffect(int slot);
};

// The screen point above the character's head, where its gauges, label and balloon stand; false
// without a camera or where the projection places no point.
bool HeadScreenPoint(const CCharacter& c, int* x, int* y);

// Draws the gauges over characters; the engine's energy gauge unless a test replaces it.
using EnergyGaugeDrawer = void (*)(int x, int y, int width, int value, int max, DWORD fill, DWORD back, int height);
extern EnergyGaugeDrawer g_pfnDrawEnergyGauge;

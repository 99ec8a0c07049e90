// The in-game scene: player control, the camera, one pass over the world objects (culling,
// visibility, picking, the draw lists), the world drawn in its order, the overhead layer and
// the interface.
#pragma once

#include <utility>
#include <vector>

#include "QuorGameEngine/QuorMath.h"
#include "scenes/Scene.h"
#include "win32/Types.h"

class CCharacter;
class CWorldObjectEntry;

class CGameScene : public CScene {
public:
    static constexpr int kMaxPortals = 10;

    // Registers the server message handlers, before any connection exists, fills the character
    // hook table and makes the gauge and minimap buffers.
    CGameScene();
    ~CGameScene() override;

    // Always 1.
    int Update() override;
    int Render() override;

    // Gives back the portal objects of the current map; 1.
    int ReleasePortals();
    // Adds a portal of the new map (at most kMaxPortals): 0 when full or without an object.
    int AddPortal(CWorldObjectEntry* entry);
    // Empties the solid, second, label and visible lists (a map change).
    void ClearObjectLists();

    // The pass over every registered object: removal, update, picking and the draw lists.
    void UpdateObjects();

    // The lists hold registry handles and own nothing; they keep their room between frames.
    std::vector<CWorldObjectEntry*> SolidList;
    std::vector<CWorldObjectEntry*> SecondList;
    CWorldObjectEntry* Portals[kMaxPortals] = {};
    int nPortalCount = 0;
    // The handles whose name label is drawn this frame.
    std::vector<CWorldObjectEntry*> LabelList;
    std::vector<CWorldObjectEntry*> VisibleList;
    std::vector<CWorldObjectEntry*> OwnPetList;
    DWORD dwLastBigMapTime = 0;

private:
    bool IsPortal(const CWorldObjectEntry* entry) const;
    void PickTest(CWorldObjectEntry* entry, CCharacter* object);
    void RenderCharacters(const std::vector<CWorldObjectEntry*>& list);
    void RenderOverheadLayer();

    // The pass's objects with their handles, in the order the objects lie in memory.
    std::vector<std::pair<CCharacter*, CWorldObjectEntry*>> WalkList;
    std::vector<CWorldObjectEntry*> RemovalList;
    std::vector<CWorldObjectEntry*> StaleList;
    // The portals' keys and objects as they were given, so that a handle given back or reused
    // since is left alone.
    unsigned long long PortalKeys[kMaxPortals] = {};
    CCharacter* PortalObjects[kMaxPortals] = {};
    // Picking state of the current pass.
    float fBestDistance = 0.0f;
    QuorGameEngine::Vector3 vNear;
    QuorGameEngine::Vector3 vFar;
};

// The one in-game scene; null before it is made and after it is deleted.
extern CGameScene* g_pGameScene;

// Empties the in-game scene's four object lists; nothing without the scene.
void ClearGameSceneLists();

// Draws a guild mark for the overhead layer: the mark cache's, unless a test replaces it.
using GuildMarkDrawer = void (*)(int guildId, int x, int y);
extern GuildMarkDrawer g_pfnDrawGuildMark;

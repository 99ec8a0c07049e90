// Small pieces the item pick-up and drop rules share: window texts, the confirmation notices
// at the mouse and an item's location code in requests.
#pragma once

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace item_rules {

inline constexpr int kPickUpPressSound = 50000561;
inline constexpr int kPickUpSound = 50000556;
inline constexpr int kAlertSound = 50000552;
// Confirmation notices open up and to the left of the mouse.
inline constexpr int kNoticeOffsetX = 270;
inline constexpr int kNoticeOffsetY = 90;

inline bool Shows(int wnd)
{
    return g_pUIManager != nullptr && g_pUIManager->IsShow(wnd, -1);
}

inline void SetText(int wnd, int control, const char* text)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(wnd, control, text, QuorGameEngine::GetFont("Arial", 15));
}

inline void Focus(int wnd, int control)
{
    if (g_pUIManager == nullptr)
        return;
    g_pUIManager->SetFocus(wnd, -1);
    g_pUIManager->SetFocus(wnd, control);
}

inline void NoticeAtMouse(const char* text, int kind, int style = NOTICE_STYLE_OK_CANCEL)
{
    if (g_pUIManager == nullptr)
        return;
    const sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
    g_pUIManager->ShowNotice(text, static_cast<BYTE>(style), static_cast<BYTE>(kind), mouse.x - kNoticeOffsetX,
                             mouse.y - kNoticeOffsetY);
}

// The location code of an item in requests: 0 for the equipment, else its bag page + 1.
inline BYTE Location(const sItem& item)
{
    return item.byContainerType == ITEMBOX_EQUIP ? 0 : static_cast<BYTE>(item.byPage + 1);
}

// The object of the NPC dealt with; null when it is not in the world.
inline CCharacter* DealtWithNpc()
{
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    return entry != nullptr ? entry->pObject : nullptr;
}

// An NPC object's record; null without one.
inline const sNpcInfo* NpcRecord(const CCharacter* npc)
{
    if (npc == nullptr || npc->pUserData == nullptr || npc->pfnFreeUserData != &FreeNpcInfo)
        return nullptr;
    return static_cast<const sNpcInfo*>(npc->pUserData);
}

// The classes an NPC of the type repairs or imbues: weapons, clothes, shoes and hats, or
// accessories; every class for other types.
inline bool NpcTakesClass(BYTE npcType, int cls)
{
    switch (npcType) {
    case 1: return cls == 1;
    case 2: return cls == 2;
    case 3: return cls == 3 || cls == 4;
    case 4: return cls == 6 || cls == 7;
    default: return true;
    }
}

// The own character is fighting another party: it has a party and a second party is set.
inline bool InPartyFight()
{
    const CCharacter* own = g_pMyCharEntry != nullptr ? g_pMyCharEntry->pObject : nullptr;
    return own != nullptr && own->dwPartyId != 0 && own->dwAllianceId != 0;
}

// Stacks that may be split by an entered amount.
inline bool IsCountable(const sItem& item)
{
    constexpr BYTE kPortalClass = 22;
    constexpr BYTE kPotionClass = 23;
    constexpr BYTE kMaterialClass = 19;
    constexpr BYTE kCountableMaterial = 11;
    return item.byClass == kPotionClass || item.byClass == kPortalClass ||
           (item.byClass == kMaterialClass && item.bySubClass == kCountableMaterial);
}

} // namespace item_rules

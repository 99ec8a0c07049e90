/*
 * Tracks what the mouse carries: an item record, a martial-art id or an amount of money. Each is
 * drawn at the cursor through one shared screen quad. Holding anything plays the pick-up sound.
 * Cancel puts a held item back into the container named by its type and page, DeleteItem forgets
 * it, and DropItem and DropMoney send drop requests. A held record is deleted by the holder only
 * when no container grid still points at it and it is not a shop item. The local player's pending
 * amount is cleared whenever the held item goes.
 */
#include "interface/HeldItem.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "data/IndexTable.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "requests/Requests.h"
#include "win32/Random.h"
#include "world/GameCamera.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kSoundPickedUp = 50000556;
constexpr int kSoundPutBack = 50000552;
constexpr int kMoneyTexture = 50000319;
constexpr DWORD kMoneyItemCode = 20042;
constexpr DWORD kRebirthArtFirst = 161;
constexpr DWORD kRebirthArtLast = 179;

// One drop offset: -5 to -1 or 1 to 4, never 0.
int DropOffset()
{
    // Example: r = 7 % 10 - 5 = 2 lies in the near band -2..2, so it is redrawn on its own side as
    // 1..3; a draw of -2 or -1 becomes -1..-3.
    int r = QuorRand() % 10 - 5;
    if (r > -3 && r < 3)
        r = r >= 0 ? QuorRand() % 3 + 1 : -(QuorRand() % 3) - 1;
    return r;
}

// The container a cancelled item of the type goes back to; null when there is none.
CItemContainer* CancelTarget(const sItem& item)
{
    // The pet is fetched once, before the switch; both pet cases yield null when no pet is active.
    const CPetInfo* pet = g_PetManager.GetActivePetInfo();
    switch (item.byContainerType) {
    case ITEMBOX_EQUIP: return g_LocalPlayer.Container(2);
    // Inventory pages 0 and 1 map straight to those container indices; any higher page has no
    // place to go back to.
    case ITEMBOX_INVENTORY: return item.byPage < 2 ? g_LocalPlayer.Container(item.byPage) : nullptr;
    case ITEMBOX_TRADE_MINE:
        // Own trade goods return to the inventory page now open, not to the page they were taken
        // from.
        return g_LocalPlayer.byInvenPage < 2 ? g_LocalPlayer.Container(g_LocalPlayer.byInvenPage) : nullptr;
    case ITEMBOX_STORAGE: return g_LocalPlayer.Container(4);
    case ITEMBOX_PET_INVENTORY:
        return pet != nullptr && pet->bySackPage < CPetInfo::kSackPages ? pet->pSack[pet->bySackPage].get() : nullptr;
    case ITEMBOX_PET: return pet != nullptr ? pet->pEquip.get() : nullptr;
    case ITEMBOX_MY_STORE: return g_LocalPlayer.Container(11);
    case ITEMBOX_STORE_VISIT: return g_LocalPlayer.Container(12);
    case ITEMBOX_ITEM_MALL: return g_LocalPlayer.Container(8);
    case ITEMBOX_COMBINE: return g_LocalPlayer.Container(14);
    case ITEMBOX_GATHERING: return g_LocalPlayer.Container(10);
    case ITEMBOX_CHEST_COMBAT: return g_LocalPlayer.Container(17);
    default: return nullptr;
    }
}

// The texture of a martial art's icon; null without a row.
IDirect3DTexture9* SkillTexture(DWORD id)
{
    // The range is inclusive, so an id of 170 is looked up in the rebirth table and takes its icon
    // from column 2; other ids use column 1.
    const bool rebirth = id >= kRebirthArtFirst && id <= kRebirthArtLast;
    const sIndexRecord* row =
        rebirth ? g_idxRebirthMugong.Find(static_cast<int>(id), 1) : g_idxMugongTemplate.Find(static_cast<int>(id));
    if (row == nullptr)
        return nullptr;
    return QuorGameEngine::QuorPak::GetTexture(row->GetInt(rebirth ? 2 : 1), 0);
}

// Where the camera looks, as a map cell and the ground height there.
void CameraCell(WORD& x, WORD& z, BYTE& height)
{
    const Vector3 at = g_GameCamera.m_vTarget;
    x = static_cast<WORD>(static_cast<int>(at.x));
    // The z axis is negated to get the cell row: a camera target at z = -120.7 gives row 120.
    z = static_cast<WORD>(static_cast<int>(-at.z));
    height = static_cast<BYTE>(static_cast<int>(QuorGameEngine::Map::g_MapRes.GetHeight(at.x, at.z)));
}

sScreenVertex Corner(float x, float y, float u, float v)
{
    return {x, y, 0.0f, 1.0f, 0xFFFFFFFF, u, v};
}

} // namespace

// The quad is made empty up front so that BuildQuad can write into it. If the creation fails,
// BuildQuad tries again.
CHeldItem::CHeldItem() : pMoney(std::make_unique<sHeldMoney>())
{
    const sScreenVertex none[4] = {};
    quad.Create(none);
}

CHeldItem::~CHeldItem()
{
    // Going through DeleteItem applies the same rule: records still held by a grid are not freed.
    DeleteItem();
}

void CHeldItem::HoldItem(sItem* item, int show)
{
    g_LocalPlayer.PlaySound(kSoundPickedUp);
    // mended: an amount typed for an item held before is not this one's.
    g_LocalPlayer.dwPendingAmount = 0;
    pItem = item;
    bShow = show;
}

void CHeldItem::HoldSkill(DWORD id)
{
    g_LocalPlayer.PlaySound(kSoundPickedUp);
    dwSkillId = id;
}

void CHeldItem::HoldMoney(DWORD amount)
{
    g_LocalPlayer.PlaySound(kSoundPickedUp);
    pMoney->dwAmount = amount;
}

bool CHeldItem::LiesInContainer() const
{
    if (pItem == nullptr)
        return false;
    const CItemContainer* owner = CancelTarget(*pItem);
    // This compares pointers, so a slot holding an equal but different record does not count.
    return owner != nullptr && owner->GetItem(pItem->bySlot) == pItem;
}

bool CHeldItem::BelongsToContainer() const
{
    // Shop items always belong to the shop, whether or not a slot still points at them.
    return pItem != nullptr && (pItem->byContainerType == ITEMBOX_NPC_TRADE || LiesInContainer());
}

void CHeldItem::DeleteItem()
{
    // mended: a shop's item, or goods a store's grid still holds, belong to their grid; the
    // mouse only forgets them.
    if (pItem != nullptr && !BelongsToContainer())
        delete pItem;
    pItem = nullptr;
    g_LocalPlayer.dwPendingAmount = 0;
}

void CHeldItem::Cancel()
{
    // mended: the amount typed for the item goes with it; a later purchase or move would spend it.
    g_LocalPlayer.dwPendingAmount = 0;
    if (pItem != nullptr) {
        sItem* item = pItem;
        // pItem is cleared before the record is handed on, so the holder never keeps a pointer
        // that a container now owns.
        pItem = nullptr;
        if (item->byContainerType != ITEMBOX_NPC_TRADE) {
            // mended: a record that cannot go back, or whose slot now holds another item, is
            // deleted rather than leaked or written over what the server put there.
            CItemContainer* target = CancelTarget(*item);
            sItem* there = target != nullptr ? target->GetItem(item->bySlot) : nullptr;
            // The record is freed in three cases: there is no target, its slot holds another
            // record, or SetItem returns 0. A slot that already holds this same record simply
            // takes it again.
            if (target == nullptr || (there != nullptr && there != item) || target->SetItem(item->bySlot, item) == 0)
                delete item;
        }
        // The put-back sound also plays for a shop item, which is only forgotten, not stored
        // anywhere.
        g_LocalPlayer.PlaySound(kSoundPutBack);
    }
    if (dwSkillId != 0)
        HoldSkill(0);
}

void CHeldItem::DropItem(BYTE fromPetSack)
{
    if (pItem == nullptr || g_LocalPlayer.bStoreOpen != 0)
        return;
    // The whole stack is dropped; no partial amount is sent.
    const auto count = static_cast<DWORD>(pItem->nCount);
    if (fromPetSack != 0) {
        const CPetInfo* pet = g_PetManager.GetActivePetInfo();
        if (pet == nullptr)
            return;
        WORD x = 0, z = 0;
        BYTE height = 0;
        CameraCell(x, z, height);
        SendPetSackDrop(pet->dwPetId, pItem->dwUid, pItem->byPage, pItem->bySlot, x, z, height, count);
        return;
    }
    if (g_pMyCharEntry == nullptr || g_pMyCharEntry->pObject == nullptr)
        return;
    // Example: a character at x 100.3 and z -50.6 with dx = -2 and dz = 3 gives cell (98, 53). The
    // height sent is 0, not the ground height.
    const int dx = DropOffset();
    const int dz = DropOffset();
    const Vector3 pos = g_pMyCharEntry->pObject->vPos;
    // kept: near the map's low edge the cell wraps and the request is not sent.
    const auto x = static_cast<WORD>(static_cast<int>(pos.x + static_cast<float>(dx)));
    const auto z = static_cast<WORD>(static_cast<int>(static_cast<float>(dz) - pos.z));
    // The page is sent one higher than it is stored.
    SendItemDrop(static_cast<BYTE>(pItem->byPage + 1), pItem->bySlot, pItem->dwUid, x, z, 0, count);
}

void CHeldItem::DropMoney()
{
    if (g_LocalPlayer.bStoreOpen != 0)
        return;
    WORD x = 0, z = 0;
    BYTE height = 0;
    CameraCell(x, z, height);
    SendMoneyDrop(kMoneyItemCode, x, z, height, pMoney->dwAmount);
    // The amount is zeroed right after the request, without waiting for any answer, so the money
    // icon stops drawing at once.
    pMoney->dwAmount = 0;
}

bool CHeldItem::BuildQuad(BYTE kind)
{
    // An item spans its cells: a 2 by 3 item is 2·kCellSize wide and 3·kCellSize high. A skill or
    // money icon takes one cell.
    int width = kCellSize;
    int height = kCellSize;
    if (kind == QUAD_ITEM && pItem != nullptr) {
        width = kCellSize * pItem->byWidth;
        height = kCellSize * pItem->byHeight;
    }
    const auto left = static_cast<float>(QuorGameEngine::QuorInput::g_ptMouse.x);
    const auto top = static_cast<float>(QuorGameEngine::QuorInput::g_ptMouse.y);
    const float right = left + static_cast<float>(width);
    const float bottom = top + static_cast<float>(height);
    const sScreenVertex v[4] = {Corner(left, top, 0, 0), Corner(right, top, 1, 0), Corner(left, bottom, 0, 1),
                                Corner(right, bottom, 1, 1)};
    // The first build creates the buffer and later builds rewrite it. A false result skips the
    // draw.
    if (!quad.Created())
        return quad.Create(v);
    return quad.Write(v);
}

void CHeldItem::Draw()
{
    // bShow gates all three kinds, yet only HoldItem sets it.
    if (bShow == 0 || QuorGameEngine::g_pDirect3DDevice == nullptr)
        return;
    auto draw = [this](BYTE kind, IDirect3DTexture9* texture) {
        // The states are set before each quad because the item, skill and money can each draw in
        // the same frame, one after another, through the one quad.
        SetItemIconStates();
        if (BuildQuad(kind))
            quad.Draw(texture);
    };
    if (pItem != nullptr)
        draw(QUAD_ITEM, QuorGameEngine::QuorPak::GetTexture(pItem->nIconId, 0));
    if (dwSkillId != 0)
        draw(QUAD_SKILL, SkillTexture(dwSkillId));
    if (pMoney->dwAmount != 0)
        draw(QUAD_MONEY, QuorGameEngine::QuorPak::GetTexture(kMoneyTexture, 0));
}

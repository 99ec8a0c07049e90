#include "interface/HeldItem.h"

#include "interface/Item.h"
#include "interface/LocalPlayer.h"

namespace {

constexpr int kSoundPickedUp = 50000556;

} // namespace

CHeldItem::~CHeldItem()
{
    delete pItem;
}

void CHeldItem::HoldItem(sItem* item, int show)
{
    g_LocalPlayer.PlaySound(kSoundPickedUp);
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
    money.dwAmount = amount;
}

void CHeldItem::Cancel()
{
    if (dwSkillId != 0)
        HoldSkill(0);
}

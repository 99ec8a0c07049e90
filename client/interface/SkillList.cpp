/*
 * Keeps the learned arts in a map and pushes each art's icon, level and tooltip to the Hard Force,
 * Soft Force, Five Elements or Rebirth window. It finds the window control as a base control id
 * plus a slot number read from the art's table row. SetSkill records an art and calls
 * UpdateSkillSlot, while RefreshWindows redraws levels and tooltips for every entry. PickUpSkill
 * puts an art's id on the held item, and DropSkillOnQuickSlot sends it as a quick-slot
 * registration for the main-bar slot under the mouse.
 */
#include "interface/SkillList.h"

#include "QuorGameEngine/UIManager.h"
#include "data/IndexTable.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/QuickSlotBar.h"
#include "interface/WindowIds.h"
#include "interface/windows/FiveElementsWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/SkillWindow.h"
#include "requests/Requests.h"

namespace {

using Hard = HardSkillControl;
using Soft = SoftSkillControl;
using Rebirth = RebirthSkillControl;
using Five = FiveElementsControl;

constexpr int kTemplateIcon = 1;
constexpr int kTemplateSlot = 11;
constexpr int kRebirthIcon = 2;
constexpr int kRebirthSlot = 55;
// Rebirth arts up to this id show their level on the first row of level texts.
constexpr DWORD kRebirthFirstRowLast = 163;
constexpr int kHardSlots = 12;
// The rebirth slots that can be picked up, and the icon of the first.
constexpr int kRebirthPickFirst = 4;
constexpr int kRebirthPickCount = 4;
// A Soft Force slot below this one is a button, not an icon.
constexpr int kSoftFirstIconSlot = 8;

constexpr int Base(auto control)
{
    return ControlId(control);
}

void SetNumber(int wnd, int ctrl, int number)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(wnd, ctrl, number, 0);
}

void SetData(int wnd, int ctrl, int code, int a)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetData(wnd, ctrl, code, a, 0, 0);
}

bool MouseOn(int wnd, int ctrl)
{
    return g_pUIManager != nullptr && g_pUIManager->IsMouseOn(wnd, ctrl);
}

// The class table of the character's class; null outside classes 1 to 4.
const CIndexTable* ClassTable(BYTE bOuter)
{
    // Both arrays are ordered by class, so class n reads entry n - 1.
    const CIndexTable* const outer[] = {&g_idxOutMugongGum, &g_idxOutMugongYun, &g_idxOutMugongMu, &g_idxOutMugongYa};
    const CIndexTable* const inner[] = {&g_idxInMugongGum, &g_idxInMugongYun, &g_idxInMugongMu, &g_idxInMugongYa};
    const int cls = g_LocalPlayer.byClass;
    if (cls < 1 || cls > 4)
        return nullptr;
    return bOuter != 0 ? outer[cls - 1] : inner[cls - 1];
}

} // namespace

void CSkillList::SetSkill(DWORD id, BYTE kind, int level)
{
    const auto found = skills.find(id);
    // Only a new entry records kind; a known id keeps its first kind.
    if (found == skills.end())
        skills.emplace(id, std::make_unique<sSkill>(sSkill{id, static_cast<BYTE>(level), kind}));
    else
        found->second->byLevel = static_cast<BYTE>(level);
    // The art is drawn with the kind passed in, even when the stored kind differs.
    UpdateSkillSlot(id, kind, static_cast<BYTE>(level));
}

void CSkillList::UpdateSkillSlot(DWORD id, BYTE kind, BYTE level)
{
    if (IsRebirthArt(id)) {
        // Rebirth rows are per level, so the row for the new level supplies slot and icon.
        const sIndexRecord* row = g_idxRebirthMugong.Find(static_cast<int>(id), level);
        if (row == nullptr)
            return;
        const int s = row->GetInt(kRebirthSlot);
        // Example: id 163 writes its level on the first row of level texts, id 164 on the other
        // row.
        const int levelBase = id <= kRebirthFirstRowLast ? Base(Rebirth::LevelBase) : Base(Rebirth::OtherLevelBase);
        SetNumber(WND_SKILL_REBIRTH, levelBase + s, level);
        SetData(WND_SKILL_REBIRTH, Base(Rebirth::IconBase) + s, QuorGameEngine::UISET_TEXTURE,
                row->GetInt(kRebirthIcon));
        SetRebirthSkillToolTip(id, WND_SKILL_REBIRTH, Base(Rebirth::IconBase) + s);
        return;
    }
    const sIndexRecord* templ = g_idxMugongTemplate.Find(static_cast<int>(id));
    if (templ == nullptr)
        return;
    const int s = templ->GetInt(kTemplateSlot);
    const int icon = templ->GetInt(kTemplateIcon);
    if (kind == KIND_SOFT) {
        const int ctrl = Base(Soft::ArtBase) + s;
        // Soft slots 0 to 7 are buttons, so they get a state reset instead of a texture.
        if (s >= kSoftFirstIconSlot)
            SetData(WND_SKILL_SOFT, ctrl, QuorGameEngine::UISET_TEXTURE, icon);
        else
            SetData(WND_SKILL_SOFT, ctrl, QuorGameEngine::UISET_STATE, 0);
        SetSkillToolTip(id, WND_SKILL_SOFT, ctrl);
    } else if (kind == KIND_FIVE_ELEMENTS) {
        const int ctrl = Base(Five::IconBase) + s;
        // One texture per level.
        SetData(WND_FIVE_ELEMENTS, ctrl, QuorGameEngine::UISET_TEXTURE, icon + level);
        SetFiveElementSkillToolTip(id, WND_FIVE_ELEMENTS, ctrl);
    } else {
        const int ctrl = Base(Hard::IconBase) + s;
        SetData(WND_SKILL_HARD, ctrl, QuorGameEngine::UISET_TEXTURE, icon);
        SetSkillToolTip(id, WND_SKILL_HARD, ctrl);
    }
}

void CSkillList::RefreshWindows()
{
    for (const auto& [id, skill] : skills) {
        // Every entry is looked up in the template table; an art without a template row is skipped
        // entirely.
        const sIndexRecord* templ = g_idxMugongTemplate.Find(static_cast<int>(id));
        if (templ == nullptr)
            continue;
        const int s = templ->GetInt(kTemplateSlot);
        // Here the stored kind picks the window, unlike UpdateSkillSlot.
        if (skill->byKind == KIND_FIVE_ELEMENTS) {
            SetFiveElementSkillToolTip(id, WND_FIVE_ELEMENTS, Base(Five::IconBase) + s);
        } else if (skill->byKind == KIND_SOFT) {
            SetNumber(WND_SKILL_SOFT, Base(Soft::LevelBase) + s, skill->byLevel);
            SetSkillToolTip(id, WND_SKILL_SOFT, Base(Soft::ArtBase) + s);
        } else {
            SetNumber(WND_SKILL_HARD, Base(Hard::LevelBase) + s, skill->byLevel);
            SetSkillToolTip(id, WND_SKILL_HARD, Base(Hard::IconBase) + s);
        }
    }
}

DWORD CSkillList::GetClassSkillId(BYTE bOuter, BYTE slot) const
{
    const CIndexTable* table = ClassTable(bOuter);
    if (table == nullptr)
        return 0;
    const sIndexRecord* row = table->Find(slot);
    if (row == nullptr)
        return 0;
    // Column 1 of a class-table row holds the art id for that slot.
    const DWORD id = static_cast<DWORD>(row->GetInt(1));
    return skills.contains(id) ? id : 0;
}

DWORD CSkillList::GetRebirthSkillAtSlot(BYTE slot) const
{
    // The map runs in ascending id, so if two learned arts name one slot, the smaller id wins;
    // Find without a level gives the first rebirth row.
    for (const auto& entry : skills) {
        const sIndexRecord* row = g_idxRebirthMugong.Find(static_cast<int>(entry.first));
        if (row != nullptr && row->GetInt(kRebirthSlot) == slot)
            return entry.first;
    }
    return 0;
}

void CSkillList::PickUpSkill()
{
    CHeldItem* held = g_LocalPlayer.pHeldItem.get();
    // Nothing is picked while the held item already has an art.
    if (held == nullptr || held->HasSkill() != 0 || g_pUIManager == nullptr)
        return;
    // While the Hard Force window is shown, the Rebirth window is never checked.
    if (g_pUIManager->IsShow(WND_SKILL_HARD, -1)) {
        for (int slot = 1; slot <= kHardSlots; ++slot) {
            if (!MouseOn(WND_SKILL_HARD, Base(Hard::IconBase) + slot))
                continue;
            // An unlearned slot holds nothing, and no later slot is looked at.
            const DWORD id = GetClassSkillId(1, static_cast<BYTE>(slot));
            if (id != 0)
                held->HoldSkill(id);
            return;
        }
        return;
    }
    if (!g_pUIManager->IsShow(WND_SKILL_REBIRTH, -1))
        return;
    for (int i = 0; i < kRebirthPickCount; ++i) {
        // Only rebirth slots 4 to 7 can be picked up.
        const int slot = kRebirthPickFirst + i;
        if (!MouseOn(WND_SKILL_REBIRTH, Base(Rebirth::IconBase) + slot))
            continue;
        const DWORD id = GetRebirthSkillAtSlot(static_cast<BYTE>(slot));
        if (id != 0)
            held->HoldSkill(id);
        return;
    }
}

BYTE CSkillList::LevelOf(DWORD id) const
{
    const sSkill* skill = FindSkill(id);
    return skill != nullptr ? skill->byLevel : 0;
}

void CLocalPlayer::DropSkillOnQuickSlot()
{
    if (!pHeldItem || pHeldItem->HasSkill() == 0)
        return;
    // Without a quick-slot bar, page 0 is assumed.
    const BYTE page = pQuickSlotBar ? pQuickSlotBar->byPage : 0;
    for (int i = 0; i < CQuickSlotBar::SLOTS_PER_PAGE; ++i) {
        if (!MouseOn(WND_MAIN_BAR, ControlId(MainBarControl::FirstSlot) + i))
            continue;
        // The art stays held until the server's answer registers it.
        const int slot = i + 1 + (page != 0 ? CQuickSlotBar::SLOTS_PER_PAGE : 0);
        SendQuickslotSet(pHeldItem->dwSkillId, static_cast<BYTE>(slot));
        return;
    }
    // Released outside every slot, the held art is dropped.
    pHeldItem->HoldSkill(0);
}

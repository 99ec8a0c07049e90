/*
 * Sets up and drives the four martial-art windows. Fixed rows place each window at (740, 0) and
 * caption its tabs, then per-slot steps fill levels, icons and tooltips from the class or rebirth
 * index tables and the template table. Slot numbers become control ids by counting from a first
 * control, and tooltips go through the local player's skill list. Hard and soft window clicks
 * switch tabs, close the window, pick the saved no-attack mode or ask the server to raise an art.
 */
#include "interface/windows/SkillWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/OptionSave.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/FiveElementsWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using Hard = HardSkillControl;
using Soft = SoftSkillControl;
using Rebirth = RebirthSkillControl;
using Five = FiveElementsControl;

// Its own tab and the No Target button start in state 2, the pressed state the click handlers use;
// OnOpenHardSkill later sets the buttons from the saved mode.
constexpr SetupRow kHardSkill[] = {
    At(740, 0),
    Caption(Hard::Title, "Martial Art"),
    Caption(Hard::HardForceTab, "Hard Force"),
    State(Hard::HardForceTab, 2),
    Caption(Hard::SoftForceTab, "Soft Force"),
    Caption(Hard::FiveElementsTab, "Five Elements"),
    Caption(Hard::RebirthTab, "Rebirth Martial Arts"),
    Caption(Hard::TrainingLabel, "Training"),
    Caption(Hard::DoNotAttack, "Do not attack"),
    Caption(Hard::AllUsers, "All User"),
    Caption(Hard::GuildOnly, "Guild"),
    Caption(Hard::NoTarget, "No Target"),
    State(Hard::NoTarget, 2),
};
constexpr SetupRow kSoftSkill[] = {
    At(740, 0),
    Caption(Soft::Title, "Martial Art"),
    Caption(Soft::HardForceTab, "Hard Force"),
    Caption(Soft::SoftForceTab, "Soft Force"),
    State(Soft::SoftForceTab, 2),
    Caption(Soft::FiveElementsTab, "Five Elements"),
    Caption(Soft::RebirthTab, "Rebirth Martial Arts"),
    Caption(Soft::TrainingLabel, "Training"),
};
// Unlike the other three tables, the rebirth window's own tab is given state -1, the released
// state.
constexpr SetupRow kRebirthSkill[] = {
    At(740, 0),
    Caption(Rebirth::Title, "Rebirth Martial Arts"),
    Caption(Rebirth::HardForceTab, "Hard Force"),
    Caption(Rebirth::SoftForceTab, "Soft Force"),
    Caption(Rebirth::FiveElementsTab, "Five Elements"),
    Caption(Rebirth::RebirthTab, "Rebirth Martial Arts"),
    State(Rebirth::RebirthTab, -1),
    Caption(Rebirth::TrainingLabel, "Training"),
    Caption(Rebirth::RebirthSoftLabel, "Rebirth Soft Force"),
    Caption(Rebirth::RebirthHardLabel, "Rebirth Hard Force"),
    Caption(Rebirth::GuildHardLabel, "Special Hard Force of a guild"),
};
// Both gauges start at 0 and the rate at 0 %; the three unused controls get texture 0 and are
// hidden, and Choice starts released.
constexpr SetupRow kFiveElements[] = {
    At(740, 0),
    Caption(Five::Title, "Five Elements"),
    Caption(Five::HardForceTab, "Hard Force"),
    Caption(Five::SoftForceTab, "Soft Force"),
    Caption(Five::FiveElementsTab, "Five Elements"),
    State(Five::FiveElementsTab, 2),
    Caption(Five::RebirthTab, "Rebirth Martial Arts"),
    Caption(Five::SkillLabel, "Five Elements skill"),
    Caption(Five::AttacksLabel, "Five Elements Attacks"),
    Caption(Five::Fire, "Fire"),
    Caption(Five::Water, "Water"),
    Caption(Five::Wood, "Wood"),
    Caption(Five::Steel, "Steel"),
    Caption(Five::Soil, "Soil"),
    Caption(Five::Rate, "0 %"),
    Value(Five::FirstGauge, 0),
    Value(Five::SecondGauge, 0),
    Texture(Five::Art1, 1336),
    Texture(Five::Art2, 1340),
    Texture(Five::Art3, 1344),
    Texture(Five::Unused1, 0),
    Texture(Five::Unused2, 0),
    Texture(Five::Unused3, 0),
    Hide(Five::Unused1),
    Hide(Five::Unused2),
    Hide(Five::Unused3),
    Texture(Five::Art4, 1352),
    Texture(Five::Art5, 1348),
    State(Five::Choice, -1),
};

// The five-elements arts and the controls that show them.
struct FiveElementSlot {
    DWORD id;
    Five control;
};
// Art ids 150 to 154, in the order of the Art1 to Art5 controls; only tooltips are set from this
// list.
constexpr FiveElementSlot kFiveElementSlots[] = {
    {150, Five::Art1}, {151, Five::Art2}, {152, Five::Art3}, {153, Five::Art4}, {154, Five::Art5},
};

// The control of a numbered slot, counted from the first slot's control.
template<typename Control> Control Slot(Control first, int slot)
{
    // For example Hard::FirstIcon (36) with slot 3 gives control 38; slot 1 is the first control
    // itself.
    return static_cast<Control>(ControlId(first) + slot - 1);
}

template<typename Control> void SkillToolTip(DWORD id, int wnd, Control control)
{
    CSkillList* skills = g_LocalPlayer.pSkillList.get();
    if (skills == nullptr)
        return;
    const int ctrl = ControlId(control);
    // The hook hears of the tooltip although ApplySetup takes no toolkit step for this setting;
    // with no skill list neither the report nor the tooltip happens.
    ReportSetupStep(wnd, ctrl, SetupSetting::SkillToolTip, static_cast<int>(id));
    // The window picks the skill-list method: the rebirth and five-elements windows have their
    // own, and every other window uses the plain one.
    if (wnd == WND_SKILL_REBIRTH)
        skills->SetRebirthSkillToolTip(id, wnd, ctrl);
    else if (wnd == WND_FIVE_ELEMENTS)
        skills->SetFiveElementSkillToolTip(id, wnd, ctrl);
    else
        skills->SetSkillToolTip(id, wnd, ctrl);
}

// The martial-art class table of the character's class; null outside classes 1 to 4.
const CIndexTable* ClassTable(bool outer)
{
    const CIndexTable* const outerTables[] = {&g_idxOutMugongGum, &g_idxOutMugongYun, &g_idxOutMugongMu,
                                              &g_idxOutMugongYa};
    const CIndexTable* const innerTables[] = {&g_idxInMugongGum, &g_idxInMugongYun, &g_idxInMugongMu, &g_idxInMugongYa};
    const int cls = g_LocalPlayer.byClass;
    if (cls < 1 || cls > 4)
        return nullptr;
    return outer ? outerTables[cls - 1] : innerTables[cls - 1];
}

// The art at a slot of the class table and its template row; false when either is missing.
bool SlotArt(const CIndexTable& table, int slot, int& id, const sIndexRecord*& templ)
{
    const sIndexRecord* row = table.Find(slot);
    if (row == nullptr)
        return false;
    // Column 1 of the class-table row holds the art id, which is then the key into the template
    // table.
    id = row->GetInt(1);
    templ = g_idxMugongTemplate.Find(id);
    return templ != nullptr;
}

} // namespace

// Without a UI manager nothing is set; with a class outside 1 to 4 only the fixed rows and the
// training points are.
void SetupHardSkillWindow()
{
    if (g_pUIManager == nullptr)
        return;
    ApplySetup(WND_SKILL_HARD, kHardSkill);
    ApplySetup(WND_SKILL_HARD, Number(Hard::Training, g_LocalPlayer.wSkillPoints));
    const CIndexTable* table = ClassTable(true);
    if (table == nullptr)
        return;
    constexpr int kSlots = 12;
    for (int slot = 1; slot <= kSlots; ++slot) {
        int id = 0;
        const sIndexRecord* templ = nullptr;
        if (!SlotArt(*table, slot, id, templ))
            continue;
        // Each found slot's level starts at 0; slots with no class or template row are skipped and
        // keep their controls as the fixed rows left them.
        ApplySetup(WND_SKILL_HARD, Number(Slot(Hard::FirstLevel, slot), 0));
        // The not-learned icon.
        ApplySetup(WND_SKILL_HARD, Texture(Slot(Hard::FirstIcon, slot), templ->GetInt(1) + 2));
        SkillToolTip(static_cast<DWORD>(id), WND_SKILL_HARD, Slot(Hard::FirstIcon, slot));
    }
}

void SetupSoftSkillWindow()
{
    if (g_pUIManager == nullptr)
        return;
    ApplySetup(WND_SKILL_SOFT, kSoftSkill);
    ApplySetup(WND_SKILL_SOFT, Number(Soft::Training, g_LocalPlayer.wSkillPoints));
    const CIndexTable* table = ClassTable(false);
    if (table == nullptr)
        return;
    // Slots 1 to 7 get state 1; slots 8 and 9 get the texture at the template's column 1 plus 1.
    constexpr int kSlots = 9, kLastButtonSlot = 7;
    for (int slot = 1; slot <= kSlots; ++slot) {
        int id = 0;
        const sIndexRecord* templ = nullptr;
        if (!SlotArt(*table, slot, id, templ))
            continue;
        const Soft art = Slot(Soft::FirstArt, slot);
        ApplySetup(WND_SKILL_SOFT, Number(Slot(Soft::FirstLevel, slot), 0));
        SkillToolTip(static_cast<DWORD>(id), WND_SKILL_SOFT, art);
        // The first seven slots are buttons, the last two icons.
        if (slot > kLastButtonSlot)
            ApplySetup(WND_SKILL_SOFT, Texture(art, templ->GetInt(1) + 1));
        else
            ApplySetup(WND_SKILL_SOFT, State(art, 1));
    }
}

void SetupRebirthSkillWindow()
{
    if (g_pUIManager == nullptr)
        return;
    ApplySetup(WND_SKILL_REBIRTH, kRebirthSkill);
    ApplySetup(WND_SKILL_REBIRTH, Number(Rebirth::Training, g_LocalPlayer.wSkillPoints));
    const int cls = g_LocalPlayer.byClass;
    // Five fixed rebirth arts plus two picked by class: class 2, for example, adds 174 and 175.
    const int ids[] = {161, 162, 163, 180, 181, 170 + 2 * cls, 171 + 2 * cls};
    constexpr int kSlotColumn = 55, kIconColumn = 2;
    for (const int id : ids) {
        const sIndexRecord* row = g_idxRebirthMugong.Find(id);
        if (row == nullptr)
            continue;
        // Column 55 of the rebirth row gives the slot, so the order of ids in the array does not
        // decide where an art shows.
        const int s = row->GetInt(kSlotColumn);
        const Rebirth icon = Slot(Rebirth::FirstIcon, s);
        // Arts 161 to 163 write their level from FirstLevel, the rest from FirstOtherLevel, both
        // offset by the same slot.
        ApplySetup(WND_SKILL_REBIRTH, Number(Slot(id <= 163 ? Rebirth::FirstLevel : Rebirth::FirstOtherLevel, s), 0));
        // The tooltip uses the id in the row's column 0, and the icon uses the texture in column
        // 2.
        SkillToolTip(static_cast<DWORD>(row->GetInt(0)), WND_SKILL_REBIRTH, icon);
        ApplySetup(WND_SKILL_REBIRTH, Texture(icon, row->GetInt(kIconColumn)));
    }
}

void SetupFiveElementsWindow()
{
    if (g_pUIManager == nullptr)
        return;
    ApplySetup(WND_FIVE_ELEMENTS, kFiveElements);
    for (const FiveElementSlot& slot : kFiveElementSlots)
        SkillToolTip(slot.id, WND_FIVE_ELEMENTS, slot.control);
}

void CLocalPlayer::UpdateSkillPoints(int bRefreshSkills)
{
    if (g_pUIManager != nullptr) {
        g_pUIManager->SetString(WND_SKILL_HARD, ControlId(Hard::Training), wSkillPoints, 0);
        g_pUIManager->SetString(WND_SKILL_SOFT, ControlId(Soft::Training), wSkillPoints, 0);
        g_pUIManager->SetString(WND_SKILL_REBIRTH, ControlId(Rebirth::Training), wSkillPoints, 0);
    }
    // The three Training controls get the new points whenever a UI manager exists; the skill
    // list's windows refresh only when asked and when a skill list exists.
    if (bRefreshSkills != 0 && pSkillList)
        pSkillList->RefreshWindows();
}

namespace {

// Where the status window goes back to when a martial-art window closes beside it.
constexpr int kStatusX = 740;
constexpr int kStatusY = 0;
// The button states of the attack-target group: the chosen one pressed, the others released.
constexpr int kStateReleased = -1;
constexpr int kStatePressed = 2;

// A martial-art window closed by its close button: the game time shows again.
void CloseSkillWindow(int wnd, bool moveStatus)
{
    g_LocalPlayer.CloseWindow(wnd);
    g_pUIManager->Show(WND_GAME_TIME, -1);
    // Only the hard window passes moveStatus; a shown status window goes back to (740, 0), where
    // the skill windows themselves are placed.
    if (moveStatus && g_pUIManager->IsShow(WND_STATUS, -1))
        g_pUIManager->SetPosition(WND_STATUS, kStatusX, kStatusY);
}

// A learn button: the learned art of that slot of the class table is asked to go up a level.
void LearnAt(BYTE bOuter, int control, int base)
{
    const CSkillList* skills = g_LocalPlayer.pSkillList.get();
    if (skills == nullptr)
        return;
    // kept: the slot is taken as a byte, so controls below the base name no slot.
    const DWORD id = skills->GetClassSkillId(bOuter, static_cast<BYTE>(control - base));
    // The slot is the control minus the base, so control 50 in the hard window (base 47) asks for
    // slot 3; an id of 0 stops before the click sound and the request.
    if (id == 0)
        return;
    g_LocalPlayer.PlaySound(kSoundButtonClick);
    SendSkillLearn(id);
}

} // namespace

void OnSkillHardEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    switch (static_cast<Hard>(value)) {
    case Hard::Close: CloseSkillWindow(WND_SKILL_HARD, true); return;
    case Hard::AllUsers:
    case Hard::GuildOnly:
    case Hard::NoTarget:
        // Radio behaviour: all three are released, then the clicked one is pressed.
        for (const Hard button : {Hard::AllUsers, Hard::GuildOnly, Hard::NoTarget})
            g_pUIManager->SetData(WND_SKILL_HARD, ControlId(button), QuorGameEngine::UISET_STATE, kStateReleased, 0, 0);
        g_pUIManager->SetData(WND_SKILL_HARD, value, QuorGameEngine::UISET_STATE, kStatePressed, 0, 0);
        // The mode is the offset from AllUsers: AllUsers 0, GuildOnly 1, NoTarget 2, which
        // OnOpenHardSkill reads back.
        g_GameOption.byNoAttackMode = static_cast<BYTE>(value - ControlId(Hard::AllUsers));
        // The server learns the choice at once.
        SaveOptions(1);
        return;
    // Tab clicks switch through ToggleSkillWindow (1 hard, 2 soft, 3 five elements); a click on
    // the window's own tab does nothing.
    case Hard::SoftForceTab: ToggleSkillWindow(2); return;
    case Hard::FiveElementsTab: ToggleSkillWindow(3); return;
    case Hard::HardForceTab: return;
    // Any other control is taken as a learn button of the outer table (bOuter 1).
    default: LearnAt(1, value, ControlId(Hard::LearnBase)); return;
    }
}

void OnSkillSoftEvent(int value)
{
    if (g_pUIManager == nullptr)
        return;
    switch (static_cast<Soft>(value)) {
    case Soft::Close: CloseSkillWindow(WND_SKILL_SOFT, false); return;
    case Soft::SoftForceTab: return;
    case Soft::HardForceTab: ToggleSkillWindow(1); return;
    case Soft::FiveElementsTab: ToggleSkillWindow(3); return;
    default: LearnAt(0, value, ControlId(Soft::LearnBase)); return;
    }
}

void OnOpenHardSkill()
{
    using Target = HardSkillControl;
    CUIManager& ui = *g_pUIManager;
    for (Target const control : {Target::AllUsers, Target::GuildOnly, Target::NoTarget})
        ui.SetData(WND_SKILL_HARD, ControlId(control), QuorGameEngine::UISET_STATE, -1, 0, 0);
    int const mode = g_GameOption.byNoAttackMode;
    // Any saved mode above 1 shows as No Target.
    Target const chosen = mode == 0 ? Target::AllUsers : (mode == 1 ? Target::GuildOnly : Target::NoTarget);
    ui.SetData(WND_SKILL_HARD, ControlId(chosen), QuorGameEngine::UISET_STATE, 2, 0, 0);
}

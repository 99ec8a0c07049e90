// The five elements window: its clicks, the elements, the skill, the training ratio and the charge.
#include "interface/windows/FiveElementsWindow.h"

#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/MainBarWindow.h"
#include "requests/Requests.h"

namespace {

using Five = FiveElementsControl;

// From this sum of the elements and the skill on, the training ratio is not shown.
constexpr int kRatioShownBelow = 7500;
// The charge that counts as 100 percent: a charge of 2500 gives 2500 * 100 / 5000 = 50, and
// integer division turns 49 into 0.
constexpr DWORD kFullCharge = 5000;

constexpr int kStatusX = 740;
constexpr int kStatusY = 0;

// Both bounds are inclusive, so the first and last controls of a range both match.
bool Within(int value, Five first, Five last)
{
    return value >= ControlId(first) && value <= ControlId(last);
}

} // namespace

// Dispatches the window's clicks. Use and train buttons send an element byte derived from the
// control id, Stop sends the stop request, and the two force tabs toggle the skill window with 1
// and 2. Any other value is ignored.
void OnFiveElementsEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (value == ControlId(Five::Close)) {
        // On close, the game time window is shown again, and the status window, if shown, goes
        // back to 740, 0.
        g_LocalPlayer.CloseWindow(WND_FIVE_ELEMENTS);
        ui->Show(WND_GAME_TIME, -1);
        if (ui->IsShow(WND_STATUS, -1))
            ui->SetPosition(WND_STATUS, kStatusX, kStatusY);
    } else if (Within(value, Five::FirstUse, Five::LastUse)) {
        // The byte sent is the control's offset from UseBase, the same offset ShowFiveElementInUse
        // uses when it addresses element i as UseBase + i; the train buttons do the same with
        // TrainBase.
        SendFiveElementsUse(static_cast<BYTE>(value - ControlId(Five::UseBase)));
    } else if (value == ControlId(Five::Stop)) {
        SendFiveElementsStop();
    } else if (Within(value, Five::FirstTrain, Five::LastTrain)) {
        SendFiveElementsTrain(static_cast<BYTE>(value - ControlId(Five::TrainBase)));
    } else if (value == ControlId(Five::HardForceTab)) {
        ToggleSkillWindow(1);
    } else if (value == ControlId(Five::SoftForceTab)) {
        ToggleSkillWindow(2);
    }
}

namespace {

constexpr int kElements = 5;
// The state values passed with UISET_STATE: -1 releases a use button and 2 shows it pressed.
constexpr int kStateReleased = -1;
constexpr int kStatePressed = 2;
constexpr int kPictureActive = 1536;
constexpr int kPictureResting = 1535;

bool IsElement(int element)
{
    return element >= 1 && element <= kElements;
}

} // namespace

void ShowFiveElementTrained(int element, int value, int skill)
{
    // An element outside 1 to 5 changes nothing, not even the skill text.
    if (g_pUIManager == nullptr || !IsElement(element))
        return;
    g_pUIManager->SetString(WND_FIVE_ELEMENTS, ControlId(Five::ValueBase) + element, value, 0);
    g_pUIManager->SetString(WND_FIVE_ELEMENTS, ControlId(Five::Skill), skill, 0);
}

void ShowFiveElementInUse(int element, bool active)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // All five use buttons are released first, so at most one stays pressed; an element of 0 or
    // out of range leaves them all released, yet the main bar picture is still updated.
    for (int i = 1; i <= kElements; ++i)
        ui->SetData(WND_FIVE_ELEMENTS, ControlId(Five::UseBase) + i, QuorGameEngine::UISET_STATE, kStateReleased, 0, 0);
    if (IsElement(element))
        ui->SetData(WND_FIVE_ELEMENTS, ControlId(Five::UseBase) + element, QuorGameEngine::UISET_STATE, kStatePressed,
                    0, 0);
    ui->SetData(WND_MAIN_BAR, ControlId(MainBarControl::Picture), QuorGameEngine::UISET_TEXTURE,
                active ? kPictureActive : kPictureResting, 0, 0);
}

void CLocalPlayer::UpdateFiveElementsWindow()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    constexpr int wnd = WND_FIVE_ELEMENTS;
    ui.SetString(wnd, ControlId(Five::Skill), wFiveElementSkill, 0);
    // mended: the sum is an int, so large values do not wrap below the limit.
    int sum = wFiveElementSkill;
    for (int e = 0; e < FIVE_ELEMENT_COUNT; ++e) {
        ui.SetString(wnd, ControlId(Five::FirstElement) + e, wFiveElement[e], 0);
        sum += wFiveElement[e];
    }
    QuorGameEngine::sString text;
    if (sum < kRatioShownBelow) {
        // With a maximum of 0 the gauge and rate text are left as they were, so nothing is divided
        // by zero.
        if (dwFiveElementMax != 0) {
            // mended: the product is 64-bit, so values above about 42.9 million do not wrap.
            std::uint64_t const ratio = static_cast<std::uint64_t>(dwFiveElementValue) * 100 / dwFiveElementMax;
            ui.SetData(wnd, ControlId(Five::FirstGauge), QuorGameEngine::UISET_VALUE, static_cast<int>(ratio), 0, 0);
            FormatString(&text, "%.2f%%",
                         static_cast<double>(dwFiveElementValue) * 100.0 / static_cast<double>(dwFiveElementMax));
            ui.SetString(wnd, ControlId(Five::FirstRate), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
        }
    } else {
        // At 7500 and above, the gauge is emptied, the rate is blanked with a space, and the skill
        // text is written again.
        ui.SetData(wnd, ControlId(Five::FirstGauge), QuorGameEngine::UISET_VALUE, 0, 0, 0);
        ui.SetString(wnd, ControlId(Five::FirstRate), " ", QuorGameEngine::GetFont("Arial", 15));
        ui.SetString(wnd, ControlId(Five::Skill), wFiveElementSkill, 0);
    }
    // The charge gauge and its text are updated on every call, whatever the sum; a charge of 1250
    // shows 25 and "25 %".
    DWORD const charge = dwFiveElementCharge * 100 / kFullCharge;
    ui.SetData(wnd, ControlId(Five::SecondGauge), QuorGameEngine::UISET_VALUE, static_cast<int>(charge), 0, 0);
    FormatString(&text, "%d %%", static_cast<int>(charge));
    ui.SetString(wnd, ControlId(Five::Rate), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

#include "interface/windows/FiveElementsWindow.h"

#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/SkillWindow.h"
#include "requests/Requests.h"

namespace {

using Five = FiveElementsControl;

constexpr int kStatusX = 740;
constexpr int kStatusY = 0;

bool Within(int value, Five first, Five last)
{
    return value >= ControlId(first) && value <= ControlId(last);
}

} // namespace

void OnFiveElementsEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    if (value == ControlId(Five::Close)) {
        g_LocalPlayer.CloseWindow(WND_FIVE_ELEMENTS);
        ui->Show(WND_GAME_TIME, -1);
        if (ui->IsShow(WND_STATUS, -1))
            ui->SetPosition(WND_STATUS, kStatusX, kStatusY);
    } else if (Within(value, Five::FirstUse, Five::LastUse)) {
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
    for (int i = 1; i <= kElements; ++i)
        ui->SetData(WND_FIVE_ELEMENTS, ControlId(Five::UseBase) + i, QuorGameEngine::UISET_STATE, kStateReleased, 0, 0);
    if (IsElement(element))
        ui->SetData(WND_FIVE_ELEMENTS, ControlId(Five::UseBase) + element, QuorGameEngine::UISET_STATE, kStatePressed,
                    0, 0);
    ui->SetData(WND_MAIN_BAR, ControlId(MainBarControl::Picture), QuorGameEngine::UISET_TEXTURE,
                active ? kPictureActive : kPictureResting, 0, 0);
}

// The five elements window's values: the elements, the skill, the training ratio and the charge.
#include <cstdint>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SkillWindow.h"

namespace {

using C = FiveElementsControl;

// From this sum of the elements and the skill on, the training ratio is not shown.
constexpr int kRatioShownBelow = 7500;
constexpr DWORD kFullCharge = 5000;

} // namespace

void CLocalPlayer::UpdateFiveElementsWindow()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    constexpr int wnd = WND_FIVE_ELEMENTS;
    ui.SetString(wnd, ControlId(C::Skill), wFiveElementSkill, 0);
    // mended: the sum is an int, so large values do not wrap below the limit.
    int sum = wFiveElementSkill;
    for (int e = 0; e < FIVE_ELEMENT_COUNT; ++e) {
        ui.SetString(wnd, ControlId(C::FirstElement) + e, wFiveElement[e], 0);
        sum += wFiveElement[e];
    }
    QuorGameEngine::sString text;
    if (sum < kRatioShownBelow) {
        if (dwFiveElementMax != 0) {
            // mended: the product is 64-bit, so values above about 42.9 million do not wrap.
            std::uint64_t const ratio = static_cast<std::uint64_t>(dwFiveElementValue) * 100 / dwFiveElementMax;
            ui.SetData(wnd, ControlId(C::FirstGauge), QuorGameEngine::UISET_VALUE, static_cast<int>(ratio), 0, 0);
            FormatString(&text, "%.2f%%",
                         static_cast<double>(dwFiveElementValue) * 100.0 / static_cast<double>(dwFiveElementMax));
            ui.SetString(wnd, ControlId(C::FirstRate), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
        }
    } else {
        ui.SetData(wnd, ControlId(C::FirstGauge), QuorGameEngine::UISET_VALUE, 0, 0, 0);
        ui.SetString(wnd, ControlId(C::FirstRate), " ", QuorGameEngine::GetFont("Arial", 15));
        ui.SetString(wnd, ControlId(C::Skill), wFiveElementSkill, 0);
    }
    DWORD const charge = dwFiveElementCharge * 100 / kFullCharge;
    ui.SetData(wnd, ControlId(C::SecondGauge), QuorGameEngine::UISET_VALUE, static_cast<int>(charge), 0, 0);
    FormatString(&text, "%d %%", static_cast<int>(charge));
    ui.SetString(wnd, ControlId(C::Rate), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

#include "interface/windows/MainBarWindow.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/StatusWindow.h"

namespace {

using namespace setup_rows;
using C = MainBarControl;

constexpr SetupRow kGaugeModes[] = {Mode(C::Mana, 1)};
constexpr SetupRow kMainBar[] = {
    At(173, 718),
    Tip(C::GameMenu, "Game Menu"),
    Tip(C::SystemMenu, "System Menu"),
    Texture(C::Picture, 1536),
};

// From this level on the experience gauges stand still.
constexpr WORD kExperienceGaugeLastLevel = 80;
// From this level on the percentage texts keep what they showed.
constexpr WORD kMaxMasterLevel = 100;

// A gauge's percentage as the text shows it: the gain over the range, unbounded.
// mended: a range of 0 or less shows 0.00 % instead of dividing by it.
// a - b, held at the ends of the 64-bit range: the server's counters may lie anywhere in it.
std::int64_t Gap(std::int64_t a, std::int64_t b)
{
    std::int64_t d = 0;
    if (__builtin_sub_overflow(a, b, &d))
        return a < b ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return d;
}

double RatePercent(std::int64_t gained, std::int64_t range)
{
    return range > 0 ? static_cast<double>(gained) * 100.0 / static_cast<double>(range) : 0.0;
}

void SetGauge(C control, int percent)
{
    g_pUIManager->SetData(WND_MAIN_BAR, ControlId(control), QuorGameEngine::UISET_VALUE, percent, 0, 0);
}

void SetText(C control, const QuorGameEngine::sString& text, int size)
{
    g_pUIManager->SetString(WND_MAIN_BAR, ControlId(control), text.c_str(), QuorGameEngine::GetFont("Arial", size));
}

} // namespace

void SetupMainBarGaugeModes()
{
    ApplySetup(WND_MAIN_BAR, kGaugeModes);
}

void SetupMainBar()
{
    if (g_pUIManager == nullptr)
        return;
    const CLocalPlayer& p = g_LocalPlayer;
    ApplySetup(WND_MAIN_BAR, kMainBar);
    ApplySetup(WND_MAIN_BAR, Value(C::Life, MainBarPercent(p.wLife, p.wMaxLife)));
    ApplySetup(WND_MAIN_BAR, Value(C::Mana, MainBarPercent(p.wMana, p.wMaxMana)));
    ApplySetup(WND_MAIN_BAR, Value(C::Experience, ExperiencePercent(p.qwExp[0], p.qwExp[1], p.qwExp[2])));
    ApplySetup(WND_MAIN_BAR, Value(C::SecondExperience, ExperiencePercent(p.qwExp[0], p.qwExp[3], p.qwExp[4])));
}

void CLocalPlayer::UpdateMainBar()
{
    if (g_pUIManager == nullptr)
        return;
    // mended: the percentage is bounded to 0..100 before it is narrowed, so life above its
    // maximum shows a full gauge.
    SetGauge(C::Life, MainBarPercent(wLife, wMaxLife));
    SetGauge(C::Mana, MainBarPercent(wMana, wMaxMana));
    // The counters are compared as signed values: a drop below a threshold is no gain.
    std::int64_t const e[EXP_COUNT] = {static_cast<std::int64_t>(qwExp[0]), static_cast<std::int64_t>(qwExp[1]),
                                       static_cast<std::int64_t>(qwExp[2]), static_cast<std::int64_t>(qwExp[3]),
                                       static_cast<std::int64_t>(qwExp[4])};
    // mended: the differences are held at the 64-bit range's ends instead of overflowing.
    std::int64_t const gainedA = std::max<std::int64_t>(Gap(e[0], e[1]), 0);
    std::int64_t const gainedB = std::max<std::int64_t>(Gap(e[0], e[3]), 0);
    bool const moving = wLevel < kExperienceGaugeLastLevel;
    SetGauge(C::Experience, moving ? ExperiencePercent(qwExp[0], qwExp[1], qwExp[2]) : 0);
    SetGauge(C::SecondExperience, moving ? ExperiencePercent(qwExp[0], qwExp[3], qwExp[4]) : 0);
    QuorGameEngine::sString text;
    FormatString(&text, "%d / %d", static_cast<int>(wMana), static_cast<int>(wMaxMana));
    SetText(C::ManaText, text, 12);
    FormatString(&text, "%d / %d", static_cast<int>(wLife), static_cast<int>(wMaxLife));
    SetText(C::LifeText, text, 12);
    if (wLevel < kMaxMasterLevel) {
        FormatString(&text, "%3.2f %%", RatePercent(gainedA, Gap(e[2], e[1])));
        SetText(C::ExperienceRate, text, 10);
        FormatString(&text, "%3.2f %%", RatePercent(gainedB, Gap(e[4], e[3])));
        SetText(C::SecondExperienceRate, text, 10);
    }
    if (byRebirthCount != 0)
        ShowRebirthName(strName, byRebirthCount);
}

int MainBarPercent(int value, int maximum)
{
    if (maximum <= 0 || maximum < value)
        return 100;
    return static_cast<int>(static_cast<std::int64_t>(value) * 100 / maximum);
}

int ExperiencePercent(unsigned long long current, unsigned long long start, unsigned long long end)
{
    std::int64_t gained = static_cast<std::int64_t>(current - start);
    const std::int64_t span = static_cast<std::int64_t>(end - start);
    if (gained < 0)
        gained = 0;
    if (span <= 0)
        return 0; // 100, which shows as 0
    if (gained >= span)
        return 0;
    // gained < span here; the product stays within 64 bits when scaled down first.
    const std::int64_t percent =
        gained <= std::numeric_limits<std::int64_t>::max() / 100 ? gained * 100 / span : gained / (span / 100);
    return percent >= 100 || percent <= 0 ? 0 : static_cast<int>(percent);
}

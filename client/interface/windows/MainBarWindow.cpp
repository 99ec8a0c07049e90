#include "interface/windows/MainBarWindow.h"

#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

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

#include "interface/windows/RefineWindow.h"

#include <cstdio>

#include "data/GameText.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = RefineControl;

constexpr SetupRow kRefine[] = {
    At(460, 0),
    Caption(C::Title, "Refine Items"),
    Caption(C::FeeLabel, "Refining Fee"),
    Caption(C::Refine, "Refine"),
    Caption(C::Cancel, "Cancel"),
};

} // namespace

void SetupRefineWindow()
{
    ApplySetup(WND_REFINE, kRefine);
    char text[64];
    std::snprintf(text, sizeof text, "%s jeon", FormatNumberComma(0).c_str());
    ApplySetup(WND_REFINE, Caption(C::Fee, text));
}

#include "interface/windows/LuckyTagWindows.h"

#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/WindowIds.h"
#include "interface/windows/ToolWindows.h"

namespace {

constexpr int kPrizeStyle = 5;

} // namespace

void ShowLuckyTagResults(DWORD draw, const BYTE (&numbers)[4], const char* const (&prizes)[3],
                         const DWORD (&winners)[3])
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    QuorGameEngine::sString text;
    const std::string number = std::to_string(draw);
    FormatString(&text, "The %s winning number.", number.c_str());
    g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::Draw), text.c_str(), font);
    FormatString(&text, "%d %d %d %d", numbers[0], numbers[1], numbers[2], numbers[3]);
    g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::Numbers), text.c_str(), font);
    for (int i = 0; i < 3; ++i) {
        // mended: the winners are printed unsigned.
        FormatString(&text, "The %d prize amount (%3u winners): %20s jeon.", i + 1, winners[i], prizes[i]);
        g_pUIManager->SetString(WND_LUCKY_TAG_RESULT, ControlId(LuckyTagResultControl::FirstPrize) + i, text.c_str(),
                                kPrizeStyle);
    }
}

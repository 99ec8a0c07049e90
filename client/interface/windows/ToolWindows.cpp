/*
 * Sets up the hornpipe and lucky tag windows from static setup tables, handles the hornpipe's
 * clicks, and steps the big map through its modes. OnHornpipeEvent reads a post value from the
 * high 16 bits of the event and the control from the low 16. It takes the edit line's text and
 * empties the control, then sends the text as a shout or a guild notice. ToggleBigMap keeps
 * bBigMapOpen and g_byBigMapMode in step with opening and closing WND_BIG_MAP.
 */
#include "interface/windows/ToolWindows.h"

#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/BigMapWindow.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/Minimap.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kHornpipe[] = {
    At(300, 300),
    Caption(HornpipeControl::Title, "Small Hornpipe"),
    Caption(HornpipeControl::Ok, "Ok"),
    Caption(HornpipeControl::Cancel, "Cancel"),
    Limit(HornpipeControl::Line, 50),
};
// Besides the captions, this sets the Count control to 1.
constexpr SetupRow kLuckyTag[] = {
    At(350, 200),
    Caption(LuckyTagControl::Title, "Lucky tag."),
    Caption(LuckyTagControl::Hint, "Please choose four numbers."),
    Caption(LuckyTagControl::Buy, "Buy"),
    Caption(LuckyTagControl::Cancel, "Cancel"),
    Caption(LuckyTagControl::Estimate, "Check the estimated prize amount."),
    Number(LuckyTagControl::Count, 1),
};
constexpr SetupRow kLuckyTagResult[] = {
    At(350, 200),
    Caption(LuckyTagResultControl::Title, "Lucky tag."),
    Caption(LuckyTagResultControl::LastNumber, "Last winning number."),
    Caption(LuckyTagResultControl::TodayNumber, "Today's winning number."),
};

} // namespace

void SetupHornpipeWindow()
{
    ApplySetup(WND_HORNPIPE, kHornpipe);
}

// Only horn kinds 2, 3, 4 and 8 have a chat kind: 10, 11, 12 and 15. For example, nPendingChoice 3
// sends the shout with kind 11, and any other kind sends 0.
BYTE ShoutKind(DWORD hornKind)
{
    switch (hornKind) {
    case 2: return 10;
    case 3: return 11;
    case 4: return 12;
    case 8: return 15;
    default: return 0;
    }
}

void OnHornpipeEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    // Example: value 0x00010003 gives post 1, kHornpipeGuildNotice, and control 3, Ok.
    int const post = (value >> 16) & 0xFFFF;
    int const control = value & 0xFFFF;
    int const edit = ControlId(HornpipeControl::Line);
    // Reads into a zeroed 256-byte buffer, then sets the edit to an empty string, so each line is
    // taken once and the control is ready for the next.
    auto takeLine = [ui] {
        char line[256] = {};
        ui->GetString(WND_HORNPIPE, edit, line, QuorGameEngine::UIGET_TEXT);
        ui->SetString(WND_HORNPIPE, edit, "", QuorGameEngine::GetFont("Arial", 15));
        return std::string(line);
    };
    if (post == kHornpipeShout) {
        if (control == ControlId(HornpipeControl::Cancel)) {
            g_LocalPlayer.CloseWindow(WND_HORNPIPE);
        } else if (control == ControlId(HornpipeControl::Ok)) {
            SendChat(ShoutKind(g_LocalPlayer.nPendingChoice), 0, takeLine(), "");
            // The window stays open, ready for the next shout.
            ui->SetFocus(WND_HORNPIPE, -1);
            ui->SetFocus(WND_HORNPIPE, edit);
        }
    } else if (post == kHornpipeGuildNotice) {
        // With the notice's post value, every control closes the window but only Ok sends; other
        // post values do nothing.
        if (control == ControlId(HornpipeControl::Ok))
            SendGuildNotice(takeLine());
        g_LocalPlayer.CloseWindow(WND_HORNPIPE);
    }
}
void SetupLuckyTagWindow()
{
    ApplySetup(WND_LUCKY_TAG, kLuckyTag);
}
void SetupLuckyTagResultWindow()
{
    ApplySetup(WND_LUCKY_TAG_RESULT, kLuckyTagResult);
}

void CLocalPlayer::ToggleBigMap(int bToggle)
{
    constexpr BYTE kLastMode = 2;
    // A toggle flips bBigMapOpen and sets the mode to 1 on opening or 0 on closing, without
    // touching bMapSizeToggle.
    if (bToggle != 0) {
        bBigMapOpen = bBigMapOpen == 0 ? 1 : 0;
        if (bBigMapOpen != 0) {
            OpenWindow(WND_BIG_MAP);
            g_byBigMapMode = 1;
        } else {
            CloseWindow(WND_BIG_MAP);
            g_byBigMapMode = 0;
        }
        return;
    }
    // Without a toggle, the mode cycles 0, 1, 2, 0. Mode 2 plus one exceeds kLastMode and wraps to
    // 0, which closes the map and clears bBigMapOpen.
    g_byBigMapMode = g_byBigMapMode + 1 > kLastMode ? 0 : static_cast<BYTE>(g_byBigMapMode + 1);
    if (g_byBigMapMode == 0) {
        CloseWindow(WND_BIG_MAP);
        bBigMapOpen = 0;
        return;
    }
    // The minimap's update switches the big map's size on the request.
    bMapSizeToggle = 1;
    OpenWindow(WND_BIG_MAP);
    bBigMapOpen = 1;
    UpdateMinimap();
}

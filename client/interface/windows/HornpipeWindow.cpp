/*
 * Sets up the hornpipe window and handles its events. Each event carries a post value that tells a
 * horn's shout apart from the guild notice. A shout's chat kind comes from the local player's
 * pending choice through ShoutKind.
 */
#include "interface/windows/HornpipeWindow.h"

#include <string>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kHornpipe[] = {
    At(300, 300),
    Caption(HornpipeControl::Title, "Small Hornpipe"),
    Caption(HornpipeControl::Ok, "Ok"),
    Caption(HornpipeControl::Cancel, "Cancel"),
    Limit(HornpipeControl::Line, 50),
};

} // namespace

void SetupHornpipeWindow()
{
    ApplySetup(WND_HORNPIPE, kHornpipe);
}

BYTE ShoutKind(DWORD hornKind)
{
    // For example, horn kind 8 gives chat kind 15. A kind outside the four cases gives 0.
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
    // The post value sits in the high 16 bits and the control in the low 16. For example,
    // 0x00010003 is post 1, the guild notice, with control 3, Ok.
    int const post = (value >> 16) & 0xFFFF;
    int const control = value & 0xFFFF;
    int const edit = ControlId(HornpipeControl::Line);
    // Reads the edit into a 256-byte buffer, which holds the 50-character limit, then empties the
    // edit so the next use starts blank.
    auto takeLine = [ui] {
        char line[256] = {};
        ui->GetString(WND_HORNPIPE, edit, line, QuorGameEngine::UIGET_TEXT);
        ui->SetString(WND_HORNPIPE, edit, "", QuorGameEngine::GetFont("Arial", 15));
        return std::string(line);
    };
    // A post other than the two known values does nothing.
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
        if (control == ControlId(HornpipeControl::Ok))
            SendGuildNotice(takeLine());
        g_LocalPlayer.CloseWindow(WND_HORNPIPE);
    }
}

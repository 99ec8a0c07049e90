/*
 * Sets up the portal charm window at 420, 250 and handles its two actions for the pending item.
 * Record sends a recall point request and closes the window, whether or not the charm already
 * holds a point. MoveToRecorded needs a recorded point and a move the player is allowed to make;
 * it then marks the player as warping, uses the charm and closes the window.
 */
#include "interface/windows/PortalCharmWindow.h"

#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using C = PortalCharmControl;

constexpr SetupRow kPortalCharm[] = {
    At(420, 250),
    Caption(C::Title, "Portal Charm"),
    Caption(C::MoveToRecorded, "Move to the recorded location."),
    Caption(C::Record, "Record current location."),
};

} // namespace

void SetupPortalCharmWindow()
{
    ApplySetup(WND_PORTAL_CHARM, kPortalCharm);
}

void OnPortalCharmEvent(int value)
{
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    if (control == ControlId(C::Record)) {
        SendRecallPointSet(1, player.dwPendingItemUid, player.byPendingItemPage, player.byPendingItemSlot);
        player.CloseWindow(WND_PORTAL_CHARM);
        return;
    }
    // Other controls, and a move with no recorded point, are ignored and leave the window open.
    if (control != ControlId(C::MoveToRecorded) || player.bCharmHasPoint == 0)
        return;
    if (player.bPortalAllowed == 0) {
        // The window stays, to be used once the move is allowed again.
        Notify(item_rules::InPartyFight() ? Notice::CannotMoveInPartyFight : Notice::CannotMoveWithEventItems);
        return;
    }
    // bWarping is set before the use request goes out.
    player.bWarping = 1;
    // kept: the charm's move reports this text on its way, as the movement scrolls do.
    Notify(Notice::UnableToMoveToTheArea);
    // The argument order here is page, slot, uid, while SendRecallPointSet takes uid, page, slot.
    SendItemUse(player.byPendingItemPage, player.byPendingItemSlot, player.dwPendingItemUid);
    player.CloseWindow(WND_PORTAL_CHARM);
}

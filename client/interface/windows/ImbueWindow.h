// The imbue window's buttons (WND_IMBUE): the item in slot 0 of the imbue list, the materials in
// slots 1 to 3. The refine window sends the same request from its own list.
#pragma once

class CItemContainer;

// A held item goes back where it was taken from.
void PutHeldItemBack();

// Sends the imbue request for the NPC dealt with from the list's four
// slots: "Insert the item to be imbued." without an item in slot 0, nothing without a material in
// slot 1.
void RequestImbue(const CItemContainer& list);

void SetupImbueWindow();

// WND_IMBUE: 2 and 10 close the imbue list, 9 imbues.
void OnImbueEvent(int value);

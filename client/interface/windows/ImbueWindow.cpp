/*
 * Sets up the imbue window and turns its Imbue button into a request built from the imbue list,
 * container entry 7. Each of the list's four slots is sent as an item's unique id, source
 * container and source slot, taken from where the item was staged.
 */
#include "interface/windows/ImbueWindow.h"

#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ItemWindows.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kImbue[] = {
    At(460, 0),
    Caption(ImbueControl::Title, "Imbue Item"),
    Caption(ImbueControl::Imbue, "Imbue"),
    Caption(ImbueControl::Cancel, "Cancel"),
};

constexpr int kClose = 2;
constexpr int kImbueList = 7;
// A material slot left empty is named by no item.
constexpr BYTE kNoSlot = 255;

// An empty slot is sent as uid 0, container 0 and slot 255.
struct Named {
    DWORD uid = 0;
    BYTE container = 0;
    BYTE slot = kNoSlot;
};

// The item as the server finds it: its unique id and the bag cell it was staged from.
Named Name(const sItem* item)
{
    if (item == nullptr)
        return {};
    // The source container is sent one higher, so an item staged from container 0 goes out as 1.
    return {item->dwUid, static_cast<BYTE>(item->bySrcContainer + 1), item->bySrcSlot};
}

} // namespace

void SetupImbueWindow()
{
    ApplySetup(WND_IMBUE, kImbue);
}

void PutHeldItemBack()
{
    if (g_LocalPlayer.pHeldItem)
        g_LocalPlayer.pHeldItem->Cancel();
}

void RequestImbue(const CItemContainer& list)
{
    CLocalPlayer& player = g_LocalPlayer;
    const sItem* target = list.GetItem(0);
    if (target == nullptr) {
        Notify(Notice::ImbueItemMissing);
        return;
    }
    const sItem* first = list.GetItem(1);
    // Without a first material, nothing is sent and no notice is shown. The second and third
    // materials may be empty.
    if (first == nullptr)
        return;
    const Named item = Name(target);
    const Named one = Name(first);
    const Named two = Name(list.GetItem(2));
    const Named three = Name(list.GetItem(3));
    SendImbue(player.dwMenuTargetId, item.uid, item.container, item.slot, one.uid, one.container, one.slot, two.uid,
              two.container, two.slot, three.uid, three.container, three.slot);
}

void OnImbueEvent(int value)
{
    const int control = value & 0xFFFF;
    CLocalPlayer& player = g_LocalPlayer;
    // Control 2 and Cancel both close the imbue list.
    if (control == kClose || control == ControlId(ImbueControl::Cancel)) {
        player.CloseItemWindow(ITEMBOX_IMBUE, 0);
    } else if (control == ControlId(ImbueControl::Imbue)) {
        // Any item held on the cursor is put back before the list is read and the request is sent.
        PutHeldItemBack();
        const CItemContainer* list = player.Container(kImbueList);
        if (list != nullptr)
            RequestImbue(*list);
    }
}

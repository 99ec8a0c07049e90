/*
 * Sets up the combining window and, on Ok, picks one combining request from the items in its
 * 24-cell grid. Combine scans the cells in order: the first special item or kind-29 item sends its
 * own request at once, otherwise the first material fixes the kind, sub-kind and flag that
 * SendByKind turns into a request. An empty grid gives a notice; a later kind 19 or 25 material
 * that differs from the first kind closes the window with a notice.
 */
#include "interface/windows/CombineWindow.h"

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

// The window is placed at x 460 and its title, Ok and Cancel buttons are captioned.
constexpr SetupRow kCombine[] = {
    At(460, 0),
    Caption(CombineControl::Title, "Combine"),
    Caption(CombineControl::Ok, "Ok"),
    Caption(CombineControl::Cancel, "Cancel"),
};

constexpr int kClose = 2;
constexpr int kCombineGrid = 14;
constexpr int kCells = 24;

// Items combined on their own, whatever else the grid holds.
constexpr WORD kSpecialCode = 20507;
constexpr WORD kFirstSpecialRange = 21039;
constexpr WORD kLastSpecialRange = 21041;
constexpr BYTE kKind29 = 29;

// The material classes that choose the request.
constexpr BYTE kKind18 = 18;
constexpr BYTE kKind19 = 19;
constexpr BYTE kKind20 = 20;
constexpr BYTE kKind25 = 25;

// Kind 19's sub-kinds with a request of their own.
constexpr BYTE kModeZero = 5;
constexpr BYTE kEventItems = 8;
constexpr BYTE kModeTwo = 10;
// Kind 25's flag for its own request.
constexpr BYTE kKind25Flag = 1;

bool Special(const sItem& item)
{
    // Code 20507 and codes 21039 to 21041 inclusive count as special.
    return item.wItemId == kSpecialCode || (item.wItemId >= kFirstSpecialRange && item.wItemId <= kLastSpecialRange);
}

bool Material(BYTE cls)
{
    return cls == kKind18 || cls == kKind19 || cls == kKind20 || cls == kKind25;
}

// The materials' kind, fixed by the first of them, with that item's sub-kind and flag.
struct Combination {
    BYTE kind = 0;
    BYTE subKind = 0;
    BYTE flag = 0;
};

// Kind 19 picks by sub-kind: 5 sends mode 0, 8 sends the event request for the player's menu
// target, 10 sends mode 2, any other sub-kind the plain combine. Kind 25 sends its own request
// when its flag is 1, else mode 1; kinds 18 and 20 share one request. Kind 0, no material found,
// sends nothing.
void SendByKind(const Combination& combination)
{
    switch (combination.kind) {
    case kKind19:
        if (combination.subKind == kModeZero)
            SendCombineMode(0);
        else if (combination.subKind == kEventItems)
            SendCombineEvent(g_LocalPlayer.dwMenuTargetId);
        else if (combination.subKind == kModeTwo)
            SendCombineMode(2);
        else
            SendCombine(0);
        break;
    case kKind25:
        if (combination.flag == kKind25Flag)
            SendCombineKind25(0);
        else
            SendCombineMode(1);
        break;
    case kKind18:
    case kKind20: SendCombineKind18(0); break;
    default: break;
    }
}

void Combine()
{
    CLocalPlayer& player = g_LocalPlayer;
    const CItemContainer* grid = player.Container(kCombineGrid);
    if (grid == nullptr)
        return;
    Combination combination;
    bool any = false;
    // Cell order decides: a special item in cell 5 wins even if cell 2 holds a material.
    for (int cell = 0; cell < kCells; ++cell) {
        const sItem* item = grid->GetItem(cell);
        if (item == nullptr)
            continue;
        any = true;
        if (Special(*item)) {
            SendCombineSpecial(0);
            return;
        }
        if (item->byClass == kKind29) {
            SendCombineKind29(0);
            return;
        }
        if (!Material(item->byClass))
            continue;
        // Only the first material's sub-kind and flag are kept; later materials of the same kind
        // are not looked at.
        if (combination.kind == 0) {
            combination = {item->byClass, item->bySubClass, item->byTypeFlag1};
        } else if ((item->byClass == kKind19 || item->byClass == kKind25) && item->byClass != combination.kind) {
            Notify(Notice::CombineItemsDiffer);
            player.CloseItemWindow(ITEMBOX_COMBINE, 0);
            return;
        }
    }
    // "any" counts every item, so a grid holding only non-materials passes this check and then
    // reaches SendByKind with kind 0, which sends nothing and shows no notice.
    if (!any) {
        Notify(Notice::CombineItemsMissing);
        return;
    }
    SendByKind(combination);
}

} // namespace

void SetupCombineWindow()
{
    ApplySetup(WND_COMBINE, kCombine);
}

void OnCombineWindowEvent(int value)
{
    // The control id is the low 16 bits of the event value.
    const int control = value & 0xFFFF;
    if (control == kClose || control == ControlId(CombineControl::Cancel))
        g_LocalPlayer.CloseItemWindow(ITEMBOX_COMBINE, 0);
    else if (control == ControlId(CombineControl::Ok))
        Combine();
}

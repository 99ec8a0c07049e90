#include "handlers/ImbueHandlers.h"
#include "handlers/ImbueMessages.h"

#include <span>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChestCombatWindow.h"
#include "net/Packet.h"

namespace {

constexpr int kPictures = 8;
constexpr int kLeftPictures[kPictures] = {1521, 1520, 1518, 1516, 1517, 1522, 1523, 1519};
constexpr int kRightPictures[kPictures] = {1517, 1516, 1522, 1520, 1521, 1518, 1519, 1523};
constexpr int kMarkOn = 1528;
constexpr int kMarkOff = 1529;
// "%d won.. well done" in code page 949.
constexpr const char* kWinsText = "%d \xC0\xCC\xB0\xE5\xB3\xDF.. \xC0\xDF \xC7\xDF\xB4\xE7 \xA4\xBB";

constexpr const char* kStatNames[] = {"Damage",
                                      "Defense",
                                      "Attack Rating",
                                      "Critical Hit",
                                      "Maximum Life",
                                      "Maximum Mana",
                                      "Automatically Life is recovered",
                                      "Automatically Mana is recovered",
                                      "Required Level",
                                      "Required Strength",
                                      "Required Dexterity",
                                      "Required Stamina",
                                      "Required Energy",
                                      "Maximum Durability"};
constexpr BYTE kMovingSpeed = 14;
constexpr BYTE kRepairDiscount = 15;

constexpr const char* kSuccess = "Success of Combining items";
constexpr const char* kFailure = "Failure of Combining items";
constexpr const char* kLack = "Lack of Combining items";
constexpr const char* kFactors = "Many factors of combining items";
constexpr const char* kDifferent = "Different kind of Combining items";
constexpr const char* kNotCombining = "Not combining item";
constexpr const char* kCantCombine = "Can't combine";
constexpr const char* kInternal = "Internal error.";

// One result of a combining message: its text, a second plain line, and whether the window
// stays open.
struct CombineRow {
    BYTE result;
    const char* text;
    int colour;
    const char* then;
    bool staysOpen;
};

constexpr CombineRow kCombineRows[] = {
    {0, kSuccess, kPlain, nullptr, false},      {1, "Cannot find the item.", kAlert, nullptr, true},
    {2, kLack, kAlert, nullptr, true},          {3, kLack, kAlert, nullptr, true},
    {4, kDifferent, kAlert, nullptr, false},    {5, kNotCombining, kAlert, nullptr, false},
    {6, kNotCombining, kAlert, nullptr, false}, {7, "Already combined the items", kAlert, nullptr, false},
    {8, kFactors, kAlert, nullptr, false},      {9, kInternal, kAlert, nullptr, false},
};
constexpr CombineRow kKind25Rows[] = {
    {0, kSuccess, kPlain, nullptr, false},
    {1, kFailure, kAlert, nullptr, false},
    {2, kLack, kAlert, nullptr, false},
    {3, "Able to combine by same kind of stones and power", kAlert, nullptr, false},
    {4, kNotCombining, kAlert, nullptr, false},
    {5, "Your bag is full.", kAlert, nullptr, false},
    {6, kFactors, kAlert, nullptr, false},
    {9, kInternal, kAlert, nullptr, false},
};
constexpr CombineRow kModeRows[] = {
    {0, kSuccess, kPlain, nullptr, false},
    {1, kFailure, kAlert, nullptr, false},
    {2, kLack, kAlert, nullptr, false},
    {3, kFactors, kAlert, nullptr, false},
    {4, kNotCombining, kAlert, nullptr, false},
    {5, kDifferent, kAlert, nullptr, false},
    {6, "Already combined", kAlert, nullptr, false},
    // "No more combining"
    {7, "\xB4\xF5 \xC0\xCC\xBB\xF3 \xC1\xB6\xC7\xD5 \xBA\xD2\xB0\xA1", kAlert, nullptr, false},
    // "The added values no longer increase"
    {8, kSuccess, kPlain,
     "\xB4\xF5 \xC0\xCC\xBB\xF3 \xB4\xC9\xB7\xC2\xC4\xA1 \xC3\xDF\xB0\xA1\xB0\xAA\xC0\xBA "
     "\xC1\xF5\xB0\xA1\xC7\xCF\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.",
     false},
    {9, kInternal, kAlert, nullptr, false},
    {10, "Registered the event coupon", kPlain, nullptr, false},
    {11, "Register only one coupon", kAlert, nullptr, false},
    // "Coupon registration failed"
    {12, "\xC4\xED\xC6\xF9\xB5\xEE\xB7\xCF\xBD\xC7\xC6\xD0", kAlert, nullptr, false},
    // "The added success rate no longer increases"
    {13, kSuccess, kPlain,
     "\xB4\xF5 \xC0\xCC\xBB\xF3 \xC3\xDF\xB0\xA1 \xBC\xBA\xB0\xF8\xB7\xFC\xC0\xBA "
     "\xC1\xF5\xB0\xA1\xC7\xCF\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9.",
     false},
};
constexpr CombineRow kEventRows[] = {
    {0, "Get 1 event point", kPlain, nullptr, false},
    {1, kCantCombine, kAlert, nullptr, false},
};
constexpr CombineRow kKind18Rows[] = {
    {0, kSuccess, kPlain, nullptr, false},
    {1, kFactors, kPlain, nullptr, false},
    {2, kDifferent, kPlain, nullptr, false},
};
constexpr CombineRow kSpecialRows[] = {
    {0, kSuccess, kPlain, nullptr, false},
    {1, kCantCombine, kAlert, nullptr, false},
};
constexpr CombineRow kKind29Rows[] = {
    {0, kSuccess, kPlain, nullptr, false},
    {1, kFailure, kAlert, nullptr, false},
    {2, "Different combining items", kAlert, nullptr, false},
    {4, kInternal, kAlert, nullptr, false},
};

void SayLine(const std::string& line)
{
    if (!line.empty())
        g_LocalPlayer.AddSystemMessage(line.c_str(), kPlain);
}

// The row of the result, its lines, then the combine window closed unless the row keeps it or
// the result has no row.
const CombineRow* ApplyCombineResult(std::span<const CombineRow> rows, BYTE result)
{
    for (const CombineRow& row : rows) {
        if (row.result != result)
            continue;
        g_LocalPlayer.AddSystemMessage(row.text, row.colour);
        if (row.then != nullptr)
            g_LocalPlayer.AddSystemMessage(row.then, kPlain);
        return &row;
    }
    return nullptr;
}

void CloseCombineUnlessKept(const CombineRow* row)
{
    if (row != nullptr && !row->staysOpen)
        g_LocalPlayer.CloseItemWindow(ITEMBOX_COMBINE, 1);
}

int OnCombineResult(CPacket& packet, std::span<const CombineRow> rows)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it reported a success and closed the
    // window.
    if (!FieldReader(packet)(result).Whole())
        return 1;
    CloseCombineUnlessKept(ApplyCombineResult(rows, result));
    return 1;
}

// An imbue or refine result's text, by whether the refine window is shown.
struct ImbueRow {
    BYTE result;
    const char* imbue;
    const char* refine; // null: the imbue text
    int colour;
};

constexpr ImbueRow kImbueRows[] = {
    {0, "Item is imbued", "Completed refining item ", kPlain},
    {1, "Not enough money", nullptr, kAlert},
    {2, "Error : There is no such item", nullptr, kAlert},
    {3, "You do not have the items to imbue.", "No resource to refine item", kAlert},
    {5, "Failed to remake", "Failure refining", kAlert},
    {6, "Unable to imbue anymore", "No more Refining", kAlert},
    {7, "Imbue impossible", "Can't Refining", kAlert},
    {11, "This item cannot be extracted", nullptr, kPlain},
    {12, "Your bag is full.", nullptr, kPlain},
    {14, "Failed to extract", nullptr, kPlain},
    {15, "Can't open Force by this item", nullptr, kAlert},
    {16, "Can't open Force anymore", nullptr, kAlert},
    {17, "No Force", nullptr, kAlert},
    {18, "No empty Force", nullptr, kAlert},
    {19, "Can't remove due to no Five Elements", nullptr, kAlert},
    {20, "Failure to open Force", nullptr, kAlert},
    {21, "Succeed to remake the unusual item", nullptr, kPlain},
    {22, "Already unusual item", nullptr, kPlain},
    {23, "Unavailable item to be remodeled", nullptr, kAlert},
    {24, "Failure to remake unusual item", nullptr, kAlert},
    {25, "This item cannot be imbued.", nullptr, kAlert},
};
constexpr BYTE kImbued = ImbueMessage::kImbued;
constexpr BYTE kRemakeFailed = ImbueMessage::kRemakeFailed;
constexpr BYTE kExtracted = ImbueMessage::kExtracted;
constexpr BYTE kImbuedRecoverable = 30;

constexpr int kImbueList = 7;
constexpr int kRefineList = 15;

// A staged item goes back to its bag cell; mended: a source that is gone or whose cell is
// taken deletes the client copy (the server still holds the item) instead of losing the item
// that lies there.
void ReturnStaged(sItem* item, const CItemContainer* list)
{
    item->byContainerType = ITEMBOX_INVENTORY;
    CItemContainer* source = g_LocalPlayer.Container(item->bySrcContainer);
    if (source == nullptr || source == list || source->GetItem(item->bySrcSlot) != nullptr ||
        source->SetItem(item->bySrcSlot, item) == 0)
        delete item;
}

// An index outside the table picks no picture.
int Picture(const int (&table)[kPictures], BYTE index)
{
    return index < kPictures ? table[index] : 0;
}

} // namespace

std::string StatLine(BYTE kind, DWORD value, bool withRepairDiscount)
{
    const int signedValue = static_cast<int>(value);
    QuorGameEngine::sString text;
    if (kind < std::size(kStatNames))
        FormatString(&text, "%s %d %s", kStatNames[kind], signedValue, signedValue > 0 ? "Increased" : "Decreased");
    else if (kind == kMovingSpeed)
        FormatString(&text, "Moving Speed changes to %d", signedValue);
    else if (kind == kRepairDiscount && withRepairDiscount)
        FormatString(&text, "Increase discount of repairing fee to %d%%", signedValue);
    // mended: a kind past the table writes no line instead of reading past it.
    else
        return {};
    return text.c_str();
}

int OnImbuePut(CPacket* packet)
{
    BYTE result = 0;
    FieldReader reader(*packet);
    CLocalPlayer& player = g_LocalPlayer;
    // The send gate reopens whatever the answer, even one cut before its result.
    player.bItemTransactionPending = 0;
    // mended: a body without its result places nothing; read as 0 it took the held item in.
    if (!reader(result).Whole())
        return 1;
    CHeldItem* held = player.pHeldItem.get();
    if (result == 0) {
        const bool refine = g_pUIManager != nullptr && g_pUIManager->IsShow(WND_REFINE, -1);
        CItemContainer* list = player.Container(refine ? kRefineList : kImbueList);
        // mended: goods that still belong to their container (a shop's) are never staged.
        if (held != nullptr && held->pItem != nullptr && !held->BelongsToContainer()) {
            // mended: without its list the held item goes back instead of reaching a null list.
            if (list == nullptr) {
                held->Cancel();
            } else {
                if (sItem* staged = list->GetItem(0)) {
                    list->RemoveItem(0, false);
                    ReturnStaged(staged, list);
                }
                sItem* item = held->pItem;
                item->bySrcContainer = item->byPage;
                item->bySrcSlot = item->bySlot;
                if (list->SetItem(0, item) != 0)
                    held->ReleaseItem();
                else
                    held->Cancel();
            }
        }
    } else {
        switch (result) {
        case 1: Notify(Notice::ErrorNoSuchItem); break;
        case 2: Notify(Notice::ItemCannotBeMixed); break;
        case 3: Notify(Notice::ItemCannotBeImbued); break;
        default: Notify(Notice::ErrorCode, result); break;
        }
        if (held != nullptr)
            held->Cancel();
    }
    return 1;
}

int OnImbue(CPacket* packet)
{
    ImbueMessage m;
    // mended: a body cut before what its result acts on changes nothing; read as zeros it
    // reported an imbue and closed the windows.
    if (!Read(*packet, m))
        return 1;
    const BYTE result = m.result;
    CLocalPlayer& player = g_LocalPlayer;
    const bool refine = g_pUIManager != nullptr && g_pUIManager->IsShow(WND_REFINE, -1);
    const ImbueRow* found = nullptr;
    for (const ImbueRow& row : kImbueRows) {
        if (row.result == result)
            found = &row;
    }
    if (found != nullptr) {
        player.AddSystemMessage(refine && found->refine != nullptr ? found->refine : found->imbue, found->colour);
        if (result == kImbued)
            SayLine(StatLine(m.kind, m.value, true));
        else if (result == kRemakeFailed)
            SayLine(StatLine(m.kind, m.value, false));
    } else if (result == kExtracted) {
        Notify(Notice::Extracted, m.name.c_str(), m.amount);
    } else if (result == kImbuedRecoverable) {
        Notify(Notice::ItemIsImbued);
        Notify(Notice::ItIsAbleToBeRecovered);
    } else {
        Notify(Notice::ErrorCode, result);
    }
    player.CloseItemWindow(ITEMBOX_IMBUE, 1);
    player.CloseItemWindow(ITEMBOX_REFINE, 1);
    return 1;
}

int OnCombine(CPacket* packet)
{
    BYTE result = 0;
    BYTE kind = 0;
    DWORD value = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or a success before its stat, is no result; read
    // as zeros it reported a success.
    if (!reader(result).Whole() || (result == 0 && !reader(kind)(value).Whole()))
        return 1;
    const CombineRow* row = ApplyCombineResult(kCombineRows, result);
    if (result == 0)
        SayLine(StatLine(kind, value, false));
    CloseCombineUnlessKept(row);
    return 1;
}

int OnCombineKind25(CPacket* packet)
{
    return OnCombineResult(*packet, kKind25Rows);
}

int OnCombineMode(CPacket* packet)
{
    return OnCombineResult(*packet, kModeRows);
}

int OnCombineEvent(CPacket* packet)
{
    return OnCombineResult(*packet, kEventRows);
}

int OnCombineKind18(CPacket* packet)
{
    return OnCombineResult(*packet, kKind18Rows);
}

int OnCombineSpecial(CPacket* packet)
{
    return OnCombineResult(*packet, kSpecialRows);
}

int OnCombineKind29(CPacket* packet)
{
    return OnCombineResult(*packet, kKind29Rows);
}

int OnChestCombatResult(CPacket* packet)
{
    ChestCombatResultMessage message;
    if (!Read(*packet, message))
        return 1;
    if (message.byResult == 1) {
        Notify(Notice::InternalErrorAlert);
        return 1;
    }
    if (message.byResult != 0)
        return 1;
    // kept: the right mark's rule is the left one's turned round.
    ShowChestCombatPictures(Picture(kLeftPictures, message.byLeft), Picture(kRightPictures, message.byRight),
                            message.byLeftMark == 1 ? kMarkOn : kMarkOff,
                            message.byRightMark == 1 ? kMarkOff : kMarkOn);
    QuorGameEngine::sString text;
    FormatString(&text, kWinsText, message.byWins);
    g_LocalPlayer.AddSystemMessage(text.c_str(), kPlain);
    return 1;
}

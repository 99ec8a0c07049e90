// The item tooltip: the name, marks, description, requirements, prices and counters of the item
// under the mouse, built into the shared tooltip box.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "QuorGameEngine/PopUp.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "interface/Cursors.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/ItemRuleSupport.h"
#include "interface/LocalPlayer.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kYellow = 0xFFFFFF00;
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kGrey = 0xFF808080;
constexpr DWORD kLightCyan = 0xFFCCFFFF;
constexpr DWORD kOrange = 0xFFE88800;
constexpr DWORD kPurple = 0xFFA500FF;
constexpr DWORD kSkyBlue = 0xFF00C8FF;
constexpr DWORD kMagenta = 0xFFFF00FF;
constexpr DWORD kPink = 0xFFFA82D2;
constexpr DWORD kLavender = 0xFF9696FF;
// The frame colour for items at 20% durability or less. Unlike the text colours it has a partial
// alpha byte.
constexpr DWORD kLowDurabilityFrame = 0x788C0000;

// Indexes into the player's container array; Has tests whether the container at the index exists,
// which decides the price and cost lines.
constexpr int kStorageEntry = 4;
constexpr int kNpcGoodsEntry = 3;
constexpr int kOwnStoreEntry = 11;
constexpr int kVisitedStoreEntry = 12;
constexpr int kSellingTagEntry = 16;

// Indexes into the player's wStat array for the stat requirement lines.
constexpr int kEnergy = 0;
constexpr int kStrength = 1;
constexpr int kStamina = 2;
constexpr int kDexterity = 3;

// A 64-byte line holds at most 63 characters. Tip text columns are copied into 256 bytes before
// they are split into lines.
constexpr std::size_t kLineSize = 64;
constexpr std::size_t kTipCopySize = 256;

// Every line goes to the player's tooltip pop-up. BuildItemTooltip, AddTipText and
// AddClassRequirementLine check pItemToolTip before anything here uses it.
QuorGameEngine::CIPopUp& Box()
{
    return *g_LocalPlayer.pItemToolTip;
}

bool Has(int entry)
{
    return g_LocalPlayer.pContainer[entry] != nullptr;
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Drops a lead byte of a two-byte character left without its second byte at the end.
void TrimCutCharacter(char* text)
{
    // Bytes from 0x81 up start a two-byte character, so the walk steps over pairs. A lead byte
    // whose partner is the terminator becomes the terminator itself.
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (static_cast<unsigned char>(text[i]) >= 0x81) {
            if (text[i + 1] == '\0') {
                text[i] = '\0';
                return;
            }
            i += 2;
        } else {
            ++i;
        }
    }
}

// Copies at most size - 1 bytes of the text, never ending inside a two-byte character.
void CopyCut(char* out, std::size_t size, std::string_view text)
{
    // size must be at least 1. The text need not be terminated, since only n bytes are read.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    TrimCutCharacter(out);
}

// One formatted line, cut at 63 bytes.
class Line {
public:
    // vsnprintf writes at most 63 characters. When the full text was longer, the cut may split a
    // two-byte character, which is then trimmed. An encoding error gives an empty line.
    __attribute__((format(printf, 2, 3))) explicit Line(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(m_text, sizeof(m_text), format, args);
        va_end(args);
        if (n < 0)
            m_text[0] = '\0';
        else if (static_cast<std::size_t>(n) >= sizeof(m_text))
            TrimCutCharacter(m_text);
    }
    const char* c_str() const { return m_text; }

private:
    char m_text[kLineSize] = {};
};

void Add(const char* text, DWORD colour = kWhite)
{
    Box().AddToolTip(text, colour);
}

void Add(const char* text, BYTE height, DWORD colour)
{
    Box().AddToolTip(text, height, colour);
}

// The amount is formatted with thousands commas, then put into the format's single %s.
void AddAmount(const char* format, unsigned long long amount, DWORD colour)
{
    const QuorGameEngine::sString number = FormatNumberComma(static_cast<long long>(amount));
    Add(Line(format, number.c_str()).c_str(), colour);
}

// A requirement line turns red only when the player's value is below the requirement; meeting it
// exactly stays white.
DWORD BelowColour(unsigned own, unsigned required)
{
    return own < required ? kRed : kWhite;
}

// These classes show durability as a share of the maximum. The low-durability frame and the
// durability-based selling price both use this test.
bool IsDurabilityClass(int cls)
{
    return InRange(cls, 1, 9) || InRange(cls, 11, 15) || cls == 17 || cls == 18 || cls == 32;
}

bool IsRebirthBook(int itemId)
{
    return InRange(itemId, 21099, 21117);
}

// Later checks override earlier ones. The class requirement or grade sets the base colour, then a
// force count, a gem option or a gathering option can replace it. Example: a grade-200 item with a
// force count shows sky blue, not green. Shop goods are always white.
DWORD NameColour(const sItem& item)
{
    if (item.byContainerType == ITEMBOX_NPC_TRADE)
        return kWhite;
    DWORD colour = kWhite;
    if (item.byReqClass > 250)
        colour = kGreen;
    else if (item.byGrade == 255)
        colour = kPurple;
    else if (item.byGrade >= 128)
        colour = kGreen;
    else if (item.byGrade >= 1)
        colour = kOrange;
    if (item.byForceCount != 0)
        colour = kSkyBlue;
    if (item.byClass == 25 && item.byOptionKind >= 2)
        colour = kGreen;
    if (item.byClass == 18 && item.byOptionKind2 != 0) {
        if (item.bySubClass == 0)
            colour = kGreen;
        else if (item.bySubClass == 1)
            colour = kMagenta;
    }
    return colour;
}

// Returns 5 for bag slots whose index mod 6 is 3, 4 or 5 (slot 10 gives 4), and for equipment
// slots 5, 7 and 8. It returns 0 otherwise. The value is the first SetToolTip argument.
BYTE Placement(const sItem& item)
{
    if (item.byContainerType == ITEMBOX_INVENTORY && item.bySlot % 6 >= 3)
        return 5;
    if (item.byContainerType == ITEMBOX_EQUIP && (item.bySlot == 5 || item.bySlot == 7 || item.bySlot == 8))
        return 5;
    return 0;
}

// Mark lines use smaller heights (11 to 13), and several are followed by a gap line. The opened or
// unopened line is framed by empty grey lines.
void AddMarks(const sItem& item)
{
    if (item.wState == 1)
        Add("(Quest Item)", 13, kYellow);
    else if (item.wState == 3)
        Add("Sold to Internet cafes only.", 13, kYellow);
    if (item.byClass == 8)
        Add("(Event Item)", 13, kRed);
    if (item.byClass == 19 && item.bySubClass != 7 && item.bySubClass != 11) {
        Add(item.bySubClass == 12 ? "(\xC0\xCC\xBA\xA5\xC6\xAE \xB9\xDF\xBB\xFD \xBE\xC6\xC0\xCC\xC5\xDB)"
                                  : "Event Item",
            13, kRed);
        Box().SetGapLine(2);
        const bool opened = InRange(item.wItemId, 20508, 20512) || InRange(item.wItemId, 20842, 20845);
        if (item.wItemId == 20513 || opened) {
            Add("", 11, kGrey);
            if (opened)
                Add("Opened", 12, kYellow);
            else
                Add("Unopened", 12, kGrey);
            Add("", 11, kGrey);
        }
    }
    if (item.wItemId == 20926 || item.wItemId == 20927 || item.wItemId == 20936) {
        Add("Event Item", 11, kRed);
        Box().SetGapLine(2);
    }
    if (InRange(item.wItemId, 20861, 20867)) {
        Add("Find 7 swords (event item)", 13, kRed);
        Box().SetGapLine(3);
    }
    if (item.byClass == 18 && item.bySubClass <= 1)
        Add(item.bySubClass == 0 ? "Normal gathering pocket" : "Unique gathering pocket", 13, kBlue);
    else if (item.byClass == 20 && item.bySubClass <= 1)
        Add(item.bySubClass == 0 ? "Normal gathering material" : "Unique gathering material", 13, kBlue);
}

// What the class lines leave to the rest of the builder.
enum class Next { Generic, PriceLine, End };

// noLifeLine stops the generic life line, since seals show their own life lines. noClassLine stops
// the class requirement line when a book's lines already handled it.
struct ClassLines {
    Next next = Next::Generic;
    bool noLifeLine = false;
    bool noClassLine = false;
};

// Only non-zero values get a line, so a seal with nothing absorbed shows at most its level.
void AddSealLines(const sItem& item)
{
    if (item.wState == 2 && item.wReqLevel != 0)
        Add(Line("Required Level: %d", item.wReqLevel).c_str(), BelowColour(g_LocalPlayer.wLevel, item.wReqLevel));
    const struct {
        const char* format;
        WORD value;
    } lines[] = {
        {"Damage Absorption Rate: %d%%", item.wDamageAbsorb},
        {"Defense Absorption Rate: %d%%", item.wDefenseAbsorb},
        {"Attack Rating Absorption Rate : %d%%", item.wRatingAbsorb},
        {"Life Absorption Rate: %d%%", item.wLifeAbsorb},
        {"Absorb Damage : %d", item.wDamage},
        {"Absorb Defense : %d", item.wDefense},
        {"Absorb Attack Rating : %d", item.wAttackRating},
        {"Steal Life : %d", item.wLife},
    };
    for (const auto& line : lines) {
        if (line.value != 0)
            Add(Line(line.format, line.value).c_str());
    }
}

// An out-of-range column gives an empty view, so a short row adds nothing.
std::string_view StringColumn(const sIndexRecord& row, int column)
{
    if (column < 0 || static_cast<std::size_t>(column) >= row.vecString.size())
        return {};
    return row.vecString[static_cast<std::size_t>(column)];
}

void AddArtLevelLine(const sIndexRecord& row)
{
    char level[kLineSize];
    CopyCut(level, sizeof(level), StringColumn(row, 1));
    Add(Line("Level of martial arts you can train:%s", level).c_str());
}

// Returns whether a row was found (its lines then hold the class requirement line).
bool AddBookLines(const sItem& item)
{
    // Rebirth books read the rebirth table and always end with the rebirth requirement. Ordinary
    // books keep a requirement kind in column 2 and its value in column 3.
    const bool rebirth = IsRebirthBook(item.wItemId);
    const sIndexRecord* row = rebirth ? g_idxRebirthMugongDesc.Find(item.wItemId) : g_idxMugongDesc.Find(item.wItemId);
    if (row == nullptr)
        return false;
    CItemContainer::AddTipText(row, 0, kLightCyan);
    AddArtLevelLine(*row);
    if (rebirth) {
        Add(Line("Experience Lost: %d", row->GetInt(1)).c_str());
        if (InRange(item.wItemId, 21110, 21117))
            CItemContainer::AddClassRequirementLine(&item);
        Add("Require level: Rebirthed");
        return true;
    }
    const int kind = row->GetInt(2);
    const int value = row->GetInt(3);
    // Kind 5 shows neither the experience line nor the class requirement. It still returns true,
    // so the generic class line stays off as well.
    if (kind != 5) {
        Add(Line("Experience Lost: %d", row->GetInt(1)).c_str());
        CItemContainer::AddClassRequirementLine(&item);
    }
    switch (kind) {
    case 0:
        // A level requirement is shown only for books in a shop.
        if (item.byContainerType == ITEMBOX_NPC_TRADE)
            Add(Line("Required Level: %d", value).c_str());
        break;
    case 1: Add(Line("Required Energy: %d", value).c_str()); break;
    case 2: Add(Line("Required Dexterity: %d", value).c_str()); break;
    case 3: Add(Line("Required Stamina: %d", value).c_str()); break;
    case 4: Add(Line("Required Strength: %d", value).c_str()); break;
    case 5: Add("Required Five Elements Skill"); break;
    default: break;
    }
    return true;
}

void AddGemTierLine(WORD tier)
{
    if (tier == 20 || tier == 25)
        Add("[1\xC2\xF7]", kGreen);
    else if (tier == 35 || tier == 40)
        Add("[2\xC2\xF7]", kGreen);
    else if (tier == 50 || tier == 55)
        Add("[Max]", kGreen);
}

void AddGemLines(const sItem& item)
{
    Add(Line("Additional Attack Rating: %d%%", item.wAddAttackRating).c_str());
    constexpr int kRemakingGemIcon = 50001354;
    // A remaking gem with +25% and a tier above 5 gets both bonus lines whatever its option kind,
    // and skips the sub-class lines.
    if (item.nIconId == kRemakingGemIcon && item.wAddAttackRating == 25 && item.wGemTier > 5) {
        Add("Increase rate of success of remaking item", kGreen);
        Add("Increase additional value of skill", kGreen);
        AddGemTierLine(item.wGemTier);
        return;
    }
    if (item.byOptionKind < 2)
        return;
    const int kind = item.byOptionKind;
    // Indexed by option kind - 2: kinds 2 to 9 for the add lines and 2 to 6 for the reduce lines.
    // The range checks below keep each index inside its table.
    static constexpr const char* kAddLines[] = {"Add Damage",
                                                "Add Defense",
                                                "Add Accuracy",
                                                "Add Critical Hit",
                                                "Add Maximum Life",
                                                "Add Maximum Mana",
                                                "Add auto recovering Life",
                                                "Add auto recovering Mana"};
    static constexpr const char* kReduceLines[] = {"Reduce required Level", "Reduce required Strength",
                                                   "Reduce required Stamina", "Reduce required Dexterity",
                                                   "Reduce required Energy"};
    switch (item.bySubClass) {
    case 1:
        if (kind == 2)
            Add("Increase rate of success of remaking item", kGreen);
        else if (kind == 3)
            Add("Increase additional value of skill", kGreen);
        if (item.nIconId == kRemakingGemIcon && item.wGemTier >= 20)
            AddGemTierLine(item.wGemTier);
        break;
    case 2:
        if (InRange(kind, 2, 9))
            Add(kAddLines[kind - 2], kGreen);
        break;
    case 3:
        if (InRange(kind, 2, 6))
            Add(kReduceLines[kind - 2], kGreen);
        break;
    default: break;
    }
}

void AddLotteryLines(const sItem& item)
{
    Add(Line("%u draw", static_cast<unsigned>(item.dwLotteryDraw)).c_str());
    Add(Line("%d %d %d %d", item.byLotteryNumbers[0], item.byLotteryNumbers[1], item.byLotteryNumbers[2],
             item.byLotteryNumbers[3])
            .c_str());
    // State 0 shows unconfirmed and 4 shows no win. States 1 to 3 print the state number and the
    // balance; states above 4 add no third line.
    const int state = item.byLotteryState;
    if (state == 0) {
        Add("Unconfirmed.");
    } else if (state == 4) {
        Add("Try next time.");
    } else if (state <= 3) {
        Add(Line("%d", state).c_str());
        // mended: the prize in jeon is computed in 64 bits, so a large prize does not wrap.
        AddAmount("Balance: %s jeon", static_cast<unsigned long long>(item.dwLotteryPrize) * 1000ULL, kWhite);
    }
}

// Adds the lines that depend on the item class and tells BuildItemTooltip how to go on. Lottery
// tickets end the tooltip, portal charms jump to the price line, and everything else runs the
// generic lines.
ClassLines AddClassLines(const sItem& item)
{
    ClassLines result;
    switch (item.byClass) {
    case 9:
        AddSealLines(item);
        result.noLifeLine = true;
        break;
    case 19:
        if (item.bySubClass == 6) {
            Add("Amount of achieved Training");
            // Training items show a fixed amount by item id; an unlisted id shows 0.
            long long amount = 0;
            switch (item.wItemId) {
            case 15005: amount = 5000; break;
            case 15006: amount = 10000; break;
            case 15007: amount = 50000; break;
            case 15008: amount = 100000; break;
            case 15009: amount = 1000000; break;
            default: break;
            }
            Add(FormatNumberComma(amount).c_str());
        } else if (item.bySubClass == 12) {
            Add("Right click", kRed);
        }
        break;
    case 21: result.noClassLine = AddBookLines(item); break;
    case 22:
        if (item.bySubClass != 1)
            break;
        if (item.dwRecallMapId != 0) {
            Add(Line("%s", GetZoneName(static_cast<int>(item.dwRecallMapId))).c_str());
            Add(Line("(%d,%d)", item.wRecallX / 4, item.wRecallZ / 4).c_str());
        } else {
            Add("No location is recorded.");
        }
        if ((item.byContainerType == ITEMBOX_MY_STORE || item.byContainerType == ITEMBOX_STORE_VISIT) &&
            (Has(kOwnStoreEntry) || Has(kVisitedStoreEntry)))
            AddAmount("Selling Price :%s", item.dwPrice, kWhite);
        result.next = Next::PriceLine;
        break;
    case 25:
        if (item.wAddAttackRating != 0)
            AddGemLines(item);
        break;
    case 26:
        if (const sIndexRecord* row = g_idxQuestItem.Find(item.wTypeId)) {
            Box().SetGapLine(3);
            CItemContainer::AddTipText(row, 0, kWhite);
            CItemContainer::AddTipText(row, 1, kLightCyan);
        }
        Add("Trade between characters.", kRed);
        Add("Cannot sell this to a store.", kRed);
        break;
    case 27:
        AddLotteryLines(item);
        result.next = Next::End;
        break;
    case 31:
        if (item.byRebirthTarget == 0)
            Add(Line("Limit Level: %d |Target user: not rebirthed", item.wLimitLevel).c_str());
        else
            Add(Line("Limit Level: %d |Target user: %d time(s) rebirthed", item.wLimitLevel, item.byRebirthTarget)
                    .c_str());
        Add("");
        Add("Right click", kRed);
        break;
    case 34:
        Add(Line("Required Level: %d", item.byLevel).c_str());
        Add("Right click", kRed);
        break;
    default: break;
    }
    return result;
}

// Adds percent of cost to cost in floating point and cuts toward zero. For example, 1000 with -20
// gives 800, and 1000 with 40 gives 1400. A result at or below zero gives 0.
unsigned long long AdjustByPercent(unsigned long long cost, int percent)
{
    const double value = static_cast<double>(cost) + static_cast<double>(cost) * percent * 0.01;
    return value <= 0.0 ? 0 : static_cast<unsigned long long>(value);
}

unsigned long long RepairCost(const sItem& item)
{
    // mended: a durability above the maximum costs nothing instead of a negative amount.
    const WORD cur = std::min(item.wDurability, item.wMaxDurability);
    const double max = item.wMaxDurability;
    // The cost is 10% of the price, scaled by the missing share of durability. Price 5000 with
    // durability 40 of 100 gives 0.6 * 5000 * 0.1 = 300. A zero maximum must be ruled out first,
    // as AddRepairLine does.
    unsigned long long cost = static_cast<unsigned long long>((max - cur) / max * item.dwPrice * 0.1);
    if (item.wItemId == 20601)
        cost /= 2;
    // With the account flag set, fame moves the cost. Fame 227 and up gives -20%, 133 and up -10%,
    // 128 and up -5%, and exactly 127 no change. Below 127, a surcharge grows with d = 127 - fame.
    // Example: fame 100 gives d 27 and +20%; fame 125 gives d 2 and +10%; fame 0 gives d 127 and
    // +40%.
    if (g_ClientApp.byAccountFlag != 0) {
        const DWORD fame = g_LocalPlayer.dwFame;
        if (fame >= 227)
            cost = AdjustByPercent(cost, -20);
        else if (fame >= 133)
            cost = AdjustByPercent(cost, -10);
        else if (fame >= 128)
            cost = AdjustByPercent(cost, -5);
        else if (fame < 127) {
            const DWORD d = 127 - fame;
            cost = AdjustByPercent(cost, d >= 100 ? 40 : d >= 6 ? 20 : 10);
        }
    }
    return cost;
}

// False when the tooltip ends here.
bool AddRepairLine(const sItem& item)
{
    // No line is added, but the tooltip goes on, when the repair cursor is off, the item has no
    // maximum durability, the repair is free, or the cost rounds to 0.
    if (g_nCursorKind != CURSOR_REPAIR || item.wMaxDurability == 0 || g_LocalPlayer.bRepairNoCost != 0)
        return true;
    const unsigned long long cost = RepairCost(item);
    if (cost == 0)
        return true;
    // Repairing with an item needs no NPC, so the cost is coloured by amount only.
    if (g_LocalPlayer.bRepairMode != 0) {
        AddAmount("Repair Cost :%s", cost, CItemContainer::GetPriceColor(cost));
        return true;
    }
    const CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(g_LocalPlayer.dwMenuTargetId, OBJ_NPC));
    // With the repair cursor on but no NPC record, the tooltip stops right after the attack lines.
    if (entry == nullptr || entry->pObject == nullptr || entry->pObject->pUserData == nullptr ||
        entry->pObject->pfnFreeUserData != &FreeNpcInfo)
        return false;
    const auto* npc = static_cast<const sNpcInfo*>(entry->pObject->pUserData);
    // The line turns red when the player cannot pay or the NPC does not repair this class.
    const bool red = g_LocalPlayer.dwMoney < cost || !item_rules::NpcTakesClass(npc->byNpcType, item.byClass);
    AddAmount("Repair Cost :%s", cost, red ? kRed : CItemContainer::GetPriceColor(cost));
    return true;
}

void AddUseCounter(const sItem& item)
{
    const int cur = item.wDurability;
    const int max = item.wMaxDurability;
    if (cur == 0)
        return;
    const int kind = item.wUseKind;
    // The use kind picks the counter: 0 is a period, 1 to 5 and 9 are times, 6 is withdrawals, 7
    // is messages, and any other kind shows durability.
    if (kind == 0) {
        Add(Line("Using Period : %d / %d", cur, max).c_str());
    } else if (InRange(kind, 1, 5) || kind == 9) {
        Add(Line("Using Times : %d / %d", cur, max).c_str());
    } else if (kind == 6) {
        Add(Line("Remaining Number of Withdrawals:%d", cur).c_str());
    } else if (kind == 7) {
        Add(Line("Remaining number of messages you can send: %d ", cur).c_str());
    } else {
        // A zero maximum gives no percentage, so the frame keeps its colour.
        if (IsDurabilityClass(item.byClass) && max != 0 && cur * 100 / max <= 20)
            Box().SetFrameColor(kLowDurabilityFrame);
        if (item.byClass == 8)
            Add(Line("Using Time : %d / %d", cur, max).c_str());
        else
            Add(Line("Durability: %d / %d", cur, max).c_str());
    }
}

// False when the tooltip ends here.
bool AddGenericLines(const sItem& item, const ClassLines& classLines)
{
    const int cls = item.byClass;
    if (item.byWildnessDecrease != 0)
        Add(Line("Wildness Decreased by: %d", item.byWildnessDecrease).c_str());

    // Seals and items in state 2 show their level in AddSealLines, and rebirth books state their
    // own requirement; type ids 105 to 110 show the level here regardless.
    const bool plainLevel = cls != 9 && item.wState != 2 && !IsRebirthBook(item.wItemId);
    if (item.wReqLevel != 0 && (plainLevel || InRange(item.wTypeId, 105, 110)))
        Add(Line("Required Level: %d", item.wReqLevel).c_str(), BelowColour(g_LocalPlayer.wLevel, item.wReqLevel));

    // Stat requirements are hidden for items with a class requirement of 250 or more.
    if (item.byReqClass < 250) {
        const struct {
            const char* format;
            WORD required;
            int stat;
        } stats[] = {
            {"Required Dexterity: %d", item.wReqDexterity, kDexterity},
            {"Required Strength: %d", item.wReqStrength, kStrength},
            {"Required Stamina: %d", item.wReqStamina, kStamina},
            {"Required Energy: %d", item.wReqEnergy, kEnergy},
        };
        for (const auto& s : stats) {
            if (s.required != 0)
                Add(Line(s.format, s.required).c_str(), BelowColour(g_LocalPlayer.wStat[s.stat], s.required));
        }
    }

    // Classes 8 and 9 skip the plain attack lines; seals show absorb lines instead.
    if (cls != 8 && cls != 9) {
        if (item.wDamage != 0)
            Add(Line("Damage: %d", item.wDamage).c_str());
        if (item.wDefense != 0)
            Add(Line("Defense: %d", item.wDefense).c_str());
        if (item.wAttackRating != 0)
            Add(Line("Attack Rating: %d", item.wAttackRating).c_str());
    }

    if (!AddRepairLine(item))
        return false;

    if (item.wAttackSpeed != 0) {
        // For class 4 the speed value is a run bonus, shown green when the combine kind is 6, the
        // fast-moving combination.
        if (cls == 4)
            Add(Line("Faster Run : %d", item.wAttackSpeed).c_str(), 15, item.byCombineKind == 6 ? kGreen : kWhite);
        else
            Add(Line("Increased Attack Speed : %d", item.wAttackSpeed).c_str());
    }
    if (item.wSlowRun != 0)
        Add(Line("Slower Run : %d", item.wSlowRun).c_str());
    if (item.wAttackRange != 0)
        Add(Line("Attack Range : %d", item.wAttackRange).c_str());

    if (item.wLife != 0 && !classLines.noLifeLine && cls != 8) {
        if (cls == 16 || cls == 23)
            Add(Line(item.bySubClass == 1 ? "Life Regeneration: %d%%" : "Replenish Life: %d", item.wLife).c_str());
        else
            Add(Line("Increase Max Life: %d", item.wLife).c_str());
    }
    if (item.wMana != 0) {
        if (cls == 23)
            Add(Line(item.bySubClass == 1 ? "Mana Regeneration: %d%%" : "Replenish Mana : %d", item.wMana).c_str());
        else
            Add(Line("Increase Max Mana: %d", item.wMana).c_str());
    }
    if (item.wLifeRegen != 0)
        Add(Line("Regenerate Life: %d", item.wLifeRegen).c_str());
    if (item.wManaRegen != 0)
        Add(Line("Regenerate Mana: %d", item.wManaRegen).c_str());
    if (cls != 8 && item.byCritical != 0)
        Add(Line("Increase Chance of Critical Hit(%%):%d", item.byCritical).c_str());

    if (item.byReqClass != 0 && !classLines.noClassLine)
        CItemContainer::AddClassRequirementLine(&item);

    if (cls == 18 || cls == 20) {
        static constexpr const char* kOptionLines[] = {
            "Damage: %d",          "Defense: %d",           "Increase Max Life: %d",
            "Attack Rating: %d",   "Increase Max Mana: %d", "Increase Chance of Critical Hit(%%):%d",
            "Regenerate Mana: %d", "Regenerate Life: %d"};
        // Option kinds 1 to 8 index the table at kind - 1, and the option value is printed as an
        // int.
        if (InRange(item.byOptionKind2, 1, 8))
            Add(Line(kOptionLines[item.byOptionKind2 - 1], static_cast<int>(item.dwOptionValue)).c_str());
    }

    AddUseCounter(item);

    if (Has(kStorageEntry)) {
        // Storage costs price / 100 per piece, rounded down before multiplying, and at least 1.
        // Price 250 with count 3 gives 2 * 3 = 6, and price 50 gives 0 and so 1. A negative count
        // counts as 0.
        const unsigned long long count = item.nCount > 0 ? static_cast<unsigned long long>(item.nCount) : 0;
        const unsigned long long cost = std::max(1ULL, item.dwPrice / 100ULL * count);
        AddAmount("Storage Cost :%s", cost, g_LocalPlayer.dwMoney < cost ? kRed : kWhite);
    }

    if (item.wItemId == 20847 || item.wItemId == 20848)
        Add(Line("Useable tiem: %d min", item.wItemId == 20847 ? 1 : 3).c_str());
    return true;
}

void AddBagSellingPrice(sItem& item)
{
    unsigned long long price = 0;
    // There are three rules. Class 24 sub-class 1 sells at its price. Durability classes sell at
    // 40% of the price times the remaining share. Everything else sells at 40% of the price per
    // piece.
    if (item.byClass == 24 && item.bySubClass == 1) {
        price = item.dwPrice;
    } else if (IsDurabilityClass(item.byClass)) {
        // The durability is clamped on the item itself, so the stored value changes, not just the
        // shown one.
        if (item.wDurability > item.wMaxDurability)
            item.wDurability = item.wMaxDurability;
        // No maximum, no share of it to sell.
        if (item.wMaxDurability == 0)
            return;
        // Example: durability 50 of 100 and price 1000 give 0.5 * 1000 * 0.4 = 200.
        price = static_cast<unsigned long long>(static_cast<double>(item.wDurability) / item.wMaxDurability *
                                                item.dwPrice * 0.4);
    } else {
        const double count = item.nCount > 0 ? item.nCount : 0;
        // price * 2 * 0.2 is 40% per piece, so price 100 and count 5 give 200.
        price = static_cast<unsigned long long>(static_cast<double>(item.dwPrice) * 2 * count * 0.2);
    }
    AddAmount("Selling Price :%s", price, CItemContainer::GetPriceColor(price));
}

void AddPriceLine(sItem& item)
{
    // Only shop goods, store items and bag items get a price line. Bag items need a non-zero price
    // and the shop or selling-tag container to exist.
    switch (item.byContainerType) {
    case ITEMBOX_NPC_TRADE:
        if (item.dwPrice != 0)
            AddAmount("Price :%s", item.dwPrice,
                      g_LocalPlayer.dwMoney < item.dwPrice ? kRed : CItemContainer::GetPriceColor(item.dwPrice));
        break;
    case ITEMBOX_MY_STORE:
    case ITEMBOX_STORE_VISIT:
        if (Has(kOwnStoreEntry) || Has(kVisitedStoreEntry))
            AddAmount("Selling Price :%s", item.dwPrice, CItemContainer::GetPriceColor(item.dwPrice));
        break;
    case ITEMBOX_INVENTORY:
        if (item.dwPrice != 0 && (Has(kNpcGoodsEntry) || Has(kSellingTagEntry)))
            AddBagSellingPrice(item);
        break;
    default: break;
    }
}

void AddForceLine(const sItem& item)
{
    // A non-zero force mark holds an element in its tens digit and a kind in its units digit.
    // Marks are grouped by element into at most three groups. A units digit of 0 adds 1 to the
    // group's tally, and 1 adds 10.
    BYTE marks[3] = {};
    int tallies[3] = {};
    bool seen = false;
    const int count = std::min<int>(item.byForceCount, 3);
    for (int i = 0; i < count; ++i) {
        const BYTE mark = item.byForce[i];
        if (mark == 0)
            continue;
        seen = true;
        int group = -1;
        for (int g = 0; g < 3 && group < 0; ++g) {
            if (marks[g] != 0 && marks[g] / 10 == mark / 10)
                group = g;
        }
        for (int g = 0; g < 3 && group < 0; ++g) {
            if (marks[g] == 0) {
                marks[g] = mark;
                group = g;
            }
        }
        if (group < 0)
            continue;
        if (mark % 10 == 0)
            tallies[group] += 1;
        else if (mark % 10 == 1)
            tallies[group] += 10;
    }
    if (!seen)
        return;
    static constexpr const char* kPieces[] = {"Fire%d%%", "Water%d%%", "Wood%d%%", "Steel%d%%", "Soil%d%%"};
    char line[kLineSize] = {};
    for (int g = 0; g < 3; ++g) {
        const int element = marks[g] / 10;
        if (marks[g] == 0 || !InRange(element, 1, 5))
            continue;
        const int a = tallies[g] / 10;
        const int b = tallies[g] % 10;
        // Let a be the count of kind-1 marks and b the count of kind-0 marks. The percent is (a +
        // 4) * 2 + b when a > 0, else b + 4. Example: marks 10, 10, 11 form one Fire group with
        // tally 12, so a is 1 and b is 2, giving (1 + 4) * 2 + 2 = 12 and the text Fire12%.
        const int percent = a > 0 ? (a + 4) * 2 + b : b > 0 ? b + 4 : 0;
        const Line piece(kPieces[element - 1], percent);
        // Each piece is appended after a space, so the line starts with a space. The joined text
        // is cut at 63 characters like any Line.
        const Line joined("%s %s", line, piece.c_str());
        std::memcpy(line, joined.c_str(), sizeof(line));
    }
    Add(line);
}

void AddCountersAndMarks(const sItem& item)
{
    const int cls = item.byClass;
    if (item.nCount > 1)
        Add(Line(cls == 19 && item.bySubClass == 5 ? "Length: %d" : "Amount  : %d", item.nCount).c_str());
    if (cls == 9 && item.dwSealedPetId != 0)
        Add("Monsters are sealed");
    if (item.wUseKind == 6)
        AddAmount("Deposit Amount: %s", item.dwOptionValue, CItemContainer::GetPriceColor(item.dwOptionValue));
    if (item.byImbueCount != 0) {
        // The imbue counter means pets sealed for seals (only in states 2 and 3), combinations for
        // class 18, and imbue tries otherwise.
        if (cls == 9) {
            if (item.wState == 2 || item.wState == 3)
                Add(Line("Number of pets sealed: %d / 3", item.byImbueCount).c_str());
        } else if (cls == 18) {
            Add(Line("Combining Number: %d", item.byImbueCount).c_str());
        } else {
            Add(Line("Number of Imbue Tries: %d", item.byImbueCount).c_str());
        }
    }
    if (item.byForceCount != 0) {
        Add(Line("Force number: %d", item.byForceCount).c_str());
        AddForceLine(item);
    }
    if (item.byCombineKind != 0) {
        static constexpr const char* kCombineLines[] = {"Required level combining",     "Required Strength combining",
                                                        "Required Dexterity combining", "Required Stamina combining",
                                                        "Combining Durability",         "Combination for moving fast"};
        // Combine kinds 1 to 6 index the table at kind - 1; larger kinds show ?.
        Add(item.byCombineKind <= 6 ? kCombineLines[item.byCombineKind - 1] : "?", 15, kGreen);
    }
    if (item.byReqClass > 250)
        Add(Line("Remaining numbers of repairing: %d", item.byRepairsLeft).c_str(), kGreen);
    if (item.wState == 4)
        Add("able to recover", kPink);
    if (item.byRepairDiscount != 0) {
        Add(Line("Discount repairing fee: %d%%", item.byRepairDiscount).c_str(), kLavender);
        Add("(Max Discount 50%)", kLavender);
    }
}

} // namespace

// The colour steps up per power of ten from 100,000. For example, 250,000 is yellow, 5,000,000 is
// green, and 1,000,000,000 and more gets the last colour.
DWORD CItemContainer::GetPriceColor(unsigned long long amount)
{
    if (amount < 100000ULL)
        return kWhite;
    if (amount < 1000000ULL)
        return kYellow;
    if (amount < 10000000ULL)
        return kGreen;
    if (amount < 100000000ULL)
        return 0xFF00CCFF;
    if (amount < 1000000000ULL)
        return kMagenta;
    return 0xFFFF9900;
}

void CItemContainer::AddClassRequirementLine(const sItem* item)
{
    static constexpr const char* kLines[] = {"Required Character Class : Sword Man", "Required Character Class : Mage",
                                             "Required Character Class : Warrior",
                                             "Required Character Class : Ghost Fighter"};
    // Only class requirements 1 to 4 have a line. It is white when the requirement matches the
    // player's class and red otherwise.
    if (item == nullptr || !InRange(item->byReqClass, 1, 4) || !g_LocalPlayer.pItemToolTip)
        return;
    Add(kLines[item->byReqClass - 1], item->byReqClass == g_LocalPlayer.byClass ? kWhite : kRed);
}

void CItemContainer::AddTipText(const sIndexRecord* row, int column, DWORD colour)
{
    if (row == nullptr || !g_LocalPlayer.pItemToolTip)
        return;
    // The column is cut to 255 bytes, then split at each '|' into lines of at most 63 bytes, and
    // empty pieces are skipped. Example: A||B adds A and B. The loop ends once start passes the
    // end, after the last piece or at once for an empty text.
    char text[kTipCopySize];
    CopyCut(text, sizeof(text), StringColumn(*row, column));
    const std::string_view all(text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('|', start);
        if (end == std::string_view::npos)
            end = all.size();
        if (end > start) {
            char piece[kLineSize];
            CopyCut(piece, sizeof(piece), all.substr(start, end - start));
            Add(piece, 13, colour);
        }
        start = end + 1;
    }
}

void CItemContainer::AddItemTip(const sIndexRecord* row)
{
    if (row == nullptr)
        return;
    AddTipText(row, 0, kLightCyan);
    // A second column of ~ means there is no second text.
    if (StringColumn(*row, 1) != "~")
        AddTipText(row, 1, kGreen);
}

// Builds the tooltip in a fixed order: title and gap, marks, item tip, class lines, then generic
// lines, price line and counters. Lottery tickets stop after the class lines, portal charms skip
// the generic lines, and the repair check may stop after the attack lines.
void CItemContainer::BuildItemTooltip(int slot)
{
    if (!HasSlot(slot) || vecItems[static_cast<std::size_t>(slot)] == nullptr || !g_LocalPlayer.pItemToolTip)
        return;
    const std::size_t i = static_cast<std::size_t>(slot);
    sItem& item = *vecItems[i];
    // A slot without a rect passes a null anchor.
    const sRect* anchor = vecSlotRects[i] ? &*vecSlotRects[i] : nullptr;
    Box().SetToolTip(Placement(item), anchor, 1, item.strName.c_str(), NameColour(item), 1);
    Box().SetGapLine(item.wState == 1 ? 3 : 2);
    AddMarks(item);
    AddItemTip(g_idxItemTip.Find(item.wItemId));
    const ClassLines classLines = AddClassLines(item);
    if (classLines.next == Next::End)
        return;
    if (classLines.next == Next::Generic && !AddGenericLines(item, classLines))
        return;
    AddPriceLine(item);
    AddCountersAndMarks(item);
}

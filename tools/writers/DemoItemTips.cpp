/*
 * Supplies the demo's item-description tables, choosing one by the requested file name. The item
 * tips come from a fixed array that runs in parallel with the bag items. The book and quest-item
 * tables each hold a single row for one bag item, found by its index.
 */
#include "writers/DemoItemTips.h"

#include "writers/DemoBagItems.h"

namespace QuorTools {

namespace {

// By the bag items' order: a description of one to three pieces, and a second text or "~".
struct DemoTip {
    // Pieces are split by '|', as in the first entry's two sentences.
    const char* text;
    const char* second;
};
constexpr DemoTip kDemoTips[kDemoBagItems.size()] = {
    {"A sword of the training yard.|Its edge has seen many dummies.", "Good for beginners"},
    {"A hat woven from straw.", "~"},
    {"Boiled leather, stitched tight.|Light and quiet.|Keeps the rain off.", "~"},
    {"A ring of green jade.", "Said to bring luck"},
    {"A red potion.|Restores life.", "~"},
    {"A gem for remaking items.|Handle with care.", "Raises the chance of remaking"},
    {"A charm that remembers a place.|Right click to return there.", "~"},
    {"A ticket of the weekly draw.", "~"},
    {"A book of martial arts.|Read it to learn its art.", "~"},
    {"Herbs from the mountain slopes.", "~"},
    {"A pigeon that carries letters.|Right click to write.", "~"},
    {"A horn heard across the land.|Right click to shout.", "~"},
    {"A licence to keep a personal store.|Right click to set up shop.", "~"},
};

} // namespace

// Matching is exact, so the caller must pass the name lower-cased and with backslashes. On any
// other name the function returns false and leaves table as it was.
bool DemoItemTipTable(const std::string& lowerName, IndexFileWriter& table)
{
    if (lowerName == "index\\itemtip.idx") {
        // Sized like each row added below: one number and two texts. The book's table uses four
        // numbers instead.
        table = IndexFileWriter(1, 2);
        // Writes one row per bag item, keyed by its typeId.
        for (std::size_t i = 0; i < kDemoBagItems.size(); ++i)
            table.AddRow({{kDemoBagItems[i].typeId}, {kDemoTips[i].text, kDemoTips[i].second}});
        return true;
    }
    if (lowerName == "index\\mugongdesc.idx") {
        // The book: experience lost 120, requires 30 energy.
        table = IndexFileWriter(4, 2);
        table.AddRow({{kDemoBagItems[kDemoBookIndex].typeId, 120, 1, 30}, {"The art of the iron fist.", "1"}});
        return true;
    }
    if (lowerName == "index\\questitem.idx") {
        // The quest item: its task and the one who waits for it.
        table = IndexFileWriter(1, 2);
        table.AddRow({{kDemoBagItems[kDemoQuestItemIndex].typeId},
                      {"For the healer's potions.|Bring them to her.", "Healer Mira"}});
        return true;
    }
    return false;
}

} // namespace QuorTools

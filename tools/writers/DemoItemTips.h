// The demo's item descriptions: the item tips of the bag items, the martial-art book's text and
// the quest item's.
#pragma once

#include <string>

#include "writers/IndexFileWriter.h"

namespace QuorTools {

// Fills the table for the item description files; false for any other file (lower-case name).
bool DemoItemTipTable(const std::string& lowerName, IndexFileWriter& table);

} // namespace QuorTools

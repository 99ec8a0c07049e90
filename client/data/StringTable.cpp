// The program's string table.
#include "data/StringTable.h"

#include <algorithm>
#include <cstring>

#include "shared/InstallationFiles.h"

namespace {

struct StringEntry {
    int id;
    const char* text;
};

// Looked up by a linear scan, so the first entry with a matching id wins; an entry with a
// duplicate id after it is never returned.
constexpr StringEntry kStrings[] = {
    {IDS_APP_CAPTION, "QuorClient"},
    {IDS_ALREADY_RUNNING, "QuorClient is running now"},
    {IDS_UI_LAYOUT_FIRST, QuorInstall::kLayoutFrames},
    {IDS_UI_LAYOUT_SECOND, QuorInstall::kLayoutTemplates},
};

constexpr std::size_t kMaxResString = 255;

} // namespace

std::string LoadResString(int id)
{
    for (const StringEntry& entry : kStrings) {
        // The copy is capped at kMaxResString bytes, so a longer text comes back cut to its first
        // 255 characters.
        if (entry.id == id)
            return std::string(entry.text, std::min(std::strlen(entry.text), kMaxResString));
    }
    return {};
}

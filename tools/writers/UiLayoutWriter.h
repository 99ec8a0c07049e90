// UI layout files: the template file (.cmr) and the frame file (.fmr), little-endian, with
// every unread or skipped byte written as zero. Also the readable description the layouts
// are kept in (ParseUiLayoutText), one line per template, frame and control.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/formats/UiLayoutFormat.h"

namespace QuorTools {

struct UiBlock {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float u = 1.0f;
    float v = 1.0f;
    std::int32_t texture = 0;
};

struct UiTemplate {
    std::uint8_t kind = 0;
    std::int32_t id = 0;
    std::int32_t alpha = 0;
    // Kinds 0, 3, 5, 6, 9: one block; 1: three (normal, over, pressed); 4: the sub-items; 2, 7:
    // none. Other kinds (for damaged files) are written with their blocks and no count.
    std::vector<UiBlock> blocks;
    // For damaged files: the count a button or image group claims instead of its blocks.
    std::optional<std::int32_t> claimedBlocks;
};

struct UiControl {
    std::int32_t templateId = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t id = 0;
    std::int32_t kind = 0;
};

struct UiFrame {
    std::int32_t id = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t alpha = 0;
    std::int32_t texture = 0;
    std::vector<UiControl> controls;
    std::optional<std::int32_t> claimedControls;
};

struct UiLayout {
    std::vector<UiTemplate> templates;
    std::vector<UiFrame> frames;
    std::optional<std::int32_t> claimedTemplates;
    std::optional<std::int32_t> claimedFrames;
};

std::vector<std::uint8_t> BuildUiTemplateFile(const UiLayout& layout);
std::vector<std::uint8_t> BuildUiFrameFile(const UiLayout& layout);
// Writes both files (folders made as needed); false when either cannot be written.
bool WriteUiLayout(const UiLayout& layout, const std::string& frameLinuxPath, const std::string& templateLinuxPath);

// The readable description:
//   # a comment (also after a line's fields)
//   template <kind> <id> <alpha> [<x> <y> <width> <height> <u> <v> <texture>]...
//   frame <id> <width> <height> <alpha> <texture>
//   control <template id> <x> <y> <control id> <kind>      (in the last frame above it)
// A template takes one block for kinds 0, 3, 5, 6 and 9, three for kind 1 (normal, over,
// pressed), any number for kind 4 (its sub-items) and none for kinds 2 and 7. False, with
// "line N: reason" in error, at the first bad line.
bool ParseUiLayoutText(std::string_view text, UiLayout& layout, std::string& error);
// What a layout author must know, for the tool's help.
extern const char* const kUiLayoutTextHelp;

} // namespace QuorTools

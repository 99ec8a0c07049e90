/*
 * Turns a UiLayout into two little-endian binary files, a template file and a frame file, and
 * reads such a layout from a line-oriented text description. Each file begins with zero bytes up
 * to a record count at a fixed offset, pads to where the records start, then writes the records in
 * list order; any claimed count that is set replaces the real one so tests can damage it.
 * ParseUiLayoutText builds into a local layout and copies it out only when every line parses, so
 * on failure the caller's layout is left unchanged and error names the line.
 */
#include "writers/UiLayoutWriter.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "writers/WriteFile.h"

namespace QuorTools {

namespace {

namespace Layout = QuorFormat::UiLayout;

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    // Casting to unsigned writes negatives as two's complement: -1 becomes FF FF FF FF.
    const auto raw = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
    }
}

void PutF32(std::vector<std::uint8_t>& out, float value)
{
    // Writes the float's bit pattern, so 1.0f goes out as 00 00 80 3F.
    PutI32(out, std::bit_cast<std::int32_t>(value));
}

void PutZeros(std::vector<std::uint8_t>& out, std::size_t count)
{
    out.insert(out.end(), count, 0);
}

void PutBlock(std::vector<std::uint8_t>& out, const UiBlock& block)
{
    // Seven four-byte fields, 28 bytes per block, in this order.
    PutI32(out, block.x);
    PutI32(out, block.y);
    PutI32(out, block.width);
    PutI32(out, block.height);
    PutF32(out, block.u);
    PutF32(out, block.v);
    PutI32(out, block.texture);
}

// Blocks each kind takes in the description (-1: any number).
int BlocksOfKind(long kind)
{
    // -1 lets the parser accept any block count; -2 marks a kind it rejects.
    switch (kind) {
    case Layout::kKindGauge:
    case Layout::kKindEditBox:
    case Layout::kKindScrollBar:
    case Layout::kKindImage:
    case Layout::kKindClickImage: return 1;
    case Layout::kKindButton: return Layout::kButtonBlocks;
    case Layout::kKindImageGroup: return -1;
    case Layout::kKindToolTipArea:
    case Layout::kKindNoPayload: return 0;
    default: return -2;
    }
}

bool ToInt(const std::string& word, std::int32_t& value)
{
    // strtoll sets errno only on error, so it is cleared first to make the check below meaningful.
    errno = 0;
    char* end = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-zero octal, so "010" reads as 8.
    const long long parsed = std::strtoll(word.c_str(), &end, 0);
    // The empty check is needed because an empty word leaves end at the terminator and would
    // otherwise pass; trailing text, ERANGE and values outside int32 also fail, leaving value
    // unchanged.
    if (word.empty() || *end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool ToFloat(const std::string& word, float& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    // Same checks as ToInt but with no range test beyond errno; value holds strtof's result
    // whatever the outcome.
    return !word.empty() && *end == '\0' && errno == 0;
}

} // namespace

std::vector<std::uint8_t> BuildUiTemplateFile(const UiLayout& layout)
{
    std::vector<std::uint8_t> out;
    PutZeros(out, Layout::kTemplateCountOffset);
    PutI32(out, layout.claimedTemplates.value_or(static_cast<std::int32_t>(layout.templates.size())));
    // Pads from just after the four-byte count up to where the records begin.
    PutZeros(out, Layout::kTemplateRecordsOffset - Layout::kTemplateCountOffset - 4);
    for (const UiTemplate& t : layout.templates) {
        out.push_back(t.kind);
        PutI32(out, t.id);
        PutI32(out, t.alpha);
        PutZeros(out, Layout::kTemplateUnreadBytes);
        // Only button and image-group templates carry a block count; other kinds have none in the
        // file, their blocks following directly.
        if (t.kind == Layout::kKindButton || t.kind == Layout::kKindImageGroup) {
            PutI32(out, t.claimedBlocks.value_or(static_cast<std::int32_t>(t.blocks.size())));
        }
        for (const UiBlock& block : t.blocks) {
            PutBlock(out, block);
        }
    }
    return out;
}

std::vector<std::uint8_t> BuildUiFrameFile(const UiLayout& layout)
{
    std::vector<std::uint8_t> out;
    PutZeros(out, Layout::kFrameCountOffset);
    PutI32(out, layout.claimedFrames.value_or(static_cast<std::int32_t>(layout.frames.size())));
    PutZeros(out, Layout::kFrameHeaderBytes - Layout::kFrameCountOffset - 4);
    for (const UiFrame& frame : layout.frames) {
        PutI32(out, frame.id);
        // The record stores height before width, unlike the text's frame line; four zero bytes sit
        // between width and alpha.
        PutI32(out, frame.height);
        PutI32(out, frame.width);
        PutZeros(out, 4);
        PutI32(out, frame.alpha);
        PutI32(out, frame.texture);
        // Control count, then five i32 per control: template id, x, y, id, kind.
        PutI32(out, frame.claimedControls.value_or(static_cast<std::int32_t>(frame.controls.size())));
        for (const UiControl& control : frame.controls) {
            PutI32(out, control.templateId);
            PutI32(out, control.x);
            PutI32(out, control.y);
            PutI32(out, control.id);
            PutI32(out, control.kind);
        }
    }
    return out;
}

bool WriteUiLayout(const UiLayout& layout, const std::string& frameLinuxPath, const std::string& templateLinuxPath)
{
    const std::vector<std::uint8_t> frames = BuildUiFrameFile(layout);
    const std::vector<std::uint8_t> templates = BuildUiTemplateFile(layout);
    // The frame file is written first; if that fails, && stops before the template file is
    // written.
    return WriteFileBytes(frameLinuxPath, frames.data(), frames.size()) &&
           WriteFileBytes(templateLinuxPath, templates.data(), templates.size());
}

bool ParseUiLayoutText(std::string_view text, UiLayout& layout, std::string& error)
{
    UiLayout parsed;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    const auto fail = [&](const std::string& reason) {
        error = "line " + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Everything from '#' on is a comment, so a line holding only a comment becomes empty and
        // is skipped.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) {
            fields.push_back(word);
        }
        if (fields.empty()) {
            continue;
        }
        std::vector<std::int32_t> ints;
        const std::string& keyword = fields[0];
        if (keyword == "template") {
            // After kind, id and alpha the fields must come in whole blocks of seven: 4 fields
            // give no block, 11 give one, 10 is rejected.
            if (fields.size() < 4 || (fields.size() - 4) % 7 != 0) {
                return fail("a template is kind, id, alpha and blocks of seven numbers");
            }
            UiTemplate t;
            std::int32_t kind = 0;
            if (!ToInt(fields[1], kind) || !ToInt(fields[2], t.id) || !ToInt(fields[3], t.alpha)) {
                return fail("kind, id and alpha must be integers");
            }
            const int wanted = BlocksOfKind(kind);
            const auto blocks = static_cast<int>((fields.size() - 4) / 7);
            // Unknown kinds are refused before the block count is checked; a wanted of -1 accepts
            // any count.
            if (wanted == -2) {
                return fail("template kind " + fields[1] + " is not allowed (0 to 7 and 9)");
            }
            if (wanted >= 0 && blocks != wanted) {
                return fail("template kind " + fields[1] + " takes " + std::to_string(wanted) + " block(s)");
            }
            t.kind = static_cast<std::uint8_t>(kind);
            for (int b = 0; b < blocks; ++b) {
                // Block b starts at field 4 + 7b, so the second block's texture is field 17.
                const std::size_t at = 4 + static_cast<std::size_t>(b) * 7;
                UiBlock block;
                if (!ToInt(fields[at], block.x) || !ToInt(fields[at + 1], block.y) ||
                    !ToInt(fields[at + 2], block.width) || !ToInt(fields[at + 3], block.height) ||
                    !ToFloat(fields[at + 4], block.u) || !ToFloat(fields[at + 5], block.v) ||
                    !ToInt(fields[at + 6], block.texture)) {
                    return fail("a block is x y width height u v texture");
                }
                t.blocks.push_back(block);
            }
            parsed.templates.push_back(std::move(t));
            continue;
        }
        // Every field after a non-template keyword must be an integer, and this is checked before
        // the keyword, so an unknown keyword followed by a word like "abc" reports the integer
        // error.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            std::int32_t value = 0;
            if (!ToInt(fields[i], value)) {
                return fail("\"" + fields[i] + "\" is not an integer");
            }
            ints.push_back(value);
        }
        if (keyword == "frame") {
            if (ints.size() != 5) {
                return fail("a frame is id width height alpha texture");
            }
            parsed.frames.push_back({ints[0], ints[1], ints[2], ints[3], ints[4], {}, {}});
        } else if (keyword == "control") {
            if (ints.size() != 5) {
                return fail("a control is template-id x y control-id kind");
            }
            // Controls attach to the most recent frame line, so one must come first.
            if (parsed.frames.empty()) {
                return fail("a control needs a frame line above it");
            }
            parsed.frames.back().controls.push_back({ints[0], ints[1], ints[2], ints[3], ints[4]});
        } else {
            return fail("unknown line \"" + keyword + "\" (template, frame or control)");
        }
    }
    // Only a complete parse reaches here; error is cleared so a caller sees no stale message.
    layout = std::move(parsed);
    error.clear();
    return true;
}

// Help text describing the description format that ParseUiLayoutText reads; the parser does not
// consult it, so changes to the checks above must be mirrored here by hand.
const char* const kUiLayoutTextHelp =
    "One line per template, frame and control; numbers as in the files; '#' starts a comment.\n"
    "\n"
    "  template <kind> <id> <alpha> [<x> <y> <width> <height> <u> <v> <texture>]...\n"
    "  frame <id> <width> <height> <alpha> <texture>\n"
    "  control <template id> <x> <y> <control id> <kind>\n"
    "\n"
    "Template kinds: 0 gauge, 1 button, 2 tooltip area, 3 edit box, 4 image group, 5 scroll bar,\n"
    "6 image, 7 no payload, 9 clickable image. Kinds 0, 3, 5, 6 and 9 take one block, kind 1\n"
    "three (normal, over, pressed textures), kind 4 any number (its sub-items, ids 0, 1, ...),\n"
    "kinds 2 and 7 none. A control line belongs to the last frame line above it; its kind (not\n"
    "the template's) picks the control class; kinds 7, 8 and above 9 make no control.\n"
    "\n"
    "What a layout author must know:\n"
    "- a template's rectangle is x, y to width x u, height x v (the far edges do not add x and\n"
    "  y; templates normally use x = y = 0 and are placed by the control's offsets);\n"
    "- the frame record stores height before width (the description takes width first);\n"
    "- a frame's alpha 0 gives an opaque white background, alpha 1 an invisible one that\n"
    "  still takes the mouse, other values a black background of that alpha;\n"
    "- a drawn control without a texture shows white;\n"
    "- a template id missing from the templates skips the control.\n";

} // namespace QuorTools

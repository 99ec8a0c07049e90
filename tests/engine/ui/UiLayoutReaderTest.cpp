// The layout reader on writer-made template and frame files: the rounding rule, each template
// kind, control definitions, and damaged files that must fail or stop cleanly.
#include "ui/UIFileReader.h"

#include "ChildProcess.h"
#include "ScopedTempDir.h"
#include "writers/UiLayoutWriter.h"

#include <gtest/gtest.h>

#include "shared/FileCloser.h"
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace QuorGameEngine;
using QuorTools::UiBlock;
using QuorTools::UiLayout;
using QuorTools::UiTemplate;

using Stream = QuorShared::UniqueFile;

// A memory stream over bytes that outlive it.
Stream MemoryStream(std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty()) {
        bytes.push_back(0); // fmemopen refuses a size of 0; tests that need it cut the file themselves
    }
    // fmemopen reads the vector's own buffer in place, so the caller's vector must stay alive and
    // must not be resized while the stream is open. ReadFrames and the damaged-file loop each keep
    // their byte vector in the same scope as the stream for this reason.
    return Stream(fmemopen(bytes.data(), bytes.size(), "rb"));
}

// Builds the template file in memory and loads it through the span overload, so no file or stream
// is involved. When ok is given, it receives the load's result. The map is returned even when the
// load failed, which lets a caller check that a failed load kept nothing.
std::map<int, sUIControlDef> LoadTemplates(const UiLayout& layout, bool* ok = nullptr)
{
    CUIFileReader reader;
    const std::vector<std::uint8_t> bytes = QuorTools::BuildUiTemplateFile(layout);
    const bool loaded = reader.LoadTemplates(std::span<const std::uint8_t>(bytes));
    if (ok != nullptr) {
        *ok = loaded;
    }
    return reader.GetTemplates();
}

// Holds what ReadFrames saw. frameCount is the count OpenFrameFile returned, and frames and
// controls have one entry per frame actually read. controls[i] lists the kept controls of
// frames[i], and skipped counts controls reported as Skipped across all frames.
struct ReadLayout {
    int frameCount = 0;
    std::vector<sUIFrameDef> frames;
    std::vector<std::vector<sUIControlDef>> controls;
    int skipped = 0;
};

// Reads the frame file the way the manager's load does.
ReadLayout ReadFrames(CUIFileReader& reader, std::vector<std::uint8_t> frameBytes)
{
    // frameBytes is taken by value so that this copy is the buffer the memory stream reads. It is
    // declared before the stream, so it outlives the stream until the function returns.
    ReadLayout out;
    Stream stream = MemoryStream(frameBytes);
    // The returned count bounds the frame loop. A negative count, as from a failed path open, or a
    // count of 0 reads no frames at all.
    out.frameCount = reader.OpenFrameFile(stream.get());
    bool exhausted = false;
    // The loop stops at the claimed count, at a frame that fails to read, or once a control read
    // reports Exhausted. A huge claimed count over a short file therefore stops at the end of the
    // data, which the frame-count case with 0x7FFFFFFF depends on.
    for (int i = 0; i < out.frameCount && !exhausted; ++i) {
        sUIFrameDef frame;
        if (!reader.ReadFrame(frame)) {
            break;
        }
        out.frames.push_back(frame);
        // A control list is opened for every frame read, even a frame with no controls, so
        // controls and frames always have the same length.
        out.controls.emplace_back();
        for (int j = 0; j < frame.nControlCount; ++j) {
            sUIControlDef def;
            const auto result = reader.ReadControl(def);
            // Exhausted ends both loops without keeping the control. Skipped is counted and left
            // out, and any other result keeps the control.
            if (result == CUIFileReader::ControlResult::Exhausted) {
                exhausted = true;
                break;
            }
            if (result == CUIFileReader::ControlResult::Skipped) {
                ++out.skipped;
            } else {
                out.controls.back().push_back(def);
            }
        }
    }
    // Close ends only the frame read; the templates loaded into the reader stay. The frame test
    // reuses one reader for three frame files on this basis.
    reader.Close();
    return out;
}

// Builds a template with one block and the given kind and id. The third field, which the button
// test reads back as nAlpha, is 0, and the last field is left empty. The damaged-file cases set
// that last field to claim more blocks than are written.
UiTemplate OneBlock(std::uint8_t kind, std::int32_t id, UiBlock block)
{
    return {kind, id, 0, {block}, {}};
}

TEST(UiLayoutReader, DescriptionRoundTripsThroughWriterAndReader)
{
    // The frame line's last two fields come back swapped, with the control count placed between
    // them. For example, "frame 5 200 100 0 7" with two controls reads as {5, 200, 100, 7, 2, 0}.
    // Each control line gives a template id, x, y, the control's id and its kind.
    const char* text = "# two frames\n"
                       "template 6 10 0   0 0 64 32 1.0 1.0 100\n"
                       "template 1 11 128 0 0 8 8 1 1 1  0 0 8 8 1 1 2  0 0 40 20 1.0 1.0 3\n"
                       "template 2 12 0\n"
                       "frame 5 200 100 0 7   # a frame\n"
                       "control 10 10 20 1 6\n"
                       "control 11 30 40 2 1\n"
                       "frame 6 50 60 128 0\n"
                       "control 12 1 2 3 2\n";
    UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::ParseUiLayoutText(text, layout, error)) << error;

    CUIFileReader reader;
    const std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
    ASSERT_TRUE(reader.LoadTemplates(std::span<const std::uint8_t>(templates)));
    const ReadLayout read = ReadFrames(reader, QuorTools::BuildUiFrameFile(layout));
    ASSERT_EQ(read.frameCount, 2);
    ASSERT_EQ(read.frames.size(), 2u);
    EXPECT_EQ(read.frames[0], (sUIFrameDef{5, 200, 100, 7, 2, 0}));
    EXPECT_EQ(read.frames[1], (sUIFrameDef{6, 50, 60, 0, 1, 128}));

    sUIControlDef image;
    image.nId = 1;
    image.nKind = 6;
    // Block 0 0 64 32 placed at the control's (10, 20): right is 10 + 64 - 1 = 73 and bottom is 20
    // + 32 - 1 = 51. The texture and u, v come from the block.
    image.rcRect = {10, 20, 73, 51};
    image.nTextureId = 100;
    image.fU = 1.0f;
    image.fV = 1.0f;
    sUIControlDef button;
    button.nId = 2;
    button.nKind = 1;
    // The button's rectangle comes from its third block, 40 by 20, so right is 30 + 39 = 69 and
    // bottom is 40 + 19 = 59. The three textures are the three blocks' last fields, and nAlpha 128
    // is the template's third field.
    button.rcRect = {30, 40, 69, 59};
    button.nTextureId = 1;
    button.nOverTextureId = 2;
    button.nPressedTextureId = 3;
    button.nAlpha = 128;
    button.fU = 1.0f;
    button.fV = 1.0f;
    sUIControlDef area;
    area.nId = 3;
    area.nKind = 2;
    // A kind 2 template written with no blocks gives a rectangle of no size: both corners sit at
    // the control's (1, 2). The texture and u, v fields keep the struct's defaults.
    area.rcRect = {1, 2, 1, 2};
    ASSERT_EQ(read.controls[0].size(), 2u);
    EXPECT_EQ(read.controls[0][0], image);
    EXPECT_EQ(read.controls[0][1], button);
    ASSERT_EQ(read.controls[1].size(), 1u);
    EXPECT_EQ(read.controls[1][0], area);
}

TEST(UiLayoutReader, DescriptionErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* line;
    } const cases[] = {
        {"frame 1 2 3 4 5\ncontrol 1 2 3 4\n", "line 2:"},
        {"template 1 5 0  0 0 1 1 1 1 0\n", "line 1:"},
        {"template 8 5 0  0 0 1 1 1 1 0\n", "line 1:"},
        {"\n# c\ncontrol 1 2 3 4 5\n", "line 3:"},
        {"frame 1 2 3 4 x\n", "line 1:"},
        {"window 1\n", "line 1:"},
    };
    for (const Case& c : cases) {
        UiLayout layout;
        std::string error;
        EXPECT_FALSE(QuorTools::ParseUiLayoutText(c.text, layout, error)) << c.text;
        // rfind at position 0 can only match at the very start, so this checks that the message
        // begins with the line prefix.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
    }
}

TEST(UiLayoutReader, ProgramWritesFilesOrNothing)
{
    ScopedTempDir dir;
    const std::string program = std::string(QUOR_BINARY_DIR) + "/bin/make_ui_layout";
    // Writes the description to a file, then runs the built tool with the two output paths and
    // stderr sent to a file. It returns the tool's exit code, waiting at most 60 seconds.
    const auto run = [&](const std::string& text) {
        const std::string description = (dir.Path() / "layout.txt").string();
        std::ofstream(description) << text;
        ChildProcess child(program,
                           {description, (dir.Path() / "quor.fmr").string(), (dir.Path() / "quor.cmr").string()}, {},
                           (dir.Path() / "stderr.txt").string());
        EXPECT_TRUE(child.Started());
        return child.Wait(std::chrono::seconds(60));
    };
    EXPECT_EQ(run("template 6 1 0 0 0 4 4 1 1 0\nframe 1 10 10 0 0\nbad line\n"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "quor.fmr"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "quor.cmr"));
    std::ifstream err(dir.Path() / "stderr.txt");
    const std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;

    // The same description with a valid control line in place of the bad one exits with 0 and
    // writes both files into the same folder.
    EXPECT_EQ(run("template 6 1 0 0 0 4 4 1 1 0\nframe 1 10 10 0 0\ncontrol 1 0 0 1 6\n"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "quor.fmr"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "quor.cmr"));
}

TEST(UiLayoutReader, RoundingRuleAndItsExactImageRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::uint8_t kind;
        std::int32_t id;
        std::int32_t x;
        std::int32_t width;
        float u;
        int left;
        int right;
    } const cases[] = {
        {0, 1, 0, 64, 1.0f, 0, 63},       {0, 1, 5, 64, 1.0f, 4, 63},          {0, 1, -3, 64, 1.0f, -3, 63},
        {0, 1, 0, 64, 0.5f, 0, 31},       {6, 447, 0, 10, 1.0f, 0, 10},        {6, 446, 0, 10, 1.0f, -0, 9},
        {9, 482, 5, 10, 1.0f, 5, 10},     {9, 483, 5, 10, 1.0f, 4, 9},         {0, 447, 0, 10, 1.0f, 0, 9},
        {5, 450, 0, 10, 1.0f, 0, 9},      {3, 460, 0, 10, 1.0f, 0, 9},         {6, 1, 0, 10, nan, 0, INT_MIN},
        {6, 1, 0, 10, 1e30f, 0, INT_MIN}, {6, 450, 0, 10, -1e30f, 0, INT_MIN},
    };
    // Each case loads a single-block template and checks only the horizontal edges. Under kind 0,
    // x 5 reads as left 4 while 0 and -3 stay as they are, and right ignores x: width times u
    // minus one, so 64 at 0.5 gives 31. Neighbouring ids flip the result for some kinds: kind 6 id
    // 447 keeps right at 10 where 446 gives 9. A u that is NaN or far out of int range gives a
    // right of INT_MIN.
    for (const Case& c : cases) {
        UiLayout layout;
        // The block's fields are x, y, width, height, u, v and texture. The height and v are fixed
        // because only left and right are checked.
        layout.templates.push_back(OneBlock(c.kind, c.id, {c.x, 0, c.width, 8, c.u, 1.0f, 0}));
        const auto templates = LoadTemplates(layout);
        ASSERT_EQ(templates.count(c.id), 1u);
        const sRect& r = templates.at(c.id).rcRect;
        EXPECT_EQ(r.left, c.left) << int(c.kind) << " " << c.id << " x " << c.x;
        EXPECT_EQ(r.right, c.right) << int(c.kind) << " " << c.id << " width " << c.width << " u " << c.u;
    }
}

TEST(UiLayoutReader, ButtonKeepsThirdBlockAndTexturesInBlockOrder)
{
    UiLayout layout;
    layout.templates.push_back(
        {1,
         20,
         7,
         {{0, 0, 8, 8, 1.0f, 1.0f, 101}, {1, 1, 16, 16, 2.0f, 2.0f, 102}, {2, 3, 40, 20, 0.5f, 1.0f, 103}},
         {}});
    const auto templates = LoadTemplates(layout);
    const sUIControlDef& t = templates.at(20);
    // Only the third block sets the rectangle. Left is 2 - 1 = 1 and top is 3 - 1 = 2, as the
    // rounding rule gives for x 5. Right is 40 * 0.5 - 1 = 19 and bottom is 20 * 1.0 - 1 = 19.
    EXPECT_EQ(t.rcRect, (sRect{1, 2, 19, 19}));
    EXPECT_EQ(t.fU, 0.5f);
    EXPECT_EQ(t.fV, 1.0f);
    // The normal, over and pressed textures come from blocks one, two and three in that order. u
    // and v, like the rectangle, come from the third block alone.
    EXPECT_EQ(t.nTextureId, 101);
    EXPECT_EQ(t.nOverTextureId, 102);
    EXPECT_EQ(t.nPressedTextureId, 103);
    EXPECT_EQ(t.nAlpha, 7);
    EXPECT_EQ(t.nSubItemCount, 0);
}

TEST(UiLayoutReader, ImageGroupChildrenAndBoundingBox)
{
    UiLayout layout;
    // Sub-items at (0, 0, 19, 19) and (20, 0, 39, 19) by the rounding rule.
    layout.templates.push_back({4, 30, 0, {{0, 0, 20, 20, 1.0f, 1.0f, 5}, {21, 0, 40, 20, 1.0f, 1.0f, 6}}, {}});
    layout.templates.push_back(OneBlock(6, 31, {0, 0, 20, 20, 1.0f, 1.0f, 7}));
    layout.frames.push_back({1, 300, 200, 0, 0, {{30, 100, 50, 9, 4}, {31, 100, 50, 10, 4}}, {}});
    CUIFileReader reader;
    const std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
    ASSERT_TRUE(reader.LoadTemplates(std::span<const std::uint8_t>(templates)));
    // The group template's own rectangle is all zeros. Its extent appears only once a frame places
    // it.
    EXPECT_EQ(reader.GetTemplates().at(30).rcRect, (sRect{0, 0, 0, 0}));
    const ReadLayout read = ReadFrames(reader, QuorTools::BuildUiFrameFile(layout));
    ASSERT_EQ(read.controls.at(0).size(), 2u);
    const sUIControlDef& group = read.controls[0][0];
    // Placed at (100, 50), each child is shifted by that position, and the group's rectangle is
    // their bounding box: 100 to 139 across and 50 to 69 down.
    EXPECT_EQ(group.rcRect, (sRect{100, 50, 139, 69}));
    EXPECT_EQ(group.nSubItemCount, 2);
    ASSERT_EQ(group.SubItems.size(), 2u);
    EXPECT_EQ(group.SubItems[0].rcRect, (sRect{100, 50, 119, 69}));
    EXPECT_EQ(group.SubItems[1].rcRect, (sRect{120, 50, 139, 69}));
    // Children take their index as nId and kind 0, with the texture from their own block.
    EXPECT_EQ(group.SubItems[0].nId, 0);
    EXPECT_EQ(group.SubItems[1].nId, 1);
    EXPECT_EQ(group.SubItems[1].nTextureId, 6);
    EXPECT_EQ(group.SubItems[1].nKind, 0);
    // A group placed over an image template: no children, the empty bounding box.
    const sUIControlDef& other = read.controls[0][1];
    EXPECT_TRUE(other.SubItems.empty());
    // With no children the rectangle is (1024, 768, 0, 0) rather than the control's position, so
    // its left lies past its right.
    EXPECT_EQ(other.rcRect, (sRect{1024, 768, 0, 0}));
}

TEST(UiLayoutReader, FirstTemplateOfAnIdWinsAndMissingTemplatesAreSkipped)
{
    UiLayout layout;
    layout.templates.push_back(OneBlock(6, 40, {0, 0, 10, 10, 1.0f, 1.0f, 1}));
    layout.templates.push_back(OneBlock(6, 40, {0, 0, 30, 30, 1.0f, 1.0f, 2}));
    layout.frames.push_back({1, 10, 10, 0, 0, {{41, 0, 0, 1, 6}, {40, 0, 0, 2, 6}}, {}});
    CUIFileReader reader;
    const std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
    ASSERT_TRUE(reader.LoadTemplates(std::span<const std::uint8_t>(templates)));
    const ReadLayout read = ReadFrames(reader, QuorTools::BuildUiFrameFile(layout));
    // Control 41 has no template, so it is reported as Skipped and left out. Control 40 gets the
    // first of the two templates with id 40: texture 1 and the 10-by-10 block, which gives right
    // and bottom 9.
    EXPECT_EQ(read.skipped, 1);
    ASSERT_EQ(read.controls.at(0).size(), 1u);
    EXPECT_EQ(read.controls[0][0].nTextureId, 1);
    EXPECT_EQ(read.controls[0][0].rcRect, (sRect{0, 0, 9, 9}));
}

TEST(UiLayoutReader, DamagedTemplateFilesFailAndKeepNothing)
{
    const UiTemplate good = OneBlock(6, 1, {0, 0, 4, 4, 1.0f, 1.0f, 0});
    struct Case {
        const char* name;
        UiLayout layout;
        std::size_t cut; // bytes removed from the end
    };
    std::vector<Case> cases;
    cases.push_back({"kind 8", {{good, {8, 2, 0, {{}}, {}}}, {}, {}, {}}, 0});
    cases.push_back({"kind 10", {{good, {10, 2, 0, {{}}, {}}}, {}, {}, {}}, 0});
    cases.push_back({"button with two blocks", {{good, {1, 2, 0, {{}, {}}, {}}}, {}, {}, {}}, 0});
    cases.push_back({"button claiming three of two", {{good, {1, 2, 0, {{}, {}}, 3}}, {}, {}, {}}, 0});
    // The header claims two templates while only one record follows.
    cases.push_back({"count past the records", {{good}, {}, 2, {}}, 0});
    cases.push_back({"group count past its blocks", {{good, {4, 2, 0, {{}}, 2}}, {}, {}, {}}, 0});
    cases.push_back({"group count of two billion", {{good, {4, 2, 0, {{}}, 0x7FFFFFFF}}, {}, {}, {}}, 0});
    cases.push_back({"record cut short", {{good, good}, {}, {}, {}}, 1});
    cases.push_back({"cut inside the header", {{good}, {}, {}, {}}, 43 + 15 + 3});
    // Each case is read through the stream overload. The load must fail and leave the map empty,
    // including the good template written before the bad one.
    for (Case& c : cases) {
        CUIFileReader reader;
        std::vector<std::uint8_t> bytes = QuorTools::BuildUiTemplateFile(c.layout);
        // This keeps the cut smaller than the file, so the subtraction in resize cannot wrap.
        ASSERT_LT(c.cut, bytes.size());
        bytes.resize(bytes.size() - c.cut);
        // The stream reads this copy in place. Declaring it before the stream keeps it alive for
        // the whole iteration.
        std::vector<std::uint8_t> copy = bytes;
        Stream stream = MemoryStream(copy);
        EXPECT_FALSE(reader.LoadTemplates(stream.get())) << c.name;
        EXPECT_TRUE(reader.GetTemplates().empty()) << c.name;
    }
    // No records at all, or a count of 0 or less: no templates, and the load goes on.
    for (std::int32_t count : {0, -5}) {
        UiLayout layout;
        layout.templates.push_back(good);
        // This overrides only the count written in the header; the one good record is still
        // written after it.
        layout.claimedTemplates = count;
        bool ok = false;
        EXPECT_TRUE(LoadTemplates(layout, &ok).empty());
        EXPECT_TRUE(ok) << count;
    }
}

TEST(UiLayoutReader, FrameFilesReadShortRecordsAsZeroAndStopWhenExhausted)
{
    UiLayout layout;
    layout.templates.push_back(OneBlock(6, 1, {0, 0, 4, 4, 1.0f, 1.0f, 0}));
    layout.frames.push_back({7, 100, 50, 0, 0, {{1, 1, 1, 1, 6}, {1, 2, 2, 2, 6}}, {}});
    CUIFileReader reader;
    const std::vector<std::uint8_t> templates = QuorTools::BuildUiTemplateFile(layout);
    ASSERT_TRUE(reader.LoadTemplates(std::span<const std::uint8_t>(templates)));

    // The last control record loses its kind field: it reads as 0 (a gauge).
    std::vector<std::uint8_t> cut = QuorTools::BuildUiFrameFile(layout);
    // The control with its 4 bytes missing is still returned rather than Exhausted, and its id 2
    // survives, so a short final record is kept.
    cut.resize(cut.size() - 4);
    ReadLayout read = ReadFrames(reader, cut);
    ASSERT_EQ(read.controls.at(0).size(), 2u);
    EXPECT_EQ(read.controls[0][1].nKind, 0);
    EXPECT_EQ(read.controls[0][1].nId, 2);

    // A frame count of two billion and control counts past the end make nothing more.
    layout.claimedFrames = 0x7FFFFFFF;
    layout.frames[0].claimedControls = 0x7FFFFFFF;
    // The same reader is reused after the previous Close, with its templates still loaded.
    read = ReadFrames(reader, QuorTools::BuildUiFrameFile(layout));
    EXPECT_EQ(read.frames.size(), 1u);
    EXPECT_EQ(read.controls.at(0).size(), 2u);

    // A header cut before the count reads a count of 0.
    std::vector<std::uint8_t> header = QuorTools::BuildUiFrameFile(layout);
    // ReadFrames reads nothing when frameCount is 0.
    header.resize(50);
    read = ReadFrames(reader, header);
    EXPECT_EQ(read.frameCount, 0);

    // The path overloads report a missing file as a count of -1 and as a failed template load.
    EXPECT_EQ(reader.OpenFrameFile("no such folder\\quor.fmr"), -1);
    EXPECT_FALSE(reader.LoadTemplates("no such folder\\quor.cmr"));
}

} // namespace

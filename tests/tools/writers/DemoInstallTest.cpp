// The demo installation as a round trip through the client's and the engine's loaders, and the
// demo layout against the window table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Grass.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/Sound.h"
#include "QuorGameEngine/TileRes.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "data/NameCodes.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/Cursors.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/MenuBarWindow.h"
#include "interface/windows/SetupRows.h"
#include "interface/windows/StatusWindow.h"
#include "shared/InstallationFiles.h"
#include "win32/MessageBox.h"
#include "world/MapManager.h"
#include "writers/DemoBagItems.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/DemoInstallWriter.h"
#include "writers/EffectPakWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorGameEngine;

// The window ids below 10001 that client/interface/WindowIds.h declares.
std::set<int> DeclaredFrameIds()
{
    // The path is fixed at build time from the source tree. If the header cannot be opened, the
    // stream reads nothing and the returned set is empty, which the size check of 76 in the first
    // test then reports.
    std::ifstream in(std::string(QUOR_SOURCE_DIR) + "/client/interface/WindowIds.h");
    std::stringstream text;
    text << in.rdbuf();
    std::set<int> ids;
    std::string line;
    // A line counts only if it holds both the declaration marker and " = ". std::stoi reads the
    // digits after " = " and stops at the first non-digit, so a trailing semicolon or comment is
    // ignored. For example "constexpr int WND_X = 105;" yields 105. A marked line whose value does
    // not start with a number makes stoi throw, and that fails the test.
    while (std::getline(text, line)) {
        std::size_t const name = line.find("constexpr int WND_");
        std::size_t const equals = line.find(" = ");
        if (name == std::string::npos || equals == std::string::npos)
            continue;
        int const id = std::stoi(line.substr(equals + 3));
        // Ids of 10001 and above are left out. That is why the second test expects
        // DemoFramePlace(10001) to fail.
        if (id < 10001)
            ids.insert(id);
    }
    return ids;
}

// Builds the demo layout, rejects any frame id that appears twice, and then requires the set of
// frame ids to equal the declared set exactly. Neither a missing frame nor an extra frame passes.
TEST(DemoLayout, EveryFrameOfTheWindowTableIsThereWithTheControlsTheShellAddresses)
{
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    std::set<int> frames;
    for (const QuorTools::UiFrame& frame : layout.frames)
        EXPECT_TRUE(frames.insert(frame.id).second) << "frame " << frame.id << " twice";
    std::set<int> const declared = DeclaredFrameIds();
    // Guards the comparison below. If the header parse found fewer ids, an equal but short pair of
    // sets would otherwise pass.
    ASSERT_EQ(declared.size(), 76u);
    EXPECT_EQ(frames, declared);

    // Gathers the control ids of every frame with this id into one set. An id with no frame gives
    // an empty set, so the contains checks below fail cleanly instead of crashing.
    auto controlsOf = [&layout](int id) {
        std::set<int> controls;
        for (const QuorTools::UiFrame& frame : layout.frames) {
            if (frame.id == id) {
                for (const QuorTools::UiControl& control : frame.controls)
                    controls.insert(control.id);
            }
        }
        return controls;
    };
    std::set<int> login;
    // The login window must hold the 18 controls 12 through 29.
    for (int id = 12; id <= 29; ++id)
        login.insert(id);
    std::set<int> const loginControls = controlsOf(105);
    // std::includes needs both ranges sorted, which std::set guarantees. It checks that the 18
    // login ids are a subset of window 105's controls, so extra controls are allowed.
    EXPECT_TRUE(std::includes(loginControls.begin(), loginControls.end(), login.begin(), login.end()));
    std::set<int> const serverControls = controlsOf(106);
    for (int id : {12, 13, 14, 15, 16})
        EXPECT_TRUE(serverControls.contains(id)) << "window 106 control " << id;
    // Each controlsOf call rebuilds the set from scratch. The && stops at the first missing
    // control, so the failure message does not say which one is absent.
    EXPECT_TRUE(controlsOf(55).contains(1) && controlsOf(55).contains(2) && controlsOf(55).contains(3));
    EXPECT_TRUE(controlsOf(56).contains(1) && controlsOf(56).contains(2));
    EXPECT_TRUE(controlsOf(63).contains(6));
    EXPECT_TRUE(controlsOf(50).contains(1));
    EXPECT_TRUE(controlsOf(80).contains(1));
}

// For each listed control, checks three things: its kind in the layout, that it and its window
// have a place, and that it lies inside its window and the window lies on the screen. It then
// checks that the character-screen windows do not overlap.
TEST(DemoLayout, TheCharacterScreenWindowsHoldTheirControlsWhereTheyCanBeClicked)
{
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    // Buttons (kind 1) click, the name (kind 3) takes text, labels (kind 6) show the set-up's texts.
    struct Case {
        int window, control, kind;
    };
    // Each row is a window id, a control id and the kind that control must have in the layout.
    const Case cases[] = {
        {35, 0, 1},
        {35, 1, 1},
        {38, 1, 6},
        {38, 2, 6},
        {38, 3, 6},
        {38, 4, 6},
        {61, 0, 1},
        {61, 1, 1},
        {61, 2, 1},
        {61, 3, 1},
        {62, 1, 6},
        {62, 2, 1},
        {62, 3, 6},
        {62, 4, 3},
        {95, 2, 6},
        // The bag: the weapon, top and bottom equipment slots, the page tab, the first and last
        // cells and the money field.
        {64, 11, 6},
        {64, 6, 6},
        {64, 9, 6},
        {64, 14, 1},
        {64, 17, 6},
        {64, 52, 6},
        {64, 54, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "window " << c.window << " control " << c.control);
        // -1 matches no real kind, so a control missing from the layout shows up as an EXPECT_EQ
        // failure with kind -1. If the pair appears more than once, the last match wins.
        int kind = -1;
        for (const QuorTools::UiFrame& frame : layout.frames) {
            for (const QuorTools::UiControl& control : frame.controls) {
                if (frame.id == c.window && control.id == c.control)
                    kind = control.kind;
            }
        }
        EXPECT_EQ(kind, c.kind);
        QuorTools::DemoControlRect frame;
        QuorTools::DemoControlRect rect;
        // An ASSERT inside the loop ends the whole test at the first case whose window or control
        // has no place, so later cases are not checked.
        ASSERT_TRUE(QuorTools::DemoFramePlace(c.window, frame));
        ASSERT_TRUE(QuorTools::DemoControlPlace(c.window, c.control, rect));
        EXPECT_GT(rect.width, 0);
        EXPECT_GT(rect.height, 0);
        // Inside its window, and the window inside the 1024 x 768 screen.
        EXPECT_GE(rect.left, frame.left);
        EXPECT_GE(rect.top, frame.top);
        // left + width is one past the control's last pixel. Using <= therefore lets a control sit
        // flush against its window's right or bottom edge.
        EXPECT_LE(rect.left + rect.width, frame.left + frame.width);
        EXPECT_LE(rect.top + rect.height, frame.top + frame.height);
        EXPECT_GE(frame.left, 0);
        EXPECT_GE(frame.top, 0);
        EXPECT_LE(frame.left + frame.width, 1024);
        EXPECT_LE(frame.top + frame.height, 768);
    }
    QuorTools::DemoControlRect rect;
    // Window 61 has no control 9. Id 10001 is beyond the declared window ids, so neither has a
    // place and both calls must return false.
    EXPECT_FALSE(QuorTools::DemoControlPlace(61, 9, rect));
    EXPECT_FALSE(QuorTools::DemoFramePlace(10001, rect));

    // The creation view shows 35, 61 and 62 at once, the select view 61 and 38: none of them may
    // take the mouse over another's controls.
    auto overlap = [](int a, int b) {
        QuorTools::DemoControlRect ra;
        QuorTools::DemoControlRect rb;
        // If either window has no place, this reports the failure but the lambda still returns a
        // result, so the overlap verdict that follows is not meaningful.
        EXPECT_TRUE(QuorTools::DemoFramePlace(a, ra) && QuorTools::DemoFramePlace(b, rb));
        return ra.left < rb.left + rb.width && rb.left < ra.left + ra.width && ra.top < rb.top + rb.height &&
               rb.top < ra.top + ra.height;
    };
    EXPECT_FALSE(overlap(61, 62));
    EXPECT_FALSE(overlap(35, 61));
    EXPECT_FALSE(overlap(35, 62));
    EXPECT_FALSE(overlap(38, 61));
    // The information window's panel covers it, so that a capture can tell it is shown.
    QuorTools::DemoControlRect info;
    QuorTools::DemoControlRect panel;
    ASSERT_TRUE(QuorTools::DemoFramePlace(38, info));
    ASSERT_TRUE(QuorTools::DemoControlPlace(38, 0, panel));
    // All four edges must match exactly, not just contain the window, so the panel covers the
    // information window's whole area.
    EXPECT_EQ(panel.left, info.left);
    EXPECT_EQ(panel.top, info.top);
    EXPECT_EQ(panel.width, info.width);
    EXPECT_EQ(panel.height, info.height);
}

// Every step of the game window set-ups, as the set-ups report it.
struct SetupStep {
    int window, control;
    SetupSetting setting;
};
// This is a global because the hook is a plain function pointer and cannot capture. The test that
// fills it clears it first.
std::vector<SetupStep> g_setupSteps;

// The hook ignores the value. The checks only concern which control receives which kind of
// setting.
void RecordSetupStep(int window, int control, SetupSetting setting, int /*value*/)
{
    g_setupSteps.push_back({window, control, setting});
}

// Whether a control of this kind takes the setting: a caption goes on a label, a button or an
// edit box; limits on an edit box; states on a button or an image group; gauge values on a
// gauge; scroll settings on a scroll bar; textures and tooltips on a button or an image.
bool KindTakes(int kind, SetupSetting setting)
{
    // A linear search of the kinds allowed for this setting.
    auto in = [kind](std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // Every setting is matched by a case. The final return false is only reached for a value
    // outside the enumerators, and such a value is then reported as unfit for every kind.
    switch (setting) {
    case SetupSetting::Caption:
    case SetupSetting::StyleCaption:
    // Number is grouped with the caption settings, so it needs an image, a button or an edit box.
    case SetupSetting::Number: return in({UI_KIND_IMAGE, UI_KIND_BUTTON, UI_KIND_EDIT_BOX});
    case SetupSetting::ToolTip:
    case SetupSetting::SkillToolTip:
    case SetupSetting::Texture: return in({UI_KIND_IMAGE, UI_KIND_BUTTON, UI_KIND_CLICK_IMAGE});
    case SetupSetting::MaxLength:
    case SetupSetting::Numeric:
    case SetupSetting::FocusOnClick: return kind == UI_KIND_EDIT_BOX;
    case SetupSetting::State: return in({UI_KIND_BUTTON, UI_KIND_IMAGE_GROUP});
    case SetupSetting::Value: return in({UI_KIND_GAUGE, UI_KIND_SCROLL_BAR});
    // Mode is accepted on images as well as on gauges and scroll bars, so it is the only setting
    // an image shares with those two kinds.
    case SetupSetting::Mode: return in({UI_KIND_GAUGE, UI_KIND_SCROLL_BAR, UI_KIND_IMAGE});
    case SetupSetting::ScrollRange:
    case SetupSetting::ScrollPage:
    case SetupSetting::ScrollPos: return kind == UI_KIND_SCROLL_BAR;
    // Placing, hiding and showing apply to a control of any kind.
    case SetupSetting::Place:
    case SetupSetting::Hide:
    case SetupSetting::Show: return true;
    }
    return false;
}

// Runs every game-window set-up against a manager loaded from the demo layout, with a hook
// recording each step. It then checks that every addressed window and control exists and has a
// kind that can take the setting applied to it.
TEST(DemoLayout, EveryControlTheGameWindowSetUpsNameIsThereOfAKindThatTakesTheSetting)
{
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    quortest::UIManagerHarness harness;
    // The set-ups reach the manager through the global, so the global is set before any of them
    // runs.
    CUIManager* manager = harness.Load(QuorTools::kDemoLayoutText, error);
    ASSERT_NE(manager, nullptr) << error;
    g_pUIManager = manager;
    g_setupSteps.clear();
    // The hook is installed before the first set-up so that no step goes unrecorded.
    g_pfnSetupSettingHook = RecordSetupStep;
    // The demo's martial-art tables, so that the skill windows fill the slots of its two classes.
    std::vector<CIndexTable*> skillTables;
    for (const sIndexFileEntry& entry : g_IndexFiles) {
        // The path is lowercased so that DemoSkillTable matches it whatever its case. The cast to
        // unsigned char keeps std::tolower defined for bytes above 127.
        std::string lower = entry.path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        IndexFileWriter table(1, 0);
        // Entries that are not one of the demo's skill tables are skipped. The rest are filled
        // from the writer's bytes into the same global table the client reads.
        if (!QuorTools::DemoSkillTable(lower, table))
            continue;
        const std::vector<std::uint8_t> bytes = table.Bytes();
        // LoadFromMemory returns 1 on success. A failure names the path, and the ASSERT stops the
        // test before any set-up runs.
        ASSERT_EQ(entry.table->LoadFromMemory(bytes.data(), bytes.size()), 1) << entry.path;
        skillTables.push_back(entry.table);
    }
    // Exactly seven index entries must be recognized as demo skill tables.
    ASSERT_EQ(skillTables.size(), 7u);
    SetupGameWindows();
    SetupMainBar();
    SetupSystemBar();
    SetupStatusWindow();
    // The three skill windows are set up once per class, 1 and then 3, so that the slots of both
    // classes are recorded.
    for (const BYTE cls : {BYTE{1}, BYTE{3}}) {
        g_LocalPlayer.byClass = cls;
        SetupHardSkillWindow();
        SetupSoftSkillWindow();
        SetupRebirthSkillWindow();
    }
    SetupFiveElementsWindow();
    // The hook, the manager and the class are reset, and the skill tables cleared, before any
    // check below. A failed check therefore leaves none of them behind for later tests.
    g_pfnSetupSettingHook = nullptr;
    g_pUIManager = nullptr;
    g_LocalPlayer.byClass = 0;
    for (CIndexTable* table : skillTables)
        table->Clear();
    // A floor on the number of steps. A set-up that silently stopped early would leave too few
    // steps and be caught here.
    ASSERT_GT(g_setupSteps.size(), 500u);
    // A slot counts as filled when any step put a texture on that exact window and control.
    const auto filled = [](int wnd, int control) {
        return std::any_of(g_setupSteps.begin(), g_setupSteps.end(), [&](const SetupStep& step) {
            return step.window == wnd && step.control == control && step.setting == SetupSetting::Texture;
        });
    };
    // Class 1's outer slot 1 and inner slot 8, class 3's inner slot 9, the rebirth slots 1 to 3.
    for (const auto& [wnd, control] : {std::pair{42, 36}, std::pair{41, 15}, std::pair{41, 16}, std::pair{153, 20},
                                       std::pair{153, 21}, std::pair{153, 22}})
        EXPECT_TRUE(filled(wnd, control)) << wnd << " " << control;

    // Each step's window must exist, and a missing window ends the test. Steps on the window
    // itself need no control. A missing control is recorded with ADD_FAILURE and the loop
    // continues, so every missing control is listed.
    for (const SetupStep& step : g_setupSteps) {
        const QuorTools::UiFrame* frame = nullptr;
        for (const QuorTools::UiFrame& f : layout.frames)
            if (f.id == step.window)
                frame = &f;
        ASSERT_NE(frame, nullptr) << "window " << step.window;
        if (step.control == UI_FRAME_ITSELF)
            continue;
        const QuorTools::UiControl* control = nullptr;
        for (const QuorTools::UiControl& c : frame->controls)
            if (c.id == step.control)
                control = &c;
        if (control == nullptr) {
            // The setting is cast to int because the enum has no stream operator of its own.
            ADD_FAILURE() << "missing " << step.window << " " << step.control << " " << static_cast<int>(step.setting);
            continue;
        }
        EXPECT_TRUE(KindTakes(control->kind, step.setting))
            << "window " << step.window << " control " << step.control << " kind " << control->kind << " setting "
            << static_cast<int>(step.setting);
    }
}

// Checks that no resource id occurs in more than one row of the demo's resource table.
TEST(DemoLayout, EveryResourceIdIsInTheTableOnce)
{
    // Two packages holding one id would leave one of the two resources unreachable.
    std::set<std::uint32_t> ids;
    // Each row's id must be new to the set. A repeat is reported with its id.
    for (const QuorTools::DemoResource& row : QuorTools::DemoResources())
        EXPECT_TRUE(ids.insert(row.id).second) << "resource " << row.id << " twice";
}

TEST(DemoLayout, AnIdOutsideTheResourceTableIsRefused)
{
    std::string error;
    // Both ids are in the table, so the check passes. An id absent from the table makes it fail
    // with the exact message checked below.
    EXPECT_TRUE(QuorTools::CheckDemoTextureIds({50000100u, 1368u}, "a test", error)) << error;
    EXPECT_FALSE(QuorTools::CheckDemoTextureIds({50000100u, 77777777u}, "a test", error));
    EXPECT_EQ(error, "texture 77777777 named by a test is not in the demo's resource table");
    // A sound is not a texture.
    EXPECT_FALSE(QuorTools::CheckDemoTextureIds({50000549u}, "a test", error));
}

// Both demo maps must pass the check. Then each case damages a fresh copy in one way, and the
// check must fail with a message naming that damage.
TEST(DemoMap, AMapFileNamingWhatIsNotWrittenIsRefused)
{
    std::string error;
    // The undamaged maps are checked first, so every failure in the loop can only come from that
    // case's damage.
    ASSERT_TRUE(QuorTools::CheckDemoMap(QuorTools::BuildDemoMap(), error)) << error;
    ASSERT_TRUE(QuorTools::CheckDemoMap(QuorTools::BuildDemoSelectMap(), error)) << error;
    struct Case {
        const char* name;
        // The damage lambdas capture nothing, so each converts to this plain function pointer.
        void (*damage)(QuorTools::DemoMap&);
        const char* reason;
    };
    const Case cases[] = {
        {"default texture", [](QuorTools::DemoMap& map) { map.tiles[0].textureId = 77777777; },
         "texture 77777777 named by the tile objects"},
        {"listed texture",
         [](QuorTools::DemoMap& map) {
             // A zero in the list is allowed and a nonzero unknown id is not. The same skip of
             // zero entries appears in the install test's texture loop.
             map.tiles[1].textureIds = {0, 77777778};
         },
         "texture 77777778 named by the tile objects"},
        {"mesh", [](QuorTools::DemoMap& map) { map.tiles[2].meshId = 99; }, "names mesh 99"},
        {"tile effect",
         [](QuorTools::DemoMap& map) {
             map.tiles[2].effects.push_back({1001, 0, 0, 0});
         },
         "names tile effect 1001"},
        {"detail texture", [](QuorTools::DemoMap& map) { map.cells[63].detailIds[5] = 9; },
         "detail texture 9 named by the cell at keys (448, 448)"},
        {"tile",
         [](QuorTools::DemoMap& map) {
             // The object names kind 42, which no tile defines.
             map.cells[27].objects.push_back({1, 10, 1, 0, 0, 0, 1, 0, 42});
         },
         "kind 42 in the cell at keys (192, 192) has no tile"},
        {"blocked strip", [](QuorTools::DemoMap& map) { map.attributes[1000 * 2048 + 1008] = 0; },
         "map 1 lacks its blocked strip"},
        {"platform",
         [](QuorTools::DemoMap& map) {
             // Removes every object of the platform kind from the start cell, keyed at (192, 192).
             std::erase_if(map.cells[27].objects, [](const QuorTools::ObjInstanceDesc& o) {
                 return o.kindKey == QuorTools::kDemoPlatformKind;
             });
         },
         "map 1 lacks its low platform"},
        {"platform of two boxes",
         [](QuorTools::DemoMap& map) { map.tiles.back().parts.push_back(map.tiles.back().parts[0]); },
         "map 1 lacks its low platform"},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly built map, so damages never accumulate across cases.
        QuorTools::DemoMap map = QuorTools::BuildDemoMap();
        c.damage(map);
        // The error is cleared so that the substring search only sees the message from this case's
        // check.
        error.clear();
        EXPECT_FALSE(QuorTools::CheckDemoMap(map, error)) << c.name;
        // The reason only has to appear somewhere in the error, so a longer message still passes.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// The character packages as the demo installation writes them.
std::vector<std::vector<QuorTools::QpcCharacter>> DemoPackages()
{
    // Package 0 is replaced by the player characters built from its first character. This requires
    // the first package to be non-empty.
    std::vector<std::vector<QuorTools::QpcCharacter>> packages = QuorTools::DemoCharacterPackageContents();
    packages[0] = QuorTools::DemoPlayerCharacters(packages[0].front());
    return packages;
}

using Packages = std::vector<std::vector<QuorTools::QpcCharacter>>;

// The first-package character of an id, to damage.
QuorTools::QpcCharacter& CharacterIn(Packages& packages, std::uint32_t id)
{
    // Only the first package is searched. An unknown id throws, and gtest reports the exception as
    // a failure of the running test.
    for (QuorTools::QpcCharacter& c : packages[0]) {
        if (c.id == id)
            return c;
    }
    // The id in the message tells which damage case asked for an absent character.
    throw std::runtime_error("no character " + std::to_string(id));
}

// The undamaged package set must pass. Each case then removes or alters one thing that a table
// names, and the check must fail with a message naming it.
TEST(DemoCharacters, APackageSetLackingWhatTheTablesNameIsRefused)
{
    std::string error;
    ASSERT_TRUE(QuorTools::CheckDemoCharacters(DemoPackages(), error)) << error;
    struct Case {
        const char* name;
        void (*damage)(Packages&);
        const char* reason;
    };
    const Case cases[] = {
        {"preview body mesh", [](Packages& p) { CharacterIn(p, 867).meshes.pop_back(); },
         "item 4106 wears model 867 mesh 3 texture set 2"},
        {"texture set", [](Packages& p) { CharacterIn(p, 906).meshes[0].textureSets[0].setId = 0; },
         "item 2300 wears model 906 mesh 1 texture set 2"},
        {"second blade", [](Packages& p) { CharacterIn(p, 966).meshes.pop_back(); },
         "item 2311 wears model 966 mesh 2 texture set 0"},
        {"helmet", [](Packages& p) { CharacterIn(p, 893).meshes[0].textureSets.pop_back(); },
         "item 1510 wears model 893 mesh 8 texture set 2"},
        {"bare head",
         [](Packages& p) {
             auto& sets = CharacterIn(p, 969).meshes[0].textureSets;
             sets.erase(sets.begin());
         },
         "class 4's default head wears model 969 mesh 8 texture set 0"},
        {"hand bone", [](Packages& p) { CharacterIn(p, 891).meshes.back().boneTable.pop_back(); },
         "body 891 mesh 3 has no bone for part 3"},
        {"turn",
         [](Packages& p) { std::erase_if(CharacterIn(p, 790).animations, [](const auto& a) { return a.id == 110; }); },
         "body 790 lacks animation 110"},
        {"walk",
         [](Packages& p) {
             std::erase_if(CharacterIn(p, 867).animations,
                           [](const auto& a) { return a.id == QuorTools::kDemoWalkAnimation; });
         },
         "body 867 lacks animation 108"},
        {"role effects of 1083", [](Packages& p) { p[1][0].meshes[0].effects.clear(); },
         "character 1083 names no role effect 1115"},
        {"role effects of 790 outside list 800", [](Packages& p) { CharacterIn(p, 790).meshes.front().id = 801; },
         "character 790 names no role effect 1101"},
    };
    // Fresh packages for each case, and a cleared error, keep every case independent of the
    // others.
    for (const Case& c : cases) {
        Packages packages = DemoPackages();
        c.damage(packages);
        error.clear();
        EXPECT_FALSE(QuorTools::CheckDemoCharacters(packages, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Each test gets a recording device, a temporary folder, the sound layer running, and every
// message box captured. TearDown releases each global the tests may have filled.
class DemoInstallTest : public ::testing::Test {
protected:
    // Writes the installation and makes its folder the current one.
    std::string WriteInstallation()
    {
        QuorTools::DemoInstallDesc desc;
        desc.installDir = (dir.Path() / "install").string();
        desc.settingsPath = (dir.Path() / "registry.ini").string();
        for (const sIndexFileEntry& entry : g_IndexFiles)
            desc.indexFiles.emplace_back(entry.path);
        std::string error;
        EXPECT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
        // The cwd member is declared after dir, so it is destroyed before the temporary folder.
        std::filesystem::current_path(desc.installDir);
        return desc.installDir;
    }

    void SetUp() override
    {
        // Both device globals are set before anything can load a texture through them.
        g_pDirect3DDevice = &device;
        g_Device.SetD3DDevice(&device);
        // g_EngineInfo.wTextureQuality is set to 4 before any texture is loaded.
        g_EngineInfo.wTextureQuality = 4;
        // Samples load only while the sound layer runs.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        // Starts the sound layer at 44100 Hz with 32 software channels and no flags. The ASSERT
        // requires the 1 it returns on success.
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        // Every message box is recorded as "caption: text" and answered with OK, so none can
        // block. The main test expects no boxes.
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ": " + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook is dropped first. Each global is then released, the packages after what was
        // read from them, and the sound layer and device last, so the next test starts from empty
        // globals.
        SetMessageBoxHook({});
        Map::UninitializeQuorMap();
        g_EffectManager.Release();
        QuorSoundPak::UninitializeSoundPak();
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        ReleaseCursors();
        ReleaseIndexTables();
        QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
    }

    // The recording device stands in for the Direct3D device during these tests. It is handed to
    // both device globals in SetUp.
    RecordingDevice device;
    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
    // The "caption: text" of each message box shown during the test, in order.
    std::vector<std::string> boxes;
};

// Writes the installation, loads it through each loader in turn, and checks the contents. It
// covers items, map rows, layout, cursors, characters, sounds, effects, the map's heights, water,
// detail textures, objects and attribute bitmap, and that every named or listed resource is found.
TEST_F(DemoInstallTest, EveryLoaderReadsItsFilesAndEveryNamedTextureIsFound)
{
    // This repeats WriteInstallation with an ASSERT, so a failed write stops the test before any
    // loader runs.
    QuorTools::DemoInstallDesc desc;
    desc.installDir = (dir.Path() / "install").string();
    desc.settingsPath = (dir.Path() / "registry.ini").string();
    for (const sIndexFileEntry& entry : g_IndexFiles)
        desc.indexFiles.emplace_back(entry.path);
    std::string error;
    ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
    std::filesystem::current_path(desc.installDir);
    // The name test finds the forbidden-character file: a Hangul syllable and " c" are listed.
    EXPECT_EQ(IsNameAllowed("Newbie"), 1);
    EXPECT_EQ(IsNameAllowed("ab cd"), 0);
    EXPECT_EQ(IsNameAllowed("\xB0\xA1"), 0);

    // The package names are copied into a vector of const char* so that a pointer and a count can
    // be passed.
    std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
    ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
    ASSERT_EQ(LoadIndexTables(), 1);
    ASSERT_EQ(BuildAniTypeTables(), 1);
    // The bag items: their type rows and icons.
    for (const QuorTools::DemoBagItem& item : QuorTools::kDemoBagItems) {
        // Columns 1 to 5 of each item's type row must be its icon, width, height, class and
        // subclass.
        const sIndexRecord* row = g_idxItemType.Find(item.typeId);
        ASSERT_NE(row, nullptr) << item.name;
        EXPECT_EQ(row->GetInt(1), item.icon) << item.name;
        EXPECT_EQ(row->GetInt(2), item.width) << item.name;
        EXPECT_EQ(row->GetInt(3), item.height) << item.name;
        EXPECT_EQ(row->GetInt(4), item.itemClass) << item.name;
        EXPECT_EQ(row->GetInt(5), item.subClass) << item.name;
        EXPECT_NE(QuorPak::GetTexture(item.icon, 1), nullptr) << item.name;
        EXPECT_NE(g_idxItemTip.Find(item.typeId), nullptr) << item.name << "'s description";
    }
    EXPECT_NE(g_idxMugongDesc.Find(QuorTools::kDemoBagItems[QuorTools::kDemoBookIndex].typeId), nullptr)
        << "the book's art";
    EXPECT_NE(g_idxQuestItem.Find(QuorTools::kDemoBagItems[QuorTools::kDemoQuestItemIndex].typeId), nullptr)
        << "the quest item's text";
    // The map's row gives its map file in column 0 and its attribute file in column 1.
    const sIndexRecord* map = g_idxMapFileName.Find(QuorTools::kDemoMapId);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetString(0), QuorTools::kDemoMapFile);
    EXPECT_EQ(map->GetString(1), QuorTools::kDemoMapAttributes);
    // The monsters stand in their idle animation; the NPCs in the still animation 0.
    EXPECT_EQ(GetAniTypeTable(3)->GetAniType(0, 0), QuorTools::kDemoMonsterIdleAnimation);
    EXPECT_EQ(GetAniTypeTable(5)->GetAniType(0, 0), 0);

    CUIManager manager;
    ASSERT_TRUE(manager.FileLoad(QuorInstall::kLayoutFrames, QuorInstall::kLayoutTemplates));
    // The 76 frames loaded match the 76 window ids the layout test reads from the header.
    EXPECT_EQ(manager.FrameCount(), 76u);
    EXPECT_EQ(LoadCursors(), 1);

    std::vector<const char*> characters(QuorInstall::kCharacterPackages.begin(), QuorInstall::kCharacterPackages.end());
    EXPECT_EQ(InitializeCharacter(characters.data(), static_cast<int>(characters.size())), 1);
    // The missile monsters throw.
    CRes_Character* missile = GetCharacter(static_cast<int>(QuorTools::kDemoMissileModel));
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(missile->GetMesh(0), nullptr);
    // The missile model must have a mesh 0 with a texture 0 loaded.
    EXPECT_NE(missile->GetMesh(0)->GetTexture(0), nullptr);
    // The two portals.
    for (std::uint32_t id : QuorTools::kDemoPortalModels) {
        CRes_Character* portal = GetCharacter(static_cast<int>(id));
        ASSERT_NE(portal, nullptr) << id;
        ASSERT_NE(portal->GetMesh(0), nullptr) << id;
        EXPECT_NE(portal->GetMesh(0)->GetTexture(0), nullptr) << id;
    }
    std::vector<const char*> sounds(QuorInstall::kSoundPackages.begin(), QuorInstall::kSoundPackages.end());
    EXPECT_EQ(QuorSoundPak::InitializeSoundPak(sounds.data(), static_cast<int>(sounds.size())), 1);
    // The effect manager must be initialized before any package is loaded into it.
    g_EffectManager.Initialize(&device, 0, 0);
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[0], 1), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorEffectPackage(QuorInstall::kCharacterEffectPackages[1], 2), 1);
    EXPECT_EQ(g_EffectManager.LoadQuorTileEffectPackage(QuorInstall::kTileEffectPackage), 1);
    std::vector<const char*> mapFiles(QuorInstall::kMapFiles.begin(), QuorInstall::kMapFiles.end());
    ASSERT_EQ(Map::InitializeQuorMap(mapFiles.data()), 1);
    // The map file must load before the height, cell and object checks below.
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(QuorTools::kDemoMapFile), 1);
    // Height at world point (1000, -1000).
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(1000.0f, -1000.0f), QuorTools::kDemoGroundHeight);

    // The ridge rises along x from the ground at its cell's edges to its top in the middle.
    float const ridgeX = 4.0f * QuorTools::kDemoRidgeKeyX;
    float const ridgeZ = -4.0f * QuorTools::kDemoRidgeKeyZ - 100.0f;
    float const ground = QuorTools::kDemoGroundHeight;
    float const top = QuorTools::kDemoRidgeTop;
    // From 2 units in, the ridge rises linearly to its top at 128 and falls again by 256. At 2 it
    // is 2/128 of the rise, at 64 halfway, at 128 the top, and at 250 it is 256 - 250 = 6 units
    // from the far edge, so 6/128 of the rise.
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(ridgeX + 2.0f, ridgeZ), ground + (top - ground) * 2.0f / 128.0f);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(ridgeX + 64.0f, ridgeZ), (ground + top) / 2.0f);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(ridgeX + 128.0f, ridgeZ), top);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(ridgeX + 250.0f, ridgeZ), ground + (top - ground) * 6.0f / 128.0f);
    // The lake: a floor below the water, banks that rise through the water level to the ground.
    float const lakeX = 4.0f * QuorTools::kDemoLakeKeyX;
    float const lakeZ = -4.0f * QuorTools::kDemoLakeKeyZ;
    // Sampled 128 in from the lake cell's corner on both axes, the height is the floor. 48 in is
    // the bank crossing the water level, and 16 in it is back at ground height.
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(lakeX + 128.0f, lakeZ - 128.0f), QuorTools::kDemoLakeFloor);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(lakeX + 48.0f, lakeZ - 128.0f), QuorTools::kDemoWaterLevel);
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(lakeX + 16.0f, lakeZ - 128.0f), ground);
    EXPECT_LT(QuorTools::kDemoLakeFloor, QuorTools::kDemoWaterLevel);
    const Map::CRes_MapCell* lake = Map::g_MapRes.GetMapCell(QuorTools::kDemoLakeKeyX, QuorTools::kDemoLakeKeyZ);
    ASSERT_NE(lake, nullptr);
    // Four vertices and six indices are one quad drawn as two triangles.
    EXPECT_EQ(lake->dwWaterVertexCount, 4u);
    EXPECT_EQ(lake->dwWaterIndexCount, 6u);
    EXPECT_NE(lake->pWaterVertexBuffer, nullptr);
    EXPECT_NE(lake->pWaterIndexBuffer, nullptr);

    // Every block has its detail texture; the start's corner blocks the near one.
    const Map::CRes_MapCell* start = Map::g_MapRes.GetMapCell(192, 192);
    ASSERT_NE(start, nullptr);
    IDirect3DTexture9* const far = Map::g_DetailTextureList.GetDetailTexture(QuorTools::kDemoDetailTextureId);
    IDirect3DTexture9* const near = Map::g_DetailTextureList.GetDetailTexture(QuorTools::kDemoNearDetailTextureId);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(near, nullptr);
    // The start's first block uses the far detail texture and block 63 uses the near one. The
    // lake's block 63 keeps the far one, so only the start has the near texture there.
    EXPECT_EQ(start->pDetailTextures[0], far);
    EXPECT_EQ(start->pDetailTextures[63], near);
    EXPECT_EQ(lake->pDetailTextures[63], far);
    // The start cell must have exactly one grass entry.
    EXPECT_EQ(start->wGrassCount, 1u);

    // The start's objects: each found through the tile index, every blend class, a skinned
    // animated one, a tile effect the effect manager knows, their meshes and textures.
    ASSERT_GT(start->wObjectCount, 0u);
    std::set<DWORD> blendClasses;
    bool animated = false;
    bool effect = false;
    // Each object must be found through its group, row and kind. It must have a mesh with at least
    // one submesh, a default texture that loads, every nonzero listed texture loaded, and every
    // effect known to the effect manager.
    for (WORD i = 0; i < start->wObjectCount; ++i) {
        const Map::sObjTileInstance& instance = start->pObjects[i];
        Map::Map3DRes_TileObject* tile =
            Map::g_TileRes.GetTileObject(instance.dwGroupID, instance.byRow, instance.dwKindKey, 0);
        ASSERT_NE(tile, nullptr) << "object " << i;
        blendClasses.insert(tile->dwBlendClass);
        Map::Map3DRes_TileMesh* mesh = Map::g_TileRes.GetTileMesh(tile->dwMeshID);
        ASSERT_NE(mesh, nullptr) << "object " << i;
        EXPECT_GT(mesh->wSubMeshCount, 0u);
        // An object counts as animated only if its mesh is skinned, has more than one frame and at
        // least one bone, and its tile has a nonzero frame time.
        if (mesh->bySkinned != 0 && mesh->wFrameCount > 1 && mesh->wBoneCount > 0 && tile->wFrameTime > 0)
            animated = true;
        EXPECT_NE(QuorPak::GetTexture(static_cast<int>(tile->dwTextureID), 0), nullptr) << "object " << i;
        for (DWORD t = 0; t < tile->dwTextureCount; ++t) {
            // Zero entries in a tile's texture list are skipped, matching the map check that
            // allows a zero there.
            if (tile->pTextureIDs[t] != 0) {
                EXPECT_NE(QuorPak::GetTexture(static_cast<int>(tile->pTextureIDs[t]), 0), nullptr);
            }
        }
        for (DWORD e = 0; e < tile->dwEffectCount; ++e) {
            EXPECT_NE(g_EffectManager.GetEffect(tile->pEffects[e].dwEffectID), nullptr);
            effect = true;
        }
    }
    // The start's objects must cover exactly blend classes 0, 1 and 2, with none other.
    EXPECT_EQ(blendClasses, (std::set<DWORD>{0, 1, 2}));
    EXPECT_TRUE(animated);
    EXPECT_TRUE(effect);
    // The low platform beside the start: one collision box, 2 above the ground.
    int platforms = 0;
    // Exactly one object of the platform kind must stand at its place. Its y must equal the ground
    // height, so it stands on the ground, and its tile must have one part.
    for (WORD i = 0; i < start->wObjectCount; ++i) {
        const Map::sObjTileInstance& instance = start->pObjects[i];
        if (instance.dwKindKey != QuorTools::kDemoPlatformKind)
            continue;
        ++platforms;
        EXPECT_EQ(instance.nX, QuorTools::kDemoPlatformX);
        EXPECT_EQ(instance.nDepth, QuorTools::kDemoPlatformDepth);
        EXPECT_EQ(instance.nY, QuorTools::kDemoGroundHeight);
        const Map::Map3DRes_TileObject* tile =
            Map::g_TileRes.GetTileObject(instance.dwGroupID, instance.byRow, instance.dwKindKey, 0);
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->dwPartCount, 1u);
        // The single part must be of kind 1, and its height must be kDemoPlatformHeight.
        EXPECT_EQ(tile->pParts[0].byKind, 1);
        EXPECT_EQ(tile->pParts[0].bySizeY, QuorTools::kDemoPlatformHeight);
    }
    EXPECT_EQ(platforms, 1);

    // The water of every class and the grass atlas are the renderer's ids.
    for (int waterClass = 0; waterClass < 3; ++waterClass) {
        // The writer's water ids must equal the renderer's for each of the three classes, and each
        // texture must load.
        EXPECT_EQ(QuorTools::kDemoWaterTextureIds[waterClass],
                  static_cast<std::uint32_t>(Map::kWaterTextureIds[waterClass]));
        EXPECT_NE(QuorPak::GetTexture(Map::kWaterTextureIds[waterClass], 0), nullptr) << "water " << waterClass;
    }
    EXPECT_EQ(QuorTools::kDemoGrassTextureId, static_cast<std::uint32_t>(kGrassTextureId));
    EXPECT_NE(QuorPak::GetTexture(kGrassTextureId, 0), nullptr);
    // The ground decals: the shadow, the party rings and the guild ring.
    for (std::uint32_t id : QuorTools::kDemoDecalTextureIds)
        EXPECT_NE(QuorPak::GetTexture(static_cast<int>(id), 1), nullptr) << "decal " << id;

    // The attribute bitmap: 2048 x 2048, 8 bits, every cell walkable but the strip beside the
    // start.
    std::ifstream bitmap(std::filesystem::path(desc.installDir) / "map/demo1.bmp", std::ios::binary);
    // Despite its name, this vector holds the whole file, header and pixels together.
    std::vector<unsigned char> const header((std::istreambuf_iterator<char>(bitmap)), {});
    // The file must be larger than the 54-byte header plus one byte for each of the 2048 x 2048
    // pixels.
    ASSERT_GT(header.size(), 54u + 2048u * 2048u);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    // Reads a little-endian 32-bit field. The top byte is widened to uint32 before the shift by
    // 24, so a byte of 128 or more does not overflow int.
    auto u32 = [&header](std::size_t at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
               static_cast<std::uint32_t>(header[at + 3]) << 24;
    };
    // Offsets 18 and 22 are the BMP width and height, 28 is the bit count, and 10 is the offset of
    // the pixel data.
    EXPECT_EQ(u32(18), 2048u);
    EXPECT_EQ(u32(22), 2048u);
    EXPECT_EQ(header[28], 8);
    std::size_t const data = u32(10);
    std::size_t blocked = 0;
    // Each nonzero pixel is a blocked cell. Rows of 2048 bytes need no padding, so pixel i lies at
    // column (i - data) % 2048. The first data byte is x 0, z 2047.
    for (std::size_t i = data; i < header.size(); ++i) {
        if (header[i] == 0)
            continue;
        // Rows bottom-up.
        auto const x = static_cast<std::int32_t>((i - data) % 2048);
        auto const z = 2047 - static_cast<std::int32_t>((i - data) / 2048);
        EXPECT_TRUE(x >= QuorTools::kDemoBlockedStripX0 && x <= QuorTools::kDemoBlockedStripX1 &&
                    z >= QuorTools::kDemoBlockedStripDepth0 && z <= QuorTools::kDemoBlockedStripDepth1)
            << x << ", " << z;
        ++blocked;
    }
    // Every blocked cell lies in the strip, and the count equals the strip's area. Together these
    // mean every strip cell is blocked and nothing outside it is.
    EXPECT_EQ(blocked, static_cast<std::size_t>(QuorTools::kDemoBlockedStripX1 - QuorTools::kDemoBlockedStripX0 + 1) *
                           static_cast<std::size_t>(QuorTools::kDemoBlockedStripDepth1 -
                                                    QuorTools::kDemoBlockedStripDepth0 + 1));

    QuorTools::UiLayout layout;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    // Collects every texture id that something names: the layout, the characters' listed textures,
    // the effects, and each character package. Each id must load.
    std::set<std::uint32_t> named = QuorTools::LayoutTextureIds(layout);
    named.insert(QuorTools::kDemoCharacterTextureIds.begin(), QuorTools::kDemoCharacterTextureIds.end());
    named.insert(std::begin(QuorTools::kDemoEffectTextureIds), std::end(QuorTools::kDemoEffectTextureIds));
    for (const std::vector<QuorTools::QpcCharacter>& package : DemoPackages()) {
        for (std::uint32_t id : QuorTools::CharacterTextureIds(package))
            named.insert(id);
    }
    for (std::uint32_t id : named)
        EXPECT_NE(QuorPak::GetTexture(static_cast<int>(id), 0), nullptr) << "texture " << id;
    // Every resource of the table is where the client looks for it, named or not.
    for (const QuorTools::DemoResource& row : QuorTools::DemoResources()) {
        if (row.kind == QuorTools::DemoResourceKind::Sound) {
            EXPECT_NE(QuorPak::GetSound(static_cast<int>(row.id), 0), nullptr) << "sound " << row.id;
        } else {
            EXPECT_NE(QuorPak::GetTexture(static_cast<int>(row.id), 0), nullptr) << "texture " << row.id;
        }
    }
    // gtest streams the message only when the check fails, so front() is only called when boxes is
    // non-empty.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Writes only the layout files into the temporary folder and loads them into a manager. After
// placing the windows, it compares each character-screen control's region with the table.
TEST_F(DemoInstallTest, TheUiManagerPutsTheCharacterScreenControlsWhereTheTableSays)
{
    QuorTools::UiLayout layout;
    std::string error;
    ASSERT_TRUE(QuorTools::DemoLayout(layout, error)) << error;
    // Changing to the temporary folder lets the relative layout paths written below resolve
    // against it.
    std::filesystem::current_path(dir.Path());
    ASSERT_TRUE(QuorTools::WriteUiLayout(layout, "interface/quor.fmr", "interface/quor.cmr"));
    CUIManager manager;
    ASSERT_TRUE(manager.FileLoad(QuorInstall::kLayoutFrames, QuorInstall::kLayoutTemplates));
    // The windows are moved to their demo places first, so the regions read below are screen
    // positions comparable with DemoControlPlace.
    for (const QuorTools::DemoWindowPlace& place : QuorTools::kDemoWindowPlaces)
        manager.SetPosition(place.window, place.x, place.y);
    const std::pair<int, int> controls[] = {{35, 0}, {35, 1}, {38, 0}, {38, 1}, {38, 4}, {61, 0}, {61, 1},
                                            {61, 2}, {61, 3}, {62, 1}, {62, 2}, {62, 3}, {62, 4}, {95, 2}};
    for (const auto& [window, control] : controls) {
        SCOPED_TRACE(::testing::Message() << "window " << window << " control " << control);
        QuorTools::DemoControlRect expected;
        ASSERT_TRUE(QuorTools::DemoControlPlace(window, control, expected));
        // Starting from -1 makes a region the manager never filled fail every comparison.
        RECT rect{-1, -1, -1, -1};
        manager.GetRegionData(window, control, rect);
        EXPECT_EQ(rect.left, expected.left);
        EXPECT_EQ(rect.top, expected.top);
        // The manager's far edges are the last pixels inside.
        EXPECT_EQ(rect.right, expected.left + expected.width - 1);
        EXPECT_EQ(rect.bottom, expected.top + expected.height - 1);
    }
}

// Loads the select map and checks several things. The slot places and creation spots must be on
// level ground. The camera circle must stay below the target. The plateau must step down to the
// plain. The objects must stand on the ground in blocked cells of their own map cell, and the
// places must be walkable.
TEST_F(DemoInstallTest, TheSelectMapStandsTheSlotsOnThePlainAndThePreviewsOnThePlateau)
{
    std::string const install = WriteInstallation();
    ASSERT_EQ(LoadIndexTables(), 1);
    const sIndexRecord* row = g_idxMapFileName.Find(QuorTools::kDemoSelectMapId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetString(0), QuorTools::kDemoSelectMapFile);
    EXPECT_EQ(row->GetString(1), QuorTools::kDemoSelectMapAttributes);

    std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
    ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
    g_EffectManager.Initialize(&device, 0, 0);
    ASSERT_EQ(g_EffectManager.LoadQuorTileEffectPackage(QuorInstall::kTileEffectPackage), 1);
    std::vector<const char*> mapFiles(QuorInstall::kMapFiles.begin(), QuorInstall::kMapFiles.end());
    ASSERT_EQ(Map::InitializeQuorMap(mapFiles.data()), 1);
    // The file is taken from the index row rather than the constant, so the row itself is what
    // gets tested.
    ASSERT_EQ(Map::g_MapRes.LoadMapFile(row->GetString(0).c_str()), 1);

    // The ground around each place, 6 units either way, is level at its height.
    const float* target = QuorTools::kDemoSelectTarget;
    struct Place {
        const char* name;
        float x, z, ground;
    };
    std::vector<Place> places;
    for (int slot = 0; slot < 3; ++slot) {
        const float* offset = QuorTools::kDemoSlotOffsets[slot];
        // Each slot is the target plus its offset. The slots stand on the plain at 81, and the
        // creation spots on the plateau at 141.
        places.push_back({"a slot place", target[0] + offset[0], target[2] + offset[2], 81.0f});
        EXPECT_FLOAT_EQ(target[1] + offset[1], 81.0f) << "slot " << slot;
    }
    places.push_back({"the creation spot", QuorTools::kDemoCreateSpot[0], QuorTools::kDemoCreateSpot[2], 141.0f});
    places.push_back({"below the creation view's eye", 1390.1307f, -742.58215f, 141.0f});
    EXPECT_FLOAT_EQ(QuorTools::kDemoCreateSpot[1], 141.0f);
    for (const Place& place : places) {
        // Steps of 3 from -6 to 6 are exact in float, giving 25 samples per place.
        for (float dx = -6.0f; dx <= 6.0f; dx += 3.0f) {
            for (float dz = -6.0f; dz <= 6.0f; dz += 3.0f) {
                EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(place.x + dx, place.z + dz), place.ground)
                    << place.name << " at (" << place.x + dx << ", " << place.z + dz << ")";
            }
        }
    }
    // The select camera circles its target 41 units out at a height of about 104 and tests no
    // terrain: the ground on that circle stays below the target.
    for (int step = 0; step < 16; ++step) {
        double const angle = step * 3.14159265358979 / 8.0;
        float const x = target[0] + 41.0f * static_cast<float>(std::cos(angle));
        float const z = target[2] + 41.0f * static_cast<float>(std::sin(angle));
        EXPECT_LT(Map::g_MapRes.GetHeight(x, z), target[1]) << "step " << step;
    }
    // Between the two the plateau falls to the plain.
    EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(1408.0f, -1024.0f), 109.0f);

    // Objects of every blend class, each on the ground, whose cells the attribute bitmap blocks.
    auto attributes = std::make_unique<CMapAttribute>();
    ASSERT_EQ(attributes->Load(row->GetString(1).c_str()), 1);
    std::set<DWORD> blendClasses;
    int objects = 0;
    // Keys step by 64 from 0 to 448, which covers 8 x 8 = 64 cells. Every one of those cells must
    // exist.
    for (WORD keyZ = 0; keyZ < 512; keyZ += 64) {
        for (WORD keyX = 0; keyX < 512; keyX += 64) {
            const Map::CRes_MapCell* cell = Map::g_MapRes.GetMapCell(keyX, keyZ);
            ASSERT_NE(cell, nullptr) << keyX << ", " << keyZ;
            for (WORD i = 0; i < cell->wObjectCount; ++i) {
                const Map::sObjTileInstance& instance = cell->pObjects[i];
                ++objects;
                Map::Map3DRes_TileObject* tile =
                    Map::g_TileRes.GetTileObject(instance.dwGroupID, instance.byRow, instance.dwKindKey, 0);
                ASSERT_NE(tile, nullptr);
                blendClasses.insert(tile->dwBlendClass);
                auto const x = static_cast<float>(instance.nX);
                // Depth is negated to give the world z that GetHeight takes, matching the -4 * key
                // convention above.
                auto const z = -static_cast<float>(instance.nDepth);
                EXPECT_FLOAT_EQ(Map::g_MapRes.GetHeight(x, z), static_cast<float>(instance.nY)) << "object " << i;
                // Each object's own cell must be blocked. The places checked after the loop must
                // read 0, so they are walkable.
                EXPECT_EQ(attributes->GetAttribute(instance.nX, instance.nDepth), MAPATTR_BLOCKED);
                // Within its own cell.
                EXPECT_EQ(instance.nX / 256 * 64, keyX);
                EXPECT_EQ(instance.nDepth / 256 * 64, keyZ);
            }
        }
    }
    EXPECT_GE(objects, 6);
    EXPECT_EQ(blendClasses, (std::set<DWORD>{0, 1, 2}));
    for (const Place& place : places) {
        EXPECT_EQ(attributes->GetAttribute(static_cast<int>(place.x), static_cast<int>(-place.z)), 0) << place.name;
    }
}

// Loads the resources, index tables and characters, then checks several things. It checks the
// player action table, the click marker's texture, and each class's body, head, preview looks,
// default body and weapon. It also checks that the body's bones sit where idle puts them.
TEST_F(DemoInstallTest, EveryClassModelLookAndActionResolves)
{
    WriteInstallation();
    std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
    ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
    ASSERT_EQ(LoadIndexTables(), 1);
    ASSERT_EQ(BuildAniTypeTables(), 1);
    std::vector<const char*> characters(QuorInstall::kCharacterPackages.begin(), QuorInstall::kCharacterPackages.end());
    ASSERT_EQ(InitializeCharacter(characters.data(), static_cast<int>(characters.size())), 1);

    // The player action table: idle and the chosen character's turn.
    const CAniTypeTable* actions = GetAniTypeTable(1);
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->GetAniType(0, 0), QuorTools::kDemoIdleAnimation);
    EXPECT_EQ(actions->GetAniType(10, 0), QuorTools::kDemoChosenAnimation);
    // The walk's variant, the attack, the stance art's variant of action 11 and the appearing.
    EXPECT_EQ(actions->GetAniType(3, 1), QuorTools::kDemoWalkAnimation);
    EXPECT_EQ(actions->GetAniType(4, 0), QuorTools::kDemoAttackAnimation);
    const sIndexRecord* stance = g_idxMugongTemplate.Find(130);
    ASSERT_NE(stance, nullptr);
    // The stance art's variant of action 11 comes from column 2 of art template 130.
    EXPECT_EQ(actions->GetAniType(11, stance->GetInt(2)), QuorTools::kDemoArtAnimation);
    // The status the demo server puts on the own character lasts as its row says.
    const sIndexRecord* status = g_idxMugongList.Find(32, 1);
    ASSERT_NE(status, nullptr);
    // Column 9 of the status row must be positive.
    EXPECT_GT(status->GetInt(9), 0);
    EXPECT_EQ(actions->GetAniType(9, 0), QuorTools::kDemoAppearAnimation);
    for (int id = 50000396; id <= 50000399; ++id)
        EXPECT_NE(QuorPak::GetTexture(id, 1), nullptr) << id;
    // The click marker is a ring: its middle and its corners clear, its rim not.
    IDirect3DTexture9* marker = QuorPak::GetTexture(50000396, 1);
    ASSERT_NE(marker, nullptr);
    D3DLOCKED_RECT texels{};
    ASSERT_EQ(marker->LockRect(0, &texels, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pitch is in bytes, so Pitch / 4 gives 32-bit texels per row. The top byte of each texel is
    // taken as alpha.
    const auto alpha = [&texels](int x, int y) {
        return static_cast<const std::uint32_t*>(texels.pBits)[y * (texels.Pitch / 4) + x] >> 24;
    };
    // Texel (32, 32) is the middle and (0, 0) a corner, so both must be clear. Texel (32, 4), near
    // the top edge, must be more than half opaque.
    EXPECT_EQ(alpha(32, 32), 0u);
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_GT(alpha(32, 4), 0x80u);
    marker->UnlockRect(0);

    // What the engine must find for a worn model: the character, its mesh and texture set.
    auto shows = [](int model, int mesh, int textures) {
        CCharRender render;
        return render.SetChar(model) && render.SetMesh(mesh, textures) == 1;
    };
    for (int playerClass = 1; playerClass <= 4; ++playerClass) {
        SCOPED_TRACE(::testing::Message() << "class " << playerClass);
        // c is the zero-based index into the per-class arrays, so class 1 uses index 0.
        auto const c = static_cast<std::size_t>(playerClass - 1);
        // The class row: body model, mesh type and texture set, as the slot models take them.
        const sIndexRecord* row = g_idxMainCharType.Find(playerClass, 0);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetInt(2), static_cast<int>(QuorTools::kDemoBodyModels[c]));
        EXPECT_TRUE(shows(row->GetInt(2), row->GetInt(3), row->GetInt(4)));
        // The previews' body (mesh type 3, texture set 2) and the default head.
        EXPECT_TRUE(shows(row->GetInt(2), 3, 2));
        EXPECT_TRUE(shows(static_cast<int>(QuorTools::kDemoHeadModels[c]), 8, 0));

        // The body plays idle and the turn; parts hang on bones 1 (head) to 3 (hand), which idle
        // keeps at the top of the box and beside it.
        CCharRender turning;
        ASSERT_TRUE(turning.SetChar(row->GetInt(2)));
        ASSERT_EQ(turning.SetMesh(row->GetInt(3), row->GetInt(4)), 1);
        // The turn is only checked for loading. Bones are read from a second render playing idle.
        EXPECT_EQ(turning.SetAnimation(actions->GetAniType(10, 0), 1.0f, true), 1);
        CCharRender body;
        ASSERT_TRUE(body.SetChar(row->GetInt(2)));
        ASSERT_EQ(body.SetMesh(row->GetInt(3), row->GetInt(4)), 1);
        EXPECT_EQ(body.SetAnimation(actions->GetAniType(0, 0), 1.0f, true), 1);
        // PrepareRender is called before the bone matrices are read. Row 3 of each matrix holds
        // its translation.
        body.PrepareRender(0, 0, 0);
        const Matrix4x4* head = body.GetChildBoneMatrix(1);
        const Matrix4x4* left = body.GetChildBoneMatrix(2);
        const Matrix4x4* right = body.GetChildBoneMatrix(3);
        ASSERT_NE(head, nullptr);
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        // The head bone must sit at the top of the body's height. The left and right hand bones
        // must lie outside half the body width on either side, and the local bound's height must
        // equal the body height.
        EXPECT_FLOAT_EQ(head->m[3][1], QuorTools::kDemoBodyHeight);
        EXPECT_LT(left->m[3][0], -QuorTools::kDemoBodyWidth / 2);
        EXPECT_GT(right->m[3][0], QuorTools::kDemoBodyWidth / 2);
        BBoxAABB3 const bound = body.GetLocalBound();
        EXPECT_FLOAT_EQ(bound.max.y - bound.min.y, QuorTools::kDemoBodyHeight);

        // The creation preview's look and the default body: every id is an item type whose worn
        // model the engine shows; a class-4 two-blade model also shows its second mesh type.
        std::vector<int> looks(QuorTools::kDemoPreviewLooks[c].begin(), QuorTools::kDemoPreviewLooks[c].end());
        // The default body's item id is 2000 + 100 * (class - 1). Class 1 gives 2000 and class 4
        // gives 2300, the item the texture-set damage case names.
        looks.push_back(2000 + 100 * (playerClass - 1));
        for (int id : looks) {
            const sIndexRecord* item = g_idxItemType.Find(id);
            ASSERT_NE(item, nullptr) << "item " << id;
            // Columns 10, 11 and 12 of the item row are the worn model, mesh type and texture set.
            EXPECT_TRUE(shows(item->GetInt(10), item->GetInt(11), item->GetInt(12))) << "item " << id;
            // Model 966 must also show the next mesh type with the same texture set. For item
            // 2311, that is the mesh 2 the second-blade damage case names.
            if (item->GetInt(10) == 966) {
                EXPECT_TRUE(shows(966, item->GetInt(11) + 1, item->GetInt(12))) << "item " << id;
            }
        }
        // The weapon (look slot 0) is the class's weapon model and has its trail length.
        int const weapon = QuorTools::kDemoPreviewLooks[c][0];
        // The weapon is among the looks, so the loop above has already asserted that its item row
        // exists.
        EXPECT_EQ(g_idxItemType.Find(weapon)->GetInt(10), static_cast<int>(QuorTools::kDemoWeaponModels[c]));
        const sIndexRecord* length = g_idxItemLength.Find(weapon);
        ASSERT_NE(length, nullptr) << "weapon " << weapon;
        // The weapon's length row must exist and hold a positive value in column 1.
        EXPECT_GT(length->GetInt(1), 0);
    }
}

} // namespace

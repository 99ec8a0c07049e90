// The demo installation: a small complete installation, made with the project's writers only,
// on which the client starts, loads every table and package and logs in. Every resource the
// client or the demo's own data names is a row of one table (id, package, kind, picture), and
// the maker refuses a file that names an id the table lacks.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "writers/IndexFileWriter.h"
#include "writers/InfoDatWriter.h"
#include "writers/MapWriter.h"
#include "writers/UiLayoutWriter.h"

namespace QuorTools {

enum class DemoResourceKind { Texture, Sound };

// How a resource is made: a text-free pattern, a white shape in alpha (the login sprites take
// their colour from the vertices), ripples, a 4 x 2 atlas of blades in alpha, a half-transparent
// or a cut-out pattern, one opaque colour with a darker rim, a panel with an arrow, a short
// tone, or a disc or a ring of a colour whose alpha falls off toward its edges.
enum class DemoPicture {
    Pattern,
    Panel,
    WhiteShape,
    Water,
    GrassAtlas,
    Translucent,
    CutOut,
    Solid,
    ArrowLeft,
    ArrowRight,
    Tone,
    Disc,
    Ring
};

struct DemoResource {
    std::uint32_t id;
    const char* package; // one of the 57 resource packages, as the client names it
    DemoResourceKind kind;
    DemoPicture picture;
    std::uint32_t colour = 0; // ARGB: a Solid picture's colour; for the others 0 picks one by id
};

// The table; later work adds rows here.
const std::vector<DemoResource>& DemoResources();

// The interface layout in the layout tool's text form (tools/demo/ui_layout.txt).
extern const char* const kDemoLayoutText;
// The layout parsed; false with the reason in error when the text is bad.
bool DemoLayout(UiLayout& layout, std::string& error);

// The ground decals under characters: the shadow (a soft dark disc), the member and leader
// party rings and the guild ring.
inline constexpr std::uint32_t kDemoDecalTextureIds[] = {50000786, 50001583, 50001584, 50002012};
// The ring menus' entry images: each id is an entry's disabled picture (grey), ids + 1 to + 3
// its button (one flat hue of its own, so that a picture tells the entries apart).
inline constexpr std::uint32_t kDemoRingMenuImageIds[] = {455,  459,  463,  467,  483,  837,  841,  857,  861,
                                                          1086, 1097, 1101, 1186, 1190, 1194, 1278, 1292, 1296};
inline constexpr std::uint32_t kDemoRingMenuDisabledColour = 0xFF707070;
inline constexpr std::uint32_t DemoRingMenuButtonColour(std::uint32_t imageId)
{
    return 0xFF000000u | ((imageId * 2654435761u) & 0x00FFFFFFu) | 0x00400000u;
}

// Map 1 of the demo: its sector, attribute bitmap and the detail texture its blocks name.
inline constexpr int kDemoMapId = 1;
inline constexpr const char* kDemoMapFile = "map\\demo1.qmp";
inline constexpr const char* kDemoMapAttributes = "map\\demo1.bmp";
inline constexpr std::int32_t kDemoDetailTextureId = 1;
// The detail texture of the blocks around the start (1000, -1000).
inline constexpr std::int32_t kDemoNearDetailTextureId = 2;

// Beside the start a strip of blocked cells (x and depth ranges, both ends included) and, on the
// other side, a low platform: one map object of a single collision box 2 high, its top reaching
// kDemoPlatformHalfSide cells each way from its centre. A walk steps a whole frame's stride at a
// time, so both are eight cells or more across: a slow frame's stride lands on them, not past.
inline constexpr std::int32_t kDemoBlockedStripX0 = 1008, kDemoBlockedStripX1 = 1015;
inline constexpr std::int32_t kDemoBlockedStripDepth0 = 994, kDemoBlockedStripDepth1 = 1006;
inline constexpr std::int32_t kDemoPlatformX = 985, kDemoPlatformDepth = 1000;
inline constexpr std::int32_t kDemoPlatformHalfSide = 5;
inline constexpr std::uint32_t kDemoPlatformKind = 5;
inline constexpr std::int32_t kDemoPlatformHeight = 2;

// The water textures of the three water classes and the grass atlas the map renderer asks for.
inline constexpr std::uint32_t kDemoWaterTextureIds[3] = {50000205, 50000801, 50001241};
inline constexpr std::uint32_t kDemoGrassTextureId = 50000938;

// Ground height everywhere but the ridge and the lake.
inline constexpr std::uint8_t kDemoGroundHeight = 10;
// The ridge east of the start: the cell at keys (256, 192) rises along x to its top at x 1152.
inline constexpr std::uint16_t kDemoRidgeKeyX = 256, kDemoRidgeKeyZ = 192;
inline constexpr std::uint8_t kDemoRidgeTop = 42;
// The lake south of the start: the cell at keys (192, 256) holds a hollow whose floor spans
// x 832..960, depth 1088..1216, under a water quad at kDemoWaterLevel.
inline constexpr std::uint16_t kDemoLakeKeyX = 192, kDemoLakeKeyZ = 256;
inline constexpr std::uint8_t kDemoLakeFloor = 2;
inline constexpr float kDemoWaterLevel = 6.0f;

// Map 3 ("First Map") of the character select screen: a plain at kDemoSelectGround around the
// select view's slot places and a plateau at kDemoCreateGround around the creation previews'
// spot, with map objects of every blend class near both and an attribute bitmap.
inline constexpr int kDemoSelectMapId = 3;
inline constexpr const char* kDemoSelectMapFile = "map\\demo3.qmp";
inline constexpr const char* kDemoSelectMapAttributes = "map\\demo3.bmp";
inline constexpr std::uint8_t kDemoSelectGround = 81;
inline constexpr std::uint8_t kDemoCreateGround = 141;
// The select view's camera target and the creation previews' spot (x, height, z).
inline constexpr float kDemoSelectTarget[3] = {1626.0448f, 85.0f, -1243.9867f};
inline constexpr float kDemoCreateSpot[3] = {1400.81f, 141.0f, -754.4952f};
// The slot places relative to the select view's target.
inline constexpr float kDemoSlotOffsets[3][3] = {{0.0f, -4.0f, 3.5f}, {-4.0f, -4.0f, -3.0f}, {4.0f, -4.0f, -3.0f}};

// The map files' contents: tiles, tile meshes, detail textures and the 64 cells of a map.
struct DemoMap {
    int id = 0;
    std::vector<TileDesc> tiles;
    std::vector<TileMeshDesc> meshes;
    std::vector<DetailTextureDesc> details;
    std::vector<SectorCellDesc> cells;
    // Map 1's attribute cells, 2048 x 2048 from the top row.
    std::vector<std::uint8_t> attributes;
};
DemoMap BuildDemoMap();
// Map 3: the same tiles, meshes and detail textures, cells of its own.
DemoMap BuildDemoSelectMap();
// Map 3's attribute cells, 2048 x 2048 from the top row (MAPATTR_BLOCKED under each object).
std::vector<std::uint8_t> DemoSelectMapAttributes();
// False, with the reason in error, when a tile names a texture outside the table, a mesh or a
// tile effect that is not written, or a cell names a detail texture or a tile that is not; and
// map 1 without its blocked strip or its low platform.
bool CheckDemoMap(const DemoMap& map, std::string& error);

struct DemoInstallDesc {
    std::string installDir;
    std::string settingsPath;
    std::uint32_t version = 1;
    InfoDatServer server{"127.0.0.1", 9100};
    // The client's index file names (its g_IndexFiles), in its order.
    std::vector<std::string> indexFiles;
};

// Writes the installation and its settings; false with the reason in error.
bool WriteDemoInstallation(const DemoInstallDesc& desc, std::string& error);

// False, with the reason in error, when an id is not a texture of the table; what names the
// file that names them.
bool CheckDemoTextureIds(const std::set<std::uint32_t>& ids, const char* what, std::string& error);
// Texture ids a layout names (template blocks, frame backgrounds); 0 is none.
std::set<std::uint32_t> LayoutTextureIds(const UiLayout& layout);

// Where the client's window set-up puts the windows of the character screens; every other
// frame stays at the top left of the 1024 x 768 screen.
struct DemoWindowPlace {
    int window;
    int x, y;
};
inline constexpr DemoWindowPlace kDemoWindowPlaces[] = {
    {35, 415, 610}, // WND_SELECT_PANEL
    {38, 700, 250}, // WND_CHAR_INFO
    {61, 180, 680}, // WND_CHAR_SELECT
    {62, 400, 680}, // WND_CHAR_CREATE
    {95, 420, 250}, // WND_EXIT_MENU
    // The game windows, where the character-independent set-ups put them.
    {66, 0, 32}, // WND_BIG_MAP
    {54, 740, 0}, // WND_GAME_TIME
    {97, 51, 681}, // WND_MENU_BAR
    {147, 4, 690}, // WND_CHARGE_READY
    {63, 570, 675}, // WND_CHAT_INPUT
    {80, 570, 555}, // WND_CHAT_LOG_SMALL
    {50, 570, 33}, // WND_CHAT_LOG_LARGE
    {99, 395, 681}, // WND_PET_COMMAND_BAR
    {64, 740, 0}, // WND_INVENTORY
    {59, 740, 0}, // WND_PARTY_LIST
    {77, 740, 0}, // WND_GUILD
    {75, 740, 0}, // WND_GUILD_NONE
    {81, 460, 0}, // WND_PET
    {89, 460, 0}, // WND_PET_INVENTORY
    {45, 460, 0}, // WND_TRADE
    {43, 460, 0}, // WND_NPC_TRADE
    {47, 420, 30}, // WND_PANEL_47
    {68, 420, 30}, // WND_PANEL_68
    {69, 420, 30}, // WND_STORE_TABS
    {71, 460, 0}, // WND_IMBUE
    {73, 400, 300}, // WND_AMOUNT
    {82, 740, 0}, // WND_GIVE_POSITION
    {83, 545, 400}, // WND_GIVE_NAME
    {86, 740, 0}, // WND_QUEST
    {91, 740, 0}, // WND_OPTION_GAME
    {92, 740, 0}, // WND_OPTION_ENVIRONMENT
    {132, 740, 0}, // WND_OPTION_TRADE
    {101, 460, 0}, // WND_PERSONAL_STORE
    {102, 400, 300}, // WND_ITEM_PRICE
    {103, 300, 300}, // WND_HORNPIPE
    {104, 420, 250}, // WND_PORTAL_CHARM
    {108, 400, 300}, // WND_PARTY_FIGHT_BET
    {109, 400, 300}, // WND_MONEY_INPUT
    {111, 738, 0}, // WND_GUILD_BOARD
    {115, 738, 0}, // WND_GUILD_BOARD_LIST
    {112, 738, 0}, // WND_GUILD_BOARD_MESSAGE
    {113, 738, 0}, // WND_GUILD_BOARD_WRITE
    {110, 350, 250}, // WND_GUILD_FAME
    {114, 350, 250}, // WND_GUILD_WAR_SETUP
    {125, 350, 250}, // WND_GUILD_MARK_REGISTER
    {116, 740, 0}, // WND_MAILBOX
    {117, 460, 0}, // WND_MAIL_RECIPIENTS
    {118, 460, 0}, // WND_MAIL_RESULT
    {119, 400, 300}, // WND_PET_PRICE
    {120, 350, 250}, // WND_PET_TRADE_INFO
    {123, 350, 200}, // WND_LUCKY_TAG
    {124, 350, 200}, // WND_LUCKY_TAG_RESULT
    {126, 460, 0}, // WND_COMBINE
    {128, 460, 0}, // WND_REFINE
    {135, 640, 270}, // WND_HELP_ANSWERS
    {134, 640, 270}, // WND_HELP_QUESTION
    {136, 740, -2}, // WND_ITEM_RECOVER
    {139, 740, 0}, // WND_PARTY_OPTIONS
    {138, 640, 240}, // WND_WARP_TARGET
    {149, 552, -2}, // WND_GATHERING
    {154, 458, 0}, // WND_CHEST_COMBAT
    // The character-dependent ones; the system bar at the right edge of the menu bar's
    // control 6.
    {39, 173, 718}, // WND_MAIN_BAR
    {98, 294, 681}, // WND_SYSTEM_BAR
    {17, 740, 0}, // WND_STATUS
    {42, 740, 0}, // WND_SKILL_HARD
    {41, 740, 0}, // WND_SKILL_SOFT
    {153, 740, 0}, // WND_SKILL_REBIRTH
    {129, 740, 0}, // WND_FIVE_ELEMENTS
};
// The opaque colour of the character information window's panel (texture 50000118), by which a
// capture shows whether the window is up.
inline constexpr std::uint32_t kDemoInfoPanelColour = 0xFF283848;
// The opaque colour of the login scene's server list panel (texture 50000116): dark, so that the
// white world, channel and status texts over it read.
inline constexpr std::uint32_t kDemoServerPanelColour = 0xFF202A36;
// The opaque colours of the in-game bars' panels (texture 50000125) and of the main bar's life
// and mana gauges (50000126, 50000127), by which a capture finds the bars and their fill.
inline constexpr std::uint32_t kDemoBarPanelColour = 0xFF303840;
inline constexpr std::uint32_t kDemoLifeColour = 0xFFC02020;
inline constexpr std::uint32_t kDemoManaColour = 0xFF2040C0;
// The mail address book's check boxes, checked and not.
inline constexpr std::uint32_t kDemoCheckedColour = 0xFF30E060;
inline constexpr std::uint32_t kDemoUncheckedColour = 0xFF604040;
// The guild window's online and offline marks (textures 50000122 and 50000129), hues nothing
// else in the window has, by which a capture tells the members online.
inline constexpr std::uint32_t kDemoGuildOnlineColour = 0xFF20E060;
// The demo guild whose mark lies in the installation ("mark\n<world>\7.bmp" for each demo
// world): its left half in one hue, its right half in the other, the top left corner of 4 x 4
// texels in the colour key.
inline constexpr std::uint32_t kDemoMarkGuildId = 7;
inline constexpr std::uint32_t kDemoMarkWorlds[] = {3, 7, 11};
inline constexpr std::uint32_t kDemoMarkLeftColour = 0xFF2050E0;
inline constexpr std::uint32_t kDemoMarkRightColour = 0xFFF0D020;
// The map window's compass and map 1's pictures: hues that no marker has.
inline constexpr std::uint32_t kDemoCompassColour = 0xFFC8B040;
inline constexpr std::uint32_t kDemoMapPictureColour = 0xFF8C7A55;
inline constexpr std::uint32_t kDemoGuildOfflineColour = 0xFF8030C0;
// The pet type of the demo's one row in index\npctype.idx: the class 2 body (model 867, mesh 1,
// textures 2), so that a pet shows in that body's hue.
inline constexpr int kDemoPetType = 1;
// The flat hues of the buff icons 1116 to 1119 (each with a darker rim), by which a capture finds
// a buff at the left screen edge.
inline constexpr std::array<std::uint32_t, 4> kDemoBuffIconColours = {0xFFF07818, 0xFFE8E838, 0xFFF060B0, 0xFFA0F060};
// The martial-art tables of the demo's two classes (1 and 3), by the index file's lower-case
// name: a few slots of each class table, their templates (id, icon texture: the window shows
// the icon + 1 or + 2), and the rebirth arts 161, 180, 172 and 176 (id, _, icon, ..., slot at
// int column 55). False for any other name.
bool DemoSkillTable(const std::string& lowerName, IndexFileWriter& table);
// The icon textures those tables name.
std::set<std::uint32_t> DemoSkillTextureIds();

// A control's rectangle on the screen once its window is placed.
struct DemoControlRect {
    int left = 0, top = 0, width = 0, height = 0;
    int CentreX() const { return left + width / 2; }
    int CentreY() const { return top + height / 2; }
};
// The rectangle of a control of the demo layout (its template's first block); false when the
// layout has no such control or its template.
bool DemoControlPlace(int window, int control, DemoControlRect& rect);
// The same for a frame.
bool DemoFramePlace(int window, DemoControlRect& rect);

} // namespace QuorTools

// The demo installation: a small complete installation, made with the project's writers only,
// on which the client starts, loads every table and package and logs in. Every resource the
// client or the demo's own data names is a row of one table (id, package, kind, picture), and
// the maker refuses a file that names an id the table lacks.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "writers/InfoDatWriter.h"
#include "writers/MapWriter.h"
#include "writers/UiLayoutWriter.h"

namespace QuorTools {

enum class DemoResourceKind { Texture, Sound };

// How a resource is made: a text-free pattern, a white shape in alpha (the login sprites take
// their colour from the vertices), ripples, a 4 x 2 atlas of blades in alpha, a half-transparent
// or a cut-out pattern, or a short tone.
enum class DemoPicture { Pattern, Panel, WhiteShape, Water, GrassAtlas, Translucent, CutOut, Tone };

struct DemoResource {
    std::uint32_t id;
    const char* package; // one of the 57 resource packages, as the client names it
    DemoResourceKind kind;
    DemoPicture picture;
};

// The table; later work adds rows here.
const std::vector<DemoResource>& DemoResources();

// The interface layout in the layout tool's text form (tools/demo/ui_layout.txt).
extern const char* const kDemoLayoutText;
// The layout parsed; false with the reason in error when the text is bad.
bool DemoLayout(UiLayout& layout, std::string& error);

// Map 1 of the demo: its sector, attribute bitmap and the detail texture its blocks name.
inline constexpr int kDemoMapId = 1;
inline constexpr const char* kDemoMapFile = "map\\demo1.qmp";
inline constexpr const char* kDemoMapAttributes = "map\\demo1.bmp";
inline constexpr std::int32_t kDemoDetailTextureId = 1;
// The detail texture of the blocks around the start (1000, -1000).
inline constexpr std::int32_t kDemoNearDetailTextureId = 2;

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

// The map files' contents: tiles, tile meshes, detail textures and the 64 cells of map 1.
struct DemoMap {
    std::vector<TileDesc> tiles;
    std::vector<TileMeshDesc> meshes;
    std::vector<DetailTextureDesc> details;
    std::vector<SectorCellDesc> cells;
};
DemoMap BuildDemoMap();
// False, with the reason in error, when a tile names a texture outside the table, a mesh or a
// tile effect that is not written, or a cell names a detail texture or a tile that is not.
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

} // namespace QuorTools

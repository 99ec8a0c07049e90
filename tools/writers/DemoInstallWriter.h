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
#include "writers/UiLayoutWriter.h"

namespace QuorTools {

enum class DemoResourceKind { Texture, Sound };

// How a resource is made: a text-free pattern, a white shape in alpha (the login sprites take
// their colour from the vertices), or a short tone.
enum class DemoPicture { Pattern, Panel, WhiteShape, Tone };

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

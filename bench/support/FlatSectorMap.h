// The writer-built map the world-frame benchmarks load as map 3: one 8x8 sector of flat cells
// with its attribute bitmap, entered in the map file table.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TempFolder.h"
#include "data/IndexTable.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"

namespace bench {

// Writes the sector and its attributes into `folder` and loads the table naming them.
inline void WriteFlatSectorMap(const TempFolder& folder)
{
    using namespace QuorTools;
    std::vector<SectorCellDesc> cells;
    for (int z = 0; z < 8; ++z) {
        for (int x = 0; x < 8; ++x) {
            cells.push_back(MakeFlatCell(static_cast<std::uint16_t>(x * 64), static_cast<std::uint16_t>(z * 64),
                                         static_cast<std::uint8_t>(20 + x + z)));
        }
    }
    MapAttributeDesc attributes{.width = 2048, .height = 2048};
    IndexFileWriter table(1, 2);
    table.AddRow({{3}, {folder.File("sec.qmp"), folder.File("attr.bmp")}});
    const std::vector<std::uint8_t> bytes = table.Bytes();
    if (!WriteSector(folder.File("sec.qmp"), cells) || !WriteMapAttributeBitmap(folder.File("attr.bmp"), attributes) ||
        g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()) != 1) {
        std::abort();
    }
}

} // namespace bench

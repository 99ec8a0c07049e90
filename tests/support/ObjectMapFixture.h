// A writer-built map of two map cells (x 0 to 512, depth 0 to 256) flat at height 20, with map
// objects to stand on, to bump into and to click, and an attribute bitmap with one blocked
// cell; loaded through the map manager as map 1, its cells made by one look of a camera. The
// sector holds a third map cell beyond the map's width, with an object of its own and, from
// depth 160 on, a slope rising 1 every 4 units of depth.
// No gtest here: the benchmarks build the same map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/MapRes.h"
#include "data/IndexTable.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapAttributeWriter.h"
#include "writers/MapWriter.h"

namespace ObjectMap {

inline constexpr int kMapId = 1;
inline constexpr float kGround = 20.0f;
inline constexpr WORD kWidth = 512;
inline constexpr WORD kHeight = 256;
inline constexpr int kBlockedX = 60;
inline constexpr int kBlockedZ = 60;

// Tile kinds: one box 4 x 6 x 4; two boxes stacked to the same top; one box 40 high; boxes
// 64 wide and 2 high reaching left or right of their origin, across a map cell's edge.
inline constexpr std::uint32_t kLowBox = 10;
inline constexpr std::uint32_t kTwoBoxes = 11;
inline constexpr std::uint32_t kTallBox = 12;
inline constexpr std::uint32_t kReachLeft = 13;
inline constexpr std::uint32_t kReachRight = 14;

// Where the objects stand (x, depth) and their tops.
inline constexpr int kLowX = 100, kLowDepth = 100;
inline constexpr float kLowTop = kGround + 6.0f;
inline constexpr int kTwoX = 140, kTwoDepth = 100;
inline constexpr int kTallX = 180, kTallDepth = 100;
inline constexpr float kTallTop = kGround + 40.0f;
// In map cell 1, its box from x 198 to 262 (depth 100 to 108).
inline constexpr int kLeftReachX = 258, kLeftReachDepth = 100;
// In map cell 0, its box from x 250 to 314 (depth 140 to 148).
inline constexpr int kRightReachX = 250, kRightReachDepth = 140;
inline constexpr float kReachTop = kGround + 2.0f;
// A low box sunk 2 into the ground behind the first low box (deeper), listed before it.
inline constexpr int kBehindX = 100, kBehindDepth = 118;
inline constexpr float kBehindTop = kLowTop - 2.0f;
// A low box in the map cell beyond the map's width.
inline constexpr int kBeyondX = 600, kBeyondDepth = 100;
inline constexpr float kSlopeFoot = 160.0f;

// The ground's height at a point of the third map cell.
inline float SlopeHeight(float depth)
{
    return depth > kSlopeFoot ? kGround + (depth - kSlopeFoot) / 4.0f : kGround;
}

inline QuorTools::ObjInstanceDesc Instance(int x, int depth, std::uint32_t kind, float y = kGround)
{
    QuorTools::ObjInstanceDesc instance;
    instance.x = x;
    instance.y = static_cast<std::int32_t>(y);
    instance.depth = depth;
    instance.groupId = 1;
    instance.kindKey = kind;
    return instance;
}

class Scene {
public:
    // Writes the files below base (a folder ending in "/"), loads the map and makes its cells
    // with the device in place; extra objects join map cell 0. False on any failure.
    bool Load(const std::string& base, const std::vector<QuorTools::ObjInstanceDesc>& extra = {})
    {
        using namespace QuorTools;
        namespace Map = QuorGameEngine::Map;
        std::vector<TileDesc> tiles;
        auto tile = [&](std::uint32_t kind, std::vector<TilePartDesc> parts) {
            TileDesc t;
            t.tileId = 100 + kind;
            t.groupId = 1;
            t.kindKey = kind;
            t.meshId = 1;
            t.textureIds = {0};
            t.parts = std::move(parts);
            tiles.push_back(t);
        };
        tile(kLowBox, {{.sizeX = 4, .sizeY = 6, .sizeZ = 4}});
        tile(kTwoBoxes, {{.sizeX = 4, .sizeY = 3, .sizeZ = 4}, {.y = 3, .sizeX = 4, .sizeY = 3, .sizeZ = 4}});
        tile(kTallBox, {{.sizeX = 4, .sizeY = 40, .sizeZ = 4}});
        tile(kReachLeft, {{.x = -60, .sizeX = 64, .sizeY = 2, .sizeZ = 8}});
        tile(kReachRight, {{.sizeX = 64, .sizeY = 2, .sizeZ = 8}});
        std::vector<SectorCellDesc> cells = {MakeFlatCell(0, 0, static_cast<std::uint8_t>(kGround)),
                                             MakeFlatCell(64, 0, static_cast<std::uint8_t>(kGround)),
                                             MakeFlatCell(128, 0, static_cast<std::uint8_t>(kGround))};
        cells[0].objects = {Instance(kBehindX, kBehindDepth, kLowBox, kGround - 2.0f),
                            Instance(kLowX, kLowDepth, kLowBox), Instance(kTwoX, kTwoDepth, kTwoBoxes),
                            Instance(kTallX, kTallDepth, kTallBox),
                            Instance(kRightReachX, kRightReachDepth, kReachRight)};
        cells[0].objects.insert(cells[0].objects.end(), extra.begin(), extra.end());
        cells[1].objects = {Instance(kLeftReachX, kLeftReachDepth, kReachLeft)};
        cells[2].objects = {Instance(kBeyondX, kBeyondDepth, kLowBox)};
        // Height points every 4 units, rows along the depth.
        for (std::size_t row = 0; row < 65; ++row) {
            const auto height = static_cast<std::uint8_t>(SlopeHeight(4.0f * static_cast<float>(row)));
            for (std::size_t column = 0; column < 65; ++column)
                cells[2].heights[row * 65 + column] = height;
        }

        MapAttributeDesc attributes;
        attributes.width = kWidth;
        attributes.height = kHeight;
        attributes.cells.assign(std::size_t{kWidth} * kHeight, 0);
        attributes.cells[std::size_t{kBlockedZ} * kWidth + kBlockedX] = MAPATTR_BLOCKED;

        names = {base + "tile.idx", base + "tile.pac", base + "mesh.idx", base + "mesh.qpm", base + "detail.tex"};
        if (!WriteTileFiles(names[0], names[1], tiles) ||
            !WriteTileMeshFile(names[3], {{.id = 1, .subMeshes = {MakeTileSubMesh(false, 3, 1)}}}) ||
            !WriteDetailTextures(names[4], {}) || !WriteSector(base + "map.qmp", cells) ||
            !WriteMapAttributeBitmap(base + "map.bmp", attributes))
            return false;
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        if (Map::InitializeQuorMap(pointers) != 1)
            return false;
        IndexFileWriter table(1, 2);
        table.AddRow({{kMapId}, {base + "map.qmp", base + "map.bmp"}});
        const std::vector<std::uint8_t> bytes = table.Bytes();
        if (g_idxMapFileName.LoadFromMemory(bytes.data(), bytes.size()) != 1)
            return false;
        g_MapRenderInfo = {};
        g_MapRenderInfo.wViewRange = 300;
        if (g_MapManager.Load(kMapId, "objects", 0, kWidth, kHeight) != 1 || g_MapAttribute.bLoaded == 0)
            return false;
        // The renderer makes the cells around a camera over the two map cells.
        QuorGameEngine::CCamera camera;
        camera.SetProjection(1.5f, 1.0f, 1.0f, 3000.0f);
        camera.SetView({256, 300, -128}, {256, 0, -128}, {0, 0, 1});
        QuorGameEngine::CCamera* saved = QuorGameEngine::g_pCurrentCamera;
        QuorGameEngine::g_pCurrentCamera = &camera;
        Map::g_MapRender.Update();
        QuorGameEngine::g_pCurrentCamera = saved;
        return Map::g_MapRender.QueryMeshblockObjectList(kLowX, kLowDepth, nullptr) == 1 &&
               Map::g_MapRender.QueryMeshblockObjectList(kLeftReachX, kLeftReachDepth, nullptr) == 1 &&
               Map::g_MapRender.QueryMeshblockObjectList(kBeyondX, kBeyondDepth, nullptr) == 1;
    }

    void Unload()
    {
        g_MapManager.Release();
        QuorGameEngine::Map::UninitializeQuorMap();
        g_idxMapFileName.Clear();
        g_MapAttribute.Load(nullptr);
        g_MapRenderInfo = {};
    }

private:
    std::vector<std::string> names;
};

} // namespace ObjectMap

// Map sectors: height queries over realised cells against a plain bilinear interpolation in
// 65 x 65 byte grids holding the same samples, and realising all 64 cells of a sector against
// reading the same cell blocks from disk. Height queries on realised cells must not allocate.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/MapRes.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "writers/MapWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;

// A sector is 8 × 8 cells. Each cell has 65 × 65 height samples, which is 64 spans plus the far
// edge.
constexpr int kCellsPerSide = 8;
constexpr int kSide = 65;
// The same 4096 query points serve both height benchmarks.
constexpr int kPoints = 4096;

using bench::TempFolder;

// A deterministic, varied height for any sample, wrapped to a byte.
std::uint8_t SampleAt(int cell, int row, int column)
{
    return static_cast<std::uint8_t>((cell * 7 + row * 3 + column * 5 + (row * column) % 11) & 0xFF);
}

// A sector of 64 cells with varied heights, the same samples as flat grids, the cell blocks'
// places in the file, and query points spread over the whole sector.
class Sector {
public:
    Sector()
    {
        std::vector<SectorCellDesc> cells;
        for (int cz = 0; cz < kCellsPerSide; ++cz) {
            for (int cx = 0; cx < kCellsPerSide; ++cx) {
                const int index = cz * kCellsPerSide + cx;
                // Cell origins step by 64 per cell; BM_RealizeAllCells asks for cells at these
                // same coordinates.
                SectorCellDesc cell =
                    MakeFlatCell(static_cast<std::uint16_t>(cx * 64), static_cast<std::uint16_t>(cz * 64), 0);
                for (int r = 0; r < kSide; ++r) {
                    for (int c = 0; c < kSide; ++c) {
                        cell.heights[r * kSide + c] = SampleAt(index, r, c);
                    }
                }
                m_grids[index] = cell.heights;
                // Each cell block's size is kept so BM_ReadSameCellBytes can read the same bytes
                // one block at a time.
                m_blockBytes.push_back(BuildCellBlock(cell).size());
                cells.push_back(std::move(cell));
            }
        }
        m_path = m_folder.File("sec0.qmp");
        if (!WriteSector(m_path, cells)) {
            std::abort();
        }
        std::size_t blocks = 0;
        for (const std::size_t bytes : m_blockBytes) {
            blocks += bytes;
        }
        // The blocks are taken to lie together at the end of the file, so the first one starts at
        // the file size minus their total.
        m_firstBlock = std::filesystem::file_size(m_path) - blocks;
        std::uint32_t seed = 12345;
        for (auto& point : m_points) {
            // A fixed linear congruential generator, so every run queries the same points. The 19
            // bits taken give 0..524287, and dividing by 256 gives 0..2047.996.
            seed = seed * 1664525u + 1013904223u;
            const float x = static_cast<float>(seed >> 8 & 0x7FFFF) / 256.0f;
            seed = seed * 1664525u + 1013904223u;
            const float depth = static_cast<float>(seed >> 8 & 0x7FFFF) / 256.0f;
            // Values of 2047 or more are pulled back to 2046.5, keeping every point at least one
            // unit inside the sector's far edge.
            point = {x < 2047.0f ? x : 2046.5f, depth < 2047.0f ? depth : 2046.5f};
        }
    }

    const std::string& Path() const { return m_path; }
    const std::array<std::array<std::uint8_t, kSide * kSide>, 64>& Grids() const { return m_grids; }
    const std::vector<std::size_t>& BlockBytes() const { return m_blockBytes; }
    std::size_t FirstBlock() const { return m_firstBlock; }
    const std::array<std::array<float, 2>, kPoints>& Points() const { return m_points; }

private:
    TempFolder m_folder;
    std::string m_path;
    std::array<std::array<std::uint8_t, kSide * kSide>, 64> m_grids{};
    std::vector<std::size_t> m_blockBytes;
    std::size_t m_firstBlock = 0;
    std::array<std::array<float, 2>, kPoints> m_points{};
};

Sector& TheSector()
{
    // Built on first use and shared, so the sector file is written once and the first benchmark to
    // run pays for it.
    static Sector sector;
    return sector;
}

class DeviceScope {
public:
    // Points the engine's global device at the recording device for this scope and sets the
    // texture quality the map code reads.
    DeviceScope()
    {
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
    }
    ~DeviceScope()
    {
        // Map resources are released while the recording device is still the global device.
        Map::g_MapRes.Release();
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    RecordingDevice m_device;
};

void BM_MapResGetHeight(benchmark::State& state)
{
    Sector& sector = TheSector();
    DeviceScope device;
    // LoadMapFile reports success with 1.
    if (Map::g_MapRes.LoadMapFile(sector.Path().c_str()) != 1) {
        state.SkipWithError("sector not loaded");
        return;
    }
    // Realise every cell first; a sector answering only 0 would measure the missing-cell path.
    float warm = 0;
    for (const auto& point : sector.Points()) {
        // The engine is queried at minus the depth, while the plain reference uses the depth
        // directly.
        warm += Map::g_MapRes.GetHeight(point[0], -point[1]);
    }
    // Heights are bytes, never negative, so a positive sum shows that real samples were read.
    // Together with 64 cells, this shows every cell is realised.
    if (Map::g_MapRes.CellCount() != 64 || warm <= 0) {
        state.SkipWithError("cells not realised");
        return;
    }
    // Any allocation inside the timed loop moves this count and turns the run into an error.
    const long allocations = AllocationCount();
    for (auto _ : state) {
        float sum = 0;
        for (const auto& point : sector.Points()) {
            sum += Map::g_MapRes.GetHeight(point[0], -point[1]);
        }
        benchmark::DoNotOptimize(sum);
    }
    if (AllocationCount() != allocations) {
        state.SkipWithError("height queries allocated");
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MapResGetHeight);

// The reference: bilinear interpolation in the same 65 x 65 grids, found by cell arithmetic.
void BM_PlainBilinearHeight(benchmark::State& state)
{
    Sector& sector = TheSector();
    const auto& grids = sector.Grids();
    for (auto _ : state) {
        float sum = 0;
        for (const auto& point : sector.Points()) {
            // Cells are 256 units wide, at 4 units per sample. For example, point (1001, 300)
            // gives cx 3 and cz 1 (grid 11), lx 58.25 and lz 11. So c is 58, r is 11, fx is 0.25
            // and fz is 0.
            const int cx = static_cast<int>(point[0]) / 256;
            const int cz = static_cast<int>(point[1]) / 256;
            const auto& grid = grids[cz * kCellsPerSide + cx];
            const float lx = (point[0] - 256.0f * cx) / 4.0f;
            const float lz = (point[1] - 256.0f * cz) / 4.0f;
            const int c = static_cast<int>(lx);
            const int r = static_cast<int>(lz);
            const float fx = lx - c;
            const float fz = lz - r;
            const float top = grid[r * kSide + c] * (1 - fx) + grid[r * kSide + c + 1] * fx;
            const float bottom = grid[(r + 1) * kSide + c] * (1 - fx) + grid[(r + 1) * kSide + c + 1] * fx;
            sum += top * (1 - fz) + bottom * fz;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainBilinearHeight);

void BM_RealizeAllCells(benchmark::State& state)
{
    Sector& sector = TheSector();
    DeviceScope device;
    // Each iteration loads the sector, realises each of the 64 cells by its origin, then releases
    // everything, so the next iteration starts with no cells again.
    for (auto _ : state) {
        if (Map::g_MapRes.LoadMapFile(sector.Path().c_str()) != 1) {
            state.SkipWithError("sector not loaded");
            return;
        }
        for (int cz = 0; cz < kCellsPerSide; ++cz) {
            for (int cx = 0; cx < kCellsPerSide; ++cx) {
                if (Map::g_MapRes.GetMapCell(static_cast<WORD>(cx * 64), static_cast<WORD>(cz * 64)) == nullptr) {
                    state.SkipWithError("cell not realised");
                    return;
                }
            }
        }
        Map::g_MapRes.Release();
    }
}
BENCHMARK(BM_RealizeAllCells)->Unit(benchmark::kMillisecond);

// The reference: the same 64 cell blocks read from the file, one seek and one read each.
void BM_ReadSameCellBytes(benchmark::State& state)
{
    Sector& sector = TheSector();
    // The buffer is the same size as the engine's map read buffer.
    std::vector<std::uint8_t> buffer(Map::kMapReadBufferBytes);
    for (auto _ : state) {
        std::FILE* file = std::fopen(sector.Path().c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("sector not opened");
            return;
        }
        // The blocks are walked contiguously from the first, with one seek and one read per block.
        std::size_t offset = sector.FirstBlock();
        for (const std::size_t bytes : sector.BlockBytes()) {
            std::fseek(file, static_cast<long>(offset), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, bytes, file));
            offset += bytes;
        }
        std::fclose(file);
    }
}
BENCHMARK(BM_ReadSameCellBytes)->Unit(benchmark::kMillisecond);

} // namespace

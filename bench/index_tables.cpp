// Loading the 29 index tables (about 50,000 rows with strings) against only reading the same
// files into memory: what parsing and indexing cost beyond the read.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/IndexTable.h"
#include "shared/FileCloser.h"
#include "writers/IndexFileWriter.h"

namespace {

// Rows spread over every index table. Both load benchmarks report this count as items per
// iteration, so their items-per-second rates compare directly.
constexpr int kTotalRows = 50000;

// Writes the tables once into a fresh temporary folder and removes the folder on destruction.
// Copying is deleted so that only one owner ever removes it.
class TableFiles {
public:
    TableFiles()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bench-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, which is why the path sits in a mutable
        // string. Failure aborts, since no benchmark can run without the files.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_folder = pattern;
        int const rowsPerTable = kTotalRows / INDEX_FILE_COUNT;
        for (int t = 0; t < INDEX_FILE_COUNT; ++t) {
            // Tables differ in width: int columns run from 4 to 12 and string columns from 1 to 3
            // as t advances.
            int const intColumns = 4 + t % 9;
            int const stringColumns = 1 + t % 3;
            IndexFileWriter writer(intColumns, stringColumns);
            // Rows are split evenly and the first kTotalRows % INDEX_FILE_COUNT tables take one
            // extra, so the total is exactly kTotalRows. With 29 tables, for example, that is 1724
            // rows each and 1725 in the first four: 29 × 1724 + 4 = 50000.
            int const rows = rowsPerTable + (t < kTotalRows % INDEX_FILE_COUNT ? 1 : 0);
            for (int r = 0; r < rows; ++r) {
                IndexFileRow row;
                for (int c = 0; c < intColumns; ++c) {
                    // The first int column holds r / 2, so every key appears on two consecutive
                    // rows (0, 0, 1, 1, …). The other columns are distinct for each row.
                    row.ints.push_back(c == 0 ? r / 2 : r * 31 + c);
                }
                for (int s = 0; s < stringColumns; ++s) {
                    // Each string is "text N" followed by 8 to 55 'x' characters, so lengths vary
                    // with both row and column.
                    row.strings.push_back("text " + std::to_string(r) +
                                          std::string(static_cast<std::size_t>(8 + (r * 7 + s * 13) % 48), 'x'));
                }
                writer.AddRow(std::move(row));
            }
            std::string const path = (m_folder / ("table" + std::to_string(t) + ".idx")).string();
            writer.Save(path);
            m_paths.push_back(path);
        }
    }
    TableFiles(TableFiles const&) = delete;
    TableFiles& operator=(TableFiles const&) = delete;
    ~TableFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::vector<std::string> const& Paths() const { return m_paths; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string> m_paths;
};

// The function-local static writes the files on first use and keeps them until exit, so file
// writing stays outside every timed loop.
TableFiles const& Files()
{
    static TableFiles files;
    return files;
}

void BM_ReadIndexFilesOnly(benchmark::State& state)
{
    auto const& paths = Files().Paths();
    for (auto _ : state) {
        for (auto const& path : paths) {
            // The baseline reads each file whole. It takes the size by seeking to the end, then
            // does one fread with no parsing.
            QuorShared::UniqueFile file(std::fopen(path.c_str(), "rb"));
            std::fseek(file.get(), 0, SEEK_END);
            std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(file.get())));
            std::fseek(file.get(), 0, SEEK_SET);
            std::size_t const got = std::fread(bytes.data(), 1, bytes.size(), file.get());
            benchmark::DoNotOptimize(got);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kTotalRows);
}
BENCHMARK(BM_ReadIndexFilesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadIndexTables(benchmark::State& state)
{
    auto const& paths = Files().Paths();
    // The tables live outside the timing loop, so every iteration after the first loads into an
    // already-filled table. Table t is loaded from paths[t].
    std::array<CIndexTable, INDEX_FILE_COUNT> tables;
    for (auto _ : state) {
        for (std::size_t t = 0; t < paths.size(); ++t) {
            int const loaded = tables[t].Load(paths[t].c_str());
            benchmark::DoNotOptimize(loaded);
        }
    }
    state.SetItemsProcessed(state.iterations() * kTotalRows);
}
BENCHMARK(BM_LoadIndexTables)->Unit(benchmark::kMillisecond);

void BM_FindInLoadedTable(benchmark::State& state)
{
    CIndexTable table;
    table.Load(Files().Paths()[0].c_str());
    int key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.Find(key));
        // Keys cycle 0, 7, 14, … modulo 900, spreading lookups over the range that table 0's first
        // column, r / 2, covers.
        key = (key + 7) % 900;
    }
}
BENCHMARK(BM_FindInLoadedTable);

} // namespace

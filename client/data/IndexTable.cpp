// Index files: int32 row count, int32 integer column count, int32 string column count, then
// the rows: the integers as int32, each string as a u16 length and that many bytes holding a
// NUL-terminated text. Little-endian throughout.
#include "data/IndexTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "shared/ByteReader.h"
#include "shared/FileCloser.h"
#include "shared/WholeFile.h"
#include "shared/formats/IndexFileFormat.h"
#include "win32/Files.h"
#include "win32/Random.h"

namespace {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace IndexFile = QuorFormat::IndexFile;

constexpr const char* kFormatName = "index table";

// A little-endian u16 at `at`.
std::uint16_t LoadU16(const BYTE* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Copies `count` little-endian int32 values from the file's bytes.
void LoadInts(int* target, const BYTE* at, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(target, at, count * IndexFile::kIntBytes);
    } else {
        for (std::size_t i = 0; i < count; ++i, at += IndexFile::kIntBytes) {
            target[i] =
                static_cast<int>(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                 (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24));
        }
    }
}

// The bytes before the first NUL among the `length` bytes at `text`, all of them when none is
// NUL. Whole 16-byte blocks are compared at once while they end inside the file's bytes.
std::size_t TextLength(const BYTE* text, std::size_t length, const BYTE* fileEnd)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    __m128i const zero = _mm_setzero_si128();
    auto const nulsIn = [&](std::size_t offset) {
        __m128i const block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + offset));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))));
    };
    // Most texts are short: all four blocks at once, with no branch on where the NUL lies.
    if (length <= 64 && fileEnd - text >= 64) {
        std::uint64_t const nuls = (nulsIn(0) | (nulsIn(16) << 16) | (nulsIn(32) << 32) | (nulsIn(48) << 48)) &
                                   (length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1);
        return nuls != 0 ? static_cast<std::size_t>(std::countr_zero(nuls)) : length;
    }
    for (; at < length && fileEnd - (text + at) >= 16; at += 16) {
        std::uint64_t const nuls = nulsIn(at);
        if (nuls != 0) {
            return std::min(length, at + static_cast<std::size_t>(std::countr_zero(nuls)));
        }
    }
    if (at >= length) {
        return length;
    }
#endif
    auto const* const nul = static_cast<const BYTE*>(std::memchr(text + at, 0, length - at));
    return nul == nullptr ? length : static_cast<std::size_t>(nul - text);
}

} // namespace

std::string sIndexRecord::GetString(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= vecString.size()) {
        return {};
    }
    return std::string(vecString[static_cast<std::size_t>(column)]);
}

int sIndexRecord::GetInt(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= vecInt.size()) {
        return -1;
    }
    return vecInt[static_cast<std::size_t>(column)];
}

int CIndexTable::Load(const char* path)
{
    Clear();
    if (path == nullptr) {
        return 0;
    }
    QuorShared::UniqueFile file(OpenFile(path, "rb"));
    if (!file) {
        QuorShared::LogReadFailure(kFormatName, path, ReadFailure::NotFound);
        return 0;
    }
    // The file is read once, whole, into its own buffer: the stream needs no buffer of its own.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    // mended: the whole file, whatever its size, in one buffer of that size; a folder or a
    // device is refused before anything is allocated
    QuorShared::WholeFile whole;
    ReadFailure failure = QuorShared::ReadWholeFile(file.get(), whole);
    file.reset();
    if (failure == ReadFailure::None) {
        failure = LoadFromBytes(std::move(whole.bytes), whole.size);
    }
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, path, failure);
        return 0;
    }
    return 1;
}

int CIndexTable::LoadFromMemory(const BYTE* data, std::size_t size)
{
    Clear();
    if (data == nullptr) {
        return 0;
    }
    auto bytes = std::make_unique_for_overwrite<BYTE[]>(size + 1);
    std::copy(data, data + size, bytes.get());
    const ReadFailure failure = LoadFromBytes(std::move(bytes), size);
    if (failure != ReadFailure::None) {
        QuorShared::LogReadFailure(kFormatName, nullptr, failure);
        return 0;
    }
    return 1;
}

ReadFailure CIndexTable::LoadFromBytes(std::unique_ptr<BYTE[]> bytes, std::size_t size)
{
    Clear();
    if (size < IndexFile::kHeaderBytes) {
        return ReadFailure::Truncated;
    }
    std::int32_t recordCount = 0;
    std::int32_t intColumns = 0;
    std::int32_t stringColumns = 0;
    {
        ByteReader header(bytes.get(), IndexFile::kHeaderBytes);
        if (!header.ReadI32(recordCount) || !header.ReadI32(intColumns) || !header.ReadI32(stringColumns)) {
            return header.Failure();
        }
    }
    if (recordCount <= 0) {
        m_nIntColumns = intColumns;
        m_nStringColumns = stringColumns;
        return ReadFailure::None;
    }
    // mended: every count is checked against the bytes that remain; a row takes at least one
    // byte, so a count can never ask for more rows than the file could hold
    if (intColumns < 0 || stringColumns < 0 || (intColumns == 0 && stringColumns == 0)) {
        return ReadFailure::BadHeader;
    }
    auto const rows = static_cast<std::size_t>(recordCount);
    auto const ints = static_cast<std::size_t>(intColumns);
    auto const strings = static_cast<std::size_t>(stringColumns);
    std::size_t const rest = size - IndexFile::kHeaderBytes;
    if (rest / (ints * IndexFile::kIntBytes + strings * IndexFile::kStringLengthBytes) < rows) {
        return ReadFailure::CountTooLarge;
    }

    // One block, sized once from the header: rows, strings, key entries, integers. The counts
    // are bounded by the file's size above, so the sizes cannot overflow.
    std::size_t const keyRows = ints >= 1 ? rows : 0;
    std::size_t const recordBytes = rows * sizeof(sIndexRecord);
    std::size_t const stringBytes = rows * strings * sizeof(std::string_view);
    std::size_t const keyBytes = keyRows * sizeof(KeyRow);
    static_assert(sizeof(sIndexRecord) % alignof(std::string_view) == 0 &&
                  sizeof(std::string_view) % alignof(KeyRow) == 0 && sizeof(KeyRow) % alignof(int) == 0);
    auto storage =
        std::make_unique_for_overwrite<std::byte[]>(recordBytes + stringBytes + keyBytes + rows * ints * sizeof(int));
    std::byte* const base = storage.get();
    auto* const records = reinterpret_cast<sIndexRecord*>(base);
    auto* const texts = reinterpret_cast<std::string_view*>(base + recordBytes);
    auto* const keys = reinterpret_cast<KeyRow*>(base + recordBytes + stringBytes);
    auto* const values = reinterpret_cast<int*>(base + recordBytes + stringBytes + keyBytes);

    // One pass over the rows, reading the bytes where they lie: the integers copy into place,
    // the strings point into the file's bytes, and the row and its key entry are made as each
    // row is read.
    const BYTE* at = bytes.get() + IndexFile::kHeaderBytes;
    const BYTE* const end = bytes.get() + size;
    std::size_t const intRowBytes = ints * IndexFile::kIntBytes;
    bool keysInOrder = true;
    for (std::size_t row = 0; row < rows; ++row) {
        if (static_cast<std::size_t>(end - at) < intRowBytes) {
            return ReadFailure::Truncated;
        }
        int* const rowInts = values + row * ints;
        LoadInts(rowInts, at, ints);
        at += intRowBytes;
        std::string_view* const rowTexts = texts + row * strings;
        for (std::size_t c = 0; c < strings; ++c) {
            if (end - at < static_cast<std::ptrdiff_t>(IndexFile::kStringLengthBytes)) {
                return ReadFailure::Truncated;
            }
            std::size_t const length = LoadU16(at);
            at += IndexFile::kStringLengthBytes;
            if (static_cast<std::size_t>(end - at) < length) {
                return ReadFailure::Truncated;
            }
            // mended: a text without its NUL inside its length is cut at the length
            ::new (rowTexts + c) std::string_view(reinterpret_cast<const char*>(at), TextLength(at, length, end));
            at += length;
        }
        ::new (records + row)
            sIndexRecord{std::span<const int>(rowInts, ints), std::span<const std::string_view>(rowTexts, strings)};
        if (keyRows != 0) {
            ::new (keys + row) KeyRow{rowInts[0], static_cast<std::uint32_t>(row)};
            keysInOrder = keysInOrder && (row == 0 || keys[row - 1].key <= rowInts[0]);
        }
    }
    m_bytes = std::move(bytes);
    m_storage = std::move(storage);
    m_records = records;
    m_rowCount = rows;
    m_keyRows = keys;
    m_keyRowCount = keyRows;
    m_nIntColumns = intColumns;
    m_nStringColumns = stringColumns;
    // Sorting by (key, row) keeps the rows of one key in file order. Tables are mostly written
    // in key order already, which the pass has seen.
    if (!keysInOrder) {
        std::sort(m_keyRows, m_keyRows + m_keyRowCount);
    }
    return ReadFailure::None;
}

void CIndexTable::BuildPairLookup() const
{
    m_pairRowsBuilt = true;
    if (m_nIntColumns < 2) {
        return;
    }
    m_pairRows.reserve(m_rowCount);
    for (std::size_t row = 0; row < m_rowCount; ++row) {
        auto const& columns = m_records[row].vecInt;
        m_pairRows.push_back({{columns[0], columns[1]}, row});
    }
    if (!std::is_sorted(m_pairRows.begin(), m_pairRows.end())) {
        std::sort(m_pairRows.begin(), m_pairRows.end());
    }
}

const sIndexRecord* CIndexTable::Find(int key) const
{
    return FindNth(0, key);
}

const sIndexRecord* CIndexTable::Find(int key1, int key2) const
{
    if (!m_pairRowsBuilt) {
        BuildPairLookup();
    }
    std::pair<int, int> const keys{key1, key2};
    auto const it = std::lower_bound(m_pairRows.begin(), m_pairRows.end(), keys,
                                     [](auto const& entry, std::pair<int, int> const& k) { return entry.first < k; });
    if (it == m_pairRows.end() || it->first != keys) {
        return nullptr;
    }
    return &m_records[it->second];
}

const sIndexRecord* CIndexTable::FindNth(int n, int key) const
{
    if (n < 0) {
        return nullptr;
    }
    KeyRow const* const begin = m_keyRows;
    KeyRow const* const end = begin + m_keyRowCount;
    KeyRow const* const first =
        std::lower_bound(begin, end, key, [](KeyRow const& entry, int k) { return entry.key < k; });
    auto const offset = static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(end - first) <= offset) {
        return nullptr;
    }
    KeyRow const* const it = first + offset;
    if (it->key != key) {
        return nullptr;
    }
    return &m_records[it->row];
}

int CIndexTable::Clear()
{
    m_records = nullptr;
    m_rowCount = 0;
    m_keyRows = nullptr;
    m_keyRowCount = 0;
    m_storage.reset();
    m_bytes.reset();
    m_pairRows = {};
    m_pairRowsBuilt = false;
    m_nIntColumns = 0;
    m_nStringColumns = 0;
    return 1;
}

int CAniTypeTable::Build(const CIndexTable* table)
{
    if (table == nullptr) {
        return 1;
    }
    for (std::size_t row = 0; row < table->GetRecordCount(); ++row) {
        const sIndexRecord* record = table->GetRecord(row);
        int const bucket = record->GetInt(0);
        // mended: rows without two integer columns or with a bucket outside 0..15 are ignored
        if (record->vecInt.size() < 2 || bucket < 0 || bucket >= kBucketCount) {
            continue;
        }
        m_Bucket[bucket].push_back(record->vecInt[1]);
    }
    return 1;
}

int CAniTypeTable::Clear()
{
    for (auto& bucket : m_Bucket) {
        bucket.clear();
        bucket.shrink_to_fit();
    }
    return 1;
}

int CAniTypeTable::GetAniType(int bucket, int index) const
{
    if (bucket < 0 || bucket >= kBucketCount) {
        return -1;
    }
    auto const& ids = m_Bucket[bucket];
    if (ids.empty()) {
        return -1;
    }
    if (index == -1) {
        return ids[static_cast<std::size_t>(QuorRand()) % ids.size()];
    }
    // mended: an index outside the bucket gives -1
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) {
        return -1;
    }
    return ids[static_cast<std::size_t>(index)];
}

CIndexTable g_idxMapFileName;
CIndexTable g_idxMainCharType;
CIndexTable g_idxNpcType;
CIndexTable g_idxNpcType2;
CIndexTable g_idxMugongTemplate;
CIndexTable g_idxMugongList;
CIndexTable g_idxMugongColumnName;
CIndexTable g_idxInMugongGum;
CIndexTable g_idxInMugongYun;
CIndexTable g_idxInMugongMu;
CIndexTable g_idxInMugongYa;
CIndexTable g_idxOutMugongGum;
CIndexTable g_idxOutMugongYun;
CIndexTable g_idxOutMugongMu;
CIndexTable g_idxOutMugongYa;
CIndexTable g_idxQuest;
CIndexTable g_idxItemType;
CIndexTable g_idxFuncNpcType;
CIndexTable g_idxItemLength;
CIndexTable g_idxItemTip;
CIndexTable g_idxMugongDesc;
CIndexTable g_idxQuestItem;
CIndexTable g_idxQuestScript;
CIndexTable g_idxAniTypeMainChar;
CIndexTable g_idxAniTypeNpc;
CIndexTable g_idxAniTypeFuncNpc;
CIndexTable g_idxHelpScript;
CIndexTable g_idxRebirthMugong;
CIndexTable g_idxRebirthMugongDesc;

CAniTypeTable g_AniTypeMainChar;
CAniTypeTable g_AniTypeNpc;
CAniTypeTable g_AniTypeFuncNpc;

const sIndexFileEntry g_IndexFiles[INDEX_FILE_COUNT] = {
    {"index\\mapfilename.idx", &g_idxMapFileName},
    {"index\\mainchartype.idx", &g_idxMainCharType},
    {"index\\npctype.idx", &g_idxNpcType},
    {"index\\npctype2.idx", &g_idxNpcType2},
    {"index\\pc_mugong_template.idx", &g_idxMugongTemplate},
    {"index\\pc_mugong_list.idx", &g_idxMugongList},
    {"index\\pc_mugong_column_name.idx", &g_idxMugongColumnName},
    {"index\\inmugongindex_gum.idx", &g_idxInMugongGum},
    {"index\\inmugongindex_yun.idx", &g_idxInMugongYun},
    {"index\\inmugongindex_mu.idx", &g_idxInMugongMu},
    {"index\\inmugongindex_ya.idx", &g_idxInMugongYa},
    {"index\\outmugongindex_gum.idx", &g_idxOutMugongGum},
    {"index\\outmugongindex_yun.idx", &g_idxOutMugongYun},
    {"index\\outmugongindex_mu.idx", &g_idxOutMugongMu},
    {"index\\outmugongindex_ya.idx", &g_idxOutMugongYa},
    {"index\\quest.idx", &g_idxQuest},
    {"index\\itemtype.idx", &g_idxItemType},
    {"index\\functional_npc_type.idx", &g_idxFuncNpcType},
    {"index\\itemlength.idx", &g_idxItemLength},
    {"index\\itemtip.idx", &g_idxItemTip},
    {"index\\MugongDesc.idx", &g_idxMugongDesc},
    {"index\\QuestItem.idx", &g_idxQuestItem},
    {"index\\QuestScript.idx", &g_idxQuestScript},
    {"index\\anitype_mainchar_1.idx", &g_idxAniTypeMainChar},
    {"index\\anitype_npc_1.idx", &g_idxAniTypeNpc},
    {"index\\functional_npc_anitype.idx", &g_idxAniTypeFuncNpc},
    {"index\\HelpScript.idx", &g_idxHelpScript},
    {"index\\rebirth_mugong.idx", &g_idxRebirthMugong},
    {"index\\Rebirth_MugongDesc.idx", &g_idxRebirthMugongDesc},
};

int LoadIndexTables()
{
    for (auto const& entry : g_IndexFiles) {
        if (!entry.table->Load(entry.path)) {
            return 0;
        }
    }
    return 1;
}

int ReleaseIndexTables()
{
    for (auto const& entry : g_IndexFiles) {
        entry.table->Clear();
    }
    return 1;
}

int BuildAniTypeTables()
{
    g_AniTypeMainChar.Build(&g_idxAniTypeMainChar);
    g_AniTypeNpc.Build(&g_idxAniTypeNpc);
    g_AniTypeFuncNpc.Build(&g_idxAniTypeFuncNpc);
    return 1;
}

CAniTypeTable* GetAniTypeTable(BYTE kind)
{
    switch (kind) {
    case 1: // players
        return &g_AniTypeMainChar;
    case 3: // monsters
        return &g_AniTypeNpc;
    case 5: // functional NPCs
        return &g_AniTypeFuncNpc;
    default: return nullptr;
    }
}

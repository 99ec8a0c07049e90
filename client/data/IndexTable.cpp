// Index files: int32 row count, int32 integer column count, int32 string column count, then
// the rows: the integers as int32, each string as a u16 length and that many bytes holding a
// NUL-terminated text. Little-endian throughout.
#include "data/IndexTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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

// mended: a text without its NUL inside its length is cut at the length
bool ReadString(ByteReader& reader, std::string_view& text)
{
    std::uint16_t length = 0;
    std::span<const std::uint8_t> bytes;
    if (!reader.ReadU16(length) || !reader.ReadBytes(length, bytes)) {
        return false;
    }
    auto const* begin = reinterpret_cast<const char*>(bytes.data());
    auto const* nul = static_cast<const char*>(std::memchr(begin, 0, bytes.size()));
    text = std::string_view(begin, nul == nullptr ? bytes.size() : static_cast<std::size_t>(nul - begin));
    return true;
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
    m_bytes = std::move(bytes);
    ByteReader reader(m_bytes.get(), size);
    std::int32_t recordCount = 0;
    std::int32_t intColumns = 0;
    std::int32_t stringColumns = 0;
    if (!reader.ReadI32(recordCount) || !reader.ReadI32(intColumns) || !reader.ReadI32(stringColumns)) {
        Clear();
        return reader.Failure();
    }
    if (recordCount <= 0) {
        m_bytes.reset();
        m_nIntColumns = intColumns;
        m_nStringColumns = stringColumns;
        return ReadFailure::None;
    }
    // mended: every count is checked against the bytes that remain; a row takes at least one
    // byte, so a count can never ask for more rows than the file could hold
    if (intColumns < 0 || stringColumns < 0 || (intColumns == 0 && stringColumns == 0)) {
        Clear();
        return ReadFailure::BadHeader;
    }
    auto const rows = static_cast<std::size_t>(recordCount);
    auto const ints = static_cast<std::size_t>(intColumns);
    auto const strings = static_cast<std::size_t>(stringColumns);
    if (reader.Remaining() / (ints * IndexFile::kIntBytes + strings * IndexFile::kStringLengthBytes) < rows) {
        Clear();
        return ReadFailure::CountTooLarge;
    }
    // One pass over the rows: the integers copy into place, the strings point into the file's
    // bytes, and the rows and key entries are filled as each row is read.
    m_ints = std::make_unique_for_overwrite<int[]>(rows * ints);
    m_strings.reserve(rows * strings);
    m_vecRecord.reserve(rows);
    if (ints >= 1) {
        m_keyRows.reserve(rows);
    }
    for (std::size_t row = 0; row < rows; ++row) {
        int* const rowInts = m_ints.get() + row * ints;
        if (!reader.ReadI32s(rowInts, ints)) {
            Clear();
            return reader.Failure();
        }
        for (std::size_t c = 0; c < strings; ++c) {
            std::string_view text;
            if (!ReadString(reader, text)) {
                Clear();
                return reader.Failure();
            }
            m_strings.push_back(text);
        }
        m_vecRecord.push_back({std::span<const int>(rowInts, ints),
                               std::span<const std::string_view>(m_strings.data() + row * strings, strings)});
        if (ints >= 1) {
            m_keyRows.emplace_back(rowInts[0], row);
        }
    }
    m_nIntColumns = intColumns;
    m_nStringColumns = stringColumns;
    SortLookups();
    return ReadFailure::None;
}

void CIndexTable::SortLookups()
{
    // Sorting by (key, row) keeps the rows of one key in file order. Tables are mostly
    // written in key order already.
    if (!std::is_sorted(m_keyRows.begin(), m_keyRows.end())) {
        std::sort(m_keyRows.begin(), m_keyRows.end());
    }
}

void CIndexTable::BuildPairLookup() const
{
    m_pairRowsBuilt = true;
    if (m_nIntColumns < 2) {
        return;
    }
    m_pairRows.reserve(m_vecRecord.size());
    for (std::size_t row = 0; row < m_vecRecord.size(); ++row) {
        auto const& columns = m_vecRecord[row].vecInt;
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
    return &m_vecRecord[it->second];
}

const sIndexRecord* CIndexTable::FindNth(int n, int key) const
{
    if (n < 0) {
        return nullptr;
    }
    auto const first = std::lower_bound(m_keyRows.begin(), m_keyRows.end(), key,
                                        [](auto const& entry, int k) { return entry.first < k; });
    auto const offset = static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(m_keyRows.end() - first) <= offset) {
        return nullptr;
    }
    auto const it = first + static_cast<std::ptrdiff_t>(offset);
    if (it->first != key) {
        return nullptr;
    }
    return &m_vecRecord[it->second];
}

int CIndexTable::Clear()
{
    m_vecRecord = {};
    m_strings = {};
    m_ints.reset();
    m_bytes.reset();
    m_keyRows = {};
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

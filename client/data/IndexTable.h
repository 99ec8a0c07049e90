// The static game tables: one ".idx" file per table, rows of integer and string columns whose
// integer column 0 is the key; and the animation choices built from three of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/ByteReader.h"
#include "win32/Types.h"

// One row. Its columns live in the table that loaded it and stay valid until that table's
// next Load or Clear.
struct sIndexRecord {
    std::span<const int> vecInt; // integer columns in file order; column 0 is the key
    std::span<const std::string_view> vecString; // string columns in file order

    // A copy of a string column; empty for a column the row does not have.
    std::string GetString(int column) const;
    // An integer column; -1 for a column the row does not have.
    int GetInt(int column) const;
};

class CIndexTable {
public:
    CIndexTable() = default;
    CIndexTable(CIndexTable const&) = delete;
    CIndexTable& operator=(CIndexTable const&) = delete;

    // 1 when the file was read (an empty table included); 0 when it cannot be opened or its
    // counts or string lengths run past its data, which leaves the table empty.
    int Load(const char* path);
    // The same from the bytes of a file.
    int LoadFromMemory(const BYTE* data, std::size_t size);

    // The first row in file order whose column 0 is `key`, or null.
    const sIndexRecord* Find(int key) const;
    // The first row whose columns 0 and 1 are the two keys, or null.
    const sIndexRecord* Find(int key1, int key2) const;
    // The n-th (from 0) row whose column 0 is `key`, or null.
    const sIndexRecord* FindNth(int n, int key) const;
    // Deletes every row; 1.
    int Clear();

    std::size_t GetRecordCount() const { return m_rowCount; }
    const sIndexRecord* GetRecord(std::size_t row) const { return row < m_rowCount ? &m_records[row] : nullptr; }
    int GetIntColumnCount() const { return m_nIntColumns; }
    int GetStringColumnCount() const { return m_nStringColumns; }

private:
    struct KeyRow {
        int key;
        std::uint32_t row;
        friend bool operator<(KeyRow const& a, KeyRow const& b)
        {
            return a.key != b.key ? a.key < b.key : a.row < b.row;
        }
    };

    // Takes the file's bytes and reads the rows over them; the reason when it refuses them.
    QuorShared::ReadFailure LoadFromBytes(std::unique_ptr<BYTE[]> bytes, std::size_t size);
    void BuildPairLookup() const;

    // The file's bytes (the strings point into them), and one block sized from the header
    // holding the rows in file order, their string columns, their key entries and their
    // integer columns, each kind one after the other.
    std::unique_ptr<BYTE[]> m_bytes;
    std::unique_ptr<std::byte[]> m_storage;
    sIndexRecord* m_records = nullptr;
    std::size_t m_rowCount = 0;
    int m_nIntColumns = 0;
    int m_nStringColumns = 0;
    // (key, row) sorted by key, rows of one key in file order: the first match is the first
    // entry of its key. Empty for a table without integer columns.
    KeyRow* m_keyRows = nullptr;
    std::size_t m_keyRowCount = 0;
    // ((key1, key2), row) in the same way, for tables with two integer columns or more; few
    // tables are searched by two keys, so it is built at the first such search.
    mutable std::vector<std::pair<std::pair<int, int>, std::size_t>> m_pairRows;
    mutable bool m_pairRowsBuilt = false;
};

// The animation ids of one kind of character, in 16 buckets by action.
class CAniTypeTable {
public:
    static constexpr int kBucketCount = 16;

    CAniTypeTable() = default;
    CAniTypeTable(CAniTypeTable const&) = delete;
    CAniTypeTable& operator=(CAniTypeTable const&) = delete;
    virtual ~CAniTypeTable() = default;

    // Appends integer column 1 of every row to the bucket numbered by column 0; 1.
    virtual int Build(const CIndexTable* table);
    // Empties the buckets; 1.
    virtual int Clear();
    // The id at `index` in the bucket; index -1 picks one at random; -1 when there is none.
    virtual int GetAniType(int bucket, int index) const;

private:
    std::vector<int> m_Bucket[kBucketCount];
};

extern CIndexTable g_idxMapFileName;
extern CIndexTable g_idxMainCharType;
extern CIndexTable g_idxNpcType;
extern CIndexTable g_idxNpcType2;
extern CIndexTable g_idxMugongTemplate;
extern CIndexTable g_idxMugongList;
extern CIndexTable g_idxMugongColumnName;
extern CIndexTable g_idxInMugongGum;
extern CIndexTable g_idxInMugongYun;
extern CIndexTable g_idxInMugongMu;
extern CIndexTable g_idxInMugongYa;
extern CIndexTable g_idxOutMugongGum;
extern CIndexTable g_idxOutMugongYun;
extern CIndexTable g_idxOutMugongMu;
extern CIndexTable g_idxOutMugongYa;
extern CIndexTable g_idxQuest;
extern CIndexTable g_idxItemType;
extern CIndexTable g_idxFuncNpcType;
extern CIndexTable g_idxItemLength;
extern CIndexTable g_idxItemTip;
extern CIndexTable g_idxMugongDesc;
extern CIndexTable g_idxQuestItem;
extern CIndexTable g_idxQuestScript;
extern CIndexTable g_idxAniTypeMainChar;
extern CIndexTable g_idxAniTypeNpc;
extern CIndexTable g_idxAniTypeFuncNpc;
extern CIndexTable g_idxHelpScript;
extern CIndexTable g_idxRebirthMugong;
extern CIndexTable g_idxRebirthMugongDesc;

extern CAniTypeTable g_AniTypeMainChar;
extern CAniTypeTable g_AniTypeNpc;
extern CAniTypeTable g_AniTypeFuncNpc;

struct sIndexFileEntry {
    const char* path; // relative to the installation folder
    CIndexTable* table;
};
inline constexpr int INDEX_FILE_COUNT = 29;
// The tables in load order.
extern const sIndexFileEntry g_IndexFiles[INDEX_FILE_COUNT];

// Loads the tables in order, stopping at the first failure: 1 when all loaded, else 0.
int LoadIndexTables();
// Clears the tables in the same order; 1.
int ReleaseIndexTables();
// Builds the three animation-type tables from their index tables; 1.
int BuildAniTypeTables();
// The animation-type table of an object kind: players (1), monsters (3), functional NPCs (5);
// null for every other kind.
CAniTypeTable* GetAniTypeTable(BYTE kind);

// Writes ".idx" index table files: a header of row count, integer column count and string
// column count, then the rows (int32 values, then u16-length strings holding their NUL).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexFileRow {
    std::vector<std::int32_t> ints;
    std::vector<std::string> strings;
};

class IndexFileWriter {
public:
    IndexFileWriter(int intColumns, int stringColumns);

    // Appends a row; missing columns are written as 0 and empty strings, extra ones dropped.
    IndexFileWriter& AddRow(IndexFileRow row);
    // Bytes written after each string's NUL inside its length (the reader skips them).
    IndexFileWriter& SetStringPadding(std::uint16_t bytes);

    std::size_t RowCount() const { return m_rows.size(); }
    std::vector<std::uint8_t> Bytes() const;
    // Writes the file (folders created as needed); false when it cannot be written.
    bool Save(std::string const& path) const;

private:
    int m_intColumns;
    int m_stringColumns;
    std::uint16_t m_padding = 0;
    std::vector<IndexFileRow> m_rows;
};

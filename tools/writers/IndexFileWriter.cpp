/*
 * Turns the rows kept by IndexFileWriter into one byte buffer and saves it; AddRow sizes each row
 * to the column counts first, so Bytes only has to check string lengths.
 */
#include "writers/IndexFileWriter.h"

#include <stdexcept>

#include "shared/formats/IndexFileFormat.h"
#include "writers/WriteFile.h"

namespace {

// Low byte first; negative values go out as their two's-complement bits, so -1 becomes FF FF FF
// FF.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    auto const raw = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((raw >> shift) & 0xFF));
    }
}

} // namespace

IndexFileWriter::IndexFileWriter(int intColumns, int stringColumns)
    : m_intColumns(intColumns),
      m_stringColumns(stringColumns)
{}

IndexFileWriter& IndexFileWriter::AddRow(IndexFileRow row)
{
    // Sizing here keeps every row's value count equal to the header's column counts, which a
    // reader relies on to step through rows.
    row.ints.resize(static_cast<std::size_t>(m_intColumns), 0);
    row.strings.resize(static_cast<std::size_t>(m_stringColumns));
    m_rows.push_back(std::move(row));
    return *this;
}

IndexFileWriter& IndexFileWriter::SetStringPadding(std::uint16_t bytes)
{
    m_padding = bytes;
    return *this;
}

std::vector<std::uint8_t> IndexFileWriter::Bytes() const
{
    std::vector<std::uint8_t> out;
    PutInt32(out, static_cast<std::int32_t>(m_rows.size()));
    PutInt32(out, m_intColumns);
    PutInt32(out, m_stringColumns);
    for (auto const& row : m_rows) {
        for (std::int32_t value : row.ints) {
            PutInt32(out, value);
        }
        for (auto const& text : row.strings) {
            // The stored length counts text, NUL and padding: "abc" with padding 2 gives 6,
            // written 06 00, then 'a' 'b' 'c' and three zero bytes.
            std::size_t const length = text.size() + 1 + m_padding;
            if (length > QuorFormat::IndexFile::kMaxStringBytes) {
                throw std::length_error("index string longer than its u16 length field");
            }
            out.push_back(static_cast<std::uint8_t>(length & 0xFF));
            out.push_back(static_cast<std::uint8_t>(length >> 8));
            out.insert(out.end(), text.begin(), text.end());
            out.insert(out.end(), 1u + m_padding, std::uint8_t{0});
        }
    }
    return out;
}

bool IndexFileWriter::Save(std::string const& path) const
{
    auto const bytes = Bytes();
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

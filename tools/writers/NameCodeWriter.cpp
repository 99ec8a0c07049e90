/*
 * Builds the name-code file as little-endian 16-bit codes, optionally followed by the CR LF end
 * code and one stray byte, then writes those bytes out unchanged.
 */
#include "writers/NameCodeWriter.h"

#include "writers/WriteFile.h"

namespace {

void PutCode(std::string& out, std::uint16_t code)
{
    out.push_back(static_cast<char>(code & 0xFF));
    out.push_back(static_cast<char>(code >> 8));
}

} // namespace

std::string MakeNameCodeFile(NameCodeFileDesc const& desc)
{
    std::string out;
    for (std::uint16_t code : desc.codes)
        PutCode(out, code);
    if (desc.withEnd)
        PutCode(out, 0x0A0D);
    if (desc.oddLastByte)
        out.push_back('\x81');
    return out;
}

bool WriteNameCodeFile(std::string const& path, NameCodeFileDesc const& desc)
{
    std::string const bytes = MakeNameCodeFile(desc);
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

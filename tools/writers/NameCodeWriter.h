// Writes the forbidden-character file "ndata.dat": little-endian 16-bit codes, no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct NameCodeFileDesc {
    std::vector<std::uint16_t> codes;
    // Ends the list with the code of CR LF.
    bool withEnd = true;
    // A stray byte after the codes.
    bool oddLastByte = false;
};

std::string MakeNameCodeFile(NameCodeFileDesc const& desc);
bool WriteNameCodeFile(std::string const& path, NameCodeFileDesc const& desc);

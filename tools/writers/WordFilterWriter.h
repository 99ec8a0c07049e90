// Writes the word filter file "cdata.dat": one line per entry ("word<TAB>replacement", or a
// comment starting with ';' or '$'), every byte but tab and LF scrambled.
#pragma once

#include <string>
#include <vector>

// `lines` are the plain lines without their line ends.
std::string MakeWordFilterFile(std::vector<std::string> const& lines, bool crlf = false);
bool WriteWordFilterFile(std::string const& path, std::vector<std::string> const& lines, bool crlf = false);

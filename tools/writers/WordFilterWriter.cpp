#include "writers/WordFilterWriter.h"

#include "shared/TextScramble.h"
#include "writers/WriteFile.h"

// Builds the word filter text by passing each byte of every line through ScrambleTextByte and
// ending each line with LF or CRLF.
std::string MakeWordFilterFile(std::vector<std::string> const& lines, bool crlf)
{
    std::string out;
    for (auto const& line : lines) {
        for (char c : line) {
            out.push_back(ScrambleTextByte(c));
        }
        // The CR of a Windows line end is not scrambled.
        out += crlf ? "\r\n" : "\n";
    }
    return out;
}

bool WriteWordFilterFile(std::string const& path, std::vector<std::string> const& lines, bool crlf)
{
    std::string const text = MakeWordFilterFile(lines, crlf);
    // Returns whatever WriteFileBytes reports for the whole text.
    return WriteFileBytes(path, text.data(), text.size());
}

/*
 * MakeInfoDat builds the whole text in memory; WriteInfoDat only writes that text to the file.
 */
#include "writers/InfoDatWriter.h"

#include "shared/TextScramble.h"
#include "writers/WriteFile.h"

std::string MakeInfoDat(std::vector<InfoDatServer> const& servers, InfoDatOptions const& options)
{
    std::string const lineEnd = options.crlf ? "\r\n" : "\n";
    // countLine replaces only this first line while every server is still written, so a count that
    // disagrees with the list can be produced; every line, the last too, ends with lineEnd.
    std::string out = options.countLine.value_or(std::to_string(servers.size())) + lineEnd;
    for (auto const& server : servers) {
        for (char c : server.host) {
            // Each host byte is scrambled on its own; the port stays plain decimal.
            out.push_back(ScrambleTextByte(c));
        }
        out += lineEnd;
        out += std::to_string(server.port) + lineEnd;
    }
    return out;
}

bool WriteInfoDat(std::string const& path, std::vector<InfoDatServer> const& servers, InfoDatOptions const& options)
{
    std::string const text = MakeInfoDat(servers, options);
    return WriteFileBytes(path, text.data(), text.size());
}

// Writes INFO.DAT, the login server list the launcher leaves for the client: the count, then
// per server the scrambled host and the port, one value a line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct InfoDatServer {
    std::string host;
    int port = 0;
};

struct InfoDatOptions {
    bool crlf = false; // line ends as a Windows text file has them
    std::optional<std::string> countLine; // in place of the real count (damaged files)
};

std::string MakeInfoDat(std::vector<InfoDatServer> const& servers, InfoDatOptions const& options = {});
bool WriteInfoDat(std::string const& path, std::vector<InfoDatServer> const& servers,
                  InfoDatOptions const& options = {});

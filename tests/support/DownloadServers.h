// Runs the patch download servers of tools/scripted_server for a test: HTTP (python3's
// http.server) or FTP (python3-pyftpdlib) over a folder, on a free loopback port, with a log of
// what they were asked. The server is killed when the object goes; it also stops by itself.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "ScriptedServer.h"

namespace download {

inline std::string ToolScript(const char* name)
{
    return std::string(QUOR_SOURCE_DIR) + "/tools/scripted_server/" + name;
}

class Server {
public:
    // `script` is patch_http_server.py or patch_ftp_server.py; `arguments` follow the folder.
    Server(const char* script, const std::string& root, const std::vector<std::string>& arguments,
           int timeoutSeconds = 60)
        : process_("/tmp/quor-download-XXXXXX", "requests.log")
    {
        if (process_.Folder().empty())
            return;
        // The system's python3 sees the Debian packages (pyftpdlib).
        std::vector<std::string> command{
            scripted::FindPython(),        ToolScript(script), root, "--log", process_.LogPath(), "--timeout",
            std::to_string(timeoutSeconds)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        process_.Start(command);
    }

    int Port() const { return process_.Port(); }
    std::string Log() const { return process_.Log(); }

private:
    scripted::ServerProcess process_;
};

inline constexpr const char* kFtpUser = "patch";
inline constexpr const char* kFtpPassword = "secret";

inline std::vector<std::string> FtpLogin()
{
    return {"--user", kFtpUser, "--password", kFtpPassword};
}

// Tests reach loopback servers directly, whatever proxy the machine names.
inline void ClearProxyVariables()
{
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
                             "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
}

} // namespace download

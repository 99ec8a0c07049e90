// Runs the patch download servers of tools/scripted_server for a test: HTTP (python3's
// http.server) or FTP (python3-pyftpdlib) over a folder, on a free loopback port, with a log of
// what they were asked. The server is killed when the object goes; it also stops by itself.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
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
    {
        char pattern[] = "/tmp/quor-download-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        logPath_ = folder_ + "/requests.log";
        // The system's python3 sees the Debian packages (pyftpdlib).
        std::vector<std::string> command{
            scripted::FindPython(),        ToolScript(script), root, "--log", logPath_, "--timeout",
            std::to_string(timeoutSeconds)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        pid_ = scripted::Spawn(command, stdout_);
        if (pid_ > 0)
            port_ = ReadPort();
    }
    ~Server()
    {
        if (pid_ > 0)
            scripted::WaitForExit(pid_, 0);
        if (stdout_ >= 0)
            ::close(stdout_);
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int Port() const { return port_; }
    std::string Log() const
    {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    int ReadPort()
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{stdout_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char c;
            if (::read(stdout_, &c, 1) <= 0)
                return 0;
            if (c == '\n') {
                if (line.rfind("LISTENING ", 0) == 0)
                    return std::atoi(line.c_str() + 10);
                line.clear();
            } else {
                line += c;
            }
        }
        return 0;
    }

    std::string folder_;
    std::string logPath_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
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

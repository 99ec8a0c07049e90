// Runs tools/scripted_server/scripted_server.py for a test: writes the scenario to a
// temporary folder, starts the server on a free loopback port and collects its exit status
// and log. The server is killed and the folder removed when the object goes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace scripted {

// The system's python3 (the scripts need only the standard library), else the first on PATH.
inline std::string FindPython()
{
    if (::access("/usr/bin/python3", X_OK) == 0)
        return "/usr/bin/python3";
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty())
                continue;
            const std::string candidate = folder + "/python3";
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    }
    return "python3";
}

inline std::string ServerScript()
{
    return std::string(QUOR_SOURCE_DIR) + "/tools/scripted_server/scripted_server.py";
}

// Starts python3 with the arguments; returns its pid (or -1) and the read end of its stdout.
inline pid_t Spawn(const std::vector<std::string>& arguments, int& stdoutRead)
{
    stdoutRead = -1;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (pid < 0)
        ::close(pipeEnds[0]);
    else
        stdoutRead = pipeEnds[0];
    return pid;
}

// Waits for the process; its exit status, or -1 when it had to be killed.
inline int WaitForExit(pid_t pid, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A tool server run by python3 with a temporary folder of its own (made from `folderPattern`,
// holding its log `logName`): it reports each port on a line "LISTENING <port> [<name>]", and a
// server with several listeners ends the list with "READY". Killed and the folder removed when
// the object goes.
class ServerProcess {
public:
    ServerProcess(const char* folderPattern, const char* logName)
    {
        std::string pattern = folderPattern;
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        logPath_ = folder_ + "/" + logName;
    }
    ~ServerProcess()
    {
        if (pid_ > 0)
            WaitForExit(pid_, 0);
        if (stdout_ >= 0)
            ::close(stdout_);
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Empty when the folder could not be made.
    const std::string& Folder() const { return folder_; }
    const std::string& LogPath() const { return logPath_; }

    // Runs the command and waits up to 15 s for the first port, or with `untilReady` for every
    // port up to "READY".
    void Start(const std::vector<std::string>& command, bool untilReady = false)
    {
        pid_ = Spawn(command, stdout_);
        if (pid_ > 0)
            ReadPorts(untilReady);
    }
    // The first listener's port; 0 until the server reported it.
    int Port() const { return port_; }
    // The port of a named listener; 0 for a name the server did not report.
    int Port(const std::string& name) const
    {
        const auto found = named_.find(name);
        return found == named_.end() ? 0 : found->second;
    }
    // The server's exit status, or -1 when it gave none in time (it is then killed).
    int Wait(int timeoutMs)
    {
        if (pid_ <= 0)
            return -1;
        const int status = WaitForExit(pid_, timeoutMs);
        pid_ = -1;
        return status;
    }
    std::string Log() const
    {
        std::ifstream in(logPath_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void ReadPorts(bool untilReady)
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{stdout_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char c;
            if (::read(stdout_, &c, 1) <= 0)
                return;
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line == "READY")
                return;
            if (line.rfind("LISTENING ", 0) == 0) {
                std::istringstream fields(line.substr(10));
                int port = 0;
                std::string name;
                fields >> port >> name;
                if (port_ == 0)
                    port_ = port;
                if (!name.empty())
                    named_[name] = port;
                if (!untilReady)
                    return;
            }
            line.clear();
        }
    }

    std::string folder_;
    std::string logPath_;
    pid_t pid_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::map<std::string, int> named_;
};

class Server {
public:
    // timeoutSeconds: how long the server waits for each connection and request. The default is
    // about the machine: a loaded one may take a minute to start a program under the sanitizers.
    explicit Server(const std::string& scenarioJson, int timeoutSeconds = 60)
        : process_("/tmp/quor-scripted-XXXXXX", "server.log")
    {
        if (process_.Folder().empty())
            return;
        const std::string scenarioPath = process_.Folder() + "/scenario.json";
        std::ofstream(scenarioPath) << scenarioJson;
        process_.Start({FindPython(), ServerScript(), scenarioPath, "--log", process_.LogPath(), "--timeout",
                        std::to_string(timeoutSeconds)},
                       true);
    }

    // The first listener's port; 0 until the server reported it.
    int Port() const { return process_.Port(); }
    // The port of a named listener; 0 for a name the server did not report.
    int Port(const std::string& name) const { return process_.Port(name); }
    // The server's exit status: 0 every step played, 1 the client misbehaved, -1 no exit in time.
    int Wait(int timeoutMs = 15000) { return process_.Wait(timeoutMs); }
    std::string Log() const { return process_.Log(); }

private:
    ServerProcess process_;
};

} // namespace scripted

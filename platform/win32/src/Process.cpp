// Command line, process start over posix_spawn and the named single-instance lock.
#include "win32/Process.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "KernelObjects.h"
#include "win32/Files.h"

extern char** environ;

namespace {

using win32_detail::KernelObject;

std::mutex g_commandLineMutex;
std::string g_commandLine;
bool g_commandLineSet = false;

std::string ownExecutablePath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string buildCommandLine(const std::vector<std::string>& args)
{
    if (args.size() <= 1) {
        // kept: a start without arguments looks like a start by hand, a quoted program path
        std::string path = ownExecutablePath();
        if (path.empty() && !args.empty()) {
            path = args[0];
        }
        return "\"" + path + "\"";
    }
    std::string line;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += args[i];
    }
    return line;
}

std::vector<std::string> argumentsFromProc()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) {
        args.push_back(arg);
    }
    return args;
}

std::mutex g_forgottenMutex;
std::vector<pid_t> g_forgotten;

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : pid_(pid) {}
    ~ProcessObject() override
    {
        // A child still running is left to run; one that ended is reaped.
        if (!reaped_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                // mended: reaped once it ends, so a program started and forgotten leaves no zombie
                std::lock_guard lock(g_forgottenMutex);
                g_forgotten.push_back(pid_);
            }
        }
    }

    // Exit code, 128 + signal for a crash, or -1 when it has not ended within the time.
    int wait(DWORD timeoutMs)
    {
        if (reaped_) {
            return exitCode_;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, timeoutMs == INFINITE ? 0 : WNOHANG);
            if (r == pid_) {
                reaped_ = true;
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitCode_;
            }
            if (r < 0 && errno != EINTR) {
                return -1;
            }
            if (r == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    return -1;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_;
    bool reaped_ = false;
    int exitCode_ = -1;
};

class ThreadObject : public KernelObject {};

class NamedLock : public KernelObject {
public:
    explicit NamedLock(int fd) : fd_(fd) {}
    ~NamedLock() override { close(fd_); } // closing the file releases the lock

private:
    int fd_;
};

std::string lockFileName(const char* name)
{
    std::string file = "quor-" + std::to_string(getuid()) + "-";
    for (const char* p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '_' || c == '.';
        file += plain ? static_cast<char>(c) : '_';
    }
    return file + ".lock";
}

// A folder only this user can write: nobody else can plant or hold a lock file in it.
bool isPrivateFolder(const std::string& folder)
{
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's own cache folder: $XDG_CACHE_HOME/quor, else ~/.cache/quor; created when missing.
std::string privateCacheFolder()
{
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = std::string(home) + "/.cache";
        mkdir(base.c_str(), 0700);
    } else {
        return {};
    }
    const std::string folder = base + "/quor";
    mkdir(folder.c_str(), 0700);
    return isPrivateFolder(folder) ? folder : std::string{};
}

// Folders for the lock, in order of preference. QUOR_LOCK_DIR lets concurrent test runs keep
// their instances apart.
std::vector<std::string> lockFolders()
{
    std::vector<std::string> folders;
    if (const char* own = std::getenv("QUOR_LOCK_DIR"); own && *own) {
        folders.emplace_back(own);
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && isPrivateFolder(runtime)) {
        folders.emplace_back(runtime);
    }
    if (std::string cache = privateCacheFolder(); !cache.empty()) {
        folders.push_back(std::move(cache));
    }
    return folders;
}

// mended: the lock once lived at a fixed name in /tmp, opened as found: another user could
// create it first and hold it, and the client would say it is already running. The file must
// be a regular file of this user, reached without a symbolic link.
int openLockFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

HANDLE createNamedLock(const char* name)
{
    if (!name || !*name) {
        // An unnamed object cannot be seen by another process: a plain handle serves.
        SetLastError(ERROR_SUCCESS);
        return win32_detail::RegisterObject(std::make_unique<ThreadObject>());
    }
    // O_CLOEXEC: a started program must not inherit (and keep holding) our lock.
    int fd = -1;
    for (const std::string& folder : lockFolders()) {
        fd = openLockFile(folder + "/" + lockFileName(name));
        if (fd >= 0) {
            break;
        }
    }
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        error = ERROR_ALREADY_EXISTS;
        break;
    }
    HANDLE handle = win32_detail::RegisterObject(std::make_unique<NamedLock>(fd));
    SetLastError(error);
    return handle;
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool endsWithExe(const std::string& path)
{
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".exe";
}

DWORD errorFromErrno(int error)
{
    switch (error) {
    case ENOENT: return static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
    case ENOTDIR: return static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
    case EACCES:
    case EPERM: return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    default: return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    }
}

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

bool isExecutableFile(const std::string& path)
{
    return isFile(path) && access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        std::size_t end = folders.find(':', begin);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
        if (const std::string candidate = folder + "/" + name; isExecutableFile(candidate)) {
            return candidate;
        }
        begin = end + 1;
    }
    return name;
}

std::string resolveApplicationPath(const char* application)
{
    std::string windowsPath = application ? application : "";
    // kept: the launcher forms the path with one trailing blank
    while (!windowsPath.empty() && (windowsPath.back() == ' ' || windowsPath.back() == '\t')) {
        windowsPath.pop_back();
    }
    // A bare program name (the launcher's browser setting, "xdg-open") is looked up on the PATH.
    if (!windowsPath.empty() && windowsPath.find('/') == std::string::npos &&
        windowsPath.find('\\') == std::string::npos) {
        return findOnPath(windowsPath);
    }
    std::string resolved = ResolvePath(windowsPath);
    if (!isFile(resolved) && endsWithExe(windowsPath)) {
        // Our programs carry no ".exe"; the name without it is the program.
        std::string bare = ResolvePath(windowsPath.substr(0, windowsPath.size() - 4));
        if (isFile(bare)) {
            return bare;
        }
    }
    return resolved;
}

} // namespace

namespace win32_detail {

void ReapForgottenChildren()
{
    std::lock_guard lock(g_forgottenMutex);
    if (g_forgotten.empty()) {
        return;
    }
    std::erase_if(g_forgotten, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

} // namespace win32_detail

const char* GetCommandLineA()
{
    std::lock_guard lock(g_commandLineMutex);
    if (!g_commandLineSet) {
        g_commandLine = buildCommandLine(argumentsFromProc());
        g_commandLineSet = true;
    }
    return g_commandLine.c_str();
}

void Win32_SetCommandLine(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        args.emplace_back(argv[i] ? argv[i] : "");
    }
    std::lock_guard lock(g_commandLineMutex);
    g_commandLine = buildCommandLine(args);
    g_commandLineSet = true;
}

BOOL CreateProcessA(const char* application, char* commandLine, void*, void*, BOOL, DWORD, void* environment,
                    const char* currentDirectory, STARTUPINFOA*, PROCESS_INFORMATION* processInfo)
{
    if (!application || !*application) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string program = resolveApplicationPath(application);
    if (!isFile(program)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }

    std::vector<std::string> args{program};
    if (commandLine) {
        args.emplace_back(commandLine); // one argument, blanks and all
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // A Windows environment block: "name=value\0name=value\0\0".
    std::vector<std::string> envStrings;
    std::vector<char*> envp;
    char** env = environ;
    if (environment) {
        for (const char* p = static_cast<const char*>(environment); *p; p += envStrings.back().size() + 1) {
            envStrings.emplace_back(p);
        }
        for (std::string& e : envStrings) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        env = envp.data();
    }

    SpawnActions actions;
    // mended: the child gets standard input, output and error only; no socket, stream or
    // descriptor this program holds (or itself inherited) passes on
    posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
    if (currentDirectory && *currentDirectory) {
        const std::string folder = ResolvePath(currentDirectory);
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
        posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    }

    win32_detail::ReapForgottenChildren();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), env);
    if (error != 0) {
        SetLastError(errorFromErrno(error));
        return FALSE;
    }
    HANDLE process = win32_detail::RegisterObject(std::make_unique<ProcessObject>(pid));
    if (processInfo) {
        processInfo->hProcess = process;
        processInfo->hThread = win32_detail::RegisterObject(std::make_unique<ThreadObject>());
        processInfo->dwProcessId = static_cast<DWORD>(pid);
        processInfo->dwThreadId = static_cast<DWORD>(pid);
    } else {
        win32_detail::CloseObject(process);
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

int Win32_WaitProcess(HANDLE process, DWORD timeoutMs)
{
    auto* object = dynamic_cast<ProcessObject*>(win32_detail::FindObject(process));
    return object ? object->wait(timeoutMs) : -1;
}

HANDLE CreateSemaphoreA(void*, LONG, LONG, const char* name)
{
    return createNamedLock(name);
}

HANDLE CreateMutexA(void*, BOOL, const char* name)
{
    return createNamedLock(name);
}

void ExitProcess(UINT exitCode)
{
    std::exit(static_cast<int>(exitCode));
}

// No shell and no script: a forked child waits for this launcher to end (the end of a pipe only
// this process holds), renames the new program over the old one, so a complete launcher is in
// place at every moment, and starts it without arguments in the installation folder.
#include "SelfUpdate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "LauncherData.h"
#include "PatchThread.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"

extern char** environ;

namespace {

ForkFunction g_fork = ::fork;

constexpr char kRenameFailed[] = "Quor: the new launcher could not be put in place; the old one starts\n";

long ElapsedMs(const timespec& since)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

constexpr long kExitWaitMs = 1000;

// The child's whole life: async-signal-safe calls only, on what the parent prepared.
[[noreturn]] void RestartChild(int launcherEnd, const char* staged, const char* launcher, const char* folder,
                               char* const* argv, char* const* envp, int waitMs, pid_t oldLauncher)
{
    if (launcherEnd > 3)
        close_range(3, static_cast<unsigned>(launcherEnd - 1), 0);
    close_range(static_cast<unsigned>(launcherEnd + 1), ~0u, 0);
    setsid();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool ended = false;
    for (;;) {
        const long left = waitMs - ElapsedMs(start);
        if (left <= 0)
            break;
        pollfd wait{launcherEnd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char byte = 0;
        const ssize_t got = read(launcherEnd, &byte, 1);
        if (got == 0) {
            ended = true;
            break;
        }
        if (got < 0 && errno != EINTR && errno != EAGAIN)
            break;
    }
    close(launcherEnd);
    // The pipe closes while the old launcher is still exiting: wait until it is gone, so the
    // new one never runs beside it.
    timespec closed{};
    clock_gettime(CLOCK_MONOTONIC, &closed);
    while (ended && getppid() == oldLauncher && ElapsedMs(closed) < kExitWaitMs) {
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    if (rename(staged, launcher) != 0) {
        const ssize_t ignored = write(STDERR_FILENO, kRenameFailed, sizeof kRenameFailed - 1);
        (void)ignored;
    }
    // Past the time-out the new launcher is in place but nothing starts.
    if (!ended)
        _exit(0);
    if (chdir(folder) != 0)
        _exit(126);
    execve(launcher, argv, envp);
    _exit(127);
}

} // namespace

void SetSelfUpdateFork(ForkFunction fork)
{
    g_fork = fork != nullptr ? fork : ::fork;
}

bool StartRestartChild(const RestartPlan& plan, int& launcherEnd, pid_t& child)
{
    launcherEnd = -1;
    child = -1;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // Everything the child uses exists before the fork.
    const char* staged = plan.stagedPath.c_str();
    const char* launcher = plan.launcherPath.c_str();
    const char* folder = plan.installDir.c_str();
    char* const argv[] = {const_cast<char*>(launcher), nullptr};
    char* const* envp = environ;
    const pid_t self = getpid();
    const pid_t pid = g_fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        close(ends[1]);
        RestartChild(ends[0], staged, launcher, folder, argv, envp, plan.waitMs, self);
    }
    close(ends[0]);
    launcherEnd = ends[1];
    child = pid;
    return true;
}

// mended: truncated when written (a shorter command line left the tail of an older one), and
// mode 0600 since it holds the session number; Linux has no hidden attribute
bool WriteCmdIni()
{
    const std::string path = ResolvePath(g_strInstallDir + "\\Cmd.ini");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool written = fchmod(fd, 0600) == 0;
    const std::size_t length = std::strlen(g_szClientCmdLine);
    std::size_t done = 0;
    while (written && done < length) {
        const ssize_t put = write(fd, g_szClientCmdLine + done, length - done);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        if (written)
            done += static_cast<std::size_t>(put);
    }
    written = close(fd) == 0 && written;
    ClearPathCache();
    return written;
}

void RunSelfUpdateFor(HWND dialog)
{
    if (!WriteCmdIni())
        std::fprintf(stderr, "Quor: Cmd.ini could not be written\n");
    MessageBoxA(dialog, "Restart Quor.", "", MB_OK);
    RestartPlan plan;
    plan.stagedPath = LauncherFolder() + "/" + g_strSelfUpdateFile;
    plan.launcherPath = LauncherPath();
    plan.installDir = ResolvePath(g_strInstallDir);
    int launcherEnd = -1;
    pid_t child = -1;
    // The pipe's end stays open until this process ends: that is the child's signal.
    if (StartRestartChild(plan, launcherEnd, child))
        return;
    // No child: the new launcher goes in place now (Linux allows it while the old one runs), so
    // the next start runs it; nothing restarts.
    if (std::rename(plan.stagedPath.c_str(), plan.launcherPath.c_str()) != 0)
        std::fprintf(stderr, "Quor: the new launcher could not be put in place: %s\n", std::strerror(errno));
    ClearPathCache();
}

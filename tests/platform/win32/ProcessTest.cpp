/*
 * Tests the process layer. Win32_SetCommandLine and GetCommandLineA rebuild a Windows-style
 * command line from argv. CreateProcessA starts shell scripts through Windows-style paths and
 * folders, reports failures as Win32 error codes, and its children are waited on with
 * Win32_WaitProcess. Named semaphores and mutexes act as a single-instance lock shared between
 * processes, which forked children probe and report through their exit codes. The last fixture
 * checks which folder holds the lock file and which files found there are passed over.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ScopedTempDir.h"
#include "win32/Files.h"
#include "win32/Process.h"
#include "win32/Window.h"

namespace {

std::string ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string OwnPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST(CommandLine, ArgumentsAfterTheNameJoinedByBlanks)
{
    struct Case {
        std::vector<std::string> argv;
        std::string expected;
    };
    // Arguments after the program name are joined by single blanks with no quoting added. With no
    // arguments, the line is the quoted path of the running binary, not argv[0].
    const std::vector<Case> cases = {
        {{"QuorClient", "alpha|beta|77|x"}, "alpha|beta|77|x"},
        {{"Quor", "|alpha|beta|77|x", "y"}, "|alpha|beta|77|x y"},
        {{"Quor", "one two"}, "one two"}, // an argument with a blank stays whole
        {{"QuorClient", ""}, ""},
        // no arguments: a start by hand, which Windows reports as the quoted program path
        {{"QuorClient"}, "\"" + OwnPath() + "\""},
    };
    for (const Case& c : cases) {
        // The copies give argv writable char pointers that stay valid through the call.
        std::vector<std::string> copies = c.argv;
        std::vector<char*> argv;
        for (std::string& a : copies) {
            argv.push_back(a.data());
        }
        Win32_SetCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(std::string(GetCommandLineA()), c.expected);
    }
}

class CreateProcessTest : public ::testing::Test {
protected:
    // A program that writes its argument count, first argument and folder to "out".
    std::filesystem::path writeProgram(const std::string& relative)
    {
        // The script writes "out" at an absolute path, so the file lands in the temporary folder
        // whatever the child's current directory is; owner_all makes the script executable.
        const auto file = folder_.Write(relative, "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$#\" \"$1\" \"$(pwd)\" > \"" +
                                                      (folder_.Path() / "out").string() + "\"\n");
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        return file;
    }

    BOOL start(const std::string& application, const char* commandLine, const char* currentDirectory,
               PROCESS_INFORMATION& info)
    {
        // CreateProcessA takes a writable command line, so a copy is passed, and a null command
        // line stays null. Every start here asks for handle inheritance (TRUE).
        std::string line = commandLine ? commandLine : "";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        return CreateProcessA(application.c_str(), commandLine ? line.data() : nullptr, nullptr, nullptr, TRUE, 0,
                              nullptr, currentDirectory, &startup, &info);
    }

    std::string runAndRead(const std::string& application, const char* commandLine, const char* currentDirectory)
    {
        PROCESS_INFORMATION info{};
        if (!start(application, commandLine, currentDirectory, info)) {
            // This text matches no expected output, so a failed start shows up in the caller's
            // comparison.
            return "not started";
        }
        // The child must exit with 0 within 10000 ms before "out" is read, so the file is
        // complete.
        EXPECT_EQ(Win32_WaitProcess(info.hProcess, 10000), 0);
        EXPECT_TRUE(CloseHandle(info.hThread));
        EXPECT_TRUE(CloseHandle(info.hProcess));
        return ReadWhole(folder_.Path() / "out");
    }

    ScopedTempDir folder_;
};

TEST_F(CreateProcessTest, LauncherFormOfThePathStartsTheProgram)
{
    writeProgram("Game/QuorClient");
    folder_.Write("Game/Data/keep", "");
    const std::string root = folder_.Path().string();
    // "%s\QuorClient.exe " with the installation folder, as the launcher forms it
    const std::string application = root + "\\game\\QUORCLIENT.exe ";
    const std::string expected = "1\nalpha|beta|77|x y\n" + root + "/Game/Data\n";
    EXPECT_EQ(runAndRead(application, "alpha|beta|77|x y", (root + "\\GAME\\data").c_str()), expected);
}

TEST_F(CreateProcessTest, ExeThatNamesAFileIsKept)
{
    writeProgram("tool.exe");
    const std::string root = folder_.Path().string();
    // A file whose name really ends in .exe is started under that name. With no folder given, the
    // child runs in the test's current directory.
    EXPECT_EQ(runAndRead(root + "\\TOOL.EXE", "x", nullptr),
              "1\nx\n" + std::filesystem::current_path().string() + "\n");
}

TEST_F(CreateProcessTest, NoCommandLineMeansNoArgument)
{
    writeProgram("prog");
    const std::string root = folder_.Path().string();
    // prog.exe starts the script named prog. A null command line gives the child no argument, so
    // it prints a count of 0 and an empty first argument.
    EXPECT_EQ(runAndRead(root + "/prog.exe", nullptr, root.c_str()), "0\n\n" + root + "\n");
}

TEST_F(CreateProcessTest, FailuresAreReported)
{
    writeProgram("prog");
    folder_.Write("plain", "not a program");
    const std::string root = folder_.Path().string();
    struct Case {
        std::string application;
        const char* folder;
        DWORD error;
    };
    const std::string missingFolder = root + "/nowhere";
    // The cases map start failures to their errors: a missing program, a file without execute
    // permission, a missing current folder and an empty program name.
    const Case cases[] = {
        {root + "\\missing.exe ", nullptr, ERROR_FILE_NOT_FOUND},
        {root + "\\plain", nullptr, ERROR_ACCESS_DENIED},
        {root + "\\prog.exe", missingFolder.c_str(), ERROR_PATH_NOT_FOUND},
        {"", nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        PROCESS_INFORMATION info{};
        // Clearing the last error first means a code left by an earlier call can't satisfy the
        // check.
        SetLastError(0);
        EXPECT_FALSE(start(c.application, "x", c.folder, info)) << c.application;
        EXPECT_EQ(GetLastError(), c.error) << c.application;
        EXPECT_EQ(info.hProcess, nullptr);
    }
}

// What a started program gets besides its argument: descriptors, reaping, the PATH.
TEST_F(CreateProcessTest, StartedProgramsGetOnlyStandardDescriptorsAreReapedAndAreFoundOnThePath)
{
    const std::string root = folder_.Path().string();
    // A descriptor the program inherited or opened without close-on-exec, and a stream of the
    // file layer, both held while the child starts.
    const int inherited = open((root + "/held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(inherited, 3);
    std::FILE* stream = OpenFile((root + "\\stream.txt").c_str(), "w");
    ASSERT_NE(stream, nullptr);
    const int streamFd = fileno(stream);

    struct Case {
        const char* note;
        std::string script; // the child's shell script body
        bool bareName; // start it by its bare name from a PATH folder
        bool forget; // close its handle while it runs
        std::string expected;
    };
    // For each of 0, 1, 2 and the two held descriptors, the child prints the number if /proc lists
    // it as open in its own process. Only "0 1 2 " is expected, although inheritance is requested.
    const std::string probe = "for fd in 0 1 2 " + std::to_string(inherited) + " " + std::to_string(streamFd) +
                              "; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done > \"" + root + "/out\"\nexit 0\n";
    const std::vector<Case> cases = {
        {"descriptors 0, 1 and 2 only", probe, false, false, "0 1 2 "},
        {"a bare name is looked up on the PATH", probe, true, false, "0 1 2 "},
        {"a forgotten child is reaped once it ends", "printf done > \"" + root + "/out\"\n", false, true, "done"},
    };
    const std::string bin = root + "/bin";
    std::filesystem::create_directories(bin);
    // bin goes first on PATH for the bare-name case, followed by the previous value, or by nothing
    // if PATH was unset.
    ScopedEnv path("PATH", bin + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
    for (const Case& c : cases) {
        // Removing the previous case's output keeps it from satisfying this case.
        std::filesystem::remove(folder_.Path() / "out");
        const auto program = folder_.Write("bin/quor-probe", "#!/bin/sh\n" + c.script);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(start(c.bareName ? "quor-probe" : program.string(), nullptr, nullptr, info)) << c.note;
        const pid_t pid = static_cast<pid_t>(info.dwProcessId);
        if (c.forget) {
            EXPECT_TRUE(CloseHandle(info.hProcess));
            EXPECT_TRUE(CloseHandle(info.hThread));
            // Wait for it to end (a zombie until reaped), then let the layer look once.
            for (int i = 0; i < 500 && ReadWhole(folder_.Path() / "out") != "done"; ++i) {
                usleep(10000);
            }
            // PeekMessageA is called on each pass, up to 500 passes of 10 ms, until /proc no
            // longer lists the pid. The entry stays while the child is an unreaped zombie.
            for (int i = 0; i < 500; ++i) {
                PeekMessageA(nullptr, nullptr, 0, 0, PM_NOREMOVE);
                if (!std::filesystem::exists("/proc/" + std::to_string(pid))) {
                    break;
                }
                usleep(10000);
            }
            EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << c.note << ": a zombie is left";
        } else {
            EXPECT_EQ(Win32_WaitProcess(info.hProcess, 10000), 0) << c.note;
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
        EXPECT_EQ(ReadWhole(folder_.Path() / "out"), c.expected) << c.note;
    }
    std::fclose(stream);
    close(inherited);
}

TEST(Handles, CloseRefusesUnknownAndClosedHandles)
{
    HANDLE lock = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(CloseHandle(lock));
    // Clearing the last error shows that the failed close sets ERROR_INVALID_HANDLE itself. A
    // value never handed out is also refused, and waiting on the closed handle gives -1.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(lock));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(std::uintptr_t{0x12345})));
    EXPECT_EQ(Win32_WaitProcess(lock, 0), -1);
}

class SingleInstance : public ::testing::Test {
protected:
    // The name joins the process id and the test's name, so separate runs and separate tests don't
    // share one lock.
    std::string name_ =
        "QuorTest-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// Child: takes the lock, reports whether it was free through its exit code, or holds it
// until killed when asked to.
pid_t ForkLocker(const std::string& name, bool holdUntilKilled, int readyPipe)
{
    const pid_t pid = fork();
    if (pid == 0) {
        HANDLE lock = CreateSemaphoreA(nullptr, 0, 1, name.c_str());
        // Taken means the object was made but its name already existed; a failed create counts as
        // free.
        const bool taken = lock != nullptr && GetLastError() == static_cast<DWORD>(ERROR_ALREADY_EXISTS);
        if (holdUntilKilled) {
            const char byte = taken ? 't' : 'f';
            // The parent waits for this byte, so it knows the lock attempt has finished; if the
            // write fails, the child exits with 3.
            if (write(readyPipe, &byte, 1) != 1) {
                _exit(3);
            }
            pause();
        }
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // process.
        _exit(taken ? 1 : 0);
    }
    return pid;
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleInstance, SecondProcessSeesTheLockUntilItIsClosed)
{
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(first, nullptr);
    // A fresh name reports ERROR_SUCCESS, which the callers read as the lock being free.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ExitCodeOf(ForkLocker(name_, false, -1)), 1); // taken

    // A second object of the same name in this process sees it too, as on Windows.
    HANDLE again = CreateMutexA(nullptr, FALSE, name_.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_EQ(ExitCodeOf(ForkLocker(name_, false, -1)), 1); // closing the second keeps the first

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_EQ(ExitCodeOf(ForkLocker(name_, false, -1)), 0); // free
}

TEST_F(SingleInstance, LockOfACrashedProcessIsReleased)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = ForkLocker(name_, true, fds[1]);
    char state = 0;
    ASSERT_EQ(read(fds[0], &state, 1), 1);
    close(fds[0]);
    close(fds[1]);
    // 'f' means the holder found the name free and now holds the lock.
    EXPECT_EQ(state, 'f');

    HANDLE mine = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(mine));

    kill(holder, SIGKILL); // a crash: nothing is closed by the program
    int status = 0;
    waitpid(holder, &status, 0);

    // After the kill, with no close done by the holder, the name must be free again.
    mine = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(CloseHandle(mine));
}

TEST_F(SingleInstance, StartedProgramsDoNotInheritTheLock)
{
    ScopedTempDir folder;
    const auto program = folder.Write("sleeper", "#!/bin/sh\nsleep 2\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    HANDLE lock = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(lock, nullptr);
    PROCESS_INFORMATION info{};
    STARTUPINFOA startup{};
    // Handles are inherited here (TRUE), yet the sleeper must not keep the lock alive once the
    // parent closes it.
    ASSERT_TRUE(CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info));
    EXPECT_TRUE(CloseHandle(lock));
    // The child still runs; the name must be free all the same.
    EXPECT_EQ(ExitCodeOf(ForkLocker(name_, false, -1)), 0);
    kill(static_cast<pid_t>(info.dwProcessId), SIGKILL);
    // A death by signal is reported as 128 plus the signal number: 128 + 9 = 137 for SIGKILL.
    EXPECT_EQ(Win32_WaitProcess(info.hProcess, 5000), 128 + SIGKILL);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// Where the lock goes when neither the test folder nor a runtime folder is given, and what
// another local user could leave in its way.
class LockFolders : public SingleInstance {
protected:
    // The lock file name joins the user id and the fixture's per-test name, as in
    // "quor-<uid>-<name>.lock".
    std::string FileName() const { return "quor-" + std::to_string(getuid()) + "-" + name_ + ".lock"; }
    // The place the lock is expected to fall back to: a quor folder inside XDG_CACHE_HOME.
    std::filesystem::path PrivateFile() const { return cache_.Path() / "quor" / FileName(); }

    ScopedTempDir cache_;
    ScopedEnv cacheHome_{"XDG_CACHE_HOME", cache_.Path().string()};
    // An empty QUOR_LOCK_DIR leaves the choice of folder to the runtime and cache folders.
    ScopedEnv noTestFolder_{"QUOR_LOCK_DIR", ""};
};

TEST_F(LockFolders, WithoutARuntimeFolderTheLockIsInTheUsersCache)
{
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
    HANDLE lock = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(std::filesystem::is_regular_file(PrivateFile()));
    // The quor folder gets only owner read, write and execute, and no lock file appears in /tmp.
    EXPECT_EQ(std::filesystem::status(cache_.Path() / "quor").permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists("/tmp/" + FileName()));
    EXPECT_TRUE(CloseHandle(lock));
}

TEST_F(LockFolders, ARuntimeFolderOthersCanWriteIsPassedOver)
{
    ScopedTempDir shared;
    // perms::all opens the folder to every user. The layer must pass over it, must not be blocked
    // by the planted lock, and must report the lock free from the cache instead.
    std::filesystem::permissions(shared.Path(), std::filesystem::perms::all);
    // Someone else's process holds a lock file of the client's name there.
    const int planted = open((shared.Path() / FileName()).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
    ScopedEnv runtime("XDG_RUNTIME_DIR", shared.Path().string());
    HANDLE lock = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(std::filesystem::is_regular_file(PrivateFile()));
    EXPECT_TRUE(CloseHandle(lock));
    close(planted);
}

TEST_F(LockFolders, LinksAndFilesOfOtherUsersAreNotUsed)
{
    ScopedTempDir given;
    ScopedEnv testFolder("QUOR_LOCK_DIR", given.Path().string());
    // A symbolic link in place of the lock file is not followed to its target.
    const auto target = given.Path() / "elsewhere";
    // The link points to nothing; opening through it with create would make target, which the
    // check below rules out.
    std::filesystem::create_symlink(target, given.Path() / FileName());
    HANDLE lock = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_regular_file(PrivateFile()));
    EXPECT_TRUE(CloseHandle(lock));

    // A held lock file that belongs to another user (only root can make one here).
    if (getuid() == 0) {
        std::filesystem::remove(given.Path() / FileName());
        const int planted = open((given.Path() / FileName()).c_str(), O_RDWR | O_CREAT, 0666);
        ASSERT_GE(planted, 0);
        ASSERT_EQ(fchown(planted, 65534, 65534), 0);
        ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
        lock = CreateSemaphoreA(nullptr, 0, 1, name_.c_str());
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(CloseHandle(lock));
        close(planted);
    }
}

} // namespace

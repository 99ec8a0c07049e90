// The self-update's hand-over: Cmd.ini for the restarted launcher, and a restart child that
// waits until this launcher has ended, puts the new program in its place and starts it.
#pragma once

#include <sys/types.h>

#include <string>

#include "win32/Types.h"

struct RestartPlan {
    std::string stagedPath; // the checked new launcher
    std::string launcherPath; // the running launcher's program file
    std::string installDir; // where the new one starts
    int waitMs = 60000; // how long the child waits for the launcher to end
};

// Forks the restart child. `launcherEnd` receives the pipe end whose closing (this process
// ending) lets the child go on; it is close-on-exec. False when no child could be made.
bool StartRestartChild(const RestartPlan& plan, int& launcherEnd, pid_t& child);

// Writes Cmd.ini (truncated, mode 0600) with the client command line; false on failure.
bool WriteCmdIni();

// The dialog's part after a patch that brought a new launcher: Cmd.ini, "Restart Quor.", the
// restart child; without a child the new launcher is put in place at once.
void RunSelfUpdateFor(HWND dialog);

// Tests make the child's creation fail.
using ForkFunction = pid_t (*)();
void SetSelfUpdateFork(ForkFunction fork);

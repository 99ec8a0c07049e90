// The patch thread's body: download every listed file, check each against its CRC-32, install
// them by type and report to the dialog. What it shows and sends goes through a PatchView, so
// the dialog and the tests see the same calls.
#pragma once

#include <memory>
#include <string>

#include "win32/Types.h"

struct sPatchFileInfo;

class PatchView {
public:
    virtual ~PatchView() = default;
    virtual void ShowControl(int id) = 0;
    virtual void SetBarRange(int id, int lower, int upper) = 0;
    virtual void SetBarPos(int id, int position) = 0;
    virtual void SetLabel(int id, const std::string& text) = 0;
    // Owner the dialog, empty caption, OK.
    virtual void ShowMessage(const char* text) = 0;
    // SendMessage to the dialog.
    virtual void Send(UINT message) = 0;
};

// The view the patch thread uses: the dialog's own bars and labels, found by their ids.
std::unique_ptr<PatchView> MakeDialogPatchView(HWND dialog);

// The phases over a copy of the patch tables taken at the start; 1 after a complete patch, 0
// otherwise.
DWORD RunPatch(PatchView& view);
// The install phase for one downloaded file kept at `tempPath`: checks the entry, then installs
// it by its type; false once the failure was shown and reported.
bool InstallPatchFile(PatchView& view, const sPatchFileInfo& entry, const std::string& tempPath);

// A fresh pause and cancel state for another run in the same process (tests).
void ResetPatchControl();
// The time a read may wait without a byte arriving before the download counts as failed.
void SetPatchStallLimit(DWORD milliseconds);

// Where the running launcher lives, taken once at start-up (after a rename of the program file
// /proc/self/exe names a deleted file).
void RememberLauncherPath();
void SetLauncherPath(const std::string& linuxPath);
const std::string& LauncherPath();
std::string LauncherFolder();
// The name a new launcher is staged under, in the launcher's own folder.
inline constexpr const char* kStagedLauncherName = ".Quor.update";

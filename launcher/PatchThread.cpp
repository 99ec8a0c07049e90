// The patch thread: connect, download all, check all, install all, report. Pause and cancel
// are cooperative: the thread looks between reads, between files and before anything it shows
// or sends, so it never ends in the middle of a write.
#include "PatchThread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Crc32.h"
#include "LauncherData.h"
#include "LauncherDlg.h"
#include "LauncherSocket.h"
#include "Patch.h"
#include "PatchNames.h"
#include "SkinControls.h"
#include "ZipExtract.h"
#include "mfc/Afx.h"
#include "shared/FileCloser.h"
#include "win32/Files.h"
#include "win32/MessageBox.h"
#include "win32/ServicePorts.h"
#include "win32/Window.h"
#include "wininet/WinInet.h"

namespace {

constexpr const char* kAgent = "GO!";
constexpr DWORD kReadSize = 1024;
constexpr std::size_t kCheckChunk = 64 * 1024;

constexpr const char* kCannotConnect = "Can't connect Upgrade server";
constexpr const char* kCannotFind = "Cannot find file in Upgrade FTP.";
constexpr const char* kDownloadError = "An error has occurred while downloading. \nPlease try again.";
constexpr const char* kPatchError = "An error has occurred while patching. \nPlease try again.";
constexpr const char* kCannotUnzip = "Cannot unzip patch file. \nPlease try again.";
constexpr const char* kUnzipError = "An error has occurred while unzipping patch file. \nPlease try again.";
constexpr const char* kCannotDelete = "Cannot delete temporary file. Please delete \nTemp folder.";

// ---- pause and cancel ----------------------------------------------------------------------

struct PatchControl {
    std::mutex mutex;
    std::condition_variable changed;
    bool paused = false;
    bool cancelled = false;
    DWORD stallMs = kStallLimitMs;
    // What this run made, for the clean-up after an error or a cancel.
    std::vector<std::string> createdFiles;
};

PatchControl& Control()
{
    static PatchControl control;
    return control;
}

// Waits while paused; false once cancelled.
bool Proceed()
{
    PatchControl& c = Control();
    std::unique_lock lock(c.mutex);
    c.changed.wait(lock, [&c] { return !c.paused || c.cancelled; });
    return !c.cancelled;
}

bool IsCancelled()
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    return c.cancelled;
}

bool InterruptCheck(void*)
{
    return IsCancelled();
}

void NoteCreated(const std::string& path)
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    c.createdFiles.push_back(path);
}

void ForgetCreated(const std::string& path)
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    c.createdFiles.erase(std::remove(c.createdFiles.begin(), c.createdFiles.end(), path), c.createdFiles.end());
}

std::string g_strLauncherPath;

// ---- handles -------------------------------------------------------------------------------

struct InternetHandle {
    HINTERNET handle = nullptr;
    InternetHandle() = default;
    explicit InternetHandle(HINTERNET h) : handle(h) {}
    InternetHandle(const InternetHandle&) = delete;
    InternetHandle& operator=(const InternetHandle&) = delete;
    ~InternetHandle() { Reset(); }
    void Reset(HINTERNET h = nullptr)
    {
        if (handle != nullptr)
            InternetCloseHandle(handle);
        handle = h;
    }
    explicit operator bool() const { return handle != nullptr; }
};

using FilePtr = QuorShared::UniqueFile;

// ---- paths ---------------------------------------------------------------------------------

std::string TempFolder()
{
    return g_strInstallDir + "\\temp";
}

std::string TempFile(const std::string& tempName)
{
    return TempFolder() + "\\" + tempName;
}

std::string RemotePath(const sPatchFileInfo& entry)
{
    return entry.strRemoteFolder + entry.strFileName;
}

// A name of ours beside the target, for writing a new file before it replaces the old one.
std::string PartPath(const std::string& folder, const std::string& name)
{
    return folder + "\\.~" + name + ".part";
}

// Gives the new file the permission bits of the one it replaces.
void KeepPermissions(const std::string& newFile, const std::string& target)
{
    struct stat old {};
    if (stat(ResolvePath(target).c_str(), &old) == 0 && S_ISREG(old.st_mode))
        chmod(ResolvePath(newFile).c_str(), old.st_mode & 07777);
}

// ---- phases --------------------------------------------------------------------------------

enum class Outcome { Done, Failed, Quiet };

// What the thread works on: its own copy of the list and of the download server's fields, taken
// once when it starts, so the dialog's thread may go on receiving meanwhile.
struct PatchJob {
    std::vector<sPatchFileInfo> files;
    std::vector<std::string> tempNames;
    std::string host;
    std::string user;
    std::string password;
    bool http = false;
};

PatchJob TakePatchJob()
{
    PatchJob job;
    std::lock_guard lock(PatchTablesMutex());
    const int count = std::clamp(g_nPatchFileCount, 0, kMaxPatchFiles);
    job.files.assign(g_PatchFiles, g_PatchFiles + count);
    job.host = g_strPatchHost;
    job.user = g_strPatchUser;
    job.password = g_strPatchPassword;
    job.http = g_bPatchByHttp != 0;
    // mended: each entry has a temporary name of its own; two files of one name in two folders
    // no longer share (and overwrite) one
    job.tempNames = PatchTempNames(job.files);
    return job;
}

class PatchRun {
public:
    explicit PatchRun(PatchView& view) : m_View(view) {}
    DWORD Run();
    bool Install(const sPatchFileInfo& entry, const std::string& tempPath);

private:
    // A box and/or the error message, unless the run was cancelled meanwhile (then nothing).
    void Fail(const char* text, bool sendError)
    {
        if (!Proceed())
            return;
        if (text != nullptr)
            m_View.ShowMessage(text);
        if (sendError && Proceed())
            m_View.Send(WM_LAUNCHER_PATCH_ERROR);
    }
    bool CheckNames();
    bool Connect();
    Outcome Download(int index);
    Outcome ReadInto(HINTERNET file, std::FILE* local, const sPatchFileInfo& entry);
    bool Check(const sPatchFileInfo& entry, const std::string& tempPath);
    bool InstallCopy(const sPatchFileInfo& entry, const std::string& tempPath);
    bool InstallZip(const sPatchFileInfo& entry, const std::string& tempPath);
    bool InstallLauncher(const std::string& tempPath);
    void DeleteTempFile(const std::string& tempPath);

    PatchView& m_View;
    PatchJob m_Job;
    InternetHandle m_Session;
    InternetHandle m_Connection;
    std::array<char, kReadSize> m_ReadBuffer{};
};

bool PatchRun::CheckNames()
{
    for (const sPatchFileInfo& entry : m_Job.files) {
        std::string reason;
        if (!IsPatchEntryAllowed(entry, reason)) {
            std::fprintf(stderr, "patch list refused: %s\n", reason.c_str());
            return false;
        }
    }
    return true;
}

bool PatchRun::Connect()
{
    const bool http = m_Job.http;
    const int port = http ? Win32_ServicePort(ServicePort::PatchHttp, INTERNET_DEFAULT_HTTP_PORT)
                          : Win32_ServicePort(ServicePort::PatchFtp, INTERNET_DEFAULT_FTP_PORT);
    m_Connection.Reset(InternetConnectA(m_Session.handle, m_Job.host.c_str(), static_cast<INTERNET_PORT>(port),
                                        http ? nullptr : m_Job.user.c_str(), http ? nullptr : m_Job.password.c_str(),
                                        http ? INTERNET_SERVICE_HTTP : INTERNET_SERVICE_FTP,
                                        http ? 0 : INTERNET_FLAG_PASSIVE, 0));
    return static_cast<bool>(m_Connection);
}

Outcome PatchRun::ReadInto(HINTERNET file, std::FILE* local, const sPatchFileInfo& entry)
{
    const bool http = m_Job.http;
    std::uint64_t total = 0;
    int lastShown = 0;
    for (;;) {
        if (!Proceed())
            return Outcome::Quiet;
        DWORD wanted = kReadSize;
        if (http) {
            DWORD available = 0;
            if (!InternetQueryDataAvailable(file, &available, 0, 0))
                return Outcome::Quiet;
            wanted = std::min(available, kReadSize);
        }
        DWORD got = 0;
        // mended: a failed read is not repeated for ever; the download ends quietly (the
        // player can only close), as after a file missing on the server
        if (!InternetReadFile(file, m_ReadBuffer.data(), wanted, &got))
            return Outcome::Quiet;
        if (got == 0)
            return Outcome::Done;
        if (std::fwrite(m_ReadBuffer.data(), 1, got, local) != got)
            return Outcome::Failed;
        total += got;
        // mended: a size of 0 shows 0 %; no overflow for large files
        const int percent = entry.nSize > 0 ? static_cast<int>(std::min<std::uint64_t>(
                                                  total * 100 / static_cast<std::uint32_t>(entry.nSize), INT32_MAX))
                                            : 0;
        m_View.SetBarPos(IDC_PROGRESS_FILE, percent);
        if (percent > lastShown + 1) {
            char text[32];
            std::snprintf(text, sizeof text, "%d %%", percent);
            m_View.SetLabel(IDC_PERCENT_FILE, text);
            lastShown = percent;
        }
    }
}

// The HTTP answer is the file only with a success status.
bool IsSuccessStatus(HINTERNET request)
{
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    return HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, nullptr) &&
           status >= 200 && status < 300;
}

Outcome PatchRun::Download(int index)
{
    sPatchFileInfo& entry = m_Job.files[static_cast<std::size_t>(index - 1)];
    const bool http = m_Job.http;
    m_View.SetBarPos(IDC_PROGRESS_TOTAL, index);
    char counter[48];
    std::snprintf(counter, sizeof counter, "%d / %d", index, static_cast<int>(m_Job.files.size()));
    m_View.SetLabel(IDC_PERCENT_TOTAL, counter);

    const std::string remote = RemotePath(entry);
    InternetHandle request;
    InternetHandle file;
    long size = -1;
    if (http) {
        request.Reset(HttpOpenRequestA(m_Connection.handle, "GET", remote.c_str(), nullptr, nullptr, nullptr, 0, 0));
        char length[512] = {};
        DWORD lengthSize = sizeof length;
        // mended: an answer other than success (a 404 page) is a file missing on the server,
        // as over FTP, instead of being saved as the file
        if (request && HttpSendRequestA(request.handle, nullptr, 0, nullptr, 0) && IsSuccessStatus(request.handle) &&
            HttpQueryInfoA(request.handle, HTTP_QUERY_CONTENT_LENGTH, length, &lengthSize, nullptr))
            size = std::strtol(length, nullptr, 10);
    } else {
        WIN32_FIND_DATAA found{};
        request.Reset(FtpFindFirstFileA(m_Connection.handle, remote.c_str(), &found,
                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0));
        if (request)
            file.Reset(FtpOpenFileA(m_Connection.handle, remote.c_str(), GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0));
        // mended: the low 32 bits are a 32-bit signed size, as on the system the launcher was
        // made for; 0xFFFFFFFF (no size known) is -1, a file missing, not 4 GiB
        if (file)
            size = static_cast<std::int32_t>(FtpGetFileSize(file.handle, nullptr));
    }
    if (size < 0) {
        if (IsCancelled())
            return Outcome::Quiet;
        // kept: the thread ends without a window message; Close is the way out
        Fail(kCannotFind, false);
        return Outcome::Quiet;
    }
    entry.nSize = static_cast<std::int32_t>(size);

    // mended: the new launcher is downloaded into the temporary folder too, and checked there
    const std::string localPath = TempFile(m_Job.tempNames[static_cast<std::size_t>(index - 1)]);
    FilePtr local(OpenFile(localPath.c_str(), "wb"));
    if (!local)
        return Outcome::Failed;
    NoteCreated(ResolvePath(localPath));
    const Outcome read = ReadInto(http ? request.handle : file.handle, local.get(), entry);
    if (http)
        HttpEndRequestA(request.handle, nullptr, 0, 0);
    file.Reset();
    request.Reset();
    const bool closed = std::fclose(local.release()) == 0;
    m_View.SetBarPos(IDC_PROGRESS_FILE, 0);
    if (read == Outcome::Done && !closed)
        return Outcome::Failed;
    return read;
}

// mended: the file is streamed and its length compared first, instead of reading the stored
// size into one buffer
bool PatchRun::Check(const sPatchFileInfo& entry, const std::string& tempPath)
{
    FilePtr file(OpenFile(tempPath.c_str(), "rb"));
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 ||
        info.st_size != static_cast<off_t>(static_cast<std::uint32_t>(entry.nSize)))
        return false;
    std::vector<char> chunk(kCheckChunk);
    std::uint32_t crc = 0;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        crc = CalcCrc32(crc, chunk.data(), got);
        if (got < chunk.size())
            break;
    }
    return std::ferror(file.get()) == 0 && crc == static_cast<std::uint32_t>(entry.nCrc);
}

void PatchRun::DeleteTempFile(const std::string& path)
{
    const std::string resolved = ResolvePath(path);
    if (DeleteFileA(path.c_str()))
        ForgetCreated(resolved);
    else if (Proceed())
        m_View.ShowMessage(kCannotDelete);
}

// mended: the copy is written beside the target and renamed over it only when complete, so a
// failure leaves the installed file as it was; every missing level of the sub-folder is made
bool PatchRun::InstallCopy(const sPatchFileInfo& entry, const std::string& tempPath)
{
    const std::string folder = InstallFolderPath(g_strInstallDir, entry.strLocalFolder);
    const std::string target = folder + "\\" + entry.strFileName;
    const std::string part = PartPath(folder, entry.strFileName);
    if (!CopyFileA(tempPath.c_str(), part.c_str(), FALSE)) {
        DeleteFileA(part.c_str());
        return false;
    }
    KeepPermissions(part, target);
    if (!MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(part.c_str());
        return false;
    }
    return true;
}

bool PatchRun::InstallZip(const sPatchFileInfo& entry, const std::string& tempPath)
{
    HZIP zip = OpenZipArchive(tempPath.c_str(), 0, ZIP_SOURCE_FILE);
    sZipEntry archive;
    if (zip == nullptr || GetZipEntry(zip, -1, &archive) != ZIP_RESULT_OK) {
        if (zip != nullptr)
            CloseZipArchive(zip);
        Fail(kCannotUnzip, true);
        return false;
    }
    // The extraction target is the checked entry name, never the name stored in the archive.
    const std::string entryName = ZipEntryName(entry.strFileName);
    const std::string folder = InstallFolderPath(g_strInstallDir, entry.strLocalFolder);
    int index = -1;
    sZipEntry found;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    const bool folderExists = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool installed = false;
    if (folderExists && FindZipEntry(zip, entryName.c_str(), true, &index, &found) == ZIP_RESULT_OK && index == 0) {
        const std::string target = folder + "\\" + entryName;
        const std::string part = ResolvePath(PartPath(folder, entryName));
        // mended: the extraction's result is examined (a bad entry or its CRC stops the patch)
        if (ExtractZipEntry(zip, 0, part.c_str(), 0, ZIP_SOURCE_FILE) == ZIP_RESULT_OK) {
            KeepPermissions(part, target);
            installed = MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        }
        if (!installed)
            DeleteFileA(part.c_str());
    }
    CloseZipArchive(zip);
    if (!installed) {
        Fail(kUnzipError, true);
        return false;
    }
    DeleteTempFile(tempPath);
    return true;
}

// The new launcher goes beside the running one under a name of ours, executable and flushed;
// the self-update puts it in place once this launcher has ended.
bool PatchRun::InstallLauncher(const std::string& tempPath)
{
    const std::string staged = LauncherFolder() + "/" + kStagedLauncherName;
    bool written = CopyFileA(tempPath.c_str(), staged.c_str(), FALSE) != FALSE;
    if (written) {
        NoteCreated(ResolvePath(staged));
        FilePtr file(OpenFile(staged.c_str(), "rb"));
        written = file && fchmod(fileno(file.get()), 0755) == 0 && fsync(fileno(file.get())) == 0;
    }
    if (!written)
        return false;
    g_strSelfUpdateFile = kStagedLauncherName;
    g_bSelfUpdate = 1;
    DeleteTempFile(tempPath);
    return true;
}

// One checked, downloaded entry by its type; false once the failure was shown and reported.
bool PatchRun::Install(const sPatchFileInfo& entry, const std::string& tempPath)
{
    // mended: the entry is checked again where it is used, and a sub-folder that cannot be made
    // (a ".." among its levels) stops the install instead of being copied past
    std::string reason;
    if (!IsPatchEntryAllowed(entry, reason)) {
        std::fprintf(stderr, "patch entry refused at install: %s\n", reason.c_str());
        Fail(kDownloadError, true);
        return false;
    }
    switch (entry.byType) {
    case PATCH_FILE_COPY:
    case PATCH_FILE_COPY8:
        if (!entry.strLocalFolder.empty() && !CreateFolderPath(g_strInstallDir.c_str(), entry.strLocalFolder.c_str())) {
            std::fprintf(stderr, "patch folder refused at install: \"%s\"\n", entry.strLocalFolder.c_str());
            Fail(kDownloadError, true);
            return false;
        }
        if (!InstallCopy(entry, tempPath)) {
            Fail(kPatchError, true);
            return false;
        }
        DeleteTempFile(tempPath);
        return true;
    case PATCH_FILE_ZIP: return InstallZip(entry, tempPath);
    case PATCH_FILE_LAUNCHER:
        if (!InstallLauncher(tempPath)) {
            Fail(kPatchError, true);
            return false;
        }
        return true;
    default: return true; // kept: downloaded and checked only
    }
}

DWORD PatchRun::Run()
{
    m_View.ShowControl(IDC_PROGRESS_FILE);
    m_View.ShowControl(IDC_PROGRESS_TOTAL);
    m_View.ShowControl(IDC_PERCENT_FILE);
    m_View.ShowControl(IDC_PERCENT_TOTAL);
    m_Job = TakePatchJob();
    // mended: names from the server stay inside the installation; one bad entry refuses all
    if (!CheckNames()) {
        Fail(kPatchError, true);
        return 0;
    }

    // Connect.
    m_Session.Reset(InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!m_Session) {
        Fail(nullptr, true);
        return 0;
    }
    InternetSetInterruptCheck(m_Session.handle, InterruptCheck, nullptr);
    {
        std::lock_guard lock(Control().mutex);
        InternetSetStallLimit(m_Session.handle, Control().stallMs);
    }
    if (!Connect()) {
        m_Session.Reset();
        if (!IsCancelled())
            Fail(kCannotConnect, true);
        return 0;
    }
    m_View.SetBarRange(IDC_PROGRESS_FILE, 0, 100);
    const int count = static_cast<int>(m_Job.files.size());
    m_View.SetBarRange(IDC_PROGRESS_TOTAL, 0, count);
    CreateDirectoryA(TempFolder().c_str(), nullptr);

    // Download all.
    for (int i = 0; i < count; ++i) {
        if (!Proceed())
            return 0;
        const Outcome outcome = Download(i + 1);
        if (outcome == Outcome::Quiet)
            return 0;
        if (outcome == Outcome::Failed) {
            // left to us: a local file that cannot be written is a failed download
            Fail(kDownloadError, true);
            return 0;
        }
    }
    m_View.SetBarPos(IDC_PROGRESS_FILE, 100);
    m_Connection.Reset();
    m_Session.Reset();

    // Check all.
    for (int i = 0; i < count; ++i) {
        if (!Proceed())
            return 0;
        const auto at = static_cast<std::size_t>(i);
        if (!Check(m_Job.files[at], TempFile(m_Job.tempNames[at]))) {
            Fail(kDownloadError, true);
            return 0;
        }
    }

    // Install all.
    for (int i = 0; i < count; ++i) {
        if (!Proceed())
            return 0;
        const auto at = static_cast<std::size_t>(i);
        if (!Install(m_Job.files[at], TempFile(m_Job.tempNames[at])))
            return 0;
    }
    RemoveDirectoryA(TempFolder().c_str()); // kept: only an empty folder goes

    // Report.
    if (!Proceed())
        return 0;
    m_View.Send(WM_LAUNCHER_PATCH_DONE);
    char version[96];
    std::snprintf(version, sizeof version, "Launcher ver %s / Client ver %d", "1.0", g_nServerVersion);
    m_View.SetLabel(IDC_VERSION, version);
    return 1;
}

// The dialog's controls, set from the patch thread (the dialog stand-in hands them over).
class DialogPatchView : public PatchView {
public:
    explicit DialogPatchView(HWND dialog) : m_hDialog(dialog), m_pDialog(CWnd::FromHandle(dialog)) {}
    void ShowControl(int id) override
    {
        if (CWnd* control = Item(id))
            control->ShowWindow(SW_SHOW);
    }
    // mended: the skinned bars are set through their own setters; the plain control's (which
    // are not virtual) left the drawn share at its first value for the whole download
    void SetBarRange(int id, int lower, int upper) override
    {
        CWnd* control = Item(id);
        if (auto* skinned = dynamic_cast<CSkinProgressCtrl*>(control))
            skinned->SetRange(lower, upper);
        else if (auto* bar = dynamic_cast<CProgressCtrl*>(control))
            bar->SetRange32(lower, upper);
    }
    void SetBarPos(int id, int position) override
    {
        CWnd* control = Item(id);
        if (auto* skinned = dynamic_cast<CSkinProgressCtrl*>(control))
            skinned->SetPos(position);
        else if (auto* bar = dynamic_cast<CProgressCtrl*>(control))
            bar->SetPos(position);
    }
    void SetLabel(int id, const std::string& text) override
    {
        if (CWnd* control = Item(id))
            control->SetWindowText(text);
    }
    void ShowMessage(const char* text) override { MessageBoxA(m_hDialog, text, "", MB_OK); }
    void Send(UINT message) override { SendMessageA(m_hDialog, message, 0, 0); }

private:
    CWnd* Item(int id) const { return m_pDialog != nullptr ? m_pDialog->GetDlgItem(id) : nullptr; }
    HWND m_hDialog;
    CWnd* m_pDialog;
};

} // namespace

DWORD RunPatch(PatchView& view)
{
    PatchRun run(view);
    return run.Run();
}

bool InstallPatchFile(PatchView& view, const sPatchFileInfo& entry, const std::string& tempPath)
{
    PatchRun run(view);
    return run.Install(entry, tempPath);
}

std::unique_ptr<PatchView> MakeDialogPatchView(HWND dialog)
{
    return std::make_unique<DialogPatchView>(dialog);
}

DWORD PatchThreadProc(void* dialog)
{
    DialogPatchView view(static_cast<HWND>(dialog));
    return RunPatch(view);
}

void PausePatchThread()
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    c.paused = true;
}

void ResumePatchThread()
{
    PatchControl& c = Control();
    {
        std::lock_guard lock(c.mutex);
        c.paused = false;
    }
    c.changed.notify_all();
}

void CancelPatchThread()
{
    PatchControl& c = Control();
    {
        std::lock_guard lock(c.mutex);
        c.cancelled = true;
        c.paused = false;
    }
    c.changed.notify_all();
}

void ResetPatchControl()
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    c.paused = false;
    c.cancelled = false;
    c.createdFiles.clear();
}

void SetPatchStallLimit(DWORD milliseconds)
{
    PatchControl& c = Control();
    std::lock_guard lock(c.mutex);
    c.stallMs = milliseconds;
}

// mended: only what this run created is deleted (the new launcher's name included), so an
// installed file of the same name survives; runs after the thread has ended
int DeletePatchTempFiles()
{
    if (g_bPatchDone == 1)
        return 1;
    std::vector<std::string> created;
    {
        PatchControl& c = Control();
        std::lock_guard lock(c.mutex);
        created.swap(c.createdFiles);
    }
    for (const std::string& path : created)
        unlink(path.c_str());
    ClearPathCache();
    RemoveDirectoryA(TempFolder().c_str());
    return 1;
}

void RememberLauncherPath()
{
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length > 0 && length < sizeof path)
        g_strLauncherPath = path;
}

void SetLauncherPath(const std::string& linuxPath)
{
    g_strLauncherPath = linuxPath;
}

const std::string& LauncherPath()
{
    return g_strLauncherPath;
}

std::string LauncherFolder()
{
    const std::string& path = LauncherPath();
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

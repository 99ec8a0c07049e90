// The patch thread against local HTTP and FTP download servers: what it shows and sends, what
// it installs, and what pause, resume and cancel do to a download under way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DownloadServers.h"
#include "LauncherData.h"
#include "LauncherSocket.h"
#include "Patch.h"
#include "PatchThread.h"
#include "ScopedTempDir.h"
#include "win32/Files.h"
#include "wininet/WinInet.h"
#include "writers/PatchSetWriter.h"
#include "writers/WriteFile.h"
#include "writers/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

// These are the control ids the thread passes to the view. kBarFile runs 0 to 100 for the file
// being downloaded, and kBarTotal runs 0 to the file count.
constexpr int kBarFile = 1000;
constexpr int kBarTotal = 1001;
constexpr int kLabelPercent = 1005;
constexpr int kLabelCounter = 1024;

// These are the message box texts as the thread shows them. Reports are compared against them
// character for character, including the space before each "\n".
const char* const kCannotConnect = "Can't connect Upgrade server";
const char* const kCannotFind = "Cannot find file in Upgrade FTP.";
const char* const kDownloadError = "An error has occurred while downloading. \nPlease try again.";
const char* const kPatchError = "An error has occurred while patching. \nPlease try again.";
const char* const kUnzipError = "An error has occurred while unzipping patch file. \nPlease try again.";

// Everything the thread showed and sent, in order.
class RecordingView : public PatchView {
public:
    // Showing, ranging, labelling, boxes and sends all go into one ordered event list, so the
    // tests can check both their order and their content.
    void ShowControl(int id) override { Add("show " + std::to_string(id)); }
    void SetBarRange(int id, int lower, int upper) override
    {
        Add("range " + std::to_string(id) + " " + std::to_string(lower) + " " + std::to_string(upper));
    }
    // Bar positions go only into the per-control lists, never into the events. A download moves
    // the bar on every read, and keeping those moves out leaves the event list short enough to
    // search.
    void SetBarPos(int id, int position) override
    {
        std::lock_guard lock(mutex_);
        positions_[id].push_back(position);
    }
    // A label goes into the ordered events and into its control's own list. The two locks are
    // taken one after the other, never nested.
    void SetLabel(int id, const std::string& text) override
    {
        Add("label " + std::to_string(id) + " " + text);
        std::lock_guard lock(mutex_);
        labels_[id].push_back(text);
    }
    void ShowMessage(const char* text) override { Add(std::string("box ") + text); }
    // Only the done and error messages are told apart. Any other message is recorded as "send
    // other", so an unexpected message still shows up in the reports.
    void Send(UINT message) override
    {
        Add(message == WM_LAUNCHER_PATCH_DONE    ? "send done"
            : message == WM_LAUNCHER_PATCH_ERROR ? "send error"
                                                 : "send other");
    }

    // The view is written from the patch thread while a test may read it, so each reader copies
    // under the lock instead of handing out a reference.
    std::vector<std::string> Events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::string> Labels(int id) const
    {
        std::lock_guard lock(mutex_);
        auto it = labels_.find(id);
        return it == labels_.end() ? std::vector<std::string>{} : it->second;
    }
    std::vector<int> Positions(int id) const
    {
        std::lock_guard lock(mutex_);
        auto it = positions_.find(id);
        return it == positions_.end() ? std::vector<int>{} : it->second;
    }
    // The boxes and sends only, in order.
    std::vector<std::string> Reports() const
    {
        // A prefix test (rfind at position 0) keeps just the message boxes and window messages.
        // These are what the case tables list as reports.
        std::vector<std::string> out;
        for (const std::string& e : Events())
            if (e.rfind("box ", 0) == 0 || e.rfind("send ", 0) == 0)
                out.push_back(e);
        return out;
    }

private:
    void Add(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // The lock is mutable so the const readers can take it.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::map<int, std::vector<std::string>> labels_;
    std::map<int, std::vector<int>> positions_;
};

// Bytes gives the same output for the same seed. A check can therefore rebuild expected contents,
// as Bytes(10, 2) does.
std::vector<std::uint8_t> Bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

// A file that cannot be opened reads as the empty string. A missing file then fails a comparison
// instead of throwing.
std::string ReadText(const fs::path& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The remote folder defaults to "files/", the folder the served copies are written under.
PatchFileDesc File(const std::string& name, std::uint8_t type, const std::string& localFolder,
                   std::vector<std::uint8_t> contents, const std::string& remoteFolder = "files/")
{
    PatchFileDesc file;
    file.fileName = name;
    file.type = type;
    file.localFolder = localFolder;
    file.remoteFolder = remoteFolder;
    file.contents = std::move(contents);
    return file;
}

std::vector<std::uint8_t> ZipOf(std::vector<ZipEntryDesc> entries)
{
    return MakeZip(entries);
}

// The time is optional; leaving it out leaves utModification empty in the written entry.
ZipEntryDesc ZipEntry(const std::string& name, const std::string& text, std::optional<std::int32_t> time = {})
{
    ZipEntryDesc entry;
    entry.name = name;
    entry.data = BytesOf(text);
    entry.utModification = time;
    return entry;
}

// These are bit flags. kBoth is kHttp | kFtp, and PatchesByTheTable tests one bit per transport.
enum Transport { kHttp = 1, kFtp = 2, kBoth = 3 };

class PatchThread : public ::testing::Test {
protected:
    // Proxy variables are cleared so connections reach the local test servers directly. The
    // install and serve folders both lie inside the scoped temporary folder. With server version
    // 5, the version label reads "Client ver 5". The path cache is cleared after the install
    // folder and launcher path are set, so no path from an earlier test is reused.
    void SetUp() override
    {
        download::ClearProxyVariables();
        install_ = dir_.Path() / "install";
        serve_ = dir_.Path() / "serve";
        fs::create_directories(install_);
        fs::create_directories(serve_);
        g_nRegVersion = 4;
        ResetLauncherData();
        ResetPatchControl();
        SetPatchStallLimit(kStallLimitMs);
        g_strInstallDir = install_.string();
        g_nServerVersion = 5;
        SetLauncherPath((install_ / "Quor").string());
        ClearPathCache();
    }
    // The port variables are removed so a later test cannot reach a server this test has stopped.
    void TearDown() override
    {
        ::unsetenv("QUOR_PATCH_HTTP_PORT");
        ::unsetenv("QUOR_PATCH_FTP_PORT");
        ClearPathCache();
    }

    // The launcher server's tables as its messages would fill them.
    void Load(const PatchSetDesc& set)
    {
        // This fills g_PatchFiles and the count from the description. The size stays 0 and the CRC
        // comes from PatchFileCrc. ASSERT_TRUE at the end only leaves Load, so a failed write of
        // the served files is reported but the caller carries on.
        g_nPatchFileCount = static_cast<std::int32_t>(set.files.size());
        for (std::size_t i = 0; i < set.files.size(); ++i) {
            const PatchFileDesc& f = set.files[i];
            sPatchFileInfo& entry = g_PatchFiles[i];
            entry.byType = f.type;
            entry.nCrc = static_cast<std::int32_t>(PatchFileCrc(f));
            entry.nSize = 0;
            entry.strFileName = f.fileName;
            entry.strRemoteFolder = f.remoteFolder;
            entry.strLocalFolder = f.localFolder;
        }
        g_strPatchHost = set.host;
        g_strPatchUser = set.user;
        g_strPatchPassword = set.password;
        // g_bPatchByHttp is an integer flag, set to 1 for HTTP and 0 for FTP.
        g_bPatchByHttp = set.http ? 1 : 0;
        ASSERT_TRUE(WritePatchFiles(set, serve_.string()));
    }

    // An FTP server also gets the login arguments. The chosen port goes into the transport's
    // environment variable, where the patch thread under test reads it, so each call replaces the
    // port of any earlier server of that transport.
    std::unique_ptr<download::Server> StartServer(bool http, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments = options;
        if (!http) {
            const auto login = download::FtpLogin();
            arguments.insert(arguments.end(), login.begin(), login.end());
        }
        auto server = std::make_unique<download::Server>(http ? "patch_http_server.py" : "patch_ftp_server.py",
                                                         serve_.string(), arguments);
        ::setenv(http ? "QUOR_PATCH_HTTP_PORT" : "QUOR_PATCH_FTP_PORT", std::to_string(server->Port()).c_str(), 1);
        return server;
    }

    DWORD Run(RecordingView& view)
    {
        // The result starts at 99, so a thread that never returned a value is not mistaken for 0
        // (failure) or 1 (done).
        DWORD result = 99;
        // RunPatch runs on a thread of its own, as in the launcher, and the join makes Run wait
        // for it.
        std::thread thread([&] { result = RunPatch(view); });
        thread.join();
        return result;
    }

    ScopedTempDir dir_;
    fs::path install_;
    fs::path serve_;
};

// `transports` holds the kHttp/kFtp bits the case runs under. `prepare` and `check` may be null.
// `reports` is the exact sequence Reports() must return.
struct PatchCase {
    const char* name;
    int transports;
    std::vector<PatchFileDesc> files;
    std::vector<std::string> serverOptions; // for the server of the case's one transport
    std::function<void(const fs::path& install)> prepare;
    std::vector<std::string> reports; // boxes and sends, in order
    std::function<void(const fs::path& install, const RecordingView& view, const std::string& log)> check;
};

std::vector<PatchCase> Cases()
{
    // The 70000-byte block is shared by the first cases and compared byte for byte after install.
    const std::vector<std::uint8_t> data = Bytes(70000, 1);
    std::vector<PatchCase> cases;
    // This basic install has one file into a two-level folder given with a backslash. It fixes the
    // bar ranges, the one total position and the "1 / 1" counter, and it checks that the temporary
    // folder is removed after success.
    cases.push_back({"one type-1 file into a sub-folder",
                     kBoth,
                     {File("table.idx", 1, "data\\sub", data)},
                     {},
                     nullptr,
                     {"send done"},
                     [data](const fs::path& install, const RecordingView& view, const std::string&) {
                         EXPECT_EQ(ReadText(install / "data" / "sub" / "table.idx"), Text(data));
                         EXPECT_FALSE(fs::exists(install / "temp"));
                         EXPECT_EQ(view.Positions(kBarTotal), std::vector<int>({1}));
                         EXPECT_EQ(view.Labels(kLabelCounter), std::vector<std::string>({"1 / 1"}));
                         const auto events = view.Events();
                         // The total bar is ranged 0 to 1 for one file, and the file bar 0 to 100.
                         EXPECT_NE(std::find(events.begin(), events.end(), "range 1001 0 1"), events.end());
                         EXPECT_NE(std::find(events.begin(), events.end(), "range 1000 0 100"), events.end());
                         // The version label follows the report.
                         ASSERT_GE(events.size(), 2u);
                         // The version label is set after the done message, so it is the last
                         // event.
                         EXPECT_EQ(events[events.size() - 2], "send done");
                         EXPECT_EQ(events.back(), "label 1008 Launcher ver 1.0 / Client ver 5");
                         // The file bar always ends at 100.
                         EXPECT_EQ(view.Positions(kBarFile).back(), 100);
                     }});
    // An empty local folder installs straight into the installation folder, and type 8 installs
    // like type 1. The counter label shows "i / n" once for each file.
    cases.push_back({"an empty sub-folder installs into the installation folder, type 8 as 1",
                     kHttp,
                     {File("top.bin", 1, "", data), File("eight.bin", 8, "deep\\er", Bytes(10, 2))},
                     {},
                     nullptr,
                     {"send done"},
                     [data](const fs::path& install, const RecordingView& view, const std::string&) {
                         EXPECT_EQ(ReadText(install / "top.bin"), Text(data));
                         EXPECT_EQ(ReadText(install / "deep" / "er" / "eight.bin"), Text(Bytes(10, 2)));
                         EXPECT_EQ(view.Labels(kLabelCounter), std::vector<std::string>({"1 / 2", "2 / 2"}));
                     }});
    // The folder is made first, because a zip into a missing folder fails (see the case below).
    // The entry is named "TABLE.IDX" but installs as "table.idx", and its ut modification time
    // becomes the file's mtime.
    cases.push_back({"a zip patch installs its entry with the entry's time",
                     kBoth,
                     {File("table.idx.zip", 2, "data", ZipOf({ZipEntry("TABLE.IDX", "zipped", 1234567890)}))},
                     {},
                     [](const fs::path& install) { fs::create_directories(install / "data"); },
                     {"send done"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_EQ(ReadText(install / "data" / "table.idx"), "zipped");
                         struct stat info {};
                         ASSERT_EQ(stat((install / "data" / "table.idx").c_str(), &info), 0);
                         EXPECT_EQ(info.st_mtim.tv_sec, 1234567890);
                         EXPECT_FALSE(fs::exists(install / "temp"));
                     }});
    // A type-5 file is left in temp under its name, while the type-1 file's temporary copy is
    // removed after install.
    cases.push_back({"a type-5 file stays in the temporary folder",
                     kHttp,
                     {File("note.txt", 5, "", BytesOf("kept")), File("a.bin", 1, "", BytesOf("a"))},
                     {},
                     nullptr,
                     {"send done"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_EQ(ReadText(install / "temp" / "note.txt"), "kept");
                         EXPECT_FALSE(fs::exists(install / "note.txt"));
                         EXPECT_FALSE(fs::exists(install / "temp" / "a.bin"));
                     }});
    {
        // The second file is served with a CRC that disagrees with the list. The first, good file
        // is not installed either, so every download is checked before anything is installed.
        PatchFileDesc bad = File("b.bin", 1, "", BytesOf("bad"));
        bad.wrongCrc = true;
        cases.push_back({"a CRC mismatch installs nothing",
                         kBoth,
                         {File("a.bin", 1, "", BytesOf("good")), bad},
                         {},
                         nullptr,
                         {std::string("box ") + kDownloadError, "send error"},
                         [](const fs::path& install, const RecordingView&, const std::string&) {
                             EXPECT_FALSE(fs::exists(install / "a.bin"));
                             EXPECT_FALSE(fs::exists(install / "b.bin"));
                         }});
    }
    // The wanted entry is present but second, and that is reported as an unzip error.
    cases.push_back({"a zip whose entry is not the first",
                     kHttp,
                     {File("want.txt.zip", 2, "", ZipOf({ZipEntry("other", "o"), ZipEntry("want.txt", "w")}))},
                     {},
                     nullptr,
                     {std::string("box ") + kUnzipError, "send error"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_FALSE(fs::exists(install / "want.txt"));
                     }});
    // The missing local folder is not made for a zip, and the failure is an unzip error.
    cases.push_back({"a zip into a missing sub-folder",
                     kHttp,
                     {File("want.txt.zip", 2, "missing", ZipOf({ZipEntry("want.txt", "w")}))},
                     {},
                     nullptr,
                     {std::string("box ") + kUnzipError, "send error"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_FALSE(fs::exists(install / "missing"));
                     }});
    {
        // The file is absent on the server. The report is a message box only, with no send, so the
        // run's result is 0 and first.bin stays uninstalled.
        PatchFileDesc missing = File("gone.bin", 1, "", BytesOf("never served"));
        missing.served = false;
        // A 404 page over HTTP is a missing file as over FTP: nothing of it is saved, and the
        // thread ends without a window message.
        cases.push_back({"a file missing on the server",
                         kBoth,
                         {File("first.bin", 1, "", BytesOf("first")), missing},
                         {},
                         nullptr,
                         {std::string("box ") + kCannotFind},
                         [](const fs::path& install, const RecordingView&, const std::string&) {
                             EXPECT_FALSE(fs::exists(install / "temp" / "gone.bin"));
                             EXPECT_FALSE(fs::exists(install / "gone.bin"));
                             EXPECT_FALSE(fs::exists(install / "first.bin"));
                         }});
    }
    // Three entries share a name, ignoring case. Each downloads to its own temporary name from
    // PatchTempNames, so no download overwrites another. The third entry sits at position 3 and is
    // kept as "data.bin.3".
    cases.push_back({"two files of one name in two folders",
                     kBoth,
                     {File("data.bin", 1, "one", BytesOf("first data"), "a/"),
                      File("DATA.bin", 8, "two", BytesOf("second data"), "b/"),
                      File("data.bin", 5, "", BytesOf("only checked"), "c/")},
                     {},
                     nullptr,
                     {"send done"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_EQ(ReadText(install / "one" / "data.bin"), "first data");
                         EXPECT_EQ(ReadText(install / "two" / "DATA.bin"), "second data");
                         // The type-5 file stays in the temporary folder under its own name there.
                         std::vector<std::string> temp;
                         for (const auto& item : fs::directory_iterator(install / "temp"))
                             temp.push_back(item.path().filename().string());
                         EXPECT_EQ(temp, std::vector<std::string>({"data.bin.3"}));
                         EXPECT_EQ(ReadText(install / "temp" / "data.bin.3"), "only checked");
                     }});
    // Over HTTP, a missing content length reads as a file that cannot be found.
    cases.push_back({"HTTP answer without a content length",
                     kHttp,
                     {File("a.bin", 1, "", BytesOf("a"))},
                     {"--no-length"},
                     nullptr,
                     {std::string("box ") + kCannotFind},
                     nullptr});
    // The size an FTP server does not give reads as 0xFFFFFFFF, which is -1 as a 32-bit size.
    cases.push_back({"FTP answer without a size",
                     kFtp,
                     {File("a.bin", 1, "", BytesOf("a"))},
                     {"--no-size"},
                     nullptr,
                     {std::string("box ") + kCannotFind},
                     [](const fs::path& install, const RecordingView&, const std::string& log) {
                         // The log shows the thread asked for SIZE before giving up.
                         EXPECT_NE(log.find("SIZE"), std::string::npos) << log;
                         EXPECT_FALSE(fs::exists(install / "a.bin"));
                     }});
    // The refused name is the second entry, yet the log shows no request for fine.bin and no
    // temporary folder is made. The whole list is checked before any download starts.
    cases.push_back({"a refused name downloads nothing",
                     kBoth,
                     {File("fine.bin", 1, "", BytesOf("f")), File("x", 1, "..\\..", BytesOf("x"))},
                     {},
                     nullptr,
                     {std::string("box ") + kPatchError, "send error"},
                     [](const fs::path& install, const RecordingView&, const std::string& log) {
                         EXPECT_EQ(log.find("fine.bin"), std::string::npos) << log;
                         EXPECT_FALSE(fs::exists(install / "temp"));
                     }});
    // An existing "Data/Table.idx" is found for "data/table.idx", ignoring case. Its spelling is
    // kept and it is overwritten, so the installation ends with one folder and one file.
    cases.push_back({"an installed file of another letter case is replaced, not doubled",
                     kHttp,
                     {File("table.idx", 1, "data", BytesOf("new table"))},
                     {},
                     [](const fs::path& install) {
                         ASSERT_TRUE(WriteFileBytes((install / "Data" / "Table.idx").string(), "old", 3));
                     },
                     {"send done"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_EQ(ReadText(install / "Data" / "Table.idx"), "new table");
                         std::vector<std::string> names;
                         for (const auto& item : fs::directory_iterator(install))
                             names.push_back(item.path().filename().string());
                         EXPECT_EQ(names, std::vector<std::string>({"Data"}));
                         EXPECT_EQ(std::distance(fs::directory_iterator(install / "Data"), fs::directory_iterator()),
                                   1);
                     }});
    // The files already present have mode owner_all | group_read. After replacement, as a plain
    // file and from a zip, they keep exactly that mode.
    cases.push_back({"an installed program stays executable",
                     kHttp,
                     {File("QuorClient", 1, "", BytesOf("#!/bin/sh\n")),
                      File("tool.zip", 2, "", ZipOf({ZipEntry("tool", "#!/bin/sh\n")}))},
                     {},
                     [](const fs::path& install) {
                         for (const char* name : {"QuorClient", "tool"}) {
                             ASSERT_TRUE(WriteFileBytes((install / name).string(), "old", 3));
                             fs::permissions(install / name, fs::perms::owner_all | fs::perms::group_read);
                         }
                     },
                     {"send done"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         for (const char* name : {"QuorClient", "tool"}) {
                             EXPECT_EQ(ReadText(install / name), "#!/bin/sh\n");
                             EXPECT_EQ(fs::status(install / name).permissions() & fs::perms::all,
                                       fs::perms::owner_all | fs::perms::group_read)
                                 << name;
                         }
                     }});
    // A type-9 file is written as kStagedLauncherName with mode 0755, and the self-update flag and
    // file name are set. The installed file of the same name is left as it was.
    cases.push_back(
        {"a new launcher is checked, then staged beside the running one",
         kBoth,
         {File("Quor.exe", 9, "", BytesOf("#!/bin/sh\necho new\n"))},
         {},
         [](const fs::path& install) { ASSERT_TRUE(WriteFileBytes((install / "Quor.exe").string(), "installed", 9)); },
         {"send done"},
         [](const fs::path& install, const RecordingView&, const std::string&) {
             EXPECT_EQ(g_bSelfUpdate.load(), 1);
             EXPECT_EQ(g_strSelfUpdateFile, kStagedLauncherName);
             EXPECT_EQ(ReadText(install / kStagedLauncherName), "#!/bin/sh\necho new\n");
             EXPECT_EQ(fs::status(install / kStagedLauncherName).permissions() & fs::perms::all,
                       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
             // The file of the server's name in the installation is not touched.
             EXPECT_EQ(ReadText(install / "Quor.exe"), "installed");
             EXPECT_FALSE(fs::exists(install / "temp"));
         }});
    // A plain file named "temp" blocks the temporary folder, so the download cannot save and
    // reports the download error.
    cases.push_back({"a local file that cannot be made is a failed download",
                     kHttp,
                     {File("a.bin", 1, "", BytesOf("a"))},
                     {},
                     [](const fs::path& install) { ASSERT_TRUE(WriteFileBytes((install / "temp").string(), "", 0)); },
                     {std::string("box ") + kDownloadError, "send error"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_FALSE(fs::exists(install / "a.bin"));
                     }});
    // A folder named "second.bin" makes the second copy fail. The first install stays, and no name
    // containing ".part" is left in the installation.
    cases.push_back({"a failed copy stops the install; what was installed stays",
                     kHttp,
                     {File("first.bin", 1, "", BytesOf("first")), File("second.bin", 1, "", BytesOf("second"))},
                     {},
                     [](const fs::path& install) { fs::create_directories(install / "second.bin"); },
                     {std::string("box ") + kPatchError, "send error"},
                     [](const fs::path& install, const RecordingView&, const std::string&) {
                         EXPECT_EQ(ReadText(install / "first.bin"), "first");
                         EXPECT_TRUE(fs::is_directory(install / "second.bin"));
                         for (const auto& item : fs::directory_iterator(install))
                             EXPECT_EQ(item.path().filename().string().find(".part"), std::string::npos);
                     }});
    return cases;
}

// Each case runs once for each transport bit it has. Every run starts from empty folders, reset
// launcher data and patch control, and a fresh server. The server is stopped when `server` leaves
// scope at the end of the iteration.
TEST_F(PatchThread, PatchesByTheTable)
{
    for (const PatchCase& c : Cases()) {
        for (const bool http : {true, false}) {
            if ((c.transports & (http ? kHttp : kFtp)) == 0)
                continue;
            SCOPED_TRACE(std::string(c.name) + (http ? " (HTTP)" : " (FTP)"));
            fs::remove_all(install_);
            fs::remove_all(serve_);
            fs::create_directories(install_);
            fs::create_directories(serve_);
            ResetLauncherData();
            ResetPatchControl();
            g_strInstallDir = install_.string();
            g_nServerVersion = 5;
            ClearPathCache();
            if (c.prepare)
                c.prepare(install_);
            PatchSetDesc set;
            set.http = http;
            set.files = c.files;
            Load(set);
            auto server = StartServer(http, c.serverOptions);
            ASSERT_GT(server->Port(), 0);
            RecordingView view;
            const DWORD result = Run(view);
            EXPECT_EQ(view.Reports(), c.reports);
            // The result is 1 only when the reports are exactly the single done message, and 0
            // otherwise.
            EXPECT_EQ(result, c.reports == std::vector<std::string>({"send done"}) ? 1u : 0u);
            const std::string log = server->Log();
            // Every HTTP case except those whose first report is the patch error expects " GO!" in
            // the server log.
            if (http && c.reports.front() != std::string("box ") + kPatchError) {
                EXPECT_NE(log.find(" GO!"), std::string::npos) << log;
            }
            if (c.check)
                c.check(install_, view, log);
        }
    }
}

// InstallPatchFile is called directly with a finished temporary file. Each refusal must report the
// download error, write nothing in or beside the installation, and leave the temporary file and
// the plain file "plain" untouched.
TEST_F(PatchThread, AnEntryRefusedAtInstallStopsWithTheDownloadError)
{
    struct Case {
        const char* name;
        const char* fileName;
        std::uint8_t type;
        const char* localFolder;
    };
    const Case cases[] = {
        {"parent folder", "escape.txt", 1, ".."},
        {"parent folder, type 8", "escape.txt", 8, "data\\..\\.."},
        {"parent folder, zip", "escape.txt.zip", 2, ".."},
        {"file name", "..\\escape.txt", 1, ""},
        // A level of the sub-folder that is a file cannot be made.
        {"sub-folder that cannot be made", "escape.txt", 1, "plain\\deeper"},
    };
    // "plain" is a regular file, so the "plain\deeper" row cannot make its folder.
    ASSERT_TRUE(WriteFileBytes((install_ / "plain").string(), "file", 4));
    const fs::path temp = install_ / "temp" / "downloaded";
    // One payload serves every row, so each refused call must leave it as it was.
    ASSERT_TRUE(WriteFileBytes(temp.string(), "payload", 7));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sPatchFileInfo entry;
        entry.byType = c.type;
        entry.strFileName = c.fileName;
        entry.strLocalFolder = c.localFolder;
        RecordingView view;
        EXPECT_FALSE(InstallPatchFile(view, entry, temp.string()));
        EXPECT_EQ(view.Reports(), std::vector<std::string>({std::string("box ") + kDownloadError, "send error"}));
        EXPECT_FALSE(fs::exists(dir_.Path() / "escape.txt"));
        EXPECT_FALSE(fs::exists(install_ / "escape.txt"));
        EXPECT_TRUE(fs::is_regular_file(install_ / "plain"));
        EXPECT_EQ(ReadText(temp), "payload");
    }
}

TEST_F(PatchThread, UnreachableServersAndRefusedLoginsCannotConnect)
{
    PatchSetDesc set;
    set.files = {File("a.bin", 1, "", BytesOf("a"))};
    int closedPort = 0;
    {
        // The server is stopped when it leaves scope at the brace, so its port has nobody
        // listening for the first two rows.
        download::Server gone("patch_http_server.py", serve_.string(), {}, 1);
        closedPort = gone.Port();
    }
    auto ftp = std::make_unique<download::Server>("patch_ftp_server.py", serve_.string(), download::FtpLogin());
    struct Case {
        const char* name;
        bool http;
        int port;
        const char* password;
    };
    const Case cases[] = {
        {"HTTP, nobody listening", true, closedPort, ""},
        {"FTP, nobody listening", false, closedPort, download::kFtpPassword},
        {"FTP, wrong password", false, ftp->Port(), "wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row reloads the tables and rewrites the served files before pointing the
        // transport's port variable at its target.
        ResetLauncherData();
        g_strInstallDir = install_.string();
        set.http = c.http;
        set.password = c.password;
        Load(set);
        ::setenv(c.http ? "QUOR_PATCH_HTTP_PORT" : "QUOR_PATCH_FTP_PORT", std::to_string(c.port).c_str(), 1);
        RecordingView view;
        EXPECT_EQ(Run(view), 0u);
        // Every row ends with the connect box and the error message, and a result of 0.
        EXPECT_EQ(view.Reports(), std::vector<std::string>({std::string("box ") + kCannotConnect, "send error"}));
    }
}

// The server stalls partway through the file, and the stall limit is lowered to 400 ms. The thread
// must end in well under 10 s with no box or send, leaving the partial download in temp for
// DeletePatchTempFiles to remove.
TEST_F(PatchThread, AStalledTransferEndsQuietlyAndCloseCleansUp)
{
    PatchSetDesc set;
    set.files = {File("big.bin", 1, "", Bytes(200000, 3))};
    Load(set);
    auto server = StartServer(true, {"--stall-after", "5000"});
    SetPatchStallLimit(400);
    g_bPatchDone = 0;
    RecordingView view;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(view), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(view.Reports().empty());
    EXPECT_TRUE(fs::exists(install_ / "temp" / "big.bin"));
    // Close: Yes cleans up what the run made.
    DeletePatchTempFiles();
    EXPECT_FALSE(fs::exists(install_ / "temp"));
    EXPECT_FALSE(fs::exists(install_ / "big.bin"));
}

// The percent label is only rewritten when the value has moved by more than one point, and each
// label has the form "N %". The file bar gets more positions than there are labels, and all but
// its last two positions are in order.
TEST_F(PatchThread, ThePercentLabelMovesInStepsOfMoreThanOne)
{
    PatchSetDesc set;
    set.files = {File("big.bin", 1, "", Bytes(300000, 4))};
    Load(set);
    auto server = StartServer(true);
    RecordingView view;
    EXPECT_EQ(Run(view), 1u);
    const std::vector<std::string> labels = view.Labels(kLabelPercent);
    ASSERT_FALSE(labels.empty());
    int previous = 0;
    for (const std::string& label : labels) {
        ASSERT_EQ(label.substr(label.size() - 2), " %") << label;
        // std::stoi reads the leading number and stops at the space before "%".
        const int percent = std::stoi(label);
        EXPECT_GT(percent, previous + 1) << label;
        previous = percent;
    }
    EXPECT_GE(previous, 99);
    const std::vector<int> bar = view.Positions(kBarFile);
    EXPECT_GT(bar.size(), labels.size()); // the bar follows every read
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end() - 2));
}

// What Close does while a download runs: pause while asking, then resume (No) or cancel and
// wait (Yes).
class PatchClose : public PatchThread {
protected:
    // The server is throttled so the download is still running when the test acts. The thread
    // starts in the background, and the call returns once at least 20000 bytes of big.bin are in
    // temp, or fails after 10 s.
    void StartThrottled(const std::vector<PatchFileDesc>& files)
    {
        PatchSetDesc set;
        set.files = files;
        Load(set);
        server_ = StartServer(true, {"--throttle", "150000"});
        ASSERT_GT(server_->Port(), 0);
        g_bPatchDone = 0;
        thread_ = std::thread([this] { result_ = RunPatch(view_); });
        // Under way: some of the first file is in.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TempSize("big.bin") < 20000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(TempSize("big.bin"), 20000);
    }
    // A missing file counts as size 0, so polling before the file exists just keeps waiting.
    std::uintmax_t TempSize(const char* name)
    {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(install_ / "temp" / name, error);
        return error ? 0 : size;
    }
    // A thread still running after a failed test is cancelled before the join, so the test ends
    // instead of hanging. The base TearDown then clears the port variables.
    void TearDown() override
    {
        if (thread_.joinable()) {
            CancelPatchThread();
            thread_.join();
        }
        PatchThread::TearDown();
    }

    std::unique_ptr<download::Server> server_;
    RecordingView view_;
    std::thread thread_;
    // The 99 start value shows when the thread never returned.
    DWORD result_ = 99;
};

// After the pause, 150 ms lets a read already in flight land. The size must then hold for 400 ms.
// After resume, the full file installs and the run reports done.
TEST_F(PatchClose, NoLetsTheDownloadFinish)
{
    const auto data = Bytes(400000, 5);
    StartThrottled({File("big.bin", 1, "", data)});
    PausePatchThread();
    // Paused: the file stops growing (one read may still land).
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::uintmax_t held = TempSize("big.bin");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(TempSize("big.bin"), held);
    EXPECT_TRUE(view_.Reports().empty());
    ResumePatchThread();
    thread_.join();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(view_.Reports(), std::vector<std::string>({"send done"}));
    EXPECT_EQ(ReadText(install_ / "big.bin"), Text(data));
}

// The launcher server's messages as the socket receives them.
std::vector<BYTE> Wire(CPacket& packet)
{
    // This copies the packet's bytes from its buffer, so they can be fed to the socket as received
    // data.
    return std::vector<BYTE>(packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
}

// The login server list ends the start-up exchange, which the sink sees as one data-done message.
// A patch list and server info arriving mid-download must then leave the count at 1 and the server
// version at 5. The listed file outside the installation is never requested and never written.
TEST_F(PatchClose, AListSentDuringTheDownloadAddsNothing)
{
    CLauncherSocket socket;
    int dataDone = 0;
    socket.SetMessageSink([&dataDone](bool, UINT message, WPARAM, LPARAM) -> LRESULT {
        dataDone += message == WM_LAUNCHER_SERVER_DATA_DONE ? 1 : 0;
        return 0;
    });
    // The start-up exchange has ended with the login server list.
    CPacket login;
    login.SetOpcode(LSC_LOGIN_SERVER_LIST).WriteDword(0).WriteByte(1).WriteString("alpha.example").WriteDword(4000);
    std::vector<BYTE> bytes = Wire(login);
    socket.ReceiveBytes(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_EQ(dataDone, 1);

    // A file beside the installation, served with its right CRC-32.
    PatchFileDesc evil = File("evil.txt", 1, "..", BytesOf("outside"));
    // The evil file is really served, with the right CRC, so only the socket's handling keeps it
    // out.
    ASSERT_TRUE(WriteFileBytes((serve_ / "files" / "evil.txt").string(), "outside", 7));
    const auto data = Bytes(400000, 7);
    StartThrottled({File("big.bin", 1, "", data)});
    CPacket list;
    list.SetOpcode(LSC_PATCH_FILE_LIST).WriteDword(9).WriteWord(1);
    list.WriteDword(0).WriteDword(0).WriteString(evil.fileName).WriteDword(PatchFileCrc(evil)).WriteByte(evil.type);
    list.WriteString(evil.remoteFolder).WriteString(evil.localFolder);
    CPacket server;
    server.SetOpcode(LSC_PATCH_SERVER_INFO).WriteString("192.0.2.1").WriteString("x").WriteString("y").WriteByte(0);
    for (CPacket* message : {&list, &server}) {
        bytes = Wire(*message);
        socket.ReceiveBytes(bytes.data(), static_cast<int>(bytes.size()));
    }
    // The table and version the running thread uses are unchanged by the late messages.
    EXPECT_EQ(g_nPatchFileCount, 1);
    EXPECT_EQ(g_nServerVersion, 5);
    thread_.join();
    EXPECT_EQ(result_, 1u);
    EXPECT_EQ(view_.Reports(), std::vector<std::string>({"send done"}));
    EXPECT_EQ(view_.Labels(kLabelCounter), std::vector<std::string>({"1 / 1"}));
    EXPECT_EQ(ReadText(install_ / "big.bin"), Text(data));
    EXPECT_FALSE(fs::exists(dir_.Path() / "evil.txt"));
    EXPECT_EQ(server_->Log().find("evil.txt"), std::string::npos) << server_->Log();
}

// Cancel follows pause, and the thread must stop within 2 s with result 0 and no report. After
// DeletePatchTempFiles, temp and the partial big.bin are gone. The "Quor.bin" that was already
// installed, named like the type-9 entry, must be the only thing left and keep its contents.
TEST_F(PatchClose, YesCancelsAndLeavesNothing)
{
    // An installed file named like the new launcher's entry must survive the clean-up.
    ASSERT_TRUE(WriteFileBytes((install_ / "Quor.bin").string(), "installed", 9));
    StartThrottled({File("big.bin", 1, "", Bytes(400000, 6)), File("Quor.bin", 9, "", BytesOf("new launcher"))});
    PausePatchThread();
    CancelPatchThread();
    const auto start = std::chrono::steady_clock::now();
    thread_.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(result_, 0u);
    DeletePatchTempFiles();
    EXPECT_TRUE(view_.Reports().empty());
    EXPECT_FALSE(fs::exists(install_ / "temp"));
    EXPECT_FALSE(fs::exists(install_ / "big.bin"));
    EXPECT_EQ(ReadText(install_ / "Quor.bin"), "installed");
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(install_))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>({"Quor.bin"}));
}

} // namespace

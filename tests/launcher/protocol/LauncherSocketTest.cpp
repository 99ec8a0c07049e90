// The launcher's protocol against the scripted launcher server: the connection, framing,
// handlers and the dialog messages they send, recorded instead of a dialog.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LauncherData.h"
#include "LauncherSocket.h"
#include "ScopedTempDir.h"
#include "ScriptedServer.h"
#include "shared/GameSite.h"
#include "win32/MessageBox.h"
#include "winsock/Winsock.h"

namespace {

// Builds the scripted server's JSON form of a string field. The text is inserted as it is, so it
// must contain no quote or backslash.
std::string Str(const std::string& text)
{
    return "[\"str\", \"" + text + "\"]";
}

// The opcode goes in as a hex string, and fields is a comma-separated list of [type, value] pairs.
std::string Message(const char* opcode, const std::string& fields)
{
    return std::string("{\"opcode\": \"") + opcode + "\", \"fields\": [" + fields + "]}";
}

std::string VersionResult(int result, int version)
{
    // Version result: a u8 result code, then the u32 server version. The tests end the launcher on
    // results 2 and 3, and it carries on after 0 and 1.
    return Message("0x2041", "[\"u8\", " + std::to_string(result) + "], [\"u32\", " + std::to_string(version) + "]");
}

// Entries named f<first>..f<first+count-1>; the two free values are 11 and 22.
std::string FileList(int version, int first, int count)
{
    // A u16 count, then seven fields per entry: two u32 free values, the name, a u32 CRC of
    // 1000+i, a u8 type of 2, and the folders "r" and "l". FileList(6, 2, 1) gives a single entry
    // "f2" with CRC 1002.
    std::string fields = "[\"u32\", " + std::to_string(version) + "], [\"u16\", " + std::to_string(count) + "]";
    for (int i = first; i < first + count; ++i) {
        fields += ", [\"u32\", 11], [\"u32\", 22], " + Str("f" + std::to_string(i)) + ", [\"u32\", " +
                  std::to_string(1000 + i) + "], [\"u8\", 2], " + Str("r") + ", " + Str("l");
    }
    return Message("0x2043", fields);
}

std::string ServerInfo()
{
    // Host, user and password, then a u8 of 1 that the first test reads back as g_bPatchByHttp.
    return Message("0x2045", Str("patch.example") + ", " + Str("user") + ", " + Str("pw") + ", [\"u8\", 1]");
}

std::string LoginList(int count)
{
    // A u32 99, then a u8 count, so count must fit in a byte. Entry i is host "h<i>" on port
    // 4000+i, so LoginList(2) gives h1 on port 4001.
    std::string fields = "[\"u32\", 99], [\"u8\", " + std::to_string(count) + "]";
    for (int i = 0; i < count; ++i)
        fields += ", " + Str("h" + std::to_string(i)) + ", [\"u32\", " + std::to_string(4000 + i) + "]";
    return Message("0x2047", fields);
}

std::string GameStartResult(int result)
{
    return Message("0x2049", "[\"u8\", " + std::to_string(result) + "]");
}

std::string Send(const std::vector<std::string>& messages)
{
    std::string list;
    for (const std::string& m : messages)
        list += (list.empty() ? "" : ", ") + m;
    return "{\"send\": [" + list + "]}";
}

std::string Scenario(const std::vector<std::string>& steps)
{
    // Every scenario first expects the launcher's 0x2040 carrying u32 7, the g_nRegVersion set in
    // SetUp.
    std::string list = "{\"expect\": " + Message("0x2040", "[\"u32\", 7]") + "}";
    for (const std::string& s : steps)
        list += ", " + s;
    return "{\"launcher\": true, \"steps\": [" + list + "]}";
}

// The game start request must carry 77, the g_nSessionNumber set in SetUp.
const std::string kExpectGameStart = "{\"expect\": " + Message("0x2048", "[\"u32\", 77]") + "}";

// One message from the socket to the dialog: post tells a posted message from a sent one, and
// message is its id.
struct Recorded {
    bool post;
    UINT message;
};

class LauncherProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Winsock is started before any socket is made and cleaned up in TearDown, after the
        // socket is closed.
        winsock::WSADATA data{};
        ASSERT_EQ(winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data), 0);
        g_nRegVersion = 7;
        ResetLauncherData();
        g_nSessionNumber = 77;
        g_strInstallDir = dir_.Path().string();
        // Both hooks take mutex_, as Count and Boxes do, so records written from another thread
        // are never read half-made.
        SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
            std::lock_guard lock(mutex_);
            boxes_.push_back(text);
            return IDOK;
        });
        socket_.SetMessageSink([this](bool post, UINT message, WPARAM, LPARAM) -> LRESULT {
            std::lock_guard lock(mutex_);
            messages_.push_back({post, message});
            return 0;
        });
    }
    void TearDown() override
    {
        socket_.Close();
        SetMessageBoxHook(nullptr);
        winsock::WSACleanup();
    }

    void Start(scripted::Server& server)
    {
        ASSERT_GT(server.Port(), 0);
        socket_.SetServerPort(server.Port());
        // Connect must return 1. Joining the connect thread before pumping means Receive never
        // runs ahead of the registration.
        ASSERT_EQ(socket_.Connect(nullptr), 1);
        // The dialog hears of the socket only after the thread registered it.
        socket_.JoinConnectThread();
    }

    // Serves readiness as the dialog would until the condition holds, or a minute passes (a
    // loaded machine's server answers slowly).
    template<typename Condition> bool PumpUntil(Condition done)
    {
        // The condition is checked before each Receive and once more after the deadline, so a
        // condition that comes true in the last slice still passes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done())
                return true;
            socket_.Receive(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    int Count(UINT message)
    {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const Recorded& r : messages_)
            n += r.message == message ? 1 : 0;
        return n;
    }
    std::vector<std::string> Boxes()
    {
        std::lock_guard lock(mutex_);
        return boxes_;
    }

    ScopedTempDir dir_;
    CLauncherSocket socket_;
    std::mutex mutex_;
    std::vector<Recorded> messages_;
    std::vector<std::string> boxes_;
};

TEST_F(LauncherProtocol, StartUpInOneSegmentIsHandledInOrderAndWhatFollowsWaits)
{
    // Wire order: two lists (versions 5 then 6), the server info, the login list, then an
    // unknown opcode, a game start result nobody asked for and a list after the exchange, which
    // must wait for the next notification.
    scripted::Server server(
        Scenario({Send({VersionResult(1, 4), FileList(5, 0, 2), FileList(6, 2, 1), ServerInfo(), LoginList(2),
                        Message("0x7777", "[\"u8\", 1]"), GameStartResult(1), FileList(8, 3, 1)}),
                  "{\"wait\": 0.3}", Send({Message("0x7778", "")}), "{\"wait\": 1}"}));
    // Versions 5 then 6 mean the later list wins, giving g_nServerVersion 6. Entries f0 and f1
    // plus f2 give three files. Everything from the unknown opcode on stays buffered until the
    // server's 0x7778, sent 0.3 s later, makes another read happen.
    Start(server);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_LAUNCHER_SERVER_DATA_DONE) == 1; }))
        << server.Log() << (Boxes().empty() ? "" : Boxes()[0]);
    EXPECT_EQ(g_nServerVersion, 6);
    ASSERT_EQ(g_nPatchFileCount, 3);
    EXPECT_EQ(g_PatchFiles[0].strFileName, "f0");
    EXPECT_EQ(g_PatchFiles[2].strFileName, "f2");
    EXPECT_EQ(g_PatchFiles[2].nCrc, 1002);
    EXPECT_EQ(g_PatchFiles[2].byType, 2);
    EXPECT_EQ(g_PatchFiles[2].strRemoteFolder, "r");
    EXPECT_EQ(g_PatchFiles[2].strLocalFolder, "l");
    EXPECT_EQ(g_PatchFiles[2].nUnused1, 11);
    EXPECT_EQ(g_PatchFiles[2].nUnused2, 22);
    EXPECT_EQ(g_strPatchHost, "patch.example");
    EXPECT_EQ(g_strPatchUser, "user");
    EXPECT_EQ(g_strPatchPassword, "pw");
    EXPECT_EQ(g_bPatchByHttp, 1);
    ASSERT_EQ(g_nLoginServerCount, 2);
    EXPECT_EQ(g_LoginServers[1].host, "h1");
    EXPECT_EQ(g_LoginServers[1].port, 4001);
    // Data done is signalled at the login list, while the bytes behind it are still unread in the
    // socket's buffer.
    EXPECT_GT(socket_.BufferedBytes(), 0) << "the messages behind the login list wait";
    EXPECT_FALSE(g_bGameStartAnswered);
    // The next notification: the unknown opcode is skipped; the unasked game start answer
    // starts nothing and the late list adds nothing.
    ASSERT_TRUE(PumpUntil([&] { return socket_.BufferedBytes() == 0; }));
    EXPECT_FALSE(g_bGameStartAnswered);
    EXPECT_EQ(Count(WM_LAUNCHER_SERVER_DATA_DONE), 1);
    EXPECT_EQ(Count(WM_QUIT), 0);
    EXPECT_EQ(g_nPatchFileCount, 3);
    EXPECT_EQ(g_nServerVersion, 6);
    EXPECT_TRUE(socket_.IsConnected());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherProtocol, MessageSplitOverTwoReadsIsHandledOnceComplete)
{
    const std::string stream = "[" + VersionResult(0, 9) + ", " + ServerInfo() + ", " + LoginList(1) + "]";
    // The encoded stream is sent as bytes 0 to 12 and then the rest, 0.3 s apart, so the launcher
    // has to keep an incomplete message across two reads.
    scripted::Server server(Scenario({"{\"send_part\": " + stream + ", \"from\": 0, \"to\": 12}", "{\"wait\": 0.3}",
                                      "{\"send_part\": " + stream + ", \"from\": 12}", "{\"wait\": 0.5}"}));
    Start(server);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_LAUNCHER_SERVER_DATA_DONE) == 1; }));
    EXPECT_EQ(g_nServerVersion, 9);
    EXPECT_EQ(g_strPatchHost, "patch.example");
    EXPECT_EQ(g_LoginServers[0].host, "h0");
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherProtocol, VersionResultsTwoAndThreeShowTheirBoxAndEnd)
{
    const struct {
        int result;
        const char* box;
    } cases[] = {{2, "Please download and install the full version."},
                 {3, "Incorrect client version.\nPlease install Quor again."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // The fixture object lives through every case, so each case reruns TearDown and SetUp for
        // a fresh socket and hooks and clears the records by hand. The last case is torn down by
        // gtest itself.
        TearDown();
        messages_.clear();
        boxes_.clear();
        SetUp();
        scripted::Server server(Scenario({Send({VersionResult(c.result, 12)}), "{\"wait\": 0.5}"}));
        Start(server);
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_QUIT) == 1; }));
        // The server version is stored even when the result ends the launcher.
        EXPECT_EQ(g_nServerVersion, 12) << "stored whatever the result";
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

TEST_F(LauncherProtocol, ListsLongerThanTheTablesKeepWhatFits)
{
    // 65 servers; 1,025 patch entries over nine messages.
    std::vector<std::string> messages{VersionResult(0, 1)};
    // Chunks of 120 starting at 0, 120, …, 960 make nine messages, the last holding 1025−960 = 65.
    // The checks expect the table to stop with "f1023" and the login table to end with h63.
    for (int first = 0; first < 1025; first += 120)
        messages.push_back(FileList(3, first, std::min(120, 1025 - first)));
    messages.push_back(ServerInfo());
    std::vector<std::string> steps;
    for (const std::string& m : messages)
        steps.push_back(Send({m}));
    steps.push_back(Send({LoginList(65)}));
    steps.push_back("{\"wait\": 0.5}");
    scripted::Server server(Scenario(steps));
    Start(server);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_LAUNCHER_SERVER_DATA_DONE) == 1; }));
    EXPECT_EQ(g_nPatchFileCount, kMaxPatchFiles);
    EXPECT_EQ(g_PatchFiles[kMaxPatchFiles - 1].strFileName, "f1023");
    EXPECT_TRUE(g_bPatchListCut);
    EXPECT_EQ(g_nLoginServerCount, kMaxLoginServers);
    EXPECT_EQ(g_LoginServers[63].host, "h63");
    EXPECT_EQ(g_LoginServers[63].port, 4063);
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

TEST_F(LauncherProtocol, ServerGoneClosesTheSocketQuietly)
{
    const struct {
        const char* name;
        std::string steps;
    } cases[] = {
        {"closed before the login list", Send({VersionResult(0, 1), ServerInfo()}) + ", {\"close\": true}"},
        {"oversize header", Send({VersionResult(0, 1)}) + ", {\"raw\": \"4520fd0f\"}, {\"wait\": 0.5}"},
        {"empty login list, then closed", Send({VersionResult(0, 1), LoginList(0)}) + ", {\"close\": true}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        messages_.clear();
        boxes_.clear();
        SetUp();
        // Each case's steps are spliced in as raw JSON after the same opening expectation that
        // Scenario adds.
        scripted::Server server("{\"launcher\": true, \"steps\": [{\"expect\": " + Message("0x2040", "[\"u32\", 7]") +
                                "}, " + c.steps + "]}");
        Start(server);
        // In every case the socket closes with no box, no WM_QUIT and no socket error message.
        ASSERT_TRUE(PumpUntil([&] { return !socket_.IsConnected(); }));
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Count(WM_QUIT), 0);
        EXPECT_EQ(Count(WM_LAUNCHER_SOCKET_ERROR), 0);
        // Game Start afterwards sends nothing and nothing answers.
        socket_.SendGameStart();
        EXPECT_EQ(socket_.Receive(nullptr), 0);
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
}

// The content of the one INFO.DAT of the installation, any letter case; empty when none.
std::string InfoDatInCurrentFolder()
{
    std::string content;
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
        std::string name = entry.path().filename().string();
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (name == "info.dat") {
            ++found;
            std::ifstream in(entry.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
    }
    EXPECT_LE(found, 1) << "a second INFO.DAT was made beside the first";
    return content;
}

TEST_F(LauncherProtocol, GameStartResults)
{
    // The launcher runs in its installation.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The launcher's current folder is switched to dir_ for the game start handling and restored
    // after the loop.
    std::filesystem::current_path(dir_.Path());
    const std::string site = std::string("Please visit to the ") + GAME_WEB_SITE + " and login in for game start";
    const struct {
        int result;
        std::vector<std::string> boxes;
        int quits;
    } cases[] = {
        {0, {site}, 1},
        {2, {"Time out, please try again."}, 1},
        {7, {}, 0},
        // No client in the installation: the hand-over reports it and still ends.
        {1, {"Cannot execute QUOR. Please check \nQuorClient.exe."}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        TearDown();
        messages_.clear();
        boxes_.clear();
        SetUp();
        // dir_ survives TearDown and SetUp, so a stale INFO.DAT is rewritten in the same folder
        // before each case.
        dir_.Write("INFO.DAT", "stale");
        scripted::Server server(Scenario({Send({VersionResult(0, 1), ServerInfo(), LoginList(2)}), kExpectGameStart,
                                          Send({GameStartResult(c.result)}), "{\"wait\": 0.5}"}));
        Start(server);
        // Game start is sent only after data done, because the scenario expects the request after
        // the login list has been served.
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_LAUNCHER_SERVER_DATA_DONE) == 1; }));
        socket_.SendGameStart();
        ASSERT_TRUE(PumpUntil([&] { return g_bGameStartAnswered; }));
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(Count(WM_QUIT), c.quits);
        // Results 0 and 2 delete the stale list in the current folder; 1 writes the new one.
        const std::string list = InfoDatInCurrentFolder();
        if (c.result == 1)
            EXPECT_EQ(list.substr(0, 3), "2\r\n");
        else if (c.result == 7)
            EXPECT_EQ(list, "stale");
        else
            EXPECT_EQ(list, "");
        // Only result 1, the hand-over, leaves the socket closed.
        EXPECT_EQ(socket_.IsConnected(), c.result != 1);
        EXPECT_EQ(server.Wait(), 0) << server.Log();
    }
    std::filesystem::current_path(previous);
}

} // namespace

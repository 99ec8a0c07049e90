// INFO.DAT byte for byte, and read back by the client's own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "LauncherData.h"
#include "LauncherSocket.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "data/ServerList.h"

namespace {

// Models the INFO.DAT host scramble: every byte but tab and line feed is XORed with 0x1F.
std::string Scrambled(std::string text)
{
    for (char& c : text)
        c = (c == '\t' || c == '\n') ? c : static_cast<char>(c ^ 0x1F);
    return text;
}

// Each test starts and ends with the launcher globals reset, and the install folder points at a
// fresh temporary folder, so the written file lands there and nothing carries over between tests.
class InfoDatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLauncherData();
        g_strInstallDir = folder_.Str();
    }
    void TearDown() override { ResetLauncherData(); }

    // Fills the global login-server count and table, which WriteInfoDat reads in place of a
    // received list.
    void Servers(const std::vector<sLoginServerInfo>& servers)
    {
        g_nLoginServerCount = static_cast<int>(servers.size());
        for (std::size_t i = 0; i < servers.size(); ++i)
            g_LoginServers[i] = servers[i];
    }
    // Reads back the lower-case info.dat from the temporary folder.
    std::string Written() const { return ReadWholeFile((folder_.Path() / "info.dat").string()); }

    ScopedTempDir folder_;
    CLauncherSocket socket_;
};

TEST_F(InfoDatTest, TwoServersGiveFiveLinesWithTheHostsScrambled)
{
    Servers({{"login1.quor.example", 4000}, {"10.0.0.7", 4001}});
    ASSERT_EQ(socket_.WriteInfoDat(), 0);
    // The layout: a count line, then for each server its scrambled host line and its port line,
    // every line ended by CRLF.
    EXPECT_EQ(Written(),
              "2\r\n" + Scrambled("login1.quor.example") + "\r\n4000\r\n" + Scrambled("10.0.0.7") + "\r\n4001\r\n");
}

TEST_F(InfoDatTest, TabAndLineFeedInsideAHostStayUnscrambledAndTheLineFeedBecomesCrLf)
{
    Servers({{"a\tb\nc", 1}});
    ASSERT_EQ(socket_.WriteInfoDat(), 0);
    // The tab stays a tab, while the LF inside the host is written as CRLF, so this host spans two
    // lines of the file.
    EXPECT_EQ(Written(), std::string("1\r\n") + char('a' ^ 0x1F) + "\t" + char('b' ^ 0x1F) + "\r\n" + char('c' ^ 0x1F) +
                             "\r\n1\r\n");
}

TEST_F(InfoDatTest, NoServerWritesNoFile)
{
    Servers({});
    // With zero servers WriteInfoDat returns -1 and creates no file at all.
    EXPECT_EQ(socket_.WriteInfoDat(), -1);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "info.dat"));
}

TEST_F(InfoDatTest, AHostOver1023BytesIsCutAndAnUpperCaseFileIsReplaced)
{
    // An upper-case INFO.DAT is put there first; afterwards it must hold the new contents, the
    // 2000-byte host cut to its first 1023 bytes.
    folder_.Write("INFO.DAT", "old");
    Servers({{std::string(2000, 'h'), 9}});
    ASSERT_EQ(socket_.WriteInfoDat(), 0);
    EXPECT_EQ(ReadWholeFile((folder_.Path() / "INFO.DAT").string()),
              "1\r\n" + Scrambled(std::string(1023, 'h')) + "\r\n9\r\n");
    // True only when both names exist and are different files; a case-insensitive file system,
    // where both names are one file, passes.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "info.dat") &&
                 std::filesystem::exists(folder_.Path() / "INFO.DAT") &&
                 !std::filesystem::equivalent(folder_.Path() / "info.dat", folder_.Path() / "INFO.DAT"))
        << "a second file beside the first";
}

TEST_F(InfoDatTest, TheClientReadsTheSameServersBack)
{
    Servers({{"login1.quor.example", 4000}, {"10.0.0.7", 4001}, {"x-y_z.example", 65535}});
    ASSERT_EQ(socket_.WriteInfoDat(), 0);
    CClientApp app;
    // ReadServerList parses the written text as the client does and returns how many servers it
    // read; hosts and ports, port 65535 included, must come back unchanged.
    ASSERT_EQ(ReadServerList(Written(), app), 3);
    EXPECT_EQ(app.nServerCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(app.ServerList[i].host, g_LoginServers[i].host);
        EXPECT_EQ(app.ServerList[i].port, g_LoginServers[i].port);
    }
}

// A login list whose hosts the scramble would turn into blanks: each such host is left out when
// it arrives, and the client reads exactly the servers that stay.
TEST_F(InfoDatTest, HostsThatInfoDatWouldSplitAreLeftOutOfTheReceivedList)
{
    const std::vector<sLoginServerInfo> sent = {
        {"good1.example", 4000},
        {"what?.example", 4001}, // '?' scrambles to a space
        {"a\x12"
         "b",
         4002}, // 0x12 scrambles to CR
        {"a\x16"
         "b",
         4003}, // 0x16 scrambles to a tab
        {"tab\there", 4004},
        {"line\nfeed", 4005},
        {"", 4006},
        {std::string(1024, 'h'), 4007}, // INFO.DAT would cut it
        {std::string(1023, 'h'), 4008},
        {"good2.example", 4009},
    };
    CPacket list;
    // The packet: opcode, a dword 0, a count byte of 10, then each host as a string followed by
    // its port as a dword.
    list.SetOpcode(LSC_LOGIN_SERVER_LIST).WriteDword(0).WriteByte(static_cast<BYTE>(sent.size()));
    for (const sLoginServerInfo& server : sent)
        list.WriteString(server.host).WriteDword(server.port);
    // The sink returns 0 for every message, so receiving the packet needs no window.
    socket_.SetMessageSink([](bool, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // Feeding the bytes runs the receive path, which keeps in g_LoginServers only the hosts that
    // pass its filter.
    socket_.ReceiveBytes(list.GetBuffer(), list.GetSize());

    // Kept are the two plain hosts and the 1023-byte host, the longest INFO.DAT keeps whole; the
    // empty host and the 1024-byte host are dropped along with the ones that hold a tab, a line
    // feed, or a byte that scrambles to a blank.
    const std::vector<int> keptPorts = {4000, 4008, 4009};
    ASSERT_EQ(g_nLoginServerCount, static_cast<int>(keptPorts.size()));
    ASSERT_EQ(socket_.WriteInfoDat(), 0);
    CClientApp app;
    ASSERT_EQ(ReadServerList(Written(), app), g_nLoginServerCount);
    for (int i = 0; i < g_nLoginServerCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_LoginServers[i].port, keptPorts[static_cast<std::size_t>(i)]);
        EXPECT_EQ(app.ServerList[i].host, g_LoginServers[i].host);
        EXPECT_EQ(app.ServerList[i].port, g_LoginServers[i].port);
    }
}

} // namespace

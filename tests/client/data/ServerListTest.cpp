/*
 * Tests reading the server list file into CClientApp. LoadServerList finds INFO.DAT in the working
 * folder under any case of its name and reads it. It deletes the file whether or not the content
 * parses, and reports whether the file existed. ReadServerList parses text into an app and returns
 * how many servers it stored. Each fixture test runs in its own temporary folder with g_ClientApp
 * reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "data/ServerList.h"
#include "writers/InfoDatWriter.h"

namespace {

// Builds count entries with distinct hosts and with ports counting up from 10000.
std::vector<InfoDatServer> Servers(int count)
{
    std::vector<InfoDatServer> servers;
    for (int i = 0; i < count; ++i) {
        servers.push_back({"login" + std::to_string(i) + ".quor-online.net", 10000 + i});
    }
    return servers;
}

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(chdir(dir.Str().c_str()), 0);
        // Resets the global app so server counts from an earlier test do not carry over.
        g_ClientApp = CClientApp{};
    }

    CurrentDirectoryGuard cwd;
    ScopedTempDir dir;
};

TEST_F(ServerListTest, ReadsScrambledWindowsFileAndDeletesIt)
{
    auto const servers = std::vector<InfoDatServer>{{"127.0.0.1", 15001}, {"Login-2.example.org", 15002}};
    ASSERT_TRUE(WriteInfoDat("INFO.DAT", servers, {.crlf = true}));
    EXPECT_EQ(LoadServerList(), 1);
    ASSERT_EQ(g_ClientApp.nServerCount, 2);
    EXPECT_EQ(g_ClientApp.ServerList[0].host, "127.0.0.1");
    EXPECT_EQ(g_ClientApp.ServerList[0].port, 15001);
    EXPECT_EQ(g_ClientApp.ServerList[1].host, "Login-2.example.org");
    EXPECT_EQ(g_ClientApp.ServerList[1].port, 15002);
    // The file is gone after a successful read.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "INFO.DAT"));
}

TEST_F(ServerListTest, NameIsMatchedWithoutRegardToCaseAndDeletedEvenWhenDamaged)
{
    // A count line that is not a number leaves zero servers, yet the load still reports 1 because
    // the file existed.
    ASSERT_TRUE(WriteInfoDat("info.dat", Servers(2), {.countLine = "two"}));
    EXPECT_EQ(LoadServerList(), 1);
    EXPECT_EQ(g_ClientApp.nServerCount, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "info.dat"));
    // A second start without the launcher finds no list.
    EXPECT_EQ(LoadServerList(), 0);
}

TEST_F(ServerListTest, CountsAreBoundedByTheListAndByTheFile)
{
    struct Case {
        char const* name;
        int written;
        std::string countLine;
        int expected;
    };
    // The stored count is the smallest of the count line, the entries present and 16, and a
    // negative or non-numeric count gives 0. For example, 20 written with count 20 give 16, and 2
    // written with count 5 give 2.
    Case const cases[] = {
        {"exact", 3, "3", 3},
        {"more than the list holds", 20, "20", 16},
        {"more than the launcher writes", 70, "70", 16},
        {"count beyond the entries present", 2, "5", 2},
        {"count below the entries present", 4, "1", 1},
        {"negative count", 3, "-4", 0},
        {"zero", 3, "0", 0},
        {"damaged count", 3, "x3", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CClientApp app;
        auto const servers = Servers(c.written);
        EXPECT_EQ(ReadServerList(MakeInfoDat(servers, {.countLine = c.countLine}), app), c.expected);
        ASSERT_EQ(app.nServerCount, c.expected);
        for (int i = 0; i < c.expected; ++i) {
            EXPECT_EQ(app.ServerList[i].host, servers[static_cast<std::size_t>(i)].host);
            EXPECT_EQ(app.ServerList[i].port, servers[static_cast<std::size_t>(i)].port);
        }
    }
}

TEST_F(ServerListTest, DamagedEntriesStopTheList)
{
    CClientApp app;
    // An over-long host is cut at 1,023 bytes.
    std::string const longHost(2000, 'h');
    EXPECT_EQ(ReadServerList(MakeInfoDat({{longHost, 1}, {"b", 2}}), app), 2);
    EXPECT_EQ(app.ServerList[0].host, std::string(1023, 'h'));
    EXPECT_EQ(app.ServerList[1].host, "b");

    // A port that is not a number ends the list there.
    std::string text = MakeInfoDat({{"a", 1}, {"b", 2}});
    // The last '2' in the text is the second server's port.
    text.replace(text.rfind('2'), 1, "port");
    EXPECT_EQ(ReadServerList(text, app), 1);
    EXPECT_EQ(app.nServerCount, 1);
    // The app held "b" in slot 1 from the previous read, so the empty host shows that slots beyond
    // the count are cleared.
    EXPECT_EQ(app.ServerList[1].host, "");

    EXPECT_EQ(ReadServerList("", app), 0);
    // A count with no entries after it yields 0.
    EXPECT_EQ(ReadServerList("3\n", app), 0);
}

} // namespace

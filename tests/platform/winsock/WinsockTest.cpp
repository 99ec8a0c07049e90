/*
 * Tests the winsock layer against real loopback sockets made by the loopback helpers: startup and
 * cleanup, dotted address parsing, name lookup through a replaceable resolver hook, non-blocking
 * connect, select, send and recv, and the codes left in WSAGetLastError. The fixture starts
 * version 1.1 before each test. In TearDown it installs an empty hook before WSACleanup, so a hook
 * from one test does not reach the next. The tests outside the fixture run without any startup.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "LoopbackPeer.h"
#include "winsock/Winsock.h"

namespace {

using namespace winsock;

class WinsockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    }
    void TearDown() override
    {
        SetHostResolverHook({});
        EXPECT_EQ(WSACleanup(), 0);
    }

    // A non-blocking socket connecting to 127.0.0.1:port; returns the socket.
    static SOCKET StartConnect(int port)
    {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        EXPECT_NE(s, INVALID_SOCKET);
        std::uint32_t on = 1;
        EXPECT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(port));
        target.sin_addr.s_addr = inet_addr("127.0.0.1");
        const int result = connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target);
        EXPECT_TRUE(result == 0 || WSAGetLastError() == WSAEWOULDBLOCK) << WSAGetLastError();
        return s;
    }

    static bool WaitWritable(SOCKET s, int milliseconds)
    {
        // The Winsock fd_set is a count plus an array, and the first select argument is passed as
        // 0. A wait of 2500 ms becomes {2, 500000}. The result is true only when the one socket is
        // still in the set.
        winsock::fd_set set{};
        set.fd_count = 1;
        set.fd_array[0] = s;
        winsock::timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
        return select(0, nullptr, &set, nullptr, &wait) == 1 && set.fd_count == 1;
    }

    static bool WaitReadable(SOCKET s, int milliseconds)
    {
        winsock::fd_set set{};
        set.fd_count = 1;
        set.fd_array[0] = s;
        winsock::timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
        return select(0, &set, nullptr, nullptr, &wait) == 1 && set.fd_count == 1;
    }
};

TEST(WinsockStartup, VersionsAndUseBeforeStartup)
{
    WSADATA data;
    // Before WSAStartup, both socket and gethostbyname fail with WSANOTINITIALISED.
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

    // Version 0.9 is refused; 1.1 is granted as 0x0101, with 0x0202 reported as the highest
    // version.
    EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    EXPECT_EQ(data.wHighVersion, 0x0202);
    EXPECT_EQ(WSACleanup(), 0);
    // The second cleanup has no startup left to match, so it fails.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(WinsockAddress, DottedAddresses)
{
    struct Row {
        const char* text;
        std::uint32_t hostOrder;
    };
    const Row rows[] = {
        {"127.0.0.1", 0x7F000001u}, {"10.1.2.3", 0x0A010203u}, {"0.0.0.0", 0u},   {"256.1.1.1", 0xFFFFFFFFu},
        {"game.test", 0xFFFFFFFFu}, {"1.2.3.4x", 0xFFFFFFFFu}, {"", 0xFFFFFFFFu},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ntohl(inet_addr(row.text)), row.hostOrder) << row.text;
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
    // Both functions swap the same way, so they agree; 0x1F90 is stored big-endian as 0x1F then
    // 0x90.
    EXPECT_EQ(htons(0x1234), ntohs(0x1234));
    const std::uint16_t port = htons(0x1F90);
    unsigned char bytes[2];
    std::memcpy(bytes, &port, 2);
    EXPECT_EQ(bytes[0], 0x1F);
    EXPECT_EQ(bytes[1], 0x90);
}

TEST_F(WinsockTest, NamesGoThroughTheResolverHook)
{
    std::vector<std::string> asked;
    // The hook records each name it is asked, fills the address in network order and returns false
    // for any other name.
    SetHostResolverHook([&](const std::string& name, std::uint32_t& address) {
        asked.push_back(name);
        if (name != "login.game.test")
            return false;
        address = htonl(0x7F000002u);
        return true;
    });

    const hostent* found = gethostbyname("login.game.test");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->h_addrtype, AF_INET);
    EXPECT_EQ(found->h_length, 4);
    ASSERT_NE(found->h_addr_list[0], nullptr);
    // The address list holds one entry followed by its null end marker.
    EXPECT_EQ(found->h_addr_list[1], nullptr);
    std::uint32_t address;
    std::memcpy(&address, found->h_addr_list[0], 4);
    EXPECT_EQ(ntohl(address), 0x7F000002u);

    EXPECT_EQ(gethostbyname("missing.game.test"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(asked, (std::vector<std::string>{"login.game.test", "missing.game.test"}));

    // Texts that cannot be host names never reach a resolver.
    const std::string tooLong(254, 'a');
    // 254 characters is longer than a DNS host name may be; the other texts hold characters a host
    // name cannot contain.
    for (const char* bad : {"", "has space", "semi;colon", "new\nline", tooLong.c_str()}) {
        EXPECT_EQ(gethostbyname(bad), nullptr) << bad;
        EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    }
    EXPECT_EQ(gethostbyname(nullptr), nullptr);
    // Still 2: none of the rejected texts, nor null, reached the hook.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(WinsockTest, RefusedConnectShowsInSoError)
{
    int port = 0;
    // The port is bound but nothing listens on it, so the connect is refused.
    loopback::Socket closedPort(loopback::BoundNotListening(port));
    ASSERT_GE(closedPort.get(), 0);

    const SOCKET s = StartConnect(port);
    winsock::fd_set writable{};
    writable.fd_count = 1;
    writable.fd_array[0] = s;
    // The socket sits in both the write and the exception set; the refusal must show within 2 s,
    // leave the socket in the writable set and leave WSAECONNREFUSED in SO_ERROR.
    winsock::fd_set failed = writable;
    winsock::timeval wait{5, 0};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GE(select(0, nullptr, &writable, &failed, &wait), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(writable.fd_count, 1u);
    int error = 0;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, WSAECONNREFUSED);
    EXPECT_EQ(closesocket(s), 0);
}

TEST_F(WinsockTest, DataBothWaysAndOrderlyEnd)
{
    int port = 0;
    loopback::Socket listener(loopback::Listen(port));
    ASSERT_GE(listener.get(), 0);
    const SOCKET s = StartConnect(port);
    loopback::Socket peer(loopback::Accept(listener.get(), 2000));
    ASSERT_GE(peer.get(), 0);
    ASSERT_TRUE(WaitWritable(s, 2000));
    int error = -1;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, 0);

    // Nothing to read yet: select times out, recv would block.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitReadable(s, 30));
    // Checks at least 25 ms for a 30 ms wait, leaving room for timer slack.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    char buffer[16];
    EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    ASSERT_EQ(send(s, "ping", 4, 0), 4);
    char got[4] = {};
    ASSERT_EQ(loopback::ReceiveUpTo(peer.get(), got, 4, 2000), 4u);
    EXPECT_EQ(std::string(got, 4), "ping");

    ASSERT_TRUE(loopback::SendAll(peer.get(), "pong", 4));
    ASSERT_TRUE(WaitReadable(s, 2000));
    std::uint32_t available = 0;
    ASSERT_EQ(ioctlsocket(s, FIONREAD, &available), 0);
    EXPECT_EQ(available, 4u);
    // MSG_PEEK leaves the data queued, so the next recv still gets all 4 bytes.
    EXPECT_EQ(recv(s, buffer, 2, MSG_PEEK), 2);
    EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "pong");

    // The peer's end reads as 0 bytes.
    loopback::Close(peer.release());
    ASSERT_TRUE(WaitReadable(s, 2000));
    EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(shutdown(s, SD_SEND), 0);
    // 7 is not a valid shutdown mode, so the call fails with WSAEINVAL.
    EXPECT_EQ(shutdown(s, 7), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(closesocket(s), 0);
}

TEST_F(WinsockTest, SendToAResetPeerFailsWithoutSignal)
{
    // With the default action, a SIGPIPE would end this test program.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    int port = 0;
    loopback::Socket listener(loopback::Listen(port));
    ASSERT_GE(listener.get(), 0);
    const SOCKET s = StartConnect(port);
    loopback::Socket peer(loopback::Accept(listener.get(), 2000));
    ASSERT_GE(peer.get(), 0);
    ASSERT_TRUE(WaitWritable(s, 2000));
    // The first sends can still succeed before the reset is noticed, so up to 50 are tried until
    // one fails.
    loopback::CloseWithReset(peer.release());

    int result = 0;
    for (int i = 0; i < 50 && result != SOCKET_ERROR; ++i)
        result = send(s, "data", 4, 0);
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_EQ(closesocket(s), 0);
    // The previous SIGPIPE handler is restored only on this path; a failed ASSERT above returns
    // before reaching it.
    std::signal(SIGPIPE, previous);
}

TEST_F(WinsockTest, BadArgumentsAreRefused)
{
    // AF_INET + 1 is refused as an unsupported address family.
    EXPECT_EQ(socket(AF_INET + 1, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    EXPECT_EQ(recv(INVALID_SOCKET, nullptr, 0, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    winsock::fd_set empty{};
    winsock::timeval wait{0, 0};
    // A select with no sockets in any set fails with WSAEINVAL.
    EXPECT_EQ(select(0, &empty, nullptr, nullptr, &wait), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

} // namespace

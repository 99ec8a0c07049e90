// The WinInet stand-in against local HTTP and FTP servers: what reaches the server, what the
// reads return, and how failures, stalls and interrupts end a call.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "DownloadServers.h"
#include "ScopedTempDir.h"
#include "win32/Files.h"
#include "wininet/WinInet.h"
#include "writers/WriteFile.h"

namespace {

// A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one mt19937
// output.
std::vector<char> RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<char> bytes(size);
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Closes its HINTERNET at scope exit unless it is null; copies are deleted so a handle is never
// closed twice.
struct Handle {
    HINTERNET h = nullptr;
    explicit Handle(HINTERNET value = nullptr) : h(value) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (h != nullptr)
            InternetCloseHandle(h);
    }
};

class WinInet : public ::testing::Test {
protected:
    void SetUp() override
    {
        download::ClearProxyVariables();
        WinInet_GlobalInit();
        root_ = dir_.Path().string();
        // 300 * 1024 + 17 = 307217 bytes, so a body takes 300 full 1024-byte reads and a final
        // 17-byte read. The other two files cover a name with a blank and a zero-length file.
        file_ = RandomBytes(300 * 1024 + 17, 5);
        ASSERT_TRUE(WriteFileBytes(root_ + "/sub/data.bin", file_.data(), file_.size()));
        ASSERT_TRUE(WriteFileBytes(root_ + "/sub/a b.txt", "space", 5));
        ASSERT_TRUE(WriteFileBytes(root_ + "/empty.bin", "", 0));
    }

    // Reads the whole body as the patch thread does: ask what is ready, read at most 1024.
    static bool ReadAll(HINTERNET file, std::vector<char>& out, bool askAvailable)
    {
        char buffer[1024];
        for (;;) {
            DWORD wanted = sizeof buffer;
            // With askAvailable the read size is min(available, 1024); a reported 0 asks for 0
            // bytes, and the resulting 0-byte read ends the loop.
            if (askAvailable) {
                DWORD available = 0;
                if (!InternetQueryDataAvailable(file, &available, 0, 0))
                    return false;
                wanted = std::min<DWORD>(available, sizeof buffer);
            }
            DWORD got = 0;
            if (!InternetReadFile(file, buffer, wanted, &got))
                return false;
            // A successful read of 0 bytes is the end of the body; any failing call returns false
            // at once.
            if (got == 0)
                return true;
            out.insert(out.end(), buffer, buffer + got);
        }
    }

    ScopedTempDir dir_;
    std::string root_;
    std::vector<char> file_;
};

TEST_F(WinInet, HttpGetSendsTheAgentAndReadsTheWholeBody)
{
    // A non-positive port means the server did not start.
    download::Server server("patch_http_server.py", root_, {});
    ASSERT_GT(server.Port(), 0);
    // "GO!" is the agent string that the server log is searched for below.
    Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                       nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    ASSERT_NE(connection.h, nullptr);
    Handle request(HttpOpenRequestA(connection.h, "GET", "sub/data.bin", nullptr, nullptr, nullptr, 0, 0));
    ASSERT_TRUE(HttpSendRequestA(request.h, nullptr, 0, nullptr, 0));
    char length[512] = {};
    DWORD lengthSize = sizeof length;
    ASSERT_TRUE(HttpQueryInfoA(request.h, HTTP_QUERY_CONTENT_LENGTH, length, &lengthSize, nullptr));
    // Content-Length comes back as decimal text, here "307217".
    EXPECT_EQ(std::string(length), std::to_string(file_.size()));
    std::vector<char> body;
    ASSERT_TRUE(ReadAll(request.h, body, true));
    EXPECT_EQ(body, file_);
    // After the end a read stays at the end.
    char more[8];
    // got starts at 99 so the check proves the read really wrote 0.
    DWORD got = 99;
    EXPECT_TRUE(InternetReadFile(request.h, more, sizeof more, &got));
    EXPECT_EQ(got, 0u);
    // The log line holds the path with its leading slash, followed by the agent.
    EXPECT_NE(server.Log().find("GET /sub/data.bin GO!"), std::string::npos) << server.Log();
}

TEST_F(WinInet, HttpAnswersWithoutLengthAndErrorPages)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* path;
        bool hasLength;
        bool bodyIsFile;
        DWORD status;
    };
    // Only the no-length case reads data.bin itself; for the others only the body length is
    // checked against the header, when one exists.
    const Case cases[] = {
        {"no length", {"--no-length"}, "sub/data.bin", false, true, 200},
        // Any status is a response: the 404 page is read like a file; the status tells.
        {"404 page", {}, "sub/missing.bin", true, false, 404},
        {"path with a blank", {}, "sub/a b.txt", true, false, 200},
        {"after a redirect", {}, "redirect/1/sub/missing.bin", true, false, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts its own server because the options differ between cases.
        download::Server server("patch_http_server.py", root_, c.options);
        ASSERT_GT(server.Port(), 0);
        Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                           nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        Handle request(HttpOpenRequestA(connection.h, "GET", c.path, nullptr, nullptr, nullptr, 0, 0));
        ASSERT_TRUE(HttpSendRequestA(request.h, nullptr, 0, nullptr, 0));
        char length[512] = {};
        DWORD lengthSize = sizeof length;
        const BOOL known = HttpQueryInfoA(request.h, HTTP_QUERY_CONTENT_LENGTH, length, &lengthSize, nullptr);
        EXPECT_EQ(known != FALSE, c.hasLength);
        if (!c.hasLength) {
            // A missing Content-Length fails the query with ERROR_HTTP_HEADER_NOT_FOUND, yet the
            // body is still read to the end below.
            EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
        }
        // The final response's status, as a number and as text.
        DWORD status = 0;
        DWORD statusSize = sizeof status;
        EXPECT_TRUE(
            HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize, nullptr));
        EXPECT_EQ(status, c.status);
        char statusText[8] = {};
        // Three bytes cannot hold "404" plus its terminator, so the query fails with
        // ERROR_INSUFFICIENT_BUFFER and sets the size to 4, the text plus its NUL.
        DWORD statusTextSize = 3;
        EXPECT_FALSE(HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE, statusText, &statusTextSize, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(statusTextSize, 4u);
        statusTextSize = sizeof statusText;
        EXPECT_TRUE(HttpQueryInfoA(request.h, HTTP_QUERY_STATUS_CODE, statusText, &statusTextSize, nullptr));
        EXPECT_EQ(std::string(statusText), std::to_string(c.status));
        std::vector<char> body;
        ASSERT_TRUE(ReadAll(request.h, body, true));
        if (c.bodyIsFile) {
            EXPECT_EQ(body, file_);
        } else if (c.hasLength) {
            // When a length is known, the body read must be exactly that many bytes.
            EXPECT_EQ(std::to_string(body.size()), std::string(length));
        }
    }
}

TEST_F(WinInet, RedirectsAreFollowedAtMostTenTimes)
{
    download::Server server("patch_http_server.py", root_, {});
    ASSERT_GT(server.Port(), 0);
    struct Case {
        const char* path;
        bool sent;
    };
    // A redirect/N path yields N + 1 redirects, as the case comments count them, so 9 stays within
    // the limit of ten and 10 makes the send fail.
    const Case cases[] = {
        {"redirect/9/sub/data.bin", true}, // ten redirects
        {"redirect/10/sub/data.bin", false}, // eleven
    };
    // Both requests share one session and connection, so a failed send does not spoil the one
    // after it.
    Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                       nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Handle request(HttpOpenRequestA(connection.h, "GET", c.path, nullptr, nullptr, nullptr, 0, 0));
        EXPECT_EQ(HttpSendRequestA(request.h, nullptr, 0, nullptr, 0) != FALSE, c.sent);
        if (c.sent) {
            std::vector<char> body;
            ASSERT_TRUE(ReadAll(request.h, body, true));
            EXPECT_EQ(body, file_);
        }
    }
}

TEST_F(WinInet, FtpLooksUpOpensAndReadsByTheWholePath)
{
    download::Server server("patch_ftp_server.py", root_, download::FtpLogin());
    ASSERT_GT(server.Port(), 0);
    Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    // The FTP connection logs in with the server's user and password and uses passive mode.
    Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()),
                                       download::kFtpUser, download::kFtpPassword, INTERNET_SERVICE_FTP,
                                       INTERNET_FLAG_PASSIVE, 0));
    ASSERT_NE(connection.h, nullptr);
    struct Case {
        const char* path;
        std::size_t size;
        const char* command; // as the server logs it
    };
    // Relative and absolute paths reach the server unchanged in RETR; the absence of any CWD in
    // the log below shows the whole path is sent, not split into a folder change and a name.
    const Case cases[] = {
        {"sub/data.bin", file_.size(), "RETR sub/data.bin"},
        {"/sub/data.bin", file_.size(), "RETR /sub/data.bin"},
        {"sub/a b.txt", 5, "RETR sub/a b.txt"},
        {"empty.bin", 0, "RETR empty.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WIN32_FIND_DATAA found{};
        Handle find(FtpFindFirstFileA(connection.h, c.path, &found, INTERNET_FLAG_RELOAD, 0));
        ASSERT_NE(find.h, nullptr);
        // Every file here is far below 4 GiB, so only the low part of the size is compared.
        EXPECT_EQ(found.nFileSizeLow, c.size);
        Handle file(FtpOpenFileA(connection.h, c.path, GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0));
        ASSERT_NE(file.h, nullptr);
        EXPECT_EQ(FtpGetFileSize(file.h, nullptr), c.size);
        std::vector<char> body;
        // FTP reads skip the availability query and ask for a full 1024 bytes each time.
        ASSERT_TRUE(ReadAll(file.h, body, false));
        EXPECT_EQ(body.size(), c.size);
        // Only the two data.bin cases have the same size as file_, so only they compare bytes.
        if (c.size == file_.size()) {
            EXPECT_EQ(body, file_);
        }
    }
    const std::string log = server.Log();
    for (const Case& c : cases)
        EXPECT_NE(log.find(c.command), std::string::npos) << log;
    EXPECT_EQ(log.find("CWD"), std::string::npos) << log;

    WIN32_FIND_DATAA found{};
    // A missing file makes both the lookup and the open return null.
    EXPECT_EQ(FtpFindFirstFileA(connection.h, "sub/missing.bin", &found, 0, 0), nullptr);
    EXPECT_EQ(FtpOpenFileA(connection.h, "sub/missing.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0), nullptr);
}

TEST_F(WinInet, ConnectFailsAtOnceForUnreachableServersAndRefusedLogins)
{
    download::Server ftp("patch_ftp_server.py", root_, download::FtpLogin());
    ASSERT_GT(ftp.Port(), 0);
    // A port nobody listens on: bind one, note it, let it go.
    int closedPort = 0;
    {
        // The server lives only inside this block, so its port was bound a moment ago and is
        // closed by the time the cases run.
        download::Server gone("patch_http_server.py", root_, {}, 1);
        closedPort = gone.Port();
    }
    ASSERT_GT(closedPort, 0);
    struct Case {
        const char* name;
        int port;
        DWORD service;
        const char* password;
    };
    const Case cases[] = {
        {"http, nobody listening", closedPort, INTERNET_SERVICE_HTTP, nullptr},
        {"ftp, nobody listening", closedPort, INTERNET_SERVICE_FTP, download::kFtpPassword},
        {"ftp, wrong password", ftp.Port(), INTERNET_SERVICE_FTP, "wrong"},
    };
    Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case expects a null connection, so refusals surface at connect time rather than at
        // the first request.
        Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(c.port),
                                           download::kFtpUser, c.password, c.service, INTERNET_FLAG_PASSIVE, 0));
        EXPECT_EQ(connection.h, nullptr);
    }
}

TEST_F(WinInet, AStalledTransferAndAnInterruptEndTheWaitingRead)
{
    // With this option the loop below still gets its first 2000 bytes, and the read after that has
    // to wait.
    download::Server server("patch_http_server.py", root_, {"--stall-after", "2000"});
    ASSERT_GT(server.Port(), 0);
    struct Case {
        const char* name;
        bool interrupt;
        DWORD error;
    };
    const Case cases[] = {
        {"stall limit", false, ERROR_INTERNET_TIMEOUT},
        {"interrupt", true, ERROR_INTERNET_OPERATION_CANCELLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stop{false};
        Handle session(InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
        // 300 ms ends the stall case quickly; 60000 ms in the interrupt case leaves the interrupt
        // as the only way to end the read inside the 5-second bound.
        InternetSetStallLimit(session.h, c.interrupt ? 60000 : 300);
        // The captureless lambda converts to a plain function pointer, and &stop is handed back to
        // it as the flag.
        InternetSetInterruptCheck(
            session.h, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load(); }, &stop);
        Handle connection(InternetConnectA(session.h, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                           nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        Handle request(HttpOpenRequestA(connection.h, "GET", "sub/data.bin", nullptr, nullptr, nullptr, 0, 0));
        ASSERT_TRUE(HttpSendRequestA(request.h, nullptr, 0, nullptr, 0));
        std::vector<char> body;
        char buffer[1024];
        DWORD got = 0;
        // stop is still false here, so these reads are not cancelled.
        while (body.size() < 2000) {
            ASSERT_TRUE(InternetReadFile(request.h, buffer, sizeof buffer, &got));
            ASSERT_GT(got, 0u);
            body.insert(body.end(), buffer, buffer + got);
        }
        // Set only in the interrupt case, just before the read that waits.
        stop = c.interrupt;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(InternetReadFile(request.h, buffer, sizeof buffer, &got));
        EXPECT_EQ(GetLastError(), c.error);
        // Either way the waiting read must end well within 5 seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST_F(WinInet, ClosingAParentClosesItsChildren)
{
    download::Server server("patch_http_server.py", root_, {});
    ASSERT_GT(server.Port(), 0);
    // Raw handles are used because closing the session is expected to close the connection and
    // request too; Handle would close them a second time.
    HINTERNET session = InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(server.Port()), nullptr,
                                            nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "sub/data.bin", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    ASSERT_TRUE(InternetCloseHandle(session));
    char buffer[16];
    DWORD got = 0;
    EXPECT_FALSE(InternetReadFile(request, buffer, sizeof buffer, &got));
    // The request died with its session, so reading it reports ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The connection is already closed, so closing it again fails.
    EXPECT_FALSE(InternetCloseHandle(connection));
}

} // namespace

// The patch download against a server that answers with the input: over HTTP the whole
// response (status line, headers, body) as the WinInet stand-in reads it; over FTP the answers
// to SIZE, MDTM and RETR and the file's bytes. The first byte picks the transport, whether the
// listed CRC matches the body, the file's type and whether the answers are read through the
// calls the patch makes (HttpQueryInfoA, FtpGetFileSize, the reads) or the patch thread runs
// its download, check and install steps into an installation folder of the target's own.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "Crc32.h"
#include "LauncherData.h"
#include "PatchThread.h"
#include "ScratchFolder.h"
#include "win32/Files.h"
#include "wininet/WinInet.h"

namespace fs = std::filesystem;

namespace {

// What the server answers for the current input.
struct Script {
    // One input's answers, in the form the servers send them.
    std::string httpResponse;
    std::string sizeReply; // FTP, one line each
    std::string mdtmReply;
    std::string retrReply;
    std::string fileBytes;
};

// The server threads read the answers while the fuzz thread replaces them for the next input, so
// both sides go through this mutex.
std::mutex g_scriptMutex;
Script g_script;

// Returns a copy taken under the lock, so a server keeps a consistent set even if the next input
// is stored meanwhile.
Script CurrentScript()
{
    std::lock_guard lock(g_scriptMutex);
    return g_script;
}

// Loops because send may take only part of the bytes; MSG_NOSIGNAL turns a closed peer into a
// false return instead of SIGPIPE.
bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A line from the peer, waiting at most a second for each part of it; false at its end.
bool ReadLine(int fd, std::string& pending, std::string& line)
{
    // The bytes after the first newline stay in pending for the next call; a trailing carriage
    // return is dropped, so both CRLF and LF lines work.
    for (;;) {
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        pollfd wait{fd, POLLIN, 0};
        char chunk[512];
        if (::poll(&wait, 1, 1000) <= 0)
            return false;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        // The size cap is checked before appending, so a peer that never sends a newline stops the
        // loop after about 8 KB plus one chunk.
        if (got <= 0 || pending.size() > 8192)
            return false;
        pending.append(chunk, static_cast<std::size_t>(got));
    }
}

// Binding to port 0 lets the system pick a free loopback port, which getsockname then reports; any
// failure here aborts the run.
int Listen(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        std::abort();
    port = ntohs(address.sin_port);
    return fd;
}

// Returns -1 if nobody connects within the time, so a client that never opens the data connection
// cannot hold the server.
int AcceptWithin(int listener, int milliseconds)
{
    pollfd wait{listener, POLLIN, 0};
    if (::poll(&wait, 1, milliseconds) <= 0)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// The request lines are read up to the blank line that ends the headers, then the whole scripted
// response is sent once and the connection closed; a peer that sent no line gets nothing.
void ServeHttp(int fd)
{
    std::string pending;
    std::string line;
    bool request = false;
    while (ReadLine(fd, pending, line)) {
        request = true;
        if (line.empty())
            break;
    }
    if (request)
        SendAll(fd, CurrentScript().httpResponse);
    ::close(fd);
}

// The answers are taken once per session, so a whole FTP session sees one input's script.
void ServeFtp(int fd)
{
    const Script script = CurrentScript();
    std::string pending;
    std::string line;
    int data = -1;
    SendAll(fd, "220 ready\r\n");
    while (ReadLine(fd, pending, line)) {
        // Only the verb before the first blank is matched, upper-cased so lower-case commands get
        // the same replies.
        std::string command = line.substr(0, line.find(' '));
        std::transform(command.begin(), command.end(), command.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        std::string reply;
        if (command == "USER")
            reply = "331 password\r\n";
        else if (command == "PASS")
            reply = "230 in\r\n";
        else if (command == "PWD")
            reply = "257 \"/\"\r\n";
        else if (command == "TYPE" || command == "MODE" || command == "STRU")
            reply = "200 ok\r\n";
        else if (command == "REST")
            reply = "350 ok\r\n";
        else if (command == "SIZE")
            reply = script.sizeReply;
        else if (command == "MDTM")
            reply = script.mdtmReply;
        else if (command == "EPSV") {
            // Each EPSV replaces the previous passive listener with a new one on a fresh port,
            // which is named in the 229 reply.
            int port = 0;
            if (data >= 0)
                ::close(data);
            data = Listen(port);
            reply = "229 passive (|||" + std::to_string(port) + "|)\r\n";
        } else if (command == "RETR") {
            SendAll(fd, script.retrReply);
            // The file is sent only after a preliminary 1xx answer with a passive listener open;
            // the data connection is then closed to mark the end of the file, and 226 follows.
            // After a final answer, nothing more is sent for RETR.
            if (script.retrReply.compare(0, 1, "1") == 0 && data >= 0) {
                const int transfer = AcceptWithin(data, 1000);
                if (transfer >= 0) {
                    SendAll(transfer, script.fileBytes);
                    ::close(transfer);
                }
                reply = "226 done\r\n";
            }
        } else if (command == "QUIT") {
            SendAll(fd, "221 bye\r\n");
            break;
        } else {
            reply = "502 no\r\n";
        }
        // A failed send ends the session like QUIT does.
        if (!reply.empty() && !SendAll(fd, reply))
            break;
    }
    if (data >= 0)
        ::close(data);
    ::close(fd);
}

// A loopback server of each kind; every connection is served on a thread of its own.
int ServerPort(bool ftp)
{
    // Both servers start on the first call, each with a detached thread that accepts connections,
    // so the two ports stay fixed for the whole run.
    static const auto start = [](bool isFtp) {
        int port = 0;
        const int listener = Listen(port);
        std::thread([listener, isFtp] {
            for (;;) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    std::thread(isFtp ? ServeFtp : ServeHttp, fd).detach();
            }
        }).detach();
        return port;
    };
    static const int http = start(false);
    static const int ftpPort = start(true);
    return ftp ? ftpPort : http;
}

// One FTP answer: three digits (the first 2 to 5: a final answer), a blank, the text.
std::string FtpReply(std::string_view text)
{
    // For example, "1x3 hi" keeps '1' and '3', turns 'x' (120) into '0', then raises the leading
    // '1' to '2', giving "203  hi" plus CRLF; empty text gives "550 " plus CRLF.
    std::string reply = "550";
    for (std::size_t i = 0; i < 3 && i < text.size(); ++i)
        reply[i] = std::isdigit(static_cast<unsigned char>(text[i]))
                       ? text[i]
                       : static_cast<char>('0' + static_cast<unsigned char>(text[i]) % 10);
    if (reply[0] < '2' || reply[0] > '5')
        reply[0] = '2';
    // Line breaks are stripped from the text so that one answer can never look like two.
    std::string rest(text.substr(std::min<std::size_t>(3, text.size())));
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return c == '\r' || c == '\n'; }), rest.end());
    return reply + " " + rest + "\r\n";
}

// Splits off one line without its newline, for example "ab\ncd" gives "ab" and leaves "cd"; with
// no newline it takes all the rest and leaves the input empty.
std::string_view TakeLine(std::string_view& input)
{
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    return line;
}

// Drops every progress and message call, so the patch thread can run without a window.
class QuietView final : public PatchView {
public:
    void ShowControl(int) override {}
    void SetBarRange(int, int, int) override {}
    void SetBarPos(int, int) override {}
    void SetLabel(int, const std::string&) override {}
    void ShowMessage(const char*) override {}
    void Send(UINT) override {}
};

// The answers as the patch's own calls read them: status, length, size and the bytes.
void ReadThroughWinInet(bool ftp, int port)
{
    HINTERNET session = InternetOpenA("GO!", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (session == nullptr)
        return;
    HINTERNET connection = InternetConnectA(session, "127.0.0.1", static_cast<INTERNET_PORT>(port), "patch", "secret",
                                            ftp ? INTERNET_SERVICE_FTP : INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET file = nullptr;
    if (connection != nullptr && !ftp) {
        file = HttpOpenRequestA(connection, "GET", "/patch/a.bin", nullptr, nullptr, nullptr, 0, 0);
        if (file != nullptr && HttpSendRequestA(file, nullptr, 0, nullptr, 0)) {
            DWORD status = 0;
            DWORD size = sizeof status;
            HttpQueryInfoA(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
            char text[4];
            // A four-byte buffer is too small for most status texts and lengths, which drives the
            // path where the call reports the size it needs and is retried with a buffer of that
            // size.
            for (const DWORD level : {HTTP_QUERY_STATUS_CODE, HTTP_QUERY_CONTENT_LENGTH}) {
                size = sizeof text;
                if (!HttpQueryInfoA(file, level, text, &size, nullptr) && size > sizeof text) {
                    std::string longer(size, '\0');
                    if (!HttpQueryInfoA(file, level, longer.data(), &size, nullptr))
                        std::abort(); // the size it asked for is enough
                }
            }
        }
    } else if (connection != nullptr) {
        WIN32_FIND_DATAA found{};
        if (HINTERNET find = FtpFindFirstFileA(connection, "patch/a.bin", &found, 0, 0))
            InternetCloseHandle(find);
        file = FtpOpenFileA(connection, "patch/a.bin", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 0);
        if (file != nullptr)
            FtpGetFileSize(file, nullptr);
    }
    if (file != nullptr) {
        char buffer[1024];
        DWORD got = 0;
        // At most 64 reads, each of which must report no more bytes than the buffer holds.
        for (int reads = 0; reads < 64 && InternetReadFile(file, buffer, sizeof buffer, &got) && got > 0; ++reads) {
            if (got > sizeof buffer)
                std::abort();
        }
        InternetCloseHandle(file);
    }
    if (connection != nullptr)
        InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

const ScratchFolder& SetUpOnce()
{
    static const ScratchFolder folder("quor-fuzz-patch");
    static const bool done = [] {
        WinInet_GlobalInit();
        // The proxy variables are removed so the transfers are not routed through a proxy, and the
        // two server ports are published under the names the patch is given.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        ::setenv("QUOR_PATCH_HTTP_PORT", std::to_string(ServerPort(false)).c_str(), 1);
        ::setenv("QUOR_PATCH_FTP_PORT", std::to_string(ServerPort(true)).c_str(), 1);
        SetPatchStallLimit(1000); // within the CI run's limit for one input
        return true;
    }();
    (void)done;
    return folder;
}

// An empty folder, one folder and a nested one that exist, one path that climbs out of the
// installation folder, and one that is never created.
constexpr const char* kLocalFolders[] = {"", "data", "Data\\Sub", "..\\outside", "missing"};
// The three type bits pick an index modulo six, so values 6 and 7 wrap around; for example, 0x1C
// gives 7 % 6 = 1, which is type 2.
constexpr std::uint8_t kTypes[] = {1, 2, 5, 8, 9, 3};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ScratchFolder& folder = SetUpOnce();
    if (size < 2)
        return 0;
    const bool ftp = (data[0] & 1) != 0;
    const bool rightCrc = (data[0] & 2) != 0;
    const std::uint8_t type = kTypes[((data[0] >> 2) & 7) % std::size(kTypes)];
    const char* localFolder = kLocalFolders[data[1] % std::size(kLocalFolders)];
    std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    Script script;
    std::string_view body;
    if (ftp) {
        // FTP input is three lines (the SIZE, MDTM and RETR answers) followed by the file's bytes,
        // which also serve as the body for the CRC.
        script.sizeReply = FtpReply(TakeLine(input));
        script.mdtmReply = FtpReply(TakeLine(input));
        const std::string_view retr = TakeLine(input);
        // The transfer's first answer: 150 unless the input gives a final one.
        script.retrReply = !retr.empty() && retr[0] == 'x' ? FtpReply(retr.substr(1)) : "150 sending\r\n";
        script.fileBytes = std::string(input);
        body = input;
    } else {
        // A redirect would leave the loopback server: the response never names another place.
        std::string lower(input);
        // The search covers the whole input, not just the headers, so any input that contains the
        // word anywhere is skipped.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("location") != std::string::npos)
            return 0;
        script.httpResponse = std::string(input);
        // The body starts after the first blank line; without one, the body is empty, and a right
        // CRC is then the CRC of no bytes.
        const std::size_t headersEnd = input.find("\r\n\r\n");
        body = headersEnd == std::string_view::npos ? std::string_view() : input.substr(headersEnd + 4);
    }
    {
        std::lock_guard lock(g_scriptMutex);
        // The new answers are stored before any connection is made for this input.
        g_script = script;
    }

    // Either the answers read by the calls alone, or the whole patch over them.
    if ((data[0] & 0x20) != 0) {
        // Bit 5 (0x20) chooses this path and skips the patch thread entirely.
        ReadThroughWinInet(ftp, ServerPort(ftp));
        return 0;
    }

    // The patch thread over one listed file.
    folder.Clear();
    const fs::path install = folder.Path() / "install";
    fs::create_directories(install / "data");
    fs::create_directories(install / "Data" / "Sub");
    // Resets the launcher, patch control and path cache state, so nothing carries over from the
    // previous input.
    ResetLauncherData();
    ResetPatchControl();
    ClearPathCache();
    g_strInstallDir = install.string();
    SetLauncherPath((install / "Quor").string());
    g_nServerVersion = 5;
    g_nPatchFileCount = 1;
    sPatchFileInfo& entry = g_PatchFiles[0];
    entry.byType = type;
    // Either the CRC of the body the server sends or a fixed value chosen not to match it.
    entry.nCrc = static_cast<std::int32_t>(rightCrc ? CalcCrc32(0, body.data(), body.size()) : 0x12345678u);
    // Type 2 gets a .zip name; every other type uses the plain name.
    entry.strFileName = type == 2 ? "a.bin.zip" : "a.bin";
    entry.strRemoteFolder = "patch/";
    entry.strLocalFolder = localFolder;
    g_strPatchHost = "127.0.0.1";
    g_strPatchUser = "patch";
    g_strPatchPassword = "secret";
    g_bPatchByHttp = ftp ? 0 : 1;
    QuietView view;
    // The patch thread's download, check and install steps run over the one listed entry, after
    // which a file outside the installation folder would mean the climbing local folder was
    // followed.
    RunPatch(view);
    // Nothing lands beside the installation folder.
    if (fs::exists(folder.Path() / "outside"))
        std::abort();
    return 0;
}

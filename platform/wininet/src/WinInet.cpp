// WinInet's download calls over libcurl's multi interface. Each connection owns a multi handle
// (so an FTP login is reused by the transfers after it); each request or file is an easy handle
// on it whose bytes go into a small buffer that pauses the transfer while full. The caller's
// calls drive the transfer: nothing runs between them.
#include "wininet/WinInet.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ReceiveBuffer.h"
#include "win32/Files.h"

namespace wininet_detail {

// The longest single wait in curl_multi_poll inside Drive, so the interrupt check and the stall
// watch run at least this often even while the socket is quiet.
constexpr long kPollStepMs = 100;
constexpr long kMaxRedirects = 10;
// Capacity in bytes of each transfer's receive buffer; once the caller leaves it full, OnBody
// pauses the transfer instead of growing memory.
constexpr std::size_t kBufferSize = 64 * 1024;

// Find compares this tag before any cast, so an HINTERNET of one sort is never used as another.
enum class Kind { Session, Connection, Transfer };

// Base of every HINTERNET: the handle value is this object's address, so copying is deleted.
// Parent and children form the tree that Destroy takes down from the leaves up.
struct Handle {
    explicit Handle(Kind k) : kind(k) {}
    virtual ~Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Kind kind;
    Handle* parent = nullptr;
    std::vector<Handle*> children;
};

struct Session : Handle {
    Session() : Handle(Kind::Session) {}
    std::string agent;
    InternetInterruptCheck interrupt = nullptr;
    void* interruptContext = nullptr;
    // Milliseconds Drive allows without new bytes before it fails with ERROR_INTERNET_TIMEOUT;
    // InternetSetStallLimit keeps it at 1 or more.
    DWORD stallMs = kStallLimitMs;
};

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct Connection : Handle {
    Connection() : Handle(Kind::Connection) {}
    ~Connection() override
    {
        // The transfers are gone before the multi handle (InternetCloseHandle closes children first).
        multi.reset();
    }
    Session* session = nullptr;
    bool ftp = false;
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    // Shared by every transfer of the connection; each Transfer removes its easy handle from it on
    // destruction, so it must outlive them.
    std::unique_ptr<CURLM, MultiDeleter> multi;
};

enum class TransferKind { HttpRequest, FtpFind, FtpFile, Probe };

struct Transfer : Handle {
    Transfer() : Handle(Kind::Transfer) {}
    // The body runs before the members are destroyed, so the easy handle leaves the multi handle
    // before EasyDeleter frees it; a transfer that was never started has nothing to remove.
    ~Transfer() override
    {
        if (easy && added && connection && connection->multi)
            curl_multi_remove_handle(connection->multi.get(), easy.get());
    }
    Connection* connection = nullptr;
    TransferKind what = TransferKind::HttpRequest;
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<CURLU, UrlDeleter> url;
    // Set by Start only; it guards the removal in the destructor, a second HttpSendRequestA, and
    // reading from a request that was never sent.
    bool added = false;
    // done and result are filled in by CollectFinished when curl reports the easy handle finished.
    bool done = false;
    CURLcode result = CURLE_OK;
    // True after OnBody returned CURL_WRITEFUNC_PAUSE; Drive clears it and resumes curl once the
    // buffer can take what curl holds back.
    bool paused = false;
    std::uint64_t activity = 0; // bytes of headers and body seen, for the stall watch
    ReceiveBuffer<kBufferSize> received;
    // The response being received (HTTP).
    long status = 0;
    // Together with status, decides at the blank line whether this block of headers is a redirect
    // curl follows or the final response.
    bool hasLocation = false;
    bool headersDone = false;
    // Trimmed text of the Content-Length header of the current response; empty when the response
    // has none, so HttpQueryInfoA reports the header as not found.
    std::optional<std::string> contentLength;
    // FTP: the size the server reported.
    curl_off_t size = -1;
    std::string name;
};

// Every live HINTERNET, so a stale or foreign pointer is rejected before it is cast and used.
struct Registry {
    std::mutex mutex;
    std::unordered_set<Handle*> live;
};

Registry& Handles()
{
    static Registry registry;
    return registry;
}

void Register(Handle* handle)
{
    std::lock_guard lock(Handles().mutex);
    Handles().live.insert(handle);
}

// Both lookup and kind check happen under the registry lock. A null or unknown value gives
// ERROR_INVALID_HANDLE; a live handle of the wrong kind gives
// ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
Handle* Find(HINTERNET value, Kind kind)
{
    auto* handle = static_cast<Handle*>(value);
    std::lock_guard lock(Handles().mutex);
    if (handle == nullptr || Handles().live.count(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (handle->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return handle;
}

// Registration happens after linking, so Find can only see a child that already has its parent.
void Adopt(Handle* parent, Handle* child)
{
    child->parent = parent;
    parent->children.push_back(child);
    Register(child);
}

// Children are destroyed first, which removes transfers from the multi handle before the
// connection frees it. Each recursive call erases the child from this handle's list, so the loop
// ends.
void Destroy(Handle* handle)
{
    while (!handle->children.empty())
        Destroy(handle->children.back());
    {
        std::lock_guard lock(Handles().mutex);
        Handles().live.erase(handle);
    }
    if (handle->parent != nullptr) {
        auto& siblings = handle->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    delete handle;
}

// Maps curl results to the WinInet codes callers test. A missing FTP file becomes
// ERROR_INTERNET_EXTENDED_ERROR, and any code not listed, including CURLE_RECV_ERROR, becomes
// ERROR_INTERNET_CONNECTION_RESET.
DWORD ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return ERROR_SUCCESS;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_LOGIN_DENIED: return ERROR_INTERNET_LOGIN_FAILURE;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE: return ERROR_INTERNET_EXTENDED_ERROR;
    default: return ERROR_INTERNET_CONNECTION_RESET;
    }
}

// The unreserved characters of RFC 3986, the only bytes EncodePath copies without escaping apart
// from '/'.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Percent-encodes a path; "/" stays a separator except a leading one when `leadingSlashIsName`
// (FTP: the path after the host's "/" is sent as it is, so a leading "/" must be a byte of it).
std::string EncodePath(std::string_view path, bool leadingSlashIsName)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "/";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // Example: "a b/c" becomes "/a%20b/c". With leadingSlashIsName, "/etc" becomes "/%2Fetc",
        // since '/' is 0x2F and encodes as '%', kHex[2], kHex[15].
        if (IsUnreserved(c) || (c == '/' && !(leadingSlashIsName && i == 0))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // Carriage return and newline are removed only at the end, so the line ending curl passes with
    // each header line is dropped.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Only the text is lowered, so the prefix must be written in lowercase to ever match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (a != prefix[i])
            return false;
    }
    return true;
}

bool IsFollowedRedirect(long status)
{
    // 300 and 304 are not in the list, so their headers end as the final response.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Called once per header line, including the status line and the blank line after each response's
// headers. Every line counts as activity for the stall watch, and only HTTP requests parse them.
std::size_t OnHeader(char* data, std::size_t size, std::size_t items, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * items;
    t->activity += length;
    if (t->what != TransferKind::HttpRequest)
        return length;
    const std::string_view line(data, length);
    // A status line starts a new response, for example after a followed redirect, so what was seen
    // of the previous one is cleared.
    if (StartsWithNoCase(line, "http/")) {
        t->status = 0;
        t->hasLocation = false;
        t->contentLength.reset();
        const std::size_t blank = line.find(' ');
        if (blank != std::string_view::npos)
            t->status = std::strtol(std::string(line.substr(blank + 1, 3)).c_str(), nullptr, 10);
    } else if (StartsWithNoCase(line, "content-length:")) {
        // 15 is the length of "content-length:", so only the value remains.
        t->contentLength = std::string(Trim(line.substr(15)));
    } else if (StartsWithNoCase(line, "location:")) {
        t->hasLocation = !Trim(line.substr(9)).empty();
    } else if (Trim(line).empty()) {
        // The end of one response's headers: an interim answer or a redirect that curl follows
        // is not the response the caller waits for.
        if (t->status >= 200 && !(IsFollowedRedirect(t->status) && t->hasLocation))
            t->headersDone = true;
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t items, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const std::size_t length = size * items;
    // mended: a chunk larger than the whole buffer once paused the transfer for good; the
    // buffer now keeps it whole and hands it over in parts
    if (!t->received.Put(data, length)) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    t->activity += length;
    return length;
}

// Marks the transfers of the connection that curl reports finished.
void CollectFinished(Connection& c)
{
    int queued = 0;
    // Drains every queued message after each curl_multi_perform, which can also finish other
    // transfers of the same connection, such as a probe.
    while (CURLMsg* message = curl_multi_info_read(c.multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        // CURLINFO_PRIVATE holds the Transfer set in NewTransfer, probes included.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t != nullptr) {
            t->done = true;
            t->result = message->data.result;
        }
    }
}

bool Interrupted(const Session& s)
{
    // A null check means there is no interrupt.
    return s.interrupt != nullptr && s.interrupt(s.interruptContext);
}

// Drives the connection until `ready` holds or the transfer ends. False (with the error set)
// when the caller's interrupt check fires or nothing arrives for the stall limit.
template<typename Ready> bool Drive(Transfer& t, Ready ready)
{
    // The start of the stall window is each call to Drive, not the last byte of an earlier call.
    Connection& c = *t.connection;
    const Session& s = *c.session;
    auto lastActivity = std::chrono::steady_clock::now();
    std::uint64_t seen = t.activity;
    for (;;) {
        // ready is tested before any work, so a condition that already holds returns without
        // touching the network.
        if (ready() || t.done)
            return true;
        // Room again for what curl holds back: let it hand that over.
        if (t.paused && t.received.CanTakeHeld()) {
            t.paused = false;
            // continue skips the stall check, since resuming makes curl hand over held bytes on
            // the next round.
            curl_easy_pause(t.easy.get(), CURLPAUSE_CONT);
            continue;
        }
        int running = 0;
        curl_multi_perform(c.multi.get(), &running);
        CollectFinished(c);
        // Checked again right after curl ran, so data that arrived in this round wins over an
        // interrupt or a stall.
        if (ready() || t.done)
            return true;
        if (Interrupted(s)) {
            SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (t.activity != seen) {
            seen = t.activity;
            lastActivity = now;
        } else if (t.paused && t.received.Available() > 0) {
            // Waiting on the caller, not on the server.
            lastActivity = now;
        } else if (now - lastActivity >= std::chrono::milliseconds(s.stallMs)) {
            SetLastError(ERROR_INTERNET_TIMEOUT);
            return false;
        }
        // Example: with stallMs 50 the poll waits at most 50 ms; with a large limit, 100 ms. It is
        // at least 1 ms.
        const auto waitMs = std::min<long>(kPollStepMs, std::max<long>(1, static_cast<long>(s.stallMs)));
        curl_multi_poll(c.multi.get(), nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
}

// A transfer on the connection: address from its parts (the host only ever as a host).
std::unique_ptr<Transfer> NewTransfer(Connection& c, TransferKind what, std::string_view path)
{
    // Ownership stays with the returned pointer until Keep hands it to the handle tree. A failure
    // returns null with the error already set.
    auto t = std::make_unique<Transfer>();
    t->connection = &c;
    t->what = what;
    t->easy.reset(curl_easy_init());
    t->url.reset(curl_url());
    if (!t->easy || !t->url) {
        SetLastError(ERROR_INTERNET_CONNECTION_RESET);
        return nullptr;
    }
    // For FTP, the caller's path keeps a leading '/' as a byte of the name (see EncodePath).
    const std::string encoded = EncodePath(path, c.ftp);
    const std::string port = std::to_string(c.port);
    if (curl_url_set(t->url.get(), CURLUPART_SCHEME, c.ftp ? "ftp" : "http", 0) != CURLUE_OK ||
        curl_url_set(t->url.get(), CURLUPART_HOST, c.host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(t->url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
        curl_url_set(t->url.get(), CURLUPART_PATH, encoded.c_str(), 0) != CURLUE_OK) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    CURL* e = t->easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, t->url.get());
    // curl then sends the path as encoded here, without resolving "." or ".." segments.
    curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
    // The Transfer's address stays fixed after release(), so the pointer given to curl and the
    // callbacks stays valid as long as the handle lives.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (c.ftp) {
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(e, CURLOPT_USERNAME, c.user.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, c.password.c_str());
        // NOCWD makes curl fetch the whole path in one command instead of changing directory step
        // by step.
        curl_easy_setopt(e, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        // Binary mode, so file bytes reach the buffer unchanged.
        curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L);
    } else {
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_USERAGENT, c.session->agent.c_str());
        // Redirects are followed only to http or https, at most kMaxRedirects times; OnHeader
        // skips the headers of each redirect followed.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    return t;
}

bool Start(Transfer& t)
{
    // Adding the easy handle does not start network I/O; that happens in Drive through
    // curl_multi_perform.
    if (curl_multi_add_handle(t.connection->multi.get(), t.easy.get()) != CURLM_OK) {
        SetLastError(ERROR_INTERNET_CONNECTION_RESET);
        return false;
    }
    t.added = true;
    return true;
}

// Runs a transfer that carries no body to its end; true when it succeeded.
bool RunToEnd(Transfer& t)
{
    // The ready test always fails, so Drive returns true only once the transfer is done.
    if (!Start(t) || !Drive(t, [] { return false; }))
        return false;
    if (t.result != CURLE_OK) {
        SetLastError(ErrorOf(t.result));
        return false;
    }
    return true;
}

// FTP: the size of a remote file by SIZE, without a transfer.
bool ProbeFtpSize(Connection& c, std::string_view path, curl_off_t& size)
{
    std::unique_ptr<Transfer> probe = NewTransfer(c, TransferKind::Probe, path);
    if (!probe)
        return false;
    curl_easy_setopt(probe->easy.get(), CURLOPT_NOBODY, 1L);
    if (!RunToEnd(*probe))
        return false;
    size = -1;
    // size stays -1 when the server gave no size.
    curl_easy_getinfo(probe->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return true;
}

HINTERNET Keep(Handle* parent, std::unique_ptr<Transfer> t)
{
    // The tree now owns the Transfer; InternetCloseHandle on it or on an ancestor deletes it.
    Transfer* raw = t.release();
    Adopt(parent, raw);
    return raw;
}

} // namespace wininet_detail

using namespace wininet_detail;

void WinInet_GlobalInit()
{
    static std::once_flag once;
    // curl_global_init runs at most once per process, however many sessions are opened.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The access type, proxy settings and flags are ignored; only the agent string is kept, and a null
// agent becomes empty.
HINTERNET InternetOpenA(const char* agent, DWORD /*accessType*/, const char* /*proxy*/, const char* /*proxyBypass*/,
                        DWORD /*flags*/)
{
    WinInet_GlobalInit();
    auto* session = new Session();
    session->agent = agent != nullptr ? agent : "";
    Register(session);
    return session;
}

HINTERNET InternetConnectA(HINTERNET sessionHandle, const char* host, INTERNET_PORT port, const char* user,
                           const char* password, DWORD service, DWORD /*flags*/, DWORD_PTR /*context*/)
{
    auto* session = static_cast<Session*>(Find(sessionHandle, Kind::Session));
    if (session == nullptr)
        return nullptr;
    if (host == nullptr || *host == '\0' || (service != INTERNET_SERVICE_FTP && service != INTERNET_SERVICE_HTTP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    connection->session = session;
    connection->ftp = service == INTERNET_SERVICE_FTP;
    connection->host = host;
    // Port 0 picks the service's default port.
    connection->port = port != 0 ? port : (connection->ftp ? INTERNET_DEFAULT_FTP_PORT : INTERNET_DEFAULT_HTTP_PORT);
    connection->user = connection->ftp && user != nullptr ? user : "";
    connection->password = connection->ftp && password != nullptr ? password : "";
    connection->multi.reset(curl_multi_init());
    if (!connection->multi) {
        SetLastError(ERROR_INTERNET_CONNECTION_RESET);
        return nullptr;
    }
    // Connect now (and log in for FTP), so an unreachable server or a refused login fails here.
    {
        // An empty path becomes "/" in EncodePath. The check is a local transfer, freed at the end
        // of this block, which also removes it from the multi handle.
        std::unique_ptr<Transfer> check = NewTransfer(*connection, TransferKind::Probe, "");
        if (!check)
            return nullptr;
        // FTP: no body, so only the login and the size query are made; HTTP: only the connection
        // is opened and no request is sent.
        if (connection->ftp)
            curl_easy_setopt(check->easy.get(), CURLOPT_NOBODY, 1L);
        else
            curl_easy_setopt(check->easy.get(), CURLOPT_CONNECT_ONLY, 1L);
        if (!RunToEnd(*check))
            return nullptr;
    }
    // A failure anywhere above frees the connection and its multi handle without registering
    // either.
    Connection* raw = connection.release();
    Adopt(session, raw);
    return raw;
}

HINTERNET HttpOpenRequestA(HINTERNET connectionHandle, const char* verb, const char* objectName,
                           const char* /*version*/, const char* /*referrer*/, const char** /*acceptTypes*/,
                           DWORD /*flags*/, DWORD_PTR /*context*/)
{
    auto* connection = static_cast<Connection*>(Find(connectionHandle, Kind::Connection));
    if (connection == nullptr)
        return nullptr;
    // Only GET is accepted; a null verb counts as GET.
    if (connection->ftp || (verb != nullptr && std::strcmp(verb, "GET") != 0)) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    std::string_view path = objectName != nullptr ? objectName : "";
    // EncodePath adds the leading '/' itself, so one is removed here to avoid "//".
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::unique_ptr<Transfer> t = NewTransfer(*connection, TransferKind::HttpRequest, path);
    if (!t)
        return nullptr;
    return Keep(connection, std::move(t));
}

BOOL HttpSendRequestA(HINTERNET request, const char* /*headers*/, DWORD /*headersLength*/, void* /*optional*/,
                      DWORD /*optionalLength*/)
{
    auto* t = static_cast<Transfer*>(Find(request, Kind::Transfer));
    if (t == nullptr)
        return FALSE;
    // A request can be sent once only: added is set by the first Start.
    if (t->what != TransferKind::HttpRequest || t->added) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return FALSE;
    }
    // Returns once a final response's headers are in; the body stays with curl and the buffer
    // until it is read.
    if (!Start(*t) || !Drive(*t, [t] { return t->headersDone; }))
        return FALSE;
    if (!t->headersDone) {
        // A transfer that ended with no final headers but with CURLE_OK is reported as a receive
        // error, which ErrorOf maps to ERROR_INTERNET_CONNECTION_RESET.
        SetLastError(ErrorOf(t->result != CURLE_OK ? t->result : CURLE_RECV_ERROR));
        return FALSE;
    }
    return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* /*index*/)
{
    auto* t = static_cast<Transfer*>(Find(request, Kind::Transfer));
    if (t == nullptr)
        return FALSE;
    const DWORD what = infoLevel & ~HTTP_QUERY_FLAG_NUMBER;
    const bool number = (infoLevel & HTTP_QUERY_FLAG_NUMBER) != 0;
    if ((what != HTTP_QUERY_CONTENT_LENGTH && what != HTTP_QUERY_STATUS_CODE) || bufferLength == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<std::string> value;
    // Before headersDone, and so for every FTP transfer, both queries report the header as not
    // found.
    if (t->headersDone)
        value =
            what == HTTP_QUERY_STATUS_CODE ? std::optional<std::string>(std::to_string(t->status)) : t->contentLength;
    if (!value) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    const std::string& text = *value;
    if (number) {
        // With HTTP_QUERY_FLAG_NUMBER the result is a DWORD; a short buffer gets back the size it
        // needs.
        if (buffer == nullptr || *bufferLength < sizeof(DWORD)) {
            *bufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        // Example: status "404" gives 404. Text that is not a number gives 0.
        const DWORD parsed = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
        std::memcpy(buffer, &parsed, sizeof parsed);
        *bufferLength = sizeof(DWORD);
        return TRUE;
    }
    // Room for the terminator is required. Example: "1234" with *bufferLength 4 fails and asks for
    // 5; with 5 it succeeds, and *bufferLength becomes 4, which leaves the terminator out.
    if (buffer == nullptr || *bufferLength <= text.size()) {
        *bufferLength = static_cast<DWORD>(text.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = static_cast<DWORD>(text.size());
    return TRUE;
}

BOOL HttpEndRequestA(HINTERNET request, void* /*buffersOut*/, DWORD /*flags*/, DWORD_PTR /*context*/)
{
    // Only checks that the handle is a live transfer; no request state changes.
    return Find(request, Kind::Transfer) != nullptr ? TRUE : FALSE;
}

HINTERNET FtpFindFirstFileA(HINTERNET connectionHandle, const char* searchFile, WIN32_FIND_DATAA* findData,
                            DWORD /*flags*/, DWORD_PTR /*context*/)
{
    auto* connection = static_cast<Connection*>(Find(connectionHandle, Kind::Connection));
    if (connection == nullptr)
        return nullptr;
    if (!connection->ftp || searchFile == nullptr) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    // The search text is used as a single exact path with no pattern matching; the server's answer
    // to a size query is the only entry.
    std::unique_ptr<Transfer> t = NewTransfer(*connection, TransferKind::FtpFind, searchFile);
    if (!t)
        return nullptr;
    curl_easy_setopt(t->easy.get(), CURLOPT_NOBODY, 1L);
    if (!RunToEnd(*t))
        return nullptr;
    // size stays -1 when the server gave no size; the find data then shows 0.
    curl_easy_getinfo(t->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &t->size);
    const std::string_view path(searchFile);
    const std::size_t slash = path.find_last_of('/');
    t->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (findData != nullptr) {
        *findData = WIN32_FIND_DATAA{};
        findData->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        const auto size = static_cast<std::uint64_t>(std::max<curl_off_t>(t->size, 0));
        findData->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        findData->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        const std::size_t n = std::min<std::size_t>(t->name.size(), MAX_PATH - 1);
        std::memcpy(findData->cFileName, t->name.data(), n);
    }
    return Keep(connection, std::move(t));
}

HINTERNET FtpOpenFileA(HINTERNET connectionHandle, const char* fileName, DWORD access, DWORD /*flags*/,
                       DWORD_PTR /*context*/)
{
    auto* connection = static_cast<Connection*>(Find(connectionHandle, Kind::Connection));
    if (connection == nullptr)
        return nullptr;
    if (!connection->ftp || fileName == nullptr || access != GENERIC_READ) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    curl_off_t size = -1;
    // The size comes from a separate probe transfer made before the download starts, since a
    // running download does not report it here.
    if (!ProbeFtpSize(*connection, fileName, size))
        return nullptr;
    std::unique_ptr<Transfer> t = NewTransfer(*connection, TransferKind::FtpFile, fileName);
    if (!t)
        return nullptr;
    t->size = size;
    // Under way: the first bytes are in, or the (empty) file has ended.
    Transfer* raw = t.get();
    // Driving to the first bytes makes a missing or unreadable file fail in this call rather than
    // in the first read.
    if (!Start(*raw) || !Drive(*raw, [raw] { return raw->received.Available() > 0; }))
        return nullptr;
    // A transfer that finished with CURLE_OK and no bytes is an empty file, and its handle is
    // still returned.
    if (raw->done && raw->result != CURLE_OK) {
        SetLastError(ErrorOf(raw->result));
        return nullptr;
    }
    return Keep(connection, std::move(t));
}

DWORD FtpGetFileSize(HINTERNET file, DWORD* fileSizeHigh)
{
    auto* t = static_cast<Transfer*>(Find(file, Kind::Transfer));
    // Unknown sizes and handles of another kind give 0xFFFFFFFF with *fileSizeHigh set to 0. Find
    // has already set the error when the handle itself is bad.
    if (t == nullptr || t->what != TransferKind::FtpFile || t->size < 0) {
        if (t != nullptr)
            SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        if (fileSizeHigh != nullptr)
            *fileSizeHigh = 0;
        return 0xFFFFFFFFu;
    }
    // Example: a 5 GiB file, 0x140000000 bytes, gives a high part of 1 and returns 0x40000000.
    const auto size = static_cast<std::uint64_t>(t->size);
    if (fileSizeHigh != nullptr)
        *fileSizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

namespace {

Transfer* ReadableTransfer(HINTERNET file)
{
    auto* t = static_cast<Transfer*>(Find(file, Kind::Transfer));
    if (t == nullptr)
        return nullptr;
    // The transfer must be an HTTP request or FTP file that was started; for HTTP that means
    // HttpSendRequestA came first.
    if ((t->what != TransferKind::HttpRequest && t->what != TransferKind::FtpFile) || !t->added) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return t;
}

// Waits until bytes are buffered or the transfer has ended; false after an error.
bool WaitForBytes(Transfer& t)
{
    // Bytes already buffered are served without driving curl.
    if (t.received.Available() > 0)
        return true;
    if (!Drive(t, [&t] { return t.received.Available() > 0; }))
        return false;
    // An error is reported only once the buffer is empty, so bytes received before a failure are
    // still delivered; a successful end with nothing left returns true with 0 available.
    if (t.received.Available() == 0 && t.done && t.result != CURLE_OK) {
        SetLastError(ErrorOf(t.result));
        return false;
    }
    return true;
}

} // namespace

BOOL InternetQueryDataAvailable(HINTERNET file, DWORD* bytesAvailable, DWORD /*flags*/, DWORD_PTR /*context*/)
{
    Transfer* t = ReadableTransfer(file);
    if (t == nullptr || bytesAvailable == nullptr)
        return FALSE;
    if (!WaitForBytes(*t))
        return FALSE;
    *bytesAvailable = static_cast<DWORD>(t->received.Available());
    return TRUE;
}

BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* bytesRead)
{
    // *bytesRead is cleared first, so it reads 0 on every failure.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    Transfer* t = ReadableTransfer(file);
    if (t == nullptr || bytesRead == nullptr || (buffer == nullptr && toRead > 0))
        return FALSE;
    // A zero-length read succeeds without driving the transfer.
    if (toRead == 0)
        return TRUE;
    // Take may return fewer bytes than asked; 0 after success marks the end of the data.
    if (!WaitForBytes(*t))
        return FALSE;
    *bytesRead = static_cast<DWORD>(t->received.Take(static_cast<char*>(buffer), toRead));
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    Handle* found = nullptr;
    {
        // The lookup holds the lock, but Destroy runs after it is released, because Destroy takes
        // the same lock for each handle it erases.
        std::lock_guard lock(Handles().mutex);
        auto* h = static_cast<Handle*>(handle);
        if (h != nullptr && Handles().live.count(h) != 0)
            found = h;
    }
    if (found == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Closing a session or connection also closes every handle below it.
    Destroy(found);
    return TRUE;
}

void InternetSetInterruptCheck(HINTERNET sessionHandle, InternetInterruptCheck check, void* context)
{
    // An invalid handle is ignored apart from the error Find sets. Drive calls the check once per
    // round, after curl has run.
    if (auto* session = static_cast<Session*>(Find(sessionHandle, Kind::Session))) {
        session->interrupt = check;
        session->interruptContext = context;
    }
}

void InternetSetStallLimit(HINTERNET sessionHandle, DWORD milliseconds)
{
    // 0 is raised to 1 ms, so the limit never disables the stall watch.
    if (auto* session = static_cast<Session*>(Find(sessionHandle, Kind::Session)))
        session->stallMs = std::max<DWORD>(milliseconds, 1);
}

/*
 * Provides the Winsock functions a Windows client calls, built on winsock_detail. Failures return
 * SOCKET_ERROR or a null pointer and leave a WSA code in a per-thread slot that WSAGetLastError
 * reads. WSAStartup and WSACleanup keep a process-wide count, and socket and gethostbyname refuse
 * to work while that count is zero. Only IPv4 TCP stream sockets are made, and a SOCKET is the
 * POSIX descriptor itself, so the other calls check their arguments, forward the descriptor and
 * translate errno through one table. select is rebuilt on Poll.
 */
#include "winsock/Winsock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "PosixSockets.h"

namespace winsock {

namespace {

// Per thread, so one thread's failure never overwrites another thread's code.
thread_local int t_lastError = 0;
// WSAStartup calls not yet matched by WSACleanup. It is atomic because any thread may start or
// clean up.
std::atomic<int> g_startupCount{0};

std::mutex g_resolverMutex;
// When set, gethostbyname asks this function instead of the system resolver. It is read and
// written only under g_resolverMutex.
HostResolver g_resolverHook;

int ErrorFromErrno(int error)
{
    // An errno with no entry here maps to WSAEINVAL. EBADF becomes WSAENOTSOCK, since a descriptor
    // that is not open is what Winsock calls not a socket.
    switch (error) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    // A non-blocking connect in progress is reported as "would block" by Winsock.
    case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // A write to a socket whose peer has gone is a reset in Winsock terms.
    case EPIPE:
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

// Must run straight after the failing winsock_detail call, before anything else can change errno.
int FailFromErrno()
{
    t_lastError = ErrorFromErrno(errno);
    return SOCKET_ERROR;
}

int Fail(int error)
{
    t_lastError = error;
    return SOCKET_ERROR;
}

bool Started()
{
    return g_startupCount.load() > 0;
}

bool IsHostNameText(const char* name)
{
    const std::size_t length = std::strlen(name);
    // Empty names, names longer than 253 characters and any character outside letters, digits,
    // '-', '.' and '_' are refused before any lookup. Example: "my host" fails on the space.
    if (length == 0 || length > 253)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                             c == '.' || c == '_';
        if (!allowed)
            return false;
    }
    return true;
}

// Storage behind the hostent that gethostbyname returns, one per thread as in Winsock.
struct HostEntryStorage {
    char name[256];
    char* aliases[1];
    std::uint32_t address;
    char* addressList[2];
    hostent entry;
};
// One per thread. The hostent that gethostbyname returns stays valid only until the next call on
// the same thread.
thread_local HostEntryStorage t_hostEntry;

} // namespace

std::uint16_t htons(std::uint16_t value)
{
    return winsock_detail::HostToNet16(value);
}
std::uint16_t ntohs(std::uint16_t value)
{
    // A byte swap is its own inverse, so network-to-host reuses the host-to-network conversion.
    return winsock_detail::HostToNet16(value);
}
std::uint32_t htonl(std::uint32_t value)
{
    return winsock_detail::HostToNet32(value);
}
std::uint32_t ntohl(std::uint32_t value)
{
    return winsock_detail::HostToNet32(value);
}

std::uint32_t inet_addr(const char* text)
{
    if (text == nullptr)
        return INADDR_NONE;
    return winsock_detail::DottedAddress(text);
}

hostent* gethostbyname(const char* name)
{
    if (!Started()) {
        t_lastError = WSANOTINITIALISED;
        return nullptr;
    }
    if (name == nullptr || !IsHostNameText(name)) {
        t_lastError = WSAHOST_NOT_FOUND;
        return nullptr;
    }

    HostResolver hook;
    {
        std::lock_guard<std::mutex> lock(g_resolverMutex);
        // The hook is copied under the lock and called after the lock is released. A slow hook
        // then does not block SetHostResolverHook, and a hook that sets a new hook cannot deadlock
        // on the mutex.
        hook = g_resolverHook;
    }
    std::uint32_t address = 0;
    if (hook) {
        // The hook reports only found or not found, so this path never yields WSATRY_AGAIN or
        // WSANO_RECOVERY.
        if (!hook(std::string(name), address)) {
            t_lastError = WSAHOST_NOT_FOUND;
            return nullptr;
        }
    } else {
        switch (winsock_detail::ResolveIPv4(name, address)) {
        case winsock_detail::ResolveResult::Found: break;
        case winsock_detail::ResolveResult::NotFound: t_lastError = WSAHOST_NOT_FOUND; return nullptr;
        case winsock_detail::ResolveResult::TryAgain: t_lastError = WSATRY_AGAIN; return nullptr;
        case winsock_detail::ResolveResult::Failed: t_lastError = WSANO_RECOVERY; return nullptr;
        }
    }

    HostEntryStorage& storage = t_hostEntry;
    // strncpy does not terminate a string that fills the buffer, hence the explicit terminator.
    std::strncpy(storage.name, name, sizeof storage.name - 1);
    storage.name[sizeof storage.name - 1] = '\0';
    storage.aliases[0] = nullptr;
    storage.address = address;
    // A one-entry, null-terminated list pointing at the stored address, which is in network byte
    // order as resolved.
    storage.addressList[0] = reinterpret_cast<char*>(&storage.address);
    storage.addressList[1] = nullptr;
    storage.entry.h_name = storage.name;
    storage.entry.h_aliases = storage.aliases;
    storage.entry.h_addrtype = static_cast<std::int16_t>(AF_INET);
    storage.entry.h_length = 4;
    storage.entry.h_addr_list = storage.addressList;
    return &storage.entry;
}

void SetHostResolverHook(HostResolver hook)
{
    std::lock_guard<std::mutex> lock(g_resolverMutex);
    g_resolverHook = std::move(hook);
}

int WSAStartup(WORD versionRequested, WSADATA* data)
{
    const BYTE major = LOBYTE(versionRequested);
    const BYTE minor = HIBYTE(versionRequested);
    if (data == nullptr)
        return WSAEFAULT;
    // Zeroing first also terminates the two text fields below, because strncpy copies at most one
    // byte less than their size.
    std::memset(data, 0, sizeof *data);
    data->wHighVersion = MAKEWORD(2, 2);
    // A major version of 0 is refused without raising the start count, so a later WSACleanup for
    // it fails.
    if (major < 1) {
        data->wVersion = MAKEWORD(2, 2);
        return WSAVERNOTSUPPORTED;
    }
    // The highest version both sides know.
    data->wVersion = (major > 2 || (major == 2 && minor >= 2)) ? MAKEWORD(2, 2) : versionRequested;
    std::strncpy(data->szDescription, "POSIX sockets", sizeof data->szDescription - 1);
    std::strncpy(data->szSystemStatus, "Running", sizeof data->szSystemStatus - 1);
    data->iMaxSockets = 0;
    data->iMaxUdpDg = 0;
    g_startupCount.fetch_add(1);
    return 0;
}

int WSACleanup()
{
    int count = g_startupCount.load();
    // Decrements only while the count is positive. A failed compare_exchange reloads count, so a
    // race that drops it to 0 ends the loop and the call reports WSANOTINITIALISED instead of
    // going negative.
    while (count > 0 && !g_startupCount.compare_exchange_weak(count, count - 1)) {}
    if (count <= 0)
        return Fail(WSANOTINITIALISED);
    return 0;
}

int WSAGetLastError()
{
    return t_lastError;
}

void WSASetLastError(int error)
{
    t_lastError = error;
}

SOCKET socket(int family, int type, int protocol)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    if (family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    if (type != SOCK_STREAM || (protocol != 0 && protocol != IPPROTO_TCP))
        return Fail(WSAEPROTONOSUPPORT);
    const int fd = winsock_detail::TcpSocket();
    if (fd < 0)
        return FailFromErrno();
    return fd;
}

int closesocket(SOCKET s)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    // EINTR counts as success because the descriptor is already released then.
    if (winsock_detail::Close(s) != 0 && errno != EINTR)
        return FailFromErrno();
    return 0;
}

int ioctlsocket(SOCKET s, long command, std::uint32_t* argument)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    if (argument == nullptr)
        return Fail(WSAEFAULT);
    if (command == FIONBIO) {
        if (winsock_detail::SetNonBlocking(s, *argument != 0) != 0)
            return FailFromErrno();
        return 0;
    }
    if (command == FIONREAD) {
        int count = 0;
        if (winsock_detail::BytesAvailable(s, count) != 0)
            return FailFromErrno();
        *argument = static_cast<std::uint32_t>(count < 0 ? 0 : count);
        return 0;
    }
    return Fail(WSAEINVAL);
}

int connect(SOCKET s, const sockaddr* address, int addressLength)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    // The length must cover a whole sockaddr_in. The bytes are then copied into a local
    // sockaddr_in before any field is read.
    if (address == nullptr || addressLength < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    sockaddr_in target;
    std::memcpy(&target, address, sizeof target);
    if (target.sin_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    // On a non-blocking socket, EINPROGRESS becomes WSAEWOULDBLOCK. The outcome is later learned
    // through select and getsockopt with SO_ERROR.
    if (winsock_detail::ConnectIPv4(s, target.sin_addr.s_addr, target.sin_port) != 0)
        return FailFromErrno();
    return 0;
}

int getsockopt(SOCKET s, int level, int option, char* value, int* valueLength)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    if (value == nullptr || valueLength == nullptr)
        return Fail(WSAEFAULT);
    if (level != SOL_SOCKET || option != SO_ERROR)
        return Fail(WSAEINVAL);
    if (*valueLength < static_cast<int>(sizeof(int)))
        return Fail(WSAEFAULT);
    int error = 0;
    if (winsock_detail::TakeSocketError(s, error) != 0)
        return FailFromErrno();
    // The pending error is an errno value and is translated like any other failure, with 0 staying
    // 0.
    const int code = ErrorFromErrno(error);
    std::memcpy(value, &code, sizeof code);
    *valueLength = sizeof code;
    return 0;
}

int recv(SOCKET s, char* buffer, int length, int flags)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    if (length < 0 || (buffer == nullptr && length > 0))
        return Fail(WSAEFAULT);
    // MSG_PEEK is the only flag accepted. A result of 0 passes through unchanged: either the peer
    // has closed or length was 0.
    if ((flags & ~MSG_PEEK) != 0)
        return Fail(WSAEOPNOTSUPP);
    const long got = winsock_detail::Receive(s, buffer, static_cast<std::size_t>(length), (flags & MSG_PEEK) != 0);
    if (got < 0)
        return FailFromErrno();
    return static_cast<int>(got);
}

int send(SOCKET s, const char* buffer, int length, int flags)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    if (length < 0 || (buffer == nullptr && length > 0))
        return Fail(WSAEFAULT);
    if (flags != 0)
        return Fail(WSAEOPNOTSUPP);
    const long sent = winsock_detail::Send(s, buffer, static_cast<std::size_t>(length));
    if (sent < 0)
        return FailFromErrno();
    return static_cast<int>(sent);
}

int shutdown(SOCKET s, int how)
{
    if (s < 0)
        return Fail(WSAENOTSOCK);
    winsock_detail::ShutdownHow mode;
    switch (how) {
    case SD_RECEIVE: mode = winsock_detail::ShutdownHow::Receive; break;
    case SD_SEND: mode = winsock_detail::ShutdownHow::Send; break;
    case SD_BOTH: mode = winsock_detail::ShutdownHow::Both; break;
    default: return Fail(WSAEINVAL);
    }
    if (winsock_detail::Shutdown(s, mode) != 0)
        return FailFromErrno();
    return 0;
}

int select(int /*ignored*/, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout)
{
    // Each distinct socket takes one entry, and each set holds at most WINSOCK_FD_SETSIZE sockets,
    // so three times that bounds the entries.
    constexpr std::size_t kMaxEntries = 3 * WINSOCK_FD_SETSIZE;
    winsock_detail::PollEntry entries[kMaxEntries];
    std::size_t count = 0;

    // One entry per distinct socket, with the conditions asked of it.
    auto add = [&](const fd_set* set, bool winsock_detail::PollEntry::*want) -> bool {
        if (set == nullptr)
            return true;
        // An fd_count beyond the array or a negative socket fails the whole call with WSAENOTSOCK
        // before any wait.
        if (set->fd_count > WINSOCK_FD_SETSIZE)
            return false;
        for (unsigned i = 0; i < set->fd_count; ++i) {
            const SOCKET s = set->fd_array[i];
            if (s < 0)
                return false;
            std::size_t at = 0;
            // A linear search merges a socket named in several sets into one entry that carries
            // all its wanted conditions.
            while (at < count && entries[at].fd != s)
                ++at;
            if (at == count) {
                entries[count] = winsock_detail::PollEntry{s, false, false, false, false, false, false};
                ++count;
            }
            entries[at].*want = true;
        }
        return true;
    };
    if (!add(readSet, &winsock_detail::PollEntry::wantRead) || !add(writeSet, &winsock_detail::PollEntry::wantWrite) ||
        !add(exceptSet, &winsock_detail::PollEntry::wantExcept))
        return Fail(WSAENOTSOCK);
    // When every set is null or empty, the call fails with WSAEINVAL instead of sleeping on no
    // sockets.
    if (count == 0)
        return Fail(WSAEINVAL);

    std::int64_t micro = -1;
    if (timeout != nullptr) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return Fail(WSAEINVAL);
        // Example: tv_sec 2 and tv_usec 500000 give 2500000 microseconds. A null timeout stays -1
        // and waits without limit.
        micro = static_cast<std::int64_t>(timeout->tv_sec) * 1000000 + timeout->tv_usec;
    }
    const int ready = winsock_detail::Poll(entries, count, micro);
    if (ready < 0)
        return FailFromErrno();

    // Compacts each set in place to the sockets ready for that set's condition, keeping their
    // order.
    auto keepReady = [&](fd_set* set, bool winsock_detail::PollEntry::*is) {
        if (set == nullptr)
            return;
        unsigned kept = 0;
        for (unsigned i = 0; i < set->fd_count; ++i) {
            for (std::size_t at = 0; at < count; ++at) {
                if (entries[at].fd == set->fd_array[i]) {
                    if (entries[at].*is)
                        set->fd_array[kept++] = set->fd_array[i];
                    break;
                }
            }
        }
        set->fd_count = kept;
    };
    keepReady(readSet, &winsock_detail::PollEntry::readable);
    keepReady(writeSet, &winsock_detail::PollEntry::writable);
    keepReady(exceptSet, &winsock_detail::PollEntry::exceptional);
    // Counts conditions met, so a socket ready in both the read and write sets counts twice.
    return ready;
}

} // namespace winsock

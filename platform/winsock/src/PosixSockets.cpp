/*
 * Wraps the Linux socket, descriptor, poll and resolver calls that the Winsock layer builds on.
 * Each function forwards one system call and adds at most a small rule to it, such as retrying on
 * EINTR, suppressing SIGPIPE or mapping getaddrinfo codes to a ResolveResult. Poll turns each
 * entry's wanted conditions into pollfd events, waits with ppoll against one fixed deadline, and
 * writes readiness back into the same entries.
 */
#include "PosixSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace winsock_detail {

int TcpSocket()
{
    // Close-on-exec: a started program must not inherit the game connection.
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
}

int Close(int fd)
{
    // Linux releases the descriptor even when close reports EINTR; never retry.
    return ::close(fd);
}

int SetNonBlocking(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return -1;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // When O_NONBLOCK is already in the wanted state, this returns 0 without a second system call;
    // other flag bits are kept either way.
    return wanted == flags ? 0 : ::fcntl(fd, F_SETFL, wanted);
}

int BytesAvailable(int fd, int& count)
{
    return ::ioctl(fd, FIONREAD, &count);
}

int ConnectIPv4(int fd, std::uint32_t address, std::uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Port and address arrive in network byte order and are stored unchanged, so callers must not
    // convert them again.
    target.sin_port = port;
    target.sin_addr.s_addr = address;
    return ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

int TakeSocketError(int fd, int& error)
{
    socklen_t length = sizeof error;
    error = 0;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
}

long Receive(int fd, void* buffer, std::size_t length, bool peek)
{
    ssize_t got;
    do {
        // A recv interrupted by a signal is restarted. Any other failure, or a 0 from a closed
        // peer, is returned as is.
        got = ::recv(fd, buffer, length, peek ? MSG_PEEK : 0);
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

long Send(int fd, const void* buffer, std::size_t length)
{
    ssize_t sent;
    do {
        // MSG_NOSIGNAL makes a send to a peer that has gone fail with EPIPE instead of raising
        // SIGPIPE.
        sent = ::send(fd, buffer, length, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return static_cast<long>(sent);
}

int Shutdown(int fd, ShutdownHow how)
{
    const int mode = how == ShutdownHow::Receive ? SHUT_RD : how == ShutdownHow::Send ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(fd, mode);
}

namespace {

std::int64_t MonotonicMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // The monotonic clock keeps wall-clock changes from stretching or cutting a wait. Example: 3 s
    // and 250000000 ns give 3250000 microseconds.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

int Poll(PollEntry* entries, std::size_t count, std::int64_t timeoutMicroseconds)
{
    // select is called once a frame with one socket: keep the common case off the heap.
    constexpr std::size_t kInline = 8;
    pollfd inlineFds[kInline];
    std::vector<pollfd> heapFds;
    pollfd* fds = inlineFds;
    // Sets above eight sockets spill into a vector sized to count, and fds points at whichever
    // array holds them.
    if (count > kInline) {
        heapFds.resize(count);
        fds = heapFds.data();
    }
    for (std::size_t i = 0; i < count; ++i) {
        fds[i].fd = entries[i].fd;
        fds[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0) |
                                           (entries[i].wantExcept ? POLLPRI : 0));
        fds[i].revents = 0;
    }

    // A negative timeout means no deadline. Otherwise the end time is fixed once, so a restart
    // after EINTR waits only for what is left.
    const std::int64_t deadline = timeoutMicroseconds < 0 ? -1 : MonotonicMicroseconds() + timeoutMicroseconds;
    int ready;
    for (;;) {
        timespec wait{};
        timespec* waitPtr = nullptr;
        if (deadline >= 0) {
            const std::int64_t left = deadline - MonotonicMicroseconds();
            const std::int64_t clamped = left < 0 ? 0 : left;
            // Example: 1500000 microseconds left give tv_sec 1 and tv_nsec 500000000. A deadline
            // already passed is clamped to zero, so ppoll only checks readiness.
            wait.tv_sec = static_cast<time_t>(clamped / 1000000);
            wait.tv_nsec = static_cast<long>((clamped % 1000000) * 1000);
            waitPtr = &wait;
        }
        ready = ::ppoll(fds, count, waitPtr, nullptr);
        if (ready >= 0 || errno != EINTR)
            break;
    }
    if (ready < 0)
        return -1;

    int reported = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const short got = fds[i].revents;
        // POLLNVAL marks a descriptor that is not open. The whole call then fails with EBADF
        // instead of reporting the entry.
        if (got & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        // A closed or failed socket must wake a reader (recv then reports it) and a
        // connecting writer (SO_ERROR then reports it).
        entries[i].readable = entries[i].wantRead && (got & (POLLIN | POLLHUP | POLLERR)) != 0;
        entries[i].writable = entries[i].wantWrite && (got & (POLLOUT | POLLHUP | POLLERR)) != 0;
        entries[i].exceptional = entries[i].wantExcept && (got & (POLLPRI | POLLERR)) != 0;
        // The result counts conditions, not entries: a socket that is both readable and writable
        // adds 2.
        reported += (entries[i].readable ? 1 : 0) + (entries[i].writable ? 1 : 0) + (entries[i].exceptional ? 1 : 0);
    }
    return reported;
}

ResolveResult ResolveIPv4(const char* name, std::uint32_t& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name, nullptr, &hints, &found);
    if (status != 0) {
        // A failing getaddrinfo leaves nothing to free, so these returns skip freeaddrinfo.
        // EAI_AGAIN is a temporary failure and becomes TryAgain.
        if (status == EAI_AGAIN)
            return ResolveResult::TryAgain;
        if (status == EAI_NONAME || status == EAI_NODATA || status == EAI_FAMILY)
            return ResolveResult::NotFound;
        return ResolveResult::Failed;
    }
    ResolveResult result = ResolveResult::NotFound;
    // The first IPv4 entry wins. If the list has none, the result stays NotFound and the list is
    // still freed.
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
            result = ResolveResult::Found;
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

std::uint32_t DottedAddress(const char* text)
{
    return ::inet_addr(text);
}

std::uint16_t HostToNet16(std::uint16_t value)
{
    return ::htons(value);
}

std::uint32_t HostToNet32(std::uint32_t value)
{
    return ::htonl(value);
}

} // namespace winsock_detail

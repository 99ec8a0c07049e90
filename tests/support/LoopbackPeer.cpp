// The server side of loopback tests, over plain POSIX sockets.
#include "LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace loopback {

namespace {

int BoundSocket(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

int Listen(int& port)
{
    const int fd = BoundSocket(port);
    // A failed BoundSocket passes its -1 straight through without calling listen.
    if (fd >= 0 && ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int BoundNotListening(int& port)
{
    return BoundSocket(port);
}

int Accept(int listener, int timeoutMs)
{
    pollfd wait{listener, POLLIN, 0};
    // A timeout (0) and a poll error (-1) both end in -1; accept4 can still fail and return -1
    // itself.
    if (::poll(&wait, 1, timeoutMs) <= 0)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SendAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE
        // that would end the test process.
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure, so the loop cannot spin without progress.
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

std::size_t ReceiveUpTo(int fd, void* data, std::size_t size, int timeoutMs)
{
    // One deadline covers the whole read: with 100 ms and a first chunk after 30 ms, the next poll
    // waits at most about 70 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t n = ::recv(fd, bytes + got, size - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed; the bytes already read are still returned.
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void CloseWithReset(int fd)
{
    // Linger on with a zero time makes close drop unsent data and send a reset.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

void Close(int fd)
{
    // Negative descriptors are skipped, so an empty Socket closes nothing.
    if (fd >= 0)
        ::close(fd);
}

int OpenDescriptorCount()
{
    int count = 0;
    std::error_code error;
    // Any error stops the count, giving 0 when the directory cannot be opened.
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

} // namespace loopback

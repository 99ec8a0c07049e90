// The server side of loopback tests, over plain POSIX sockets. Declarations only, so that
// files using the Winsock stand-in can include it.
#pragma once

#include <cstddef>

namespace loopback {

// A listening socket on 127.0.0.1 with a free port; -1 on failure.
int Listen(int& port);
// A socket bound to a free loopback port that does not listen: connects to it are refused.
int BoundNotListening(int& port);
// Waits up to the given time for a connection; -1 when none came.
int Accept(int listener, int timeoutMs);
bool SendAll(int fd, const void* data, std::size_t size);
// Reads until size bytes came, the peer closed, or the time is up; returns the count.
std::size_t ReceiveUpTo(int fd, void* data, std::size_t size, int timeoutMs);
// Closes with a reset instead of an orderly end.
void CloseWithReset(int fd);
void Close(int fd);
// Open descriptors of this process.
int OpenDescriptorCount();

// Owns one descriptor.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() { Close(fd_); }
    Socket(Socket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Socket& operator=(Socket&& other) noexcept
    {
        if (this != &other) {
            Close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

} // namespace loopback

// The POSIX calls behind the Winsock layer, kept apart so that no file sees both sets of
// names. Functions return -1 and leave errno set on failure.
#pragma once

#include <cstddef>
#include <cstdint>

namespace winsock_detail {

int TcpSocket();
int Close(int fd);
int SetNonBlocking(int fd, bool on);
int BytesAvailable(int fd, int& count);
// Address and port in network byte order.
int ConnectIPv4(int fd, std::uint32_t address, std::uint16_t port);
// The pending socket error (an errno value, 0 for none), cleared by the read.
int TakeSocketError(int fd, int& error);
long Receive(int fd, void* buffer, std::size_t length, bool peek);
// Never raises SIGPIPE.
long Send(int fd, const void* buffer, std::size_t length);
enum class ShutdownHow { Receive, Send, Both };
int Shutdown(int fd, ShutdownHow how);

struct PollEntry {
    int fd;
    bool wantRead;
    bool wantWrite;
    bool wantExcept;
    bool readable;
    bool writable;
    bool exceptional;
};
// Waits until an entry is ready or the time is up; a negative time waits without limit.
// Returns the number of entries with a wanted condition, 0 on time-out.
int Poll(PollEntry* entries, std::size_t count, std::int64_t timeoutMicroseconds);

enum class ResolveResult { Found, NotFound, TryAgain, Failed };
ResolveResult ResolveIPv4(const char* name, std::uint32_t& address);
// A dotted IPv4 address in network byte order, or 0xFFFFFFFF.
std::uint32_t DottedAddress(const char* text);

std::uint16_t HostToNet16(std::uint16_t value);
std::uint32_t HostToNet32(std::uint32_t value);

} // namespace winsock_detail

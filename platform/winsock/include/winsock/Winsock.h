// Winsock 1.1 shaped TCP sockets over POSIX sockets: start-up and clean-up, IPv4 stream
// sockets, dotted addresses and name resolution, non-blocking mode, connect, select, recv,
// send, shutdown and close. Numeric values (option levels, ioctl codes, error codes) keep
// their Winsock values; the layer translates them.
//
// Everything lives in namespace winsock because the Berkeley names (socket, recv, AF_INET,
// FIONBIO ...) are also the POSIX ones, several of them macros. Include this header only
// where the calls are made, and never in the same file as the POSIX socket headers. The C
// library declares its own fd_set and timeval, so write winsock::fd_set, not a using-directive.
#pragma once

#if defined(AF_INET) || defined(FIONBIO) || defined(SOL_SOCKET)
#error "winsock/Winsock.h cannot share a file with the POSIX socket headers"
#endif

#include <cstdint>
#include <functional>
#include <string>

#include "win32/Types.h"

namespace winsock {

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

constexpr WORD MAKEWORD(BYTE low, BYTE high)
{
    return static_cast<WORD>(low | (high << 8));
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// ---- addresses --------------------------------------------------------------
inline constexpr int AF_INET = 2;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int IPPROTO_TCP = 6;
inline constexpr std::uint32_t INADDR_NONE = 0xFFFFFFFFu;
inline constexpr std::uint32_t INADDR_ANY = 0;

struct in_addr {
    std::uint32_t s_addr; // network byte order
};

struct sockaddr {
    std::uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    std::int16_t sin_family;
    std::uint16_t sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};

struct hostent {
    char* h_name;
    char** h_aliases;
    std::int16_t h_addrtype;
    std::int16_t h_length;
    char** h_addr_list; // null-terminated list of 4-byte addresses in network byte order
};

std::uint16_t htons(std::uint16_t value);
std::uint16_t ntohs(std::uint16_t value);
std::uint32_t htonl(std::uint32_t value);
std::uint32_t ntohl(std::uint32_t value);

// A dotted IPv4 address in network byte order; INADDR_NONE when the text is not one.
std::uint32_t inet_addr(const char* text);

// IPv4 addresses of a host name. The result lives until the thread's next call. Names that
// cannot be host names (empty, too long, characters outside letters, digits, '-', '.', '_')
// are refused without a query; WSAGetLastError() then tells why.
hostent* gethostbyname(const char* name);

// Tests resolve names themselves: the hook gets every name that passed the local check and
// returns true with the address (network byte order), or false for an unknown host. An empty
// function restores the system resolver (getaddrinfo, IPv4 only).
using HostResolver = std::function<bool(const std::string& name, std::uint32_t& address)>;
void SetHostResolverHook(HostResolver hook);

// ---- start-up ---------------------------------------------------------------
// Version 1.1 and up are accepted; sockets can be made only between WSAStartup and the
// matching WSACleanup.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// ---- sockets ----------------------------------------------------------------
SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET s);

inline constexpr long FIONBIO = static_cast<long>(0x8004667Eu);
inline constexpr long FIONREAD = 0x4004667F;
int ioctlsocket(SOCKET s, long command, std::uint32_t* argument);

int connect(SOCKET s, const sockaddr* address, int addressLength);

inline constexpr int SOL_SOCKET = 0xFFFF;
inline constexpr int SO_ERROR = 0x1007;
// SO_ERROR reports the pending error as a Winsock code and clears it.
int getsockopt(SOCKET s, int level, int option, char* value, int* valueLength);

inline constexpr int MSG_PEEK = 0x2;
// recv returns 0 when the peer has closed its side.
int recv(SOCKET s, char* buffer, int length, int flags);
// A peer that went away makes send fail with WSAECONNRESET; it never raises a signal.
int send(SOCKET s, const char* buffer, int length, int flags);

inline constexpr int SD_RECEIVE = 0;
inline constexpr int SD_SEND = 1;
inline constexpr int SD_BOTH = 2;
int shutdown(SOCKET s, int how);

// ---- select -----------------------------------------------------------------
inline constexpr unsigned WINSOCK_FD_SETSIZE = 64;

// As in Winsock, a set is a count and an array; select leaves in each set only the sockets
// that are ready.
struct fd_set {
    unsigned fd_count;
    SOCKET fd_array[WINSOCK_FD_SETSIZE];
};

struct timeval {
    LONG tv_sec;
    LONG tv_usec;
};

// The first argument is ignored, as in Winsock. A null timeout waits without limit.
// Returns the number of ready sockets over all sets, 0 on time-out, SOCKET_ERROR on error.
// A socket whose connect failed is writable (the failure is in SO_ERROR) and in the
// exception set.
int select(int ignored, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout);

// ---- error codes ------------------------------------------------------------
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

} // namespace winsock

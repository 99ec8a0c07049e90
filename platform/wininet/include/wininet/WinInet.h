// Downloads over HTTP and FTP, shaped like the WinInet calls the launcher makes, pull-style:
// a session, a connection to one server, then per file a request (HTTP) or a look-up and a
// file (FTP), read in small pieces. Built on libcurl's multi interface.
//
// Differences a caller can see (all deliberate):
// - InternetConnectA connects at once, and for FTP logs in, so an unreachable server or a
//   refused login fails there (WinInet connects lazily for HTTP).
// - A waiting call polls in steps of at most 100 ms; between steps it asks the session's
//   interrupt check (InternetSetInterruptCheck), so a caller that cancels is heard quickly.
// - A read that waits longer than the stall limit without a byte arriving fails; time a
//   caller spends between reads does not count.
#pragma once

#include <cstdint>

#include "win32/Types.h"

using HINTERNET = void*;
using DWORD_PTR = std::uintptr_t;
using INTERNET_PORT = WORD;

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr DWORD INTERNET_SERVICE_FTP = 1;
inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;
inline constexpr DWORD INTERNET_FLAG_PASSIVE = 0x08000000;
inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
inline constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000;
inline constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 0x00000002;
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000;

inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_INTERNET_LOGIN_FAILURE = 12015;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// Not WinInet: the FTP server's "file not found" answers as ERROR_INTERNET_EXTENDED_ERROR.
inline constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;

struct WIN32_FIND_DATAA;

// The session: `agent` is sent as the HTTP User-Agent; PRECONFIG takes the proxy from the
// usual environment variables (http_proxy, ftp_proxy, no_proxy ...).
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags);
// HTTP: `user` and `password` unused. FTP: logs in with them (passive mode whatever the flags).
HINTERNET InternetConnectA(HINTERNET session, const char* host, INTERNET_PORT port, const char* user,
                           const char* password, DWORD service, DWORD flags, DWORD_PTR context);

// HTTP. Only "GET". The object name is the path on the server; bytes outside the URL's safe
// set are percent-encoded, "/" keeps its meaning.
HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* objectName, const char* version,
                           const char* referrer, const char** acceptTypes, DWORD flags, DWORD_PTR context);
// Runs until the final response's headers are in (redirects followed, at most 10, to http and
// https only); any status is a response.
BOOL HttpSendRequestA(HINTERNET request, const char* headers, DWORD headersLength, void* optional,
                      DWORD optionalLength);
// HTTP_QUERY_CONTENT_LENGTH or HTTP_QUERY_STATUS_CODE (of the final response) as text, or as a
// DWORD with HTTP_QUERY_FLAG_NUMBER; fails with ERROR_HTTP_HEADER_NOT_FOUND when the response
// has none, ERROR_INSUFFICIENT_BUFFER (and the size needed) when the buffer is short.
BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
BOOL HttpEndRequestA(HINTERNET request, void* buffersOut, DWORD flags, DWORD_PTR context);

// FTP. The path goes to the server whole in one command (no change of folder), as given.
HINTERNET FtpFindFirstFileA(HINTERNET connection, const char* searchFile, WIN32_FIND_DATAA* findData, DWORD flags,
                            DWORD_PTR context);
// Starts the transfer (binary) and waits until it is under way.
HINTERNET FtpOpenFileA(HINTERNET connection, const char* fileName, DWORD access, DWORD flags, DWORD_PTR context);
DWORD FtpGetFileSize(HINTERNET file, DWORD* fileSizeHigh);

// Reading an HTTP request or an FTP file. Waits until some bytes are ready; 0 at the end.
BOOL InternetQueryDataAvailable(HINTERNET file, DWORD* bytesAvailable, DWORD flags, DWORD_PTR context);
// At most `toRead` bytes; TRUE with 0 bytes at the end; FALSE after a transfer error.
BOOL InternetReadFile(HINTERNET file, void* buffer, DWORD toRead, DWORD* bytesRead);

// Closes any handle; closing a parent closes its children.
BOOL InternetCloseHandle(HINTERNET handle);

// ---- not WinInet ---------------------------------------------------------------------
// Once in main before any thread: libcurl's global start-up.
void WinInet_GlobalInit();
// A waiting call of this session asks `check(context)` every step; true ends the call with
// ERROR_INTERNET_OPERATION_CANCELLED.
using InternetInterruptCheck = bool (*)(void* context);
void InternetSetInterruptCheck(HINTERNET session, InternetInterruptCheck check, void* context);
// The time a read may wait without a byte arriving (default kStallLimitMs); tests shorten it.
inline constexpr DWORD kStallLimitMs = 60000;
void InternetSetStallLimit(HINTERNET session, DWORD milliseconds);

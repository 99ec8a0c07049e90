// One login server of the list the launcher receives and hands to the client in INFO.DAT.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shared/TextScramble.h"

struct sLoginServerInfo {
    std::string host;
    int port = 0;
};

// INFO.DAT holds each host as one scrambled word of at most this many bytes.
inline constexpr std::size_t kMaxInfoDatHostBytes = 1023;

// The client reads INFO.DAT word by word: these bytes end a word.
constexpr bool IsInfoDatBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the client reads the host back from INFO.DAT as the launcher received it: one word,
// not empty, not cut. A host holding '?', a byte from 0x12 to 0x16, a tab, a line feed or a
// zero byte would be split, shortened or lost and shift every server after it.
constexpr bool HostSurvivesInfoDat(std::string_view host)
{
    if (host.empty() || host.size() > kMaxInfoDatHostBytes)
        return false;
    for (const char c : host) {
        if (c == '\0' || IsInfoDatBlank(ScrambleTextByte(c)))
            return false;
    }
    return true;
}

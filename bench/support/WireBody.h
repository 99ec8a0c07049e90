// Little-endian fields appended to a message body, as the server writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline void Put(std::vector<std::uint8_t>& body, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A length word counting the closing zero, the text, the zero.
inline void Put(std::vector<std::uint8_t>& body, const std::string& text)
{
    const std::size_t length = text.size() + 1;
    body.push_back(static_cast<std::uint8_t>(length));
    body.push_back(static_cast<std::uint8_t>(length >> 8));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
}

} // namespace bench

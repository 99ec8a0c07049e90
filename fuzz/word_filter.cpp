// The word filter list loader and FilterWords: the input is split into a list file and a
// text; the first byte picks the buffer size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "data/WordFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    std::size_t const bufferSize = 1 + data[0] % 160;
    std::string_view const rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t const split = rest.find('\x01');
    std::string_view const list = rest.substr(0, split);
    std::string_view const text = split == std::string_view::npos ? std::string_view{} : rest.substr(split + 1);

    LoadWordFilterFromMemory(list);
    // The text fills at most the buffer, terminated, in a buffer of exactly that size.
    std::vector<char> buffer(bufferSize, '\0');
    std::size_t const length = std::min(text.size(), bufferSize - 1);
    if (length > 0) {
        std::memcpy(buffer.data(), text.data(), length);
    }
    HasFilteredWord(buffer.data());
    char* result = FilterWords(buffer.data(), static_cast<DWORD>(bufferSize));
    if (result != buffer.data() || std::memchr(buffer.data(), 0, bufferSize) == nullptr) {
        __builtin_trap();
    }
    return 0;
}

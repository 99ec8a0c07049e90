// The forbidden-character reader and the name walk: the first byte gives the name's length,
// the name is the input's last bytes, held in a buffer of exactly its size; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "data/NameCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    std::size_t const rest = size - 1;
    std::size_t const nameSize = std::min<std::size_t>(data[0] % 32, rest);
    std::string_view const file(reinterpret_cast<const char*>(data + 1), rest - nameSize);
    auto name = std::make_unique<char[]>(nameSize == 0 ? 1 : nameSize);
    if (nameSize > 0) {
        std::memcpy(name.get(), data + 1 + file.size(), nameSize);
    }

    NameCodeTable const codes = ReadNameCodes(file);
    // Nothing is read after the end code.
    auto const end = std::find(codes.begin(), codes.end(), NAME_CODE_LIST_END);
    if (end != codes.end() && std::any_of(end + 1, codes.end(), [](WORD code) { return code != 0; })) {
        __builtin_trap();
    }
    NameHasListedCode(std::string_view(name.get(), nameSize), codes);
    return 0;
}

// Cursor files (.cur and .ani) from the installation are outside input.
#include <cstddef>
#include <cstdint>

#include "win32/Window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (HCURSOR cursor = Win32_CreateCursorFromMemory(data, size)) {
        DestroyCursor(cursor);
    }
    return 0;
}

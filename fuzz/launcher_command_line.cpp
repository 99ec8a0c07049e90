// The launcher's command line and Cmd.ini come from outside: any bytes are scanned into the
// fixed fields without reading or writing past them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "LauncherData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParseLauncherCommandLine(text, size > 0 && (data[0] & 1) != 0);
    ParseCmdIniText(text);
    return 0;
}

// Reader of cursor files: .cur (icon directory with hot spots) and .ani (RIFF "ACON").
#include <fstream>
#include <iterator>

#include "WindowSystem.h"
#include "win32/Files.h"

namespace win32_internal {

std::optional<CursorRecord> ReadCursorFile(const std::string&) { return std::nullopt; }

}  // namespace win32_internal

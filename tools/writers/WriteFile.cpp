#include "writers/WriteFile.h"

#include <filesystem>
#include <fstream>

// Writes a byte buffer to a path, truncating any existing file, after trying to create the parent
// folders.
bool WriteFileBytes(std::string const& path, void const* data, std::size_t size)
{
    std::filesystem::path const target(path);
    std::error_code error;
    if (target.has_parent_path()) {
        // The error_code overload keeps a folder failure from throwing. The open that follows then
        // fails and the stream reports it.
        std::filesystem::create_directories(target.parent_path(), error);
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(static_cast<char const*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

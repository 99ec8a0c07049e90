// Writes bytes to a file, creating its folders; false on failure.
#pragma once

#include <cstddef>
#include <string>

bool WriteFileBytes(std::string const& path, void const* data, std::size_t size);

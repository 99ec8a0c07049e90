// Notes the files the program opens through the C library's fopen while noting is on: which
// files a loading step reads, so that a benchmark can time reading the same files whole.
#pragma once

#include <string>
#include <vector>

namespace bench {

void StartNotingOpens();
// The paths opened since StartNotingOpens, each once, in the order first opened.
std::vector<std::string> StopNotingOpens();

} // namespace bench

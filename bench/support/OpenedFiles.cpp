/*
 * Wraps fopen and fopen64 so that each open that succeeds also goes to Note, which records the
 * path while StartNotingOpens has turned noting on. StopNotingOpens turns noting off and hands
 * over the list. One mutex guards the flag and the list across threads.
 */
#include "OpenedFiles.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
bool g_noting = false;
std::vector<std::string> g_paths;

using OpenFunction = std::FILE* (*)(const char*, const char*);

void Note(const char* path)
{
    std::lock_guard lock(g_mutex);
    // The linear search keeps each path once, in the order first opened.
    if (g_noting && path != nullptr && std::find(g_paths.begin(), g_paths.end(), path) == g_paths.end())
        g_paths.emplace_back(path);
}

std::FILE* OpenThrough(OpenFunction real, const char* path, const char* mode)
{
    std::FILE* file = real != nullptr ? real(path, mode) : nullptr;
    if (file != nullptr)
        Note(path);
    return file;
}

} // namespace

namespace bench {

void StartNotingOpens()
{
    std::lock_guard lock(g_mutex);
    g_paths.clear();
    g_noting = true;
}

std::vector<std::string> StopNotingOpens()
{
    std::lock_guard lock(g_mutex);
    g_noting = false;
    // The moved-from list is emptied by the next StartNotingOpens before use.
    return std::move(g_paths);
}

} // namespace bench

// The program's own fopen stands before the C library's; it opens through the next one.
extern "C" std::FILE* fopen(const char* path, const char* mode)
{
    // Looked up once, on the first call; if no next fopen is found, OpenThrough returns null.
    static auto const real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "fopen"));
    return OpenThrough(real, path, mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode)
{
    static auto const real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "fopen64"));
    return OpenThrough(real, path, mode);
}

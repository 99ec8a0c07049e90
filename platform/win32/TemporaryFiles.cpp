// Temporary stand-in until the file layer and the error slot land; removed then.
#include <dirent.h>
#include <strings.h>
#include <string>
#include <string_view>

#include "win32/Files.h"

namespace {
// The error code is kept per thread, so a failure on one thread never changes what GetLastError
// returns on another.
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

std::string ResolvePath(std::string_view windowsPath) {
    std::string path(windowsPath);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // A leading slash keeps the result absolute; otherwise lookups start in the current directory,
    // listed as "." while out is still empty.
    std::string out = path.starts_with('/') ? "/" : "";
    std::size_t pos = out.size();
    bool missing = false;
    // The `<=` lets the final component, which has no slash after it, be read; empty parts from
    // doubled or trailing slashes are skipped.
    while (pos <= path.size()) {
        std::size_t end = path.find('/', pos);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) {
            continue;
        }
        std::string found = part;
        if (!missing && part != "." && part != "..") {
            DIR* dir = opendir(out.empty() ? "." : out.c_str());
            bool hit = false;
            if (dir) {
                while (dirent* e = readdir(dir)) {
                    // When several entries differ only in case, the first one readdir returns
                    // wins.
                    if (strcasecmp(e->d_name, part.c_str()) == 0) {
                        found = e->d_name;
                        hit = true;
                        break;
                    }
                }
                closedir(dir);
            }
            missing = !hit;
        }
        if (!out.empty() && out.back() != '/') {
            out += '/';
        }
        out += found;
    }
    return out;
}

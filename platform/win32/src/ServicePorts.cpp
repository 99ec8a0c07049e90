/*
 * Reads a service's port from its environment variable. The standard port is used when the
 * variable is unset or is not a whole decimal number from 1 to 65535, and a rejected value is
 * reported on stderr.
 */
#include "win32/ServicePorts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

const char* VariableOf(ServicePort service)
{
    switch (service) {
    case ServicePort::LauncherServer: return "QUOR_LAUNCHER_PORT";
    case ServicePort::PatchHttp: return "QUOR_PATCH_HTTP_PORT";
    case ServicePort::PatchFtp: return "QUOR_PATCH_FTP_PORT";
    }
    return "";
}

} // namespace

int Win32_ServicePort(ServicePort service, int standardPort)
{
    const char* name = VariableOf(service);
    const char* text = std::getenv(name);
    if (text == nullptr)
        return standardPort;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // Each check catches a different case: overflow sets errno, no digits leaves end at text, and
    // trailing text such as "80a" leaves end short of the terminator.
    if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 65535) {
        std::fprintf(stderr, "%s: not a port, ignored: %s\n", name, text);
        return standardPort;
    }
    return static_cast<int>(value);
}

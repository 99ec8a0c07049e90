// The GL driver is unloaded when the display closes at exit, before the leak check runs;
// its process-lifetime allocations then have no module name and escape the driver
// suppressions. Tests that draw take one extra reference to the loaded driver so it
// stays mapped until the process ends.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstring>

inline void PinLoadedGLDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr) {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD);  // never closed, on purpose
            }
            return 0;
        },
        nullptr);
}

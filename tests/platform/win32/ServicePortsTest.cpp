// The service ports tests and demos override through the environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "win32/ServicePorts.h"

namespace {

// Only QUOR_PATCH_HTTP_PORT affects the HTTP port. Digit-only values from 1 to 65535 are taken.
// Zero, 65536, negatives, trailing characters, empty and unset values all give back the default
// passed as the second argument.
TEST(ServicePorts, OnlyAValidPortInTheServicesOwnVariableOverrides)
{
    struct Case {
        const char* value; // null: unset
        int expected;
    };
    const Case cases[] = {
        {nullptr, 80}, {"8080", 8080}, {"1", 1},    {"65535", 65535}, {"0", 80},
        {"65536", 80}, {"-5", 80},     {"80x", 80}, {"", 80},
    };
    for (const Case& c : cases) {
        if (c.value == nullptr)
            ::unsetenv("QUOR_PATCH_HTTP_PORT");
        else
            ::setenv("QUOR_PATCH_HTTP_PORT", c.value, 1);
        EXPECT_EQ(Win32_ServicePort(ServicePort::PatchHttp, 80), c.expected) << (c.value ? c.value : "(unset)");
        // The other services keep their ports.
        ::unsetenv("QUOR_PATCH_FTP_PORT");
        // With its own variable unset, the FTP service returns its default of 21 whatever the HTTP
        // variable holds.
        EXPECT_EQ(Win32_ServicePort(ServicePort::PatchFtp, 21), 21);
    }
    ::setenv("QUOR_LAUNCHER_PORT", "9000", 1);
    // The launcher reads its own variable in the same way.
    EXPECT_EQ(Win32_ServicePort(ServicePort::LauncherServer, 8500), 9000);
    ::unsetenv("QUOR_LAUNCHER_PORT");
    ::unsetenv("QUOR_PATCH_HTTP_PORT");
}

} // namespace

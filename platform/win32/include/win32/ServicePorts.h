// The ports the programs reach their servers on. Tests and demos run their servers on free
// loopback ports and name them in the environment; nothing else changes a port.
#pragma once

enum class ServicePort {
    LauncherServer, // QUOR_LAUNCHER_PORT
    PatchHttp, // QUOR_PATCH_HTTP_PORT
    PatchFtp, // QUOR_PATCH_FTP_PORT
};

// The decimal port (1 to 65535) its variable names, else `standardPort`; a variable that is
// not a port is reported on standard error and ignored.
int Win32_ServicePort(ServicePort service, int standardPort);

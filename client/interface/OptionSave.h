// Confirming the options: written to the settings store, applied to the music, the engine and
// the map, and, when asked, sent to the server with the trade limits kept by the controller.
#pragma once

// Non-zero sends the server-side options. The map manager's update result.
int SaveOptions(int sendServerOptions);

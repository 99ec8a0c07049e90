// Registration of the server message handlers.
#pragma once

// Fills the dispatch map once at start-up, before any connection exists.
void RegisterPacketHandlers();

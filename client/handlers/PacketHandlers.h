// Registration of the server message handlers.
#pragma once

#include <span>

#include "handlers/ServerMessages.h"

// The rows whose handlers exist, in registration order.
std::span<const ServerMessageRow> RegisteredServerMessages();

// Fills the dispatch map once at start-up, before any connection exists: every registered row,
// in order.
void RegisterPacketHandlers();

// Accepts a message and reads nothing of it.
int ReturnTrue(CPacket* packet);

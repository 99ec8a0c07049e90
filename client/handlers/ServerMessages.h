// The opcodes of the server messages, from the one table in ServerMessages.inc (the requests are
// in net/Opcodes.h).
#pragma once

#include "net/PacketDispatch.h"
#include "win32/Types.h"

#define SERVER_MESSAGE(name, opcode, handler) inline constexpr WORD name = opcode;
#include "handlers/ServerMessages.inc"
#undef SERVER_MESSAGE

// The message's constant name ("SC_LOGIN"); null for an opcode the table does not hold.
const char* ServerMessageName(WORD opcode);

// One registered row of the message table.
struct ServerMessageRow {
    WORD opcode;
    PacketHandler handler;
    const char* name;
    const char* handlerName;
};

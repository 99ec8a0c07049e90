#include "handlers/PacketHandlers.h"

#include "handlers/AccountHandlers.h"
#include "handlers/ServerMessages.h"
#include "net/PacketDispatch.h"

const char* ServerMessageName(WORD opcode)
{
    switch (opcode) {
#define SERVER_MESSAGE(name, value, handler)                                                                           \
    case value:                                                                                                        \
        return #name;
#include "handlers/ServerMessages.inc"
#undef SERVER_MESSAGE
    default: return nullptr;
    }
}

void RegisterPacketHandlers()
{
#define SERVER_MESSAGE(name, opcode, handler) RegisterPacketHandler(name, handler);
#include "handlers/ServerMessages.inc"
#undef SERVER_MESSAGE
}

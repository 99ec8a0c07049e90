#include "handlers/PacketHandlers.h"

#include "net/PacketDispatch.h"

void RegisterPacketHandlers()
{
    // The handler families register themselves here as they are added.
}

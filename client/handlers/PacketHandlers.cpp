#include "handlers/PacketHandlers.h"

#include "handlers/AccountHandlers.h"
#include "handlers/HandlerOpcodes.h"
#include "net/PacketDispatch.h"

void RegisterPacketHandlers()
{
    // The handler families register themselves here as they are added.
    RegisterPacketHandler(SC_LOGIN, OnLogin);
    RegisterPacketHandler(SC_CHANNEL_ENTER, OnChannelEnter);
    RegisterPacketHandler(SC_SERVER_LIST, OnServerList);
    RegisterPacketHandler(SC_CHANNEL_STATUS, OnChannelStatus);
    RegisterPacketHandler(SC_CHARACTER_LIST, OnCharacterList);
}

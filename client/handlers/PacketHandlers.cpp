/*
 * Builds the handler table from ServerMessages.inc, a list of name, opcode and handler entries
 * that is expanded twice. The first expansion makes the constant row array, and the second makes a
 * switch from opcode to name. Start-up registration walks the rows in list order.
 */
#include "handlers/PacketHandlers.h"

#include <iterator>

#include "handlers/AccountHandlers.h"
#include "handlers/CharacterDataHandlers.h"
#include "handlers/ChatHandlers.h"
#include "handlers/CombatHandlers.h"
#include "handlers/FiveElementsHandlers.h"
#include "handlers/GuildHandlers.h"
#include "handlers/GuildServiceHandlers.h"
#include "handlers/GuildWarHandlers.h"
#include "handlers/ImbueHandlers.h"
#include "handlers/ItemHandlers.h"
#include "handlers/LuckyTagHandlers.h"
#include "handlers/MailHandlers.h"
#include "handlers/ObjectMoveHandlers.h"
#include "handlers/PartyHandlers.h"
#include "handlers/PetHandlers.h"
#include "handlers/QuestHandlers.h"
#include "handlers/RelationHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/ShopHandlers.h"
#include "handlers/SpawnHandlers.h"
#include "handlers/StatusHandlers.h"
#include "handlers/StoreHandlers.h"
#include "handlers/TradeHandlers.h"
#include "handlers/WorldEntryHandlers.h"
#include "handlers/WorldStateHandlers.h"

namespace {

// Each row holds the entry's name and handler plus both spelled as strings.
constexpr ServerMessageRow kRows[] = {
#define SERVER_MESSAGE(name, opcode, handler) {name, handler, #name, #handler},
#include "handlers/ServerMessages.inc"
#undef SERVER_MESSAGE
};

} // namespace

const char* ServerMessageName(WORD opcode)
{
    // An opcode listed twice would give duplicate case labels and fail to compile. An opcode not
    // in the list gives nullptr.
    switch (opcode) {
#define SERVER_MESSAGE(name, value, handler)                                                                           \
    case value:                                                                                                        \
        return #name;
#include "handlers/ServerMessages.inc"
#undef SERVER_MESSAGE
    default: return nullptr;
    }
}

std::span<const ServerMessageRow> RegisteredServerMessages()
{
    return kRows;
}

void RegisterPacketHandlers()
{
    // Rows are registered in list order, so if two rows share an opcode the map's own rule decides
    // which handler remains.
    for (const ServerMessageRow& row : kRows)
        RegisterPacketHandler(row.opcode, row.handler);
}

// Handles a message that needs no action and returns the same 1 as the other handlers.
int ReturnTrue(CPacket* packet)
{
    static_cast<void>(packet);
    return 1;
}

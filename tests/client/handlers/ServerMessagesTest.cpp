// The table of server messages: every constant keeps its opcode, the registration puts the
// table's handler under it, and each message has its name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "handlers/AccountHandlers.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "net/PacketDispatch.h"

namespace {

struct MessageRow {
    WORD constant;
    WORD opcode;
    const char* name;
    PacketHandler handler;
};

// Written out by hand: a row of the table that changes its value or handler shows here.
const MessageRow kMessages[] = {
    {SC_LOGIN, 0x4402, "SC_LOGIN", OnLogin},
    {SC_SERVER_LIST, 0x4404, "SC_SERVER_LIST", OnServerList},
    {SC_CHANNEL_STATUS, 0x4406, "SC_CHANNEL_STATUS", OnChannelStatus},
    {SC_CHANNEL_ENTER, 0x4408, "SC_CHANNEL_ENTER", OnChannelEnter},
    {SC_CHARACTER_LIST, 0x440A, "SC_CHARACTER_LIST", OnCharacterList},
};

TEST(ServerMessages, EachConstantHandlerAndNameIsTheTables)
{
    g_PacketHandlerMap.clear();
    RegisterPacketHandlers();
    EXPECT_EQ(g_PacketHandlerMap.size(), std::size(kMessages));
    std::set<WORD> seen;
    for (const MessageRow& row : kMessages) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.constant, row.opcode);
        EXPECT_TRUE(seen.insert(row.opcode).second);
        const auto found = g_PacketHandlerMap.find(row.opcode);
        ASSERT_NE(found, g_PacketHandlerMap.end());
        EXPECT_EQ(found->second, row.handler);
        ASSERT_NE(ServerMessageName(row.opcode), nullptr);
        EXPECT_EQ(std::string(ServerMessageName(row.opcode)), row.name);
    }
    g_PacketHandlerMap.clear();
}

TEST(ServerMessages, AnUnknownOpcodeHasNoName)
{
    for (WORD opcode : {WORD{0}, WORD{0x4401}, WORD{0x440B}, WORD{0xFFFF}})
        EXPECT_EQ(ServerMessageName(opcode), nullptr) << opcode;
}

} // namespace

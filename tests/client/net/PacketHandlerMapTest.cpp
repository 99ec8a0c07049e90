// The opcode map the dispatch looks every message up in.
#include <gtest/gtest.h>

#include <vector>

#include "net/PacketDispatch.h"

namespace {

int HandlerA(CPacket*)
{
    return 1;
}
int HandlerB(CPacket*)
{
    return 2;
}

PacketHandler HandlerFor(WORD opcode)
{
    // Odd opcodes map to HandlerA and even ones to HandlerB, so every lookup can be checked
    // against a value worked out from the opcode alone, e.g. 0x4401 gives HandlerA and 0x4400
    // gives HandlerB.
    return (opcode & 1) != 0 ? HandlerA : HandlerB;
}

// Opcodes that share their low bits, their high bits, neighbours and the ends of the range.
std::vector<WORD> ManyOpcodes()
{
    std::vector<WORD> opcodes = {0x0000, 0x0001, 0xFFFF, 0xFFFE, 0x8000};
    // The three series overlap, e.g. i = 4 gives i * 64 = 0x0100, the same as 1 << 8, so the list
    // holds duplicates.
    for (unsigned i = 1; i < 200; ++i) {
        opcodes.push_back(static_cast<WORD>(i << 8));
        opcodes.push_back(static_cast<WORD>(0x4400 + i));
        opcodes.push_back(static_cast<WORD>(i * 64));
    }
    return opcodes;
}

TEST(PacketHandlerMap, EveryOpcodeAddedIsFoundThroughEveryGrowthAndOthersAreNot)
{
    CPacketHandlerMap map;
    std::vector<WORD> added;
    for (WORD opcode : ManyOpcodes()) {
        // Skipping an opcode that is already present keeps the ASSERT on `inserted` valid for the
        // duplicates ManyOpcodes yields.
        if (map.count(opcode) != 0)
            continue;
        const auto [entry, inserted] = map.emplace(opcode, HandlerFor(opcode));
        ASSERT_TRUE(inserted);
        EXPECT_EQ(entry->first, opcode);
        added.push_back(opcode);
        // Everything added so far survives the table growing under it.
        for (WORD earlier : added) {
            const auto found = map.find(earlier);
            ASSERT_NE(found, map.end()) << std::hex << earlier << " after " << opcode;
            EXPECT_EQ(found->second, HandlerFor(earlier));
        }
    }
    EXPECT_EQ(map.size(), added.size());
    // None of these come from ManyOpcodes: 0x4400 + i only spans 0x4401 to 0x44C7, and i * 64 and
    // i << 8 are multiples of 64.
    for (WORD absent : {0x0002, 0x4301, 0x7FFF, 0xFFFD}) {
        EXPECT_EQ(map.find(absent), map.end()) << std::hex << absent;
        EXPECT_EQ(map.count(absent), 0u);
    }
}

TEST(PacketHandlerMap, TheFirstHandlerStaysAndCopiesCompareByContent)
{
    CPacketHandlerMap map;
    EXPECT_TRUE(map.emplace(0x4402, HandlerA).second);
    EXPECT_FALSE(map.emplace(0x4402, HandlerB).second);
    EXPECT_EQ(map.find(0x4402)->second, HandlerA);
    map[0x4404] = HandlerB;
    EXPECT_EQ(map.find(0x4404)->second, HandlerB);
    // operator[] on a missing opcode inserts a null handler, which is why the size is 3
    // afterwards.
    EXPECT_EQ(map[0x4406], nullptr);
    EXPECT_EQ(map.size(), 3u);

    const CPacketHandlerMap copy = map;
    EXPECT_EQ(copy, map);
    CPacketHandlerMap otherOrder;
    otherOrder.emplace(0x4406, nullptr);
    otherOrder.emplace(0x4404, HandlerB);
    otherOrder.emplace(0x4402, HandlerA);
    // Equality compares the entries regardless of the order they were added in.
    EXPECT_EQ(otherOrder, map);
    otherOrder[0x4404] = HandlerA;
    EXPECT_FALSE(otherOrder == map);

    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(0x4402), map.end());
    // Clearing the original leaves the copy with its three entries.
    EXPECT_FALSE(map == copy);
}

TEST(PacketHandlerMap, DispatchDropsOpcodesWithoutAHandler)
{
    // The global map is shared between tests, so it is emptied before and after.
    g_PacketHandlerMap.clear();
    RegisterPacketHandler(0x4402, HandlerA);
    RegisterPacketHandler(0x4404, nullptr);
    // operator[] alone leaves 0x4406 mapped to a null handler.
    g_PacketHandlerMap[0x4406];
    CPacket packet;
    // A registered handler's own return value comes back (1 for HandlerA), while a null handler, a
    // defaulted entry and an unknown opcode all yield 0.
    for (const auto& [opcode, result] : {std::pair<WORD, int>{0x4402, 1}, {0x4404, 0}, {0x4406, 0}, {0x4408, 0}}) {
        packet.Init();
        packet.SetOpcode(opcode);
        EXPECT_EQ(DispatchPacket(&packet), result) << std::hex << opcode;
    }
    g_PacketHandlerMap.clear();
}

} // namespace

// The world entry's data replies from a scripted channel server through the real connection, in
// small reads, into the record, the skill list, the containers and the options.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CharacterInfoBody.h"
#include "MessageBuilder.h"
#include "ScriptedServer.h"
#include "data/ClientApp.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/windows/SkillWindow.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"
#include "shell/NetworkHooks.h"
#include "writers/ItemWriter.h"

namespace {

using namespace character_info_body;

// Writes each byte as two lowercase hex digits, so {0x0a, 0xff} becomes "0aff". The buffer holds
// two digits and the terminator. The result is the "body" string of each scripted message.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// Derives every checked value from the uid alone: uid 131 gives the name "Loot 131" and the count
// 31 (131 % 100). The checks below can therefore rebuild the expected item from the uid. Force
// mark 1 is set to 34 so that the force array and the force count can be checked on one item.
QuorTools::WireItem Item(std::uint32_t uid, std::uint8_t itemClass)
{
    QuorTools::WireItem item;
    item.dwUid = uid;
    item.byClass = itemClass;
    item.strName = "Loot " + std::to_string(uid);
    item.wCount = static_cast<std::uint16_t>(uid % 100);
    item.wDurability = 12;
    item.byForceMarks[1] = 34;
    return item;
}

// SetUp clears the connected flag before starting the network, reinstalls the packet handlers on
// an empty map and creates the player's windows. TearDown undoes these steps. The global options
// are saved because the options message overwrites them.
class CharacterDataLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ServerConnection.bConnected = 0;
        ASSERT_EQ(StartNetwork(), 1);
        InstallNetworkHooks();
        g_PacketHandlerMap.clear();
        RegisterPacketHandlers();
        g_LocalPlayer.CreateWindows();
        savedOptions = g_GameOption;
    }
    void TearDown() override
    {
        DisconnectServer();
        StopNetwork();
        g_PacketHandlerMap.clear();
        g_LocalPlayer.DestroyWindows();
        g_GameOption = savedOptions;
    }

    sQuorGameEngine_CreateInfo savedOptions{};
};

TEST_F(CharacterDataLoopbackTest, TheEntryRepliesLandWhereTheirHandlersPutThem)
{
    struct Sent {
        WORD opcode;
        MessageBuilder body;
    };
    // Builds an item list body: a location byte, an item count byte, then for each item its slot
    // byte followed by the built item bytes.
    auto list = [](int location, std::vector<std::pair<int, QuorTools::WireItem>> items) {
        MessageBuilder body;
        body.u8(static_cast<std::uint32_t>(location)).u8(static_cast<std::uint32_t>(items.size()));
        for (const auto& [slot, item] : items)
            body.u8(static_cast<std::uint32_t>(slot)).raw(QuorTools::BuildItem(item));
        return body;
    };
    // The two skill messages together must yield three skills: two from the first list and one
    // from the second. The options message is last, so its trade limit serves as the sign that the
    // whole stream was handled.
    const std::vector<Sent> messages = {
        {SC_CHARACTER_INFO, InfoBody(3)},
        {SC_SKILL_LEARNED_LIST, MessageBuilder().u8(2).u32(150).u8(80).u8(4).u8(0).u32(7).u8(0).u8(9).u8(0)},
        {SC_SKILL_LEARNED_LIST2, MessageBuilder().u8(1).u32(164).u8(0).u8(2).u8(0)},
        {SC_ITEM_LIST, list(0, {{1, Item(101, 1)}, {8, Item(102, 9)}})},
        {SC_ITEM_LIST, list(1, {{0, Item(111, 27)}, {35, Item(112, 32)}})},
        {SC_ITEM_LIST, list(2, {{5, Item(121, 8)}})},
        {SC_ITEM_LIST, list(20, {{9, Item(131, 22)}})},
        {SC_OPTIONS_LOAD, MessageBuilder().u8(1).u8(0).u8(1).u8(2).u32(750000).u8(40).u8(50)},
    };
    std::string json;
    std::size_t total = 0;
    for (const Sent& m : messages) {
        json += (json.empty() ? "" : ", ") + std::string("{\"opcode\": ") + std::to_string(m.opcode) +
                ", \"body\": \"" + Hex(m.body.Body()) + "\"}";
        // Each message is counted as its body plus 4 bytes of header, so the total is the length
        // of the framed stream that the pieces below slice.
        total += 4 + m.body.Size();
    }
    // The stream in pieces of 37 bytes, each its own write.
    std::string steps;
    // Every step carries the whole message list and only a byte range of the framed stream. With a
    // total of 100, the steps send 0-37, 37-74 and 74-100, so messages and headers are split
    // across reads.
    for (std::size_t from = 0; from < total; from += 37) {
        const std::size_t to = from + 37 < total ? from + 37 : total;
        steps += (steps.empty() ? "" : ", ") + std::string("{\"send_part\": [") + json +
                 "], \"from\": " + std::to_string(from) + ", \"to\": " + std::to_string(to) + "}";
    }
    // The tolerate entry lets the server accept a client message of opcode 0x442B with a u32 and
    // two u8 fields. The final expect_close step is met by the DisconnectServer call at the end of
    // the test.
    scripted::Server server("{\"key\": 45, \"tolerate\": [{\"opcode\": \"0x442B\", \"fields\": [[\"u32\", null], "
                            "[\"u8\", null], [\"u8\", null]]}], \"steps\": [" +
                            steps + ", {\"expect_close\": true}]}");
    ASSERT_NE(server.Port(), 0);
    ASSERT_EQ(ConnectServer("127.0.0.1", server.Port()), 1);
    // About the machine: a loaded one starts the server slowly.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls until the last message's value has landed, or until the deadline passes. If the
    // deadline passes, the checks below fail instead of the test hanging.
    while (g_GameOption.dwTradeMoneyLimit != 750000 && std::chrono::steady_clock::now() < deadline)
        ProcessNetwork();

    // Each of the record's fields must equal the value that seed 3 gave it. The message names the
    // field 1-based, as the table counts them.
    for (std::size_t i = 0; i < std::size(kInfoFields); ++i)
        EXPECT_EQ(kInfoFields[i].get(g_LocalPlayer), InfoValue(i, kInfoFields[i].width, 3)) << "field " << i + 1;
    const CSkillList& skills = *g_LocalPlayer.pSkillList;
    ASSERT_EQ(skills.GetSkills().size(), 3u);
    EXPECT_EQ(skills.FindSkill(150)->byKind, 5);
    EXPECT_EQ(skills.FindSkill(150)->byLevel, 4);
    EXPECT_EQ(skills.FindSkill(7)->byKind, 0);
    EXPECT_EQ(skills.FindSkill(164)->byKind, 1);
    struct Held {
        int entry;
        int slot;
        DWORD uid;
        BYTE page;
    };
    // Each row gives the container entry, the slot, the uid and the page, as the handlers are
    // expected to place them. List location 0 lands in entry 2, 1 in entry 0, 2 in entry 1 on page
    // 1, and 20 in entry 10. The wire slot is kept as the container slot.
    for (const Held& h : {Held{2, 1, 101, 0}, Held{2, 8, 102, 0}, Held{0, 0, 111, 0}, Held{0, 35, 112, 0},
                          Held{1, 5, 121, 1}, Held{10, 9, 131, 0}}) {
        SCOPED_TRACE(h.uid);
        const sItem* item = g_LocalPlayer.pContainer[h.entry]->GetItem(h.slot);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->dwUid, h.uid);
        EXPECT_EQ(item->byPage, h.page);
        EXPECT_EQ(item->nCount, static_cast<int>(h.uid % 100));
        EXPECT_EQ(item->strName, "Loot " + std::to_string(h.uid));
    }
    // The one force mark set at index 1 must appear there and make the force count 1.
    EXPECT_EQ(g_LocalPlayer.pContainer[2]->GetItem(1)->byForce[1], 34);
    EXPECT_EQ(g_LocalPlayer.pContainer[2]->GetItem(1)->byForceCount, 1);
    EXPECT_EQ(g_GameOption.bWhisperOn, 1);
    EXPECT_EQ(g_GameOption.bAcceptRelation, 0);
    EXPECT_EQ(g_GameOption.bAcceptTrade, 1);
    EXPECT_EQ(g_GameOption.byNoAttackMode, 2);
    // The last three option values are checked on the local player, not on g_GameOption.
    EXPECT_EQ(g_LocalPlayer.dwTradePriceLimit, 750000u);
    EXPECT_EQ(g_LocalPlayer.byPurchaseLimit, 40);
    EXPECT_EQ(g_LocalPlayer.bySellLimit, 50);
    // Disconnecting lets the server's expect_close step finish. Wait returns 0 only if the script
    // completed, and its log is printed otherwise.
    DisconnectServer();
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

} // namespace

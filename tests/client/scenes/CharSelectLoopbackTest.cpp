// The character list from a scripted channel server through the real connection, the message
// table and the select scene; Game Start and the exit go back to the server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "CharSelectFixture.h"
#include "ScriptedServer.h"
#include "handlers/CharWindowEvents.h"
#include "handlers/PacketHandlers.h"
#include "interface/WindowIds.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"
#include "requests/Requests.h"
#include "win32/Window.h"

namespace {

// One list entry's fields in the scenario's form.
std::string Entry(int map, int id, const std::string& name, int charClass, int level, const std::string& equipment,
                  int listFlag, int rebirths)
{
    return "[\"u32\", " + std::to_string(map) + "], [\"u32\", " + std::to_string(id) + "], " + name + ", [\"u8\", " +
           std::to_string(charClass) + "], [\"u16\", " + std::to_string(level) +
           "], [\"u16\", 300], [\"u16\", 310], [\"u16\", 120], [\"u16\", 130], [\"u16\", 11], [\"u16\", 12], "
           "[\"u16\", 13], [\"u16\", 14], [\"u32\", 99], [\"str\", \"\"], [\"str\", \"t1\"], " +
           equipment + ", [\"str\", \"t2\"], [\"u8\", " + std::to_string(listFlag) + "], [\"u8\", " +
           std::to_string(rebirths) + "]";
}

// Nine equipment slots: the first two given, the rest empty.
std::string Equipment(int type0, int grade0, int look0, int type1)
{
    std::string out = "[\"u16\", " + std::to_string(type0) + "], [\"u8\", " + std::to_string(grade0) + "], [\"u8\", " +
                      std::to_string(look0) + "], [\"u16\", " + std::to_string(type1) + "], [\"u8\", 0], [\"u8\", 0]";
    for (int slot = 2; slot < 9; ++slot)
        out += ", [\"u16\", 0], [\"u8\", 0], [\"u8\", 0]";
    return out;
}

class CharSelectLoopbackTest : public quortest::CharSelectFixture {
protected:
    void SetUp() override
    {
        CharSelectFixture::SetUp();
        g_ServerConnection.bConnected = 0;
        ASSERT_EQ(StartNetwork(), 1);
        RegisterPacketHandlers();
    }
    void TearDown() override
    {
        DisconnectServer();
        StopNetwork();
        g_PacketHandlerMap.clear();
        CharSelectFixture::TearDown();
    }
    static bool PollUntil(const std::function<bool()>& done)
    {
        // About the machine: a loaded one starts the server slowly.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            ProcessNetwork();
            if (done())
                return true;
        }
        return false;
    }
};

TEST_F(CharSelectLoopbackTest, TheListEntersTheSceneAndGameStartAndExitReachTheServer)
{
    // Slot 0: a master of two rebirths with a graded weapon and a head; slot 1: a Hangul name
    // (code page 949), busy at the auction, wearing an item type no table has.
    const std::string list = "{\"opcode\": \"0x440A\", \"fields\": [[\"u8\", 2], " +
                             Entry(1, 7001, "[\"str\", \"Hero\"]", 1, 100, Equipment(1750, 5, 2, 3000), 0, 2) + ", " +
                             Entry(2, 7002, "[\"strhex\", \"b0a1b3aa\"]", 3, 45, Equipment(9999, 0, 0, 0), 7, 0) + "]}";
    // A keep-alive may come at any point.
    scripted::Server server("{\"key\": 21, \"tolerate\": [{\"opcode\": \"0x442B\", \"fields\": [[\"u32\", "
                            "null], [\"u8\", null], [\"u8\", null]]}], \"steps\": [{\"send\": [" +
                            list +
                            "]}, {\"expect\": {\"opcode\": \"0x4301\", \"fields\": [[\"u32\", 7001], [\"u32\", "
                            "168496141]]}}, {\"expect\": {\"opcode\": \"0x4303\", \"fields\": [[\"u8\", 1], "
                            "[\"u8\", 0]]}}, {\"expect_close\": true}]}");
    ASSERT_NE(server.Port(), 0);
    g_ClientApp.dwSessionId = 168496141; // 0x0A0B0C0D
    g_nCurScene = SCENE_LOGIN;
    ASSERT_EQ(ConnectServer("127.0.0.1", server.Port()), 1);
    ASSERT_TRUE(PollUntil([] { return g_nCurScene == SCENE_CHARSELECT; })) << server.Log();

    // Stored by the handler, performed by the frame's update.
    EXPECT_EQ(scene->bEntryPending, 1);
    scene->Update();
    EXPECT_EQ(scene->byMode, kCharSelectSelectMode);
    EXPECT_EQ(scene->byCharCount, 2);
    EXPECT_EQ(scene->Record(0)->dwCharId, 7001u);
    EXPECT_EQ(scene->Record(1)->dwCharId, 7002u);
    EXPECT_EQ(scene->Record(1)->strName, "\xB0\xA1\xB3\xAA");
    EXPECT_EQ(scene->Record(0)->byEquipGrade[0], 5);
    EXPECT_EQ(scene->Record(0)->byEquipLook[0], 2);
    EXPECT_EQ(scene->Record(0)->wEquipType[1], 3000);
    EXPECT_TRUE(Shown(WND_CHAR_SELECT));

    scene->byCurSlot = 1;
    scene->ShowCharacterInfo();
    EXPECT_EQ(Text(WND_CHAR_INFO, 3), "Level : 45");
    EXPECT_EQ(Text(WND_CHAR_INFO, 4), "Using at Auction");
    scene->byCurSlot = 0;
    scene->ShowCharacterInfo();
    EXPECT_EQ(Text(WND_CHAR_INFO, 2), "Name: Hero(2 time(s) rebirthed)");
    EXPECT_EQ(Text(WND_CHAR_INFO, 3), "Max Master");

    SendKeepAlive(1234);
    OnCharSelectEvent(1);
    EXPECT_TRUE(manager->IsInFrontList(WND_LOADING));
    // The exit as the select window's last button gives it.
    scene->byMode = kCharSelectSelectMode;
    OnCharSelectEvent(3);
    MSG msg{};
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    ASSERT_EQ(Sent().size(), 3u);
    DisconnectServer();
    EXPECT_EQ(server.Wait(), 0) << server.Log();
}

} // namespace

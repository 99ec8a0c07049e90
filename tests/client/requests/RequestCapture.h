// A fixture that sees the messages the send gate lets through, and a known client state for the
// builders that read it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "net/ServerConnection.h"
#include "shell/NetworkHooks.h"
#include "world/MapManager.h"

namespace requests_test {

using Bytes = std::vector<BYTE>;

// One message as it reached the gate.
struct Captured {
    WORD opcode = 0;
    WORD length = 0;
    Bytes body;
};

// "0B 00 6B" -> bytes; anything but hex digits separates them.
inline Bytes Hex(const char* text)
{
    Bytes bytes;
    int nibbles = 0;
    int value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (!std::isxdigit(static_cast<unsigned char>(*p))) {
            EXPECT_EQ(nibbles, 0) << "odd hex digit in \"" << text << "\"";
            nibbles = 0;
            continue;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::tolower(*p) - 'a' + 10;
        value = value * 16 + digit;
        if (++nibbles == 2) {
            bytes.push_back(static_cast<BYTE>(value));
            nibbles = 0;
            value = 0;
        }
    }
    EXPECT_EQ(nibbles, 0) << "odd hex digit at the end of \"" << text << "\"";
    return bytes;
}

inline std::string HexText(const Bytes& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (BYTE b : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Values the state-reading builders find; chosen so that every byte tells where it came from.
inline constexpr DWORD kOwnId = 0x51525354;
inline constexpr DWORD kMenuTargetId = 0x61626364;
inline constexpr DWORD kRequesterId = 0x71727374;
inline constexpr DWORD kMapId = 0x31323334;
inline constexpr DWORD kSessionId = 0x0A0B0C0D;
inline constexpr DWORD kClientVersion = 0x01020304;
inline constexpr BYTE kMoveSpeedBonus = 0x2A;
inline constexpr BYTE kPendingPage = 2;
inline constexpr BYTE kPendingSlot = 9;

class RequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallNetworkHooks();
        g_pfnSendCaptureHook = [](const BYTE* message, int size) {
            ASSERT_GE(size, 4);
            Captured captured;
            captured.opcode = static_cast<WORD>(message[0] | (message[1] << 8));
            captured.length = static_cast<WORD>(message[2] | (message[3] << 8));
            captured.body.assign(message + 4, message + size);
            messages().push_back(std::move(captured));
        };
        g_pfnOpenWindowHook = [](int wnd, int value) { windows().emplace_back(wnd, value); };
        ResetState();
    }

    // A connected gate, no message seen yet, and the known values in the client state.
    static void ResetState()
    {
        messages().clear();
        windows().clear();
        // The connection object has no socket, so a message that passes the gate goes nowhere.
        g_ServerConnection.bConnected = 1;

        CLocalPlayer& player = g_LocalPlayer;
        player.dwMapId = 0;
        player.dwCharId = kOwnId;
        player.byMoveSpeedBonus = kMoveSpeedBonus;
        player.byPendingItemPage = kPendingPage;
        player.byPendingItemSlot = kPendingSlot;
        player.bDead = 0;
        player.bWarping = 0;
        for (CItemContainer*& container : player.pContainer)
            container = nullptr;
        player.dwMenuTargetId = kMenuTargetId;
        player.dwRequesterId = kRequesterId;
        player.bItemTransactionPending = 0;
        player.bEventBuffShown = 1;

        CClientApp& app = g_ClientApp;
        SetText(app.strAccount, sizeof app.strAccount, "ab");
        SetText(app.strLoginArgs, sizeof app.strLoginArgs, "x|");
        SetText(app.strLoginExtra, sizeof app.strLoginExtra, "e");
        app.dwSessionId = kSessionId;
        app.byChannelId = 3;
        g_GameOption.dwClientVersion = kClientVersion;
        g_MapManager.nMapId = kMapId;
    }

    void TearDown() override
    {
        g_pfnSendCaptureHook = nullptr;
        g_pfnOpenWindowHook = nullptr;
        g_ServerConnection.bConnected = 0;
        g_LocalPlayer.bItemTransactionPending = 0;
        for (CItemContainer*& container : g_LocalPlayer.pContainer)
            container = nullptr;
    }

    static void SetText(char* field, std::size_t size, const char* text)
    {
        std::memset(field, 0, size);
        std::memcpy(field, text, std::min(std::strlen(text), size - 1));
    }

    static std::vector<Captured>& messages()
    {
        static std::vector<Captured> list;
        return list;
    }

    static std::vector<std::pair<int, int>>& windows()
    {
        static std::vector<std::pair<int, int>> list;
        return list;
    }

    // The one message the last call sent: its opcode, length field and body.
    static void ExpectOneMessage(WORD opcode, const Bytes& body)
    {
        ASSERT_EQ(messages().size(), 1u);
        const Captured& message = messages().front();
        EXPECT_EQ(message.opcode, opcode);
        EXPECT_EQ(message.length, body.size());
        EXPECT_EQ(HexText(message.body), HexText(body));
    }
};

} // namespace requests_test

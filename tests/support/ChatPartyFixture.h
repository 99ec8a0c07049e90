// The chat and party tests' world: the demo layout's game windows on the real UI manager, the
// sends captured, the clock injected, the own character and two other players registered, and
// the system messages seen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../client/interface/GameWindowsFixture.h"
#include "QuorGameEngine/Text2D.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "ui/UIFrame.h"
#include "win32/Clock.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace quortest {

// Adds to the game-window world an injected clock, captured system messages, the local player's
// chat state reset, and three named players in the world table.
class ChatPartyTest : public GameWindowsTest {
protected:
    static constexpr DWORD kOwn = requests_test::kOwnId;
    static constexpr DWORD kBob = 0x0B0B0B0B;
    static constexpr DWORD kAnn = 0x0A0A0A0A;
    static constexpr const char* kOwnName = "Me";

    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // A fatal failure in the base SetUp leaves no windows, so the rest is skipped.
        if (HasFatalFailure())
            return;
        Now() = 1000;
        // The clock reads Now(), so a test moves time by assigning to Now(), which starts at 1000.
        SetClockSource([] { return Now(); });
        Said().clear();
        // The hook is a lambda that captures nothing, so it reaches the list only through the
        // static Said().
        g_pfnSystemMessageHook = [](const char* text, int colour) { Said().emplace_back(text, colour); };
        CLocalPlayer& player = g_LocalPlayer;
        player.strName = kOwnName;
        player.byChatChannel = 0;
        player.strWhisperTarget.clear();
        player.bChatFocus = 0;
        player.nPendingChoice = 0;
        player.bEventBuffShown = 0;
        player.dwRequesterId = 0;
        g_GameOption.bShowDialogue = 1;
        g_GameOption.bWhisperOn = 1;
        // The own player's entry is kept in g_pMyCharEntry, alongside Bob and Ann.
        g_pMyCharEntry = g_WorldObjectTable.Add(kOwn, OBJ_PLAYER, Named(kOwnName));
        g_WorldObjectTable.Add(kBob, OBJ_PLAYER, Named("Bob"));
        g_WorldObjectTable.Add(kAnn, OBJ_PLAYER, Named("Ann"));
    }
    void TearDown() override
    {
        // The pointer is cleared before RemoveAll empties the table it points into.
        g_pMyCharEntry = nullptr;
        g_WorldObjectTable.RemoveAll();
        g_pfnSystemMessageHook = nullptr;
        // An empty source takes the injected clock back out.
        SetClockSource({});
        g_LocalPlayer.strName.clear();
        // The base fixture is torn down last, the reverse of SetUp.
        GameWindowsTest::TearDown();
    }

    static CCharacter* Named(const char* name)
    {
        auto* player = new CCharacter();
        player->byKind = OBJ_PLAYER;
        player->strName = name;
        return player;
    }
    static CCharacter* Player(DWORD id)
    {
        // Players are found by the key made from id and OBJ_PLAYER; the result is null when no
        // entry exists.
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_PLAYER));
        return entry != nullptr ? entry->pObject : nullptr;
    }
    static CCommunityWindow& Community() { return *g_LocalPlayer.pCommunity; }
    // The open notice's lines joined with "|".
    static std::string NoticeLines()
    {
        // The notice window and its control 3 are used without null checks, so a notice must be
        // open.
        const QuorGameEngine::CText2D& text =
            g_pUIManager->FindFrame(WND_NOTICE)->GetFrame()->FindControl(3)->GetText();
        std::string joined;
        for (DWORD i = 0; i < text.GetLineNum(); ++i)
            joined += (i == 0 ? "" : "|") + std::string(text.GetLineText(static_cast<int>(i)));
        return joined;
    }

    static DWORD& Now()
    {
        // The count lives in a static local so that the clock lambda, which captures nothing, can
        // read it.
        static DWORD now = 0;
        return now;
    }
    // The system messages since the test began, as (text, colour).
    static std::vector<std::pair<std::string, int>>& Said()
    {
        static std::vector<std::pair<std::string, int>> said;
        return said;
    }
    static std::vector<std::string> SaidTexts()
    {
        std::vector<std::string> texts;
        for (const auto& line : Said())
            texts.push_back(line.first);
        return texts;
    }
};

} // namespace quortest

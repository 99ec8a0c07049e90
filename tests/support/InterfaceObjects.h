// Checks that a controller holds no interface object: what DestroyWindows must leave.
#pragma once

#include <gtest/gtest.h>

#include "QuorGameEngine/PopUp.h"
#include "interface/BuffList.h"
#include "interface/HeldItem.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/SysMsgList.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildBoardWindow.h"
#include "interface/windows/MainBarWindow.h"
#include "interface/windows/QuestWindow.h"
#include "interface/windows/SkillWindow.h"

namespace quortest {

// Every interface pointer the controller holds must be null afterwards; a failing container check
// streams its index, so the leftover slot can be told apart.
inline void ExpectNoInterfaceObjects(const CLocalPlayer& p)
{
    for (int index = 0; index < CLocalPlayer::CONTAINER_COUNT; ++index)
        EXPECT_EQ(p.pContainer[index], nullptr) << index;
    // A range-for over the array, so every element is checked whatever its length.
    for (const auto& list : p.pSysMsgList)
        EXPECT_EQ(list, nullptr);
    EXPECT_EQ(p.pChatLog, nullptr);
    EXPECT_EQ(p.pBuffList, nullptr);
    EXPECT_EQ(p.pItemToolTip, nullptr);
    EXPECT_EQ(p.pSkillList, nullptr);
    EXPECT_EQ(p.pQuickSlotBar, nullptr);
    EXPECT_EQ(p.pCommunity, nullptr);
    EXPECT_EQ(p.pQuestWindow, nullptr);
    EXPECT_EQ(p.pHeldItem, nullptr);
    EXPECT_EQ(p.pGuildBoardList, nullptr);
}

} // namespace quortest

// The notice table: every row has a text and a list colour, and Notify shows a row as written,
// filling a formatted row with its values and playing the row's sound after the text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"

namespace {

std::vector<std::pair<std::string, int>> said;
std::vector<int> heard;

class NoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        said.clear();
        heard.clear();
        g_pfnSystemMessageHook = [](const char* text, int colour) { said.emplace_back(std::string(text), colour); };
        g_pfnPlaySoundHook = [](int sound) { heard.push_back(sound); };
        // The hook hears the sound; nothing is played.
        savedVolume = g_GameOption.dwEffectVolume;
        g_GameOption.dwEffectVolume = 0;
    }
    void TearDown() override
    {
        g_pfnSystemMessageHook = nullptr;
        g_pfnPlaySoundHook = nullptr;
        g_GameOption.dwEffectVolume = savedVolume;
    }

    DWORD savedVolume = 0;
};

TEST_F(NoticesTest, EveryRowHasATextAndAListColour)
{
    const std::vector<std::pair<Notice, const char*>> rows = {
#define QUOR_NOTICE_NAME(id, text, colour, sound) {Notice::id, #id},
        QUOR_NOTICES(QUOR_NOTICE_NAME)
#undef QUOR_NOTICE_NAME
    };
    for (const auto& [notice, name] : rows) {
        const NoticeRow& row = GetNotice(notice);
        ASSERT_NE(row.text, nullptr) << name;
        // The stash's unknown result is shown as an empty alert line on purpose.
        if (notice == Notice::BlankAlert)
            EXPECT_STREQ(row.text, "") << name;
        else
            EXPECT_NE(row.text[0], '\0') << name;
        EXPECT_TRUE(row.colour == kPlain || row.colour == kGain || row.colour == kAlert) << name;
    }
}

TEST_F(NoticesTest, NotifyShowsTheRowInItsColour)
{
    Notify(Notice::NotEnoughMoney);
    Notify(Notice::CannotGoThere);
    const std::vector<std::pair<std::string, int>> expected = {{"Not enough money", kAlert},
                                                               {"Can not go there", kPlain}};
    EXPECT_EQ(said, expected);
}

TEST_F(NoticesTest, AFormattedNoticeTakesItsValues)
{
    Notify(Notice::PetAIChanged, "Rex", "Call");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].first, "Rex's AI has changed : Call");
    EXPECT_EQ(said[0].second, kPlain);
}

TEST_F(NoticesTest, ANoticeWithASoundPlaysItAfterTheText)
{
    Notify(Notice::Trade);
    EXPECT_TRUE(heard.empty());
    Notify(Notice::Sold);
    Notify(Notice::GainItem, "Herb");
    const std::vector<std::pair<std::string, int>> expected = {
        {"Trade", kPlain}, {"Sold", kPlain}, {"Gain Herb", kGain}};
    EXPECT_EQ(said, expected);
    EXPECT_EQ(heard, (std::vector<int>{notice_sound::kSold, notice_sound::kGainMoney}));
}

} // namespace

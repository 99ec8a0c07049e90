// The status window and the bag of the demo installation drawn on the GL device under a virtual X
// screen, with the demo's layout and pictures, side by side where the game puts them when both are
// open: each caption of the status window with its value on the same row to its right. Saved as
// demo_status_and_bag.png in artifacts/ for a reader to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "EngineFrame.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UiLayoutFiles.h"
#include "data/IndexTable.h"
#include "interface/GameWindowSetup.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/StatusWindow.h"
#include "shared/InstallationFiles.h"
#include "writers/DemoInstallWriter.h"

namespace {

using namespace QuorGameEngine;
using C = StatusControl;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Where the game puts the status window while the bag is open, and the bag.
constexpr int kStatusX = 460;
constexpr int kBagX = 740;

// Pixels of a control's rectangle that differ from the colour most of them share: its text.
int TextPixels(const quortest::FrameImage& frame, const RECT& rect)
{
    std::map<std::uint32_t, int> colours;
    for (long y = rect.top; y <= rect.bottom; ++y)
        for (long x = rect.left; x <= rect.right; ++x)
            ++colours[frame.At(x, y)];
    int most = 0;
    int all = 0;
    for (const auto& [colour, count] : colours) {
        most = std::max(most, count);
        all += count;
    }
    return all - most;
}

class DemoWindowsFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("demo windows", kWidth, kHeight);
    }
    void TearDown() override
    {
        g_pUIManager = nullptr;
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        m_frame.Close();
        g_LocalPlayer.strName.clear();
        g_LocalPlayer.byClass = 0;
        g_LocalPlayer.wLevel = 0;
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
    CurrentDirectoryGuard m_cwd;
};

TEST_F(DemoWindowsFrameTest, TheStatusWindowReadsCaptionBesideValueNextToTheBag)
{
    if (m_frame.Device() == nullptr)
        GTEST_SKIP() << "no display";
    QuorTools::DemoInstallDesc desc;
    desc.installDir = (m_dir.Path() / "install").string();
    desc.settingsPath = (m_dir.Path() / "registry.ini").string();
    for (const sIndexFileEntry& entry : g_IndexFiles)
        desc.indexFiles.emplace_back(entry.path);
    std::string error;
    ASSERT_TRUE(QuorTools::WriteDemoInstallation(desc, error)) << error;
    std::filesystem::current_path(desc.installDir);
    std::vector<const char*> packages(QuorInstall::kResourcePackages.begin(), QuorInstall::kResourcePackages.end());
    ASSERT_EQ(QuorPak::InitializeQuorPak(packages.data(), packages.size()), 1);
    m_manager = quortest::LoadUiLayoutFiles(QuorTools::kDemoLayoutText, m_dir.Path());
    ASSERT_NE(m_manager, nullptr);
    g_pUIManager = m_manager.get();

    // The demo's first character as the channel sends it.
    CLocalPlayer& player = g_LocalPlayer;
    player.strName = "Hero";
    player.byClass = 1;
    player.wLevel = 12;
    player.wStat[0] = 24;
    player.wStat[1] = 21;
    player.wStat[2] = 22;
    player.wStat[3] = 23;
    player.wStatPoints = 5;
    player.dwFame = 130;
    player.wDamage = 120;
    player.dwDamageTotal = 150;
    player.wDefense = 130;
    player.dwDefenseTotal = 160;
    player.wAttackRating = 140;
    player.dwAttackRatingTotal = 170;
    player.wLife = 300;
    player.wMaxLife = 400;
    player.wMana = 50;
    player.wMaxMana = 200;
    SetupGameWindows();
    SetupStatusWindow();
    player.UpdateCharacterWindow();
    // Every other window closed, as in the world with only these two open.
    for (const auto& [wnd, handle] : m_manager->Frames())
        m_manager->Hide(wnd, -1);
    m_manager->SetPosition(WND_STATUS, kStatusX, 0);
    m_manager->SetPosition(WND_INVENTORY, kBagX, 0);
    m_manager->Show(WND_STATUS, -1);
    m_manager->Show(WND_INVENTORY, -1);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF405060, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    m_manager->Draw();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("demo_status_and_bag.png")));

    // Each caption shows its text, and its value shows on the same row to its right.
    const std::pair<C, C> rows[] = {
        {C::NameLabel, C::Name},           {C::ClassLabel, C::Class},       {C::LevelLabel, C::Level},
        {C::FameCaption, C::FameLevel},    {C::StrengthLabel, C::Strength}, {C::StaminaLabel, C::Stamina},
        {C::DexterityLabel, C::Dexterity}, {C::EnergyLabel, C::Energy},     {C::PointsLabel, C::Points},
        {C::DamageLabel, C::Damage},       {C::DefenseLabel, C::Defense},   {C::AttackRatingLabel, C::AttackRating},
        {C::LifeLabel, C::Life},           {C::ManaLabel, C::Mana},
    };
    for (const auto& [caption, value] : rows) {
        RECT left{};
        RECT right{};
        m_manager->GetRegionData(WND_STATUS, static_cast<int>(caption), left);
        m_manager->GetRegionData(WND_STATUS, static_cast<int>(value), right);
        EXPECT_EQ(left.top, right.top) << static_cast<int>(caption);
        EXPECT_LT(left.right, right.left) << static_cast<int>(caption);
        EXPECT_GT(TextPixels(frame, left), 20) << "caption " << static_cast<int>(caption);
        EXPECT_GT(TextPixels(frame, right), 5) << "value " << static_cast<int>(value);
    }
    // The bag's title, and the two windows apart.
    RECT title{};
    m_manager->GetRegionData(WND_INVENTORY, 0, title);
    EXPECT_GT(TextPixels(frame, title), 20);
    RECT status{};
    m_manager->GetRegionData(WND_STATUS, -1, status);
    EXPECT_LE(status.right, kBagX);
}

} // namespace

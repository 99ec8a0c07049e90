// The bag and the equipment drawn on the GL device under a virtual X screen: a 1 x 1 and a
// 2 x 2 icon in the bag, a worn sword with three force marks and its blinking warning icon.
// Saved as item_containers.png in artifacts/.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFrame.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "UiLayoutFiles.h"
#include "data/IndexTable.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/WindowIds.h"
#include "writers/ImageWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpkWriter.h"

namespace {

using namespace QuorGameEngine;

// This is the frame's size; kClear fills the frame, so any pixel nothing drew on reads kClear.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kClear = 0xFF303030;

// Pairs a texture id with a solid colour, so the pixel read back shows which texture was drawn
// there.
struct Hue {
    int texture;
    std::uint32_t colour;
};
constexpr Hue kRingIcon{5001, 0xFFE02020};
constexpr Hue kArmourIcon{5002, 0xFF20C020};
constexpr Hue kSwordIcon{5004, 0xFF2040E0};
constexpr Hue kCountFrame{1366, 0xFFFFFF00};
constexpr Hue kFireMark{1314, 0xFFFF8000};
constexpr Hue kWaterMark{1305, 0xFF00FFFF};
constexpr Hue kSoilMark{1308, 0xFFFF00FF};
constexpr Hue kWarnIcon{887, 0xFFFFFFFF};
// These are all the textures written into the pak below.
constexpr Hue kHues[] = {kRingIcon, kArmourIcon, kSwordIcon, kCountFrame, kFireMark, kWaterMark, kSoilMark, kWarnIcon};

// The weapon slot (control 11) is 76 x 76 at (400, 40); the bag's first cell at (20, 300).
constexpr sRect kWeaponSlot{400, 40, 475, 115};
// This is the origin of bag cell 0; the layout text puts the cells at a 41-pixel pitch.
constexpr int kGridX = 20;
constexpr int kGridY = 300;

class ItemContainerFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        m_frame.Open("items", kWidth, kHeight);
    }
    void TearDown() override
    {
        // The global pointer is cleared before the manager it points to is destroyed.
        g_pUIManager = nullptr;
        m_manager.reset();
        g_idxItemType.Clear();
        g_vecDurabilityWarn.clear();
        QuorGameEngine::g_dwCurTime = 0;
        QuorPak::UninitializeQuorPak();
        m_frame.Close();
    }

    quortest::EngineSdlFrame m_frame;
    std::unique_ptr<CUIManager> m_manager;
    ScopedTempDir m_dir;
};

TEST_F(ItemContainerFrameTest, IconsMarksAndTheWarningLieWhereTheirSlotsAre)
{
    std::vector<QuorTools::QpkEntry> entries;
    // Each texture is an 8 × 8 image of one colour, encoded as a 24-bit BMP.
    for (const Hue& hue : kHues)
        entries.push_back({static_cast<std::uint32_t>(hue.texture),
                           QuorTools::kQpkTexture,
                           QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, hue.colour), 24),
                           {},
                           {}});
    const std::string pak = (m_dir.Path() / "items.qpk").string();
    ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
    const char* names[] = {pak.c_str()};
    ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);

    // Each row starts with the type id and the icon texture, then the width and height in cells:
    // the ring is 1 × 1, the armour and the sword 2 × 2.
    IndexFileWriter types(14, 1);
    types.AddRow({{100, kRingIcon.texture, 1, 1, 7}, {"ring"}});
    types.AddRow({{200, kArmourIcon.texture, 2, 2, 2}, {"armour"}});
    types.AddRow({{400, kSwordIcon.texture, 2, 2, 1}, {"sword"}});
    const std::vector<std::uint8_t> bytes = types.Bytes();
    ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);

    std::string text = "template 6 1 0  0 0 38 38 1 1 0\ntemplate 6 2 0  0 0 76 76 1 1 0\n"
                       "frame 64 900 700 255 0\n";
    text += "control 2 400 40 11 6\n";
    // Lays out 36 controls, six per row, with ids 17 to 52. Worked: cell 7 is at (20 + 41, 300 +
    // 41) = (61, 341).
    for (int cell = 0; cell < 36; ++cell)
        text += "control 1 " + std::to_string(kGridX + 41 * (cell % 6)) + " " +
                std::to_string(kGridY + 41 * (cell / 6)) + " " + std::to_string(17 + cell) + " 6\n";
    m_manager = quortest::LoadUiLayoutFiles(text, m_dir.Path());
    ASSERT_NE(m_manager, nullptr);
    g_pUIManager = m_manager.get();

    CItemGrid bag(ITEMBOX_INVENTORY, 6, 6);
    CItemSlotList equipment(ITEMBOX_EQUIP, 9);
    // Only the type is set here; SetItem fills in the rest from the type table.
    auto item = [](int type) {
        auto* made = new sItem;
        made->wTypeId = static_cast<WORD>(type);
        return made;
    };
    ASSERT_EQ(bag.SetItem(0, item(100)), 1);
    ASSERT_EQ(bag.SetItem(7, item(200)), 1);
    sItem* sword = item(400);
    sword->byForceCount = 3;
    sword->byForce[0] = 10;
    sword->byForce[1] = 21;
    sword->byForce[2] = 50;
    // 15 of 100 is under the 20 percent threshold, so the sword gets a warning.
    sword->wMaxDurability = 100;
    sword->wDurability = 15;
    ASSERT_EQ(equipment.SetItem(0, sword), 1);
    bag.Activate();
    equipment.Activate();
    // At time 1000 the warning blinks on, so its icon is drawn in this frame.
    QuorGameEngine::g_dwCurTime = 1000;
    equipment.UpdateDurabilityWatch();
    ASSERT_EQ(equipment.bBlinkOn, 1);

    ASSERT_EQ(m_frame.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_frame.Device()->BeginScene(), D3D_OK);
    bag.Draw();
    equipment.Draw();
    equipment.DrawDurabilityWarnings();
    ASSERT_EQ(m_frame.Device()->EndScene(), D3D_OK);
    const quortest::FrameImage frame = m_frame.ReadBack();
    m_frame.Device()->Present(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("item_containers.png")));

    // The probes below measure from the weapon slot's left and bottom edges.
    const int L = kWeaponSlot.left;
    const int B = kWeaponSlot.bottom;
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t colour;
    };
    // Worked: x 131 lies in column 2, which starts at 20 + 82 = 102, and y 411 lies in row 2,
    // which starts at 382, so the probe is in cell 2 × 6 + 2 = 14. The marks stack upward from the
    // bottom, and 10, 21 and 50 give the textures 1314, 1305 and 1308.
    const Probe probes[] = {
        {"ring in cell 0", kGridX + 19, kGridY + 19, kRingIcon.colour},
        {"armour over cells 7, 8, 13 and 14", kGridX + 41 + 38, kGridY + 41 + 38, kArmourIcon.colour},
        {"armour's last cell", kGridX + 41 + 70, kGridY + 41 + 70, kArmourIcon.colour},
        {"empty cell 2", kGridX + 82 + 19, kGridY + 19, kClear},
        {"sword", L + 30, kWeaponSlot.top + 30, kSwordIcon.colour},
        {"count frame", L + 66, B - 30, kCountFrame.colour},
        {"fire mark", L + 70, B - 6, kFireMark.colour},
        {"water mark", L + 70, B - 21, kWaterMark.colour},
        {"soil mark", L + 70, B - 37, kSoilMark.colour},
        {"warning icon", 15, 745, kWarnIcon.colour},
        {"no warning for slot 1", 45, 745, kClear},
    };
    // Only the low 24 bits are compared: red, green and blue.
    for (const Probe& p : probes)
        EXPECT_EQ(frame.At(p.x, p.y), p.colour & 0xFFFFFFu) << p.what;
}

} // namespace

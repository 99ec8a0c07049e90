// A long weapon tooltip drawn beside its bag cell on the GL device under a virtual X screen:
// the sky blue name, a red requirement line and the green combining line, each in the
// rectangle the box gives its line. Saved as item_tooltip.png in artifacts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "EngineFrame.h"
#include "QuorGameEngine/PopUp.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"

namespace {

using namespace QuorGameEngine;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr D3DCOLOR kClear = 0xFF000000;

// Whether a pixel of exactly the colour lies inside the rectangle.
bool HasColour(const quortest::FrameImage& frame, const sRect& r, std::uint32_t colour)
{
    for (int y = r.top; y <= r.bottom && y < frame.Height(); ++y) {
        for (int x = std::max(r.left, 0); x <= r.right && x < frame.Width(); ++x) {
            if (frame.At(x, y) == (colour & 0xFFFFFFu))
                return true;
        }
    }
    return false;
}

TEST(ItemToolTipFrame, ALongWeaponTooltipBesideItsCell)
{
    quortest::EngineSdlFrame screen;
    screen.Open("tooltip", kWidth, kHeight);
    if (!screen.IsOpen())
        GTEST_SKIP() << "no display";
    g_LocalPlayer.pItemToolTip = std::make_unique<CIPopUp>();
    g_LocalPlayer.wLevel = 10;
    {
        CItemGrid bag(ITEMBOX_INVENTORY, 6, 6);
        auto* sword = new sItem;
        sword->wTypeId = 9000;
        sword->strName = "Blade of the north wind";
        sword->byClass = 1;
        sword->byWidth = 1;
        sword->byHeight = 1;
        sword->nCount = 1;
        sword->byForceCount = 2;
        sword->byForce[0] = 10;
        sword->byForce[1] = 11;
        sword->wReqLevel = 40;
        sword->wDamage = 120;
        sword->wDurability = 80;
        sword->wMaxDurability = 100;
        sword->byCombineKind = 1;
        ASSERT_EQ(bag.SetItem(8, sword), 1);
        bag.BuildItemTooltip(8);
        CIPopUp& box = *g_LocalPlayer.pItemToolTip;
        ASSERT_EQ(box.GetLineCount(), 7);

        ASSERT_EQ(screen.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(screen.Device()->BeginScene(), D3D_OK);
        box.Draw();
        ASSERT_EQ(screen.Device()->EndScene(), D3D_OK);
        const quortest::FrameImage frame = screen.ReadBack();
        screen.Device()->Present(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame.SavePng(quortest::ArtifactFile("item_tooltip.png")));

        // Cell 8 is the third column: the box opens below it, 50 pixels to its left.
        const sRect cell = *bag.vecSlotRects[8];
        EXPECT_EQ(box.GetFrame().left, cell.left - 50);
        EXPECT_EQ(box.GetFrame().top, cell.bottom);
        EXPECT_TRUE(HasColour(frame, box.GetLineRect(0), 0xFF00C8FF)) << "the sky blue name";
        EXPECT_FALSE(HasColour(frame, box.GetLineRect(0), 0xFFFF0000));
        EXPECT_TRUE(HasColour(frame, box.GetLineRect(1), 0xFFFF0000)) << "the level above the own";
        EXPECT_TRUE(HasColour(frame, box.GetLineRect(6), 0xFF00FF00)) << "the combining line";
        EXPECT_FALSE(HasColour(frame, box.GetLineRect(2), 0xFF00FF00)) << "a white line";
    }
    g_LocalPlayer.pItemToolTip.reset();
    g_LocalPlayer.wLevel = 0;
}

} // namespace

// One frame of the open bag on the recording device: both bag pages and the equipment list
// full (36 + 36 + 9 items, a third with force marks) with one item hovered, beside the client's
// empty frame. A steady frame allocates nothing, makes no buffer and rebuilds no tooltip.
// Beside them, the build of the longest tooltip (a weapon with every line) and one frame of
// drawing the built box.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

sItem* BenchItem(DWORD uid, BYTE cls, bool marks)
{
    auto* item = new sItem;
    item->dwUid = uid;
    item->byClass = cls;
    item->byWidth = 1;
    item->byHeight = 1;
    item->nIconId = 5000;
    if (marks) {
        item->byForceCount = 3;
        item->byForce[0] = 10;
        item->byForce[1] = 21;
        item->byForce[2] = 50;
    }
    return item;
}

void BM_OpenBagFrameRecordingDevice(benchmark::State& state)
{
    if (QuorGameEngine::InitializeFontSystem() != 1)
        std::abort();
    {
        bench::RecordingEngineDevice device;
        CLocalPlayer& player = g_LocalPlayer;
        player.pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
        player.pHeldItem = std::make_unique<CHeldItem>();
        CItemGrid pages[2] = {CItemGrid(ITEMBOX_INVENTORY, 6, 6), CItemGrid(ITEMBOX_INVENTORY, 6, 6)};
        CItemSlotList equipment(ITEMBOX_EQUIP, 9);
        DWORD uid = 1;
        for (CItemGrid& page : pages) {
            for (BYTE cell = 0; cell < 36; ++cell)
                page.SetItem(cell, BenchItem(uid++, 1, cell % 3 == 0));
            page.Activate();
        }
        for (BYTE slot = 0; slot < 9; ++slot) {
            const int x = 600 + 41 * slot;
            equipment.vecSlotRects[slot] = sRect{x, 100, x + 37, 137};
            equipment.SetItem(slot, BenchItem(uid++, 3, slot % 3 == 0));
        }
        equipment.Activate();
        // The mouse rests on the first page's cell 8.
        QuorGameEngine::QuorInput::g_ptMouse = {2 * 41 + 10, 41 + 10};
        long buffers = 0;
        long frames = 0;
        const auto frame = [&] {
            for (CItemGrid& page : pages)
                page.Draw();
            equipment.Draw();
            buffers += static_cast<long>(device.Device().Count(D3DCall::CreateVertexBuffer));
            device.Device().ClearCalls();
            ++frames;
        };
        // Warm up: the first frame builds the hovered item's tooltip; a line added behind it
        // stays as long as no frame builds it again.
        for (int i = 0; i < 5; ++i)
            frame();
        player.pItemToolTip->AddToolTip("marker", 0xFFFFFFFF);
        frame(); // the box lays its frame out again for the added line
        buffers = 0;
        frames = 0;
        bench::MeasureSteadyFrames(state, frame);
        state.counters["buffers_per_frame"] = static_cast<double>(buffers) / static_cast<double>(frames);
        state.counters["tooltip_rebuilt"] = player.pItemToolTip->GetLineCount() != 2 ? 1.0 : 0.0;
        player.pHeldItem.reset();
        player.pItemToolTip.reset();
        QuorGameEngine::QuorInput::g_ptMouse = {0, 0};
    }
    QuorGameEngine::UninitializeFontSystem();
}
BENCHMARK(BM_OpenBagFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// A weapon that fills the box: requirements, combat values, durability, force marks, the
// combining option and its repairs left.
sItem* LongWeapon()
{
    sItem* item = BenchItem(1, 1, true);
    item->strName = "Blade of the north wind";
    item->byGrade = 200;
    item->wReqLevel = 40;
    item->wReqDexterity = 30;
    item->wReqStrength = 50;
    item->wReqStamina = 20;
    item->wReqEnergy = 10;
    item->wDamage = 120;
    item->wDefense = 15;
    item->wAttackRating = 80;
    item->wAttackSpeed = 5;
    item->wAttackRange = 3;
    item->wLife = 100;
    item->wMana = 50;
    item->wLifeRegen = 2;
    item->wManaRegen = 2;
    item->byCritical = 4;
    item->byReqClass = 1;
    item->wDurability = 15;
    item->wMaxDurability = 100;
    item->dwPrice = 250000;
    item->nCount = 1;
    item->byImbueCount = 2;
    item->byCombineKind = 1;
    item->byRepairDiscount = 10;
    return item;
}

// Times the build (rebuild) or the drawing of the long weapon's tooltip.
void TooltipBench(benchmark::State& state, bool rebuild)
{
    if (QuorGameEngine::InitializeFontSystem() != 1)
        std::abort();
    {
        bench::RecordingEngineDevice device;
        CLocalPlayer& player = g_LocalPlayer;
        player.pItemToolTip = std::make_unique<QuorGameEngine::CIPopUp>();
        CItemGrid page(ITEMBOX_INVENTORY, 6, 6);
        page.SetItem(0, LongWeapon());
        page.BuildItemTooltip(0);
        const auto frame = [&] {
            if (rebuild)
                page.BuildItemTooltip(0);
            else
                player.pItemToolTip->Draw();
            device.Device().ClearCalls();
        };
        frame();
        bench::MeasureSteadyFrames(state, frame);
        state.counters["lines"] = player.pItemToolTip->GetLineCount();
        player.pItemToolTip.reset();
    }
    QuorGameEngine::UninitializeFontSystem();
}

void BM_LongTooltipBuild(benchmark::State& state)
{
    TooltipBench(state, true);
}
BENCHMARK(BM_LongTooltipBuild)->Unit(benchmark::kMicrosecond);

void BM_LongTooltipDraw(benchmark::State& state)
{
    TooltipBench(state, false);
}
BENCHMARK(BM_LongTooltipDraw)->Unit(benchmark::kMicrosecond);

} // namespace

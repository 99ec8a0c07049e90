// One frame of the open bag on the recording device: both bag pages and the equipment list
// full (36 + 36 + 9 items, a third with force marks) with one item hovered, beside the client's
// empty frame. A steady frame allocates nothing, makes no buffer and rebuilds no tooltip.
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

} // namespace

// The community window's share of a frame on the recording device: the party gauges of five
// members (names and life gauges) and the selected row's quad, beside the client's empty frame.
// A steady frame allocates nothing: the names are laid out when the party changes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScene.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/TextEffect.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoInstallWriter.h"

namespace {

BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr DWORD kOwnId = 400000001;
constexpr DWORD kFirstMember = 500000001;
constexpr int kMembers = 5;

// The engine on a recording device, the demo layout's windows, five party members in view and
// the relation list shown with its first row selected, for the object's life.
class CommunityScene {
public:
    CommunityScene()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        ui = bench::LoadUiFromLayout(QuorTools::kDemoLayoutText);
        if (!ui)
            std::abort();
        g_pUIManager = ui.get();
        QuorGameEngine::InitEnergyGauge();
        g_LocalPlayer.dwCharId = kOwnId;
        g_LocalPlayer.pCommunity = std::make_unique<CCommunityWindow>();
        CCommunityWindow& community = *g_LocalPlayer.pCommunity;
        community.dwPartyId = 9;
        for (int i = 0; i < kMembers; ++i) {
            DWORD const id = kFirstMember + static_cast<DWORD>(i);
            auto* player = new CCharacter();
            player->byKind = OBJ_PLAYER;
            g_WorldObjectTable.Add(id, OBJ_PLAYER, player);
            sPartyMemberInfo member;
            member.dwId = id;
            member.strName = "Member" + std::to_string(i);
            member.wLevel = 40;
            member.wLife = static_cast<WORD>(50 + 10 * i);
            member.wMaxLife = 120;
            community.AddPartyMember(member);
            community.AddRelation(RELATION_FRIEND, id, member.strName, 0, 0, 1);
        }
        community.nTab = 1;
        community.UpdatePageCount();
        ui->Show(WND_PARTY_LIST, -1);
        community.SetPage(1);
        community.SelectRow(1, true);
    }
    ~CommunityScene()
    {
        g_LocalPlayer.pCommunity.reset();
        g_WorldObjectTable.RemoveAll();
        QuorGameEngine::ReleaseEnergyGauge();
        g_pUIManager = nullptr;
        ui.reset();
        QuorGameEngine::UninitializeFontSystem();
    }
    CommunityScene(const CommunityScene&) = delete;
    CommunityScene& operator=(const CommunityScene&) = delete;

    RecordingDevice& Device() { return m_device.Device(); }

private:
    bench::RecordingEngineDevice m_device;
    std::unique_ptr<QuorGameEngine::CUIManager> ui;
};

void BM_CommunityFrameRecordingDevice(benchmark::State& state)
{
    CommunityScene scene;
    CCommunityWindow& community = *g_LocalPlayer.pCommunity;
    long draws = 0;
    long frames = 0;
    const auto frame = [&] {
        community.RenderPartyGauges();
        community.RenderSelection();
        draws += static_cast<long>(scene.Device().Count(D3DCall::DrawPrimitive));
        scene.Device().ClearCalls();
        ++frames;
    };
    for (int i = 0; i < 10; ++i)
        frame();
    draws = 0;
    frames = 0;
    bench::MeasureSteadyFrames(state, frame);
    state.counters["draws_per_frame"] = static_cast<double>(draws) / static_cast<double>(frames);
}
BENCHMARK(BM_CommunityFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace

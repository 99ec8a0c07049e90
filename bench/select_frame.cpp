// One frame of the character select scene on the recording device: the scene's update and
// render over a flat map, three slot models turning under the idle camera, snow, effects and
// the select windows; beside it the client's empty frame. A steady frame allocates nothing; the
// frames that do are those where the turning eye crosses a map cell's edge, so that cells come
// into view and build their mesh blocks' index buffers (and others leave and release theirs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/Sky.h"
#include "QuorGameEngine/UIManager.h"
#include "TempFolder.h"
#include "UiFromLayout.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "interface/InterfaceGlobals.h"
#include "scenes/CharSelectScene.h"
#include "world/GameCamera.h"
#include "world/GuildMarks.h"
#include "world/MapManager.h"
#include "world/PetManager.h"
#include "world/WorldGlobals.h"
#include "writers/IndexFileWriter.h"
#include "writers/MapWriter.h"
#include "writers/QpcWriter.h"
#include "writers/UiLayoutWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;

BENCHMARK(BM_EmptyFrameRecordingDevice);

// The select windows' layout as text, turned into a UI manager by LoadUiFromLayout in the
// constructor; that loader reads the fields, not this file.
constexpr const char* kLayout = R"(
template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0
template 6 2 0  0 0 200 20 1 1 0
template 3 3 0  0 0 100 20 1 1 0
frame 35 100 30 1 0
control 1 0 0 0 1
control 1 50 0 1 1
frame 38 300 200 1 0
control 2 10 10 1 6
control 2 10 40 2 6
control 2 10 70 3 6
control 2 10 100 4 6
frame 61 600 40 1 0
control 1 0 0 0 1
control 1 100 0 1 1
control 1 200 0 2 1
control 1 300 0 3 1
frame 62 300 40 1 0
control 1 0 0 1 1
control 1 50 0 2 1
control 2 100 0 3 6
control 3 150 0 4 3
frame 96 1024 768 1 0
)";

// A body of two meshes (types 1 and 3) with a still stand animation 103.
QpcCharacter Body(std::uint32_t id, std::uint32_t texture)
{
    QpcCharacter character;
    character.id = id;
    character.meshes = {BoxMesh(1, texture, 1.0f, 1.5f, 1.0f), BoxMesh(3, texture, 1.0f, 1.5f, 1.0f)};
    character.animations = {StillAnimation(103, 1)};
    return character;
}

class SelectFrames {
public:
    // Sets up, in this order, the engine's device globals and screen size, a one-sector map
    // registered as map 3 in g_idxMapFileName, the character package and class table, fonts and
    // the select windows, snow, and last the scene with three characters. Any failed step aborts,
    // since no frame could be measured.
    SelectFrames()
    {
        QuorGameEngine::BuildSinTable();
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        QuorGameEngine::g_EngineInfo.wTextureQuality = 4;
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_MapRenderInfo = {0xFFFFFFFF, 0xFFECEFFF, 1, 0.005f, 396, 1.0f, 0};

        // Map 3: one flat sector.
        const std::string names[] = {m_folder.File("tile.idx"), m_folder.File("tile.pac"), m_folder.File("mesh.idx"),
                                     m_folder.File("mesh.qpm"), m_folder.File("detail.tex")};
        // The short-circuit stops at the first writer that fails, so the map is never initialised
        // from partial files.
        if (!WriteTileFiles(names[0], names[1], {}) || !WriteTileMeshFile(names[3], {}) ||
            !WriteDetailTextures(names[4], {}) || !WriteFlatSector(m_folder.File("map3.qmp"), 20))
            std::abort();
        const char* pointers[] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                  names[4].c_str()};
        if (Map::InitializeQuorMap(pointers) != 1)
            std::abort();
        Load(g_idxMapFileName,
             IndexFileWriter(1, 2).AddRow({{3}, {m_folder.File("map3.qmp"), m_folder.File("none.bmp")}}).Bytes());

        // The class bodies and their table rows.
        const std::string characters = m_folder.File("chars.qpc");
        // Four bodies are written, but the class table below names only three: class rows 1, 2 and
        // 3 point at bodies 790, 867 and 891, and no slot picks 906.
        if (!WriteQpc(characters, {Body(790, 61000), Body(867, 61100), Body(891, 61200), Body(906, 61300)}))
            std::abort();
        const char* packages[] = {characters.c_str()};
        if (QuorGameEngine::InitializeCharacter(packages, 1) != 1)
            std::abort();
        IndexFileWriter classes(5, 0);
        classes.AddRow({{1, 0, 790, 1, 0}}).AddRow({{2, 0, 867, 1, 0}}).AddRow({{3, 0, 891, 1, 0}});
        Load(g_idxMainCharType, classes.Bytes());

        // The select windows.
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        m_ui = bench::LoadUiFromLayout(kLayout);
        if (!m_ui)
            std::abort();
        g_pUIManager = m_ui.get();
        QuorGameEngine::g_RainSnow.Init();

        // Three characters, the list's entry performed by the first update.
        m_scene = std::make_unique<CCharSelectScene>();
        m_scene->CreateCharInfos();
        m_scene->byCharCount = 3;
        for (int slot = 0; slot < 3; ++slot) {
            CLocalPlayer* record = m_scene->Record(slot);
            // Slot s gets class s + 1, so slot 0 shows body 790 through class row 1, and slot 2
            // shows body 891 through row 3.
            record->byClass = static_cast<BYTE>(slot + 1);
            record->strName = "Character " + std::to_string(slot);
            record->wLevel = 50;
        }
        m_scene->Enter(kCharSelectSelectMode);
        m_scene->Update();
        m_scene->bIntroSpin = 0;
    }
    ~SelectFrames()
    {
        // Teardown runs roughly opposite to set-up: the scene goes first, before the snow, UI,
        // fonts, map and characters it draws with, and the device globals are cleared last.
        m_scene.reset();
        QuorGameEngine::g_RainSnow.AllStop();
        QuorGameEngine::g_RainSnow.Release();
        g_PetManager.ReleaseIcons();
        g_GuildMarkCache.Clear();
        g_OverheadIconSet.Release();
        // The global is nulled before the manager it points at is destroyed, so it never holds a
        // freed pointer.
        g_pUIManager = nullptr;
        m_ui.reset();
        QuorGameEngine::UninitializeFontSystem();
        g_MapManager.Release();
        Map::UninitializeQuorMap();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        g_idxMapFileName.Clear();
        g_idxMainCharType.Clear();
        g_GameCamera.bOrbitTarget = 0;
        g_bCameraLocked = 0;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    SelectFrames(const SelectFrames&) = delete;
    SelectFrames& operator=(const SelectFrames&) = delete;

    void Frame()
    {
        // A frame is a state-cache clear, the scene's update and render, then ClearCalls on the
        // recording device; all four run inside the timed frame.
        QuorGameEngine::g_Device.Clear();
        m_scene->Update();
        m_scene->Render();
        m_device.ClearCalls();
    }
    CCharSelectScene& Scene() { return *m_scene; }

private:
    // Loads a table from writer bytes held in memory; a table that fails to load aborts the run.
    static void Load(CIndexTable& table, const std::vector<std::uint8_t>& bytes)
    {
        if (table.LoadFromMemory(bytes.data(), bytes.size()) != 1)
            std::abort();
    }

    // Declared first, so it is destroyed last: its files stay on disk until everything that read
    // them has been torn down.
    bench::TempFolder m_folder;
    // Outlives m_ui and m_scene, which are destroyed before it in reverse declaration order.
    RecordingDevice m_device;
    std::unique_ptr<QuorGameEngine::CUIManager> m_ui;
    std::unique_ptr<CCharSelectScene> m_scene;
};

void BM_SelectFrameRecordingDevice(benchmark::State& state)
{
    SelectFrames frames;
    // Warm up: the snow at its full count, the recording's buffer grown.
    for (int i = 0; i < 300; ++i)
        frames.Frame();
    // Counted after the warm-up: each slot with a valid model adds one, so 3 means every slot got
    // its body.
    int models = 0;
    for (CCharacter& model : frames.Scene().SlotModels)
        models += model.model.IsValid() != 0 ? 1 : 0;
    state.counters["slot_models"] = models;
    state.counters["map_loaded"] = g_MapManager.IsLoaded();
    long count = 0;
    long allocatingFrames = 0;
    // Taken after the warm-up, so the snow's growth and the first frames' allocations stay out of
    // the counts.
    const long before = AllocationCount();
    for (auto _ : state) {
        const long frameStart = AllocationCount();
        frames.Frame();
        // A frame counts as allocating when it made at least one allocation of any size.
        allocatingFrames += AllocationCount() != frameStart ? 1 : 0;
        ++count;
    }
    const long allocations = AllocationCount() - before;
    // Example: 1,000 frames, 20 of them allocating and 60 allocations in all, give
    // allocs_per_frame 0.06 and allocs_per_allocating_frame 3. With no allocating frame, the last
    // counter is reported as 0 instead of dividing by zero.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(count);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["allocs_per_allocating_frame"] =
        allocatingFrames > 0 ? static_cast<double>(allocations) / static_cast<double>(allocatingFrames) : 0.0;
}
BENCHMARK(BM_SelectFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace

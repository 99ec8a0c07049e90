// The character renderer's frame: 100 models of a 60-bone skeleton, each with two skinned parts
// of about 1,500 vertices and a rigid part, in a running cross-fade with sounds off, through
// PrepareRender and Render on the recording device; beside it the client's empty frame on the
// same device, the work around a scene. A steady-state frame must not allocate.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "IntroFrames.h"
#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorGameEngine;
using namespace QuorTools;

constexpr int kModels = 100;
constexpr int kBones = 60;
constexpr int kKeys = 4;
// Each skinned part holds 39 × 39 = 1,521 vertices and 38 × 38 × 2 = 2,888 triangles, so its
// largest index, 1,520, fits the 16-bit indices that Grid builds.
constexpr int kSkinnedGrid = 39; // 39 x 39 = 1,521 vertices a skinned part
constexpr int kRigidGrid = 10;
constexpr std::uint16_t kLength = 60000; // a cross-fade of 0.15 of it outlasts the run
// The step added to g_dwCurTime once per frame, and once per model while the fades are started.
constexpr DWORD kFrame = 33;

using bench::TempFolder;

// A grid of n x n vertices in two triangles a cell; skinned vertices hang on three bones.
QpcPart Grid(int n, bool skinned, int firstBone)
{
    // The x and y steps are scaled by n - 1, so x runs from 0 to 1 and y from 0 to 2 once
    // stretched; for n = 10 the step is 1/9.
    QpcPart part;
    part.skinned = skinned;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(n - 1);
            const float fy = static_cast<float>(y) / static_cast<float>(n - 1);
            if (skinned) {
                QpcSkinnedVertex v;
                v.x = fx;
                v.y = fy * 2.0f;
                v.weights = {0.5f, 0.3f, 0.2f};
                // Each row of vertices hangs on its own three consecutive bones, wrapping at
                // kBones. With firstBone 30, row 38 gives (30 + 38) % 60 = 8, so bones 8, 9 and
                // 10. The weights 0.5, 0.3 and 0.2 add up to 1, and the fourth bone slot is left
                // at 0.
                const auto bone = static_cast<std::uint8_t>((firstBone + y) % kBones);
                v.bones = {bone, static_cast<std::uint8_t>((bone + 1) % kBones),
                           static_cast<std::uint8_t>((bone + 2) % kBones), 0};
                v.u = fx;
                v.v = fy;
                part.skinnedVertices.push_back(v);
            } else {
                part.rigidVertices.push_back({fx, fy, 0.0f, 0.0f, 1.0f, 0.0f, fx, fy});
            }
        }
    }
    // Two triangles for each of the (n - 1) × (n - 1) cells. For n = 39, the cell at the top left
    // gives {0, 39, 1} and {1, 39, 40}, with right = i + 1 and below = i + n.
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            const auto i = static_cast<std::uint16_t>(y * n + x);
            const auto right = static_cast<std::uint16_t>(i + 1);
            const auto below = static_cast<std::uint16_t>(i + n);
            part.indices.insert(part.indices.end(),
                                {i, below, right, right, below, static_cast<std::uint16_t>(below + 1)});
        }
    }
    return part;
}

// One track for each of the 60 bones, with four keys at t = 0, 1/3, 2/3 and 1. Each key's rotation
// turns about the y axis by phase + 0.3 × (k + b), written through the sine and cosine of the half
// angle. For bone 2, key 3 of the swing with phase 1, that is 1 + 0.3 × 5 = 2.5 radians.
QpcAnimation Swing(std::uint16_t id, float phase)
{
    QpcAnimation anim;
    anim.id = id;
    // Every swing is given the long kLength, so the second animation is still running when the run
    // ends.
    anim.length = kLength;
    for (int b = 0; b < kBones; ++b) {
        QpcTrack track;
        for (int k = 0; k < kKeys; ++k) {
            const float t = static_cast<float>(k) / (kKeys - 1);
            const float angle = phase + 0.3f * static_cast<float>(k + b);
            track.positions.push_back({t, 0.1f * static_cast<float>(k), 1.0f, 0.0f});
            track.rotations.push_back({t, 0, std::sin(angle / 2), 0, std::cos(angle / 2), 1});
        }
        // A single scale key is enough for a scale that stays constant.
        track.scales.push_back({0, 1, 1, 1});
        anim.tracks.push_back(track);
    }
    return anim;
}

class Crowd {
public:
    Crowd()
    {
        // The engine's sine table is filled before any model is built or animated.
        BuildSinTable();
        QpcCharacter ch;
        ch.id = 1;
        QpcMesh mesh;
        mesh.id = 0;
        mesh.textureSets.push_back({0, {{0, 0, 3}, {0, 1, 3}, {0, 0, 1}}});
        mesh.size = {2, 2, 2};
        mesh.parts = {Grid(kSkinnedGrid, true, 0), Grid(kSkinnedGrid, true, 30), Grid(kRigidGrid, false, 0)};
        // The bones form a chain of 60: each bone b has b - 1 as its parent and sits 1 unit above
        // it through element 13 of its local matrix. BoneAt in the next file writes y translation
        // to the same element.
        mesh.bones.resize(kBones);
        for (int b = 1; b < kBones; ++b) {
            mesh.bones[static_cast<std::size_t>(b)].parent = static_cast<std::uint16_t>(b - 1);
            mesh.bones[static_cast<std::size_t>(b)].local[13] = 1.0f;
        }
        ch.meshes = {mesh};
        // The two swings differ in phase by 1 radian, so the cross-fade really blends two
        // different poses.
        ch.animations = {Swing(0, 0.0f), Swing(1, 1.0f)};
        const std::string path = m_folder.File("crowd.qpc");
        WriteQpc(path, {ch});
        // The effect volume is saved here and restored by the destructor, so later benchmarks in
        // the same process see the value they started with.
        m_savedVolume = g_EngineInfo.dwEffectVolume;
        g_EngineInfo.dwEffectVolume = 0; // sounds off
        // The global device pointer and g_Device both point at this scene's recording device. The
        // destructor resets both to null after the models are gone.
        g_pDirect3DDevice = &m_device;
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();
        const char* names[] = {path.c_str()};
        InitializeCharacter(names, 1);
        // m_owners is sized once, before any element's address is taken, and never resized. The
        // pointers that SetPosition receives therefore stay valid while the models live.
        m_owners.resize(kModels);
        for (int i = 0; i < kModels; ++i) {
            // The models stand on a 10 × 10 grid, 3 units apart: model 37 is at x = 21, z = 9.
            m_owners[static_cast<std::size_t>(i)].m[3][0] = static_cast<float>(i % 10) * 3.0f;
            m_owners[static_cast<std::size_t>(i)].m[3][2] = static_cast<float>(i / 10) * 3.0f;
            auto model = std::make_unique<CCharRender>();
            model->SetChar(1);
            model->SetMesh(0, 0);
            model->SetPosition(&m_owners[static_cast<std::size_t>(i)]);
            m_models.push_back(std::move(model));
        }
        StartCrossFades();
    }
    ~Crowd()
    {
        // The models are destroyed first, then the character data they were set from is released
        // and its package closed.
        m_models.clear();
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        g_EngineInfo.dwEffectVolume = m_savedVolume;
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Valid checks only the first model: if it has bone matrices, the package loaded and the
    // set-up took effect.
    bool Valid() const { return !m_models.empty() && m_models.front()->GetBoneMatrices() != nullptr; }

    // Every model plays the first swing a little, then switches to the second: a cross-fade.
    void StartCrossFades()
    {
        // Each model plays swing 0 for one frame step and is prepared once, so that swing becomes
        // its previous animation. Switching to swing 1 then starts the fade. The clock moves 100 ×
        // 33 = 3,300 during this loop.
        for (auto& model : m_models) {
            model->SetAnimation(0, 1.0f, false);
            g_dwCurTime += kFrame;
            model->PrepareRender(0, 0, 0);
            model->SetAnimation(1, 1.0f, false);
        }
        // One frame is drawn to settle the fades, and the frame count is then reset so that only
        // measured frames are counted.
        Frame();
        m_frames = 0;
    }

    // One frame of every model; not inlined, so that a profiler can collect it alone.
    __attribute__((noinline)) void Frame()
    {
        // The clock moves once per frame, so every model sees the same time step.
        g_dwCurTime += kFrame;
        for (auto& model : m_models) {
            model->PrepareRender(0, 0, 0);
            model->Render(false);
        }
        // The recorded calls are dropped each frame, so the record only ever holds one frame's
        // calls.
        m_device.ClearCalls();
        ++m_frames;
    }
    long Frames() const { return m_frames; }
    // The first model stands for all of them: the fades were all started together with the same
    // animations.
    bool Fading() const { return m_models.front()->GetAnimPlayer().m_pPrevAnimation != nullptr; }

private:
    TempFolder m_folder;
    RecordingDevice m_device;
    std::vector<Matrix4x4> m_owners;
    std::vector<std::unique_ptr<CCharRender>> m_models;
    DWORD m_savedVolume = 0;
    long m_frames = 0;
};

void BM_CharacterFrame(benchmark::State& state)
{
    Crowd crowd;
    if (!crowd.Valid()) {
        state.SkipWithError("the models were not set up");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        // If the fade has ended, it is restarted with the timer paused, so the restart is never
        // timed and every measured frame is a cross-fade.
        if (!crowd.Fading()) {
            state.PauseTiming();
            crowd.StartCrossFades();
            state.ResumeTiming();
        }
        // Only the frame itself is counted, not a fade restart.
        const long before = AllocationCount();
        crowd.Frame();
        allocations += AllocationCount() - before;
    }
    state.counters["models"] = kModels;
    // Allocations per frame; a run with no iterations reports 0 rather than dividing by zero.
    state.counters["allocs_per_frame"] =
        state.iterations() > 0 ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

// The client's frame around a scene, on the same kind of device.
BENCHMARK(BM_EmptyFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace

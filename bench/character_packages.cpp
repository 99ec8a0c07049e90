// Character packages and the animation player: reading the headers of nine packages holding
// about 2,000 characters against reading the same bytes from disk; the bone build of 100
// instances of a 60-bone skeleton with a running cross-fade against the same key searches,
// slerps and matrix products on flat arrays. The bone build must not allocate.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "QuorGameEngine/CharAnimPlayer.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "TempFolder.h"
#include "d3d9/RecordingDevice.h"
#include "writers/QpcWriter.h"

namespace {

using namespace QuorGameEngine;
using namespace QuorTools;

// 2,000 characters split over 9 packages.
constexpr int kPackages = 9;
constexpr int kCharacters = 2000;
constexpr int kBones = 60;
constexpr int kInstances = 100;
constexpr int kKeys = 4;

using bench::TempFolder;

// Each character has two box meshes and six still animations, each animation with two sounds and
// one timer trigger.
QpcCharacter TypicalCharacter(std::uint32_t id)
{
    QpcCharacter ch;
    ch.id = id;
    QpcMesh mesh = BoxMesh(0, 1, 1, 1, 1);
    mesh.textureSets.push_back({1, {{2, 1, 2}}});
    mesh.boneTable = {0, 0, 0};
    ch.meshes = {mesh, BoxMesh(1, 3, 2, 2, 2)};
    for (std::uint16_t a = 0; a < 6; ++a) {
        QpcAnimation anim = StillAnimation(a, 1);
        anim.sounds = {1, 2};
        anim.timerTriggers = {{1, 100}};
        ch.animations.push_back(anim);
    }
    return ch;
}

class CharacterPackages {
public:
    CharacterPackages()
    {
        // Ids run from 1 to 2,000 across all packages, so no two characters share one.
        std::uint32_t id = 1;
        for (int p = 0; p < kPackages; ++p) {
            std::vector<QpcCharacter> characters;
            // 2,000 / 9 is 222 with 2 left over, so packages 0 and 1 hold 223 characters and the
            // other seven 222, which adds up to 2,000.
            const int count = kCharacters / kPackages + (p < kCharacters % kPackages ? 1 : 0);
            for (int c = 0; c < count; ++c) {
                characters.push_back(TypicalCharacter(id++));
            }
            m_paths.push_back(m_folder.File("pack" + std::to_string(p) + ".qpc"));
            WriteQpc(m_paths.back(), characters);
        }
        // The names are taken only after every path is stored. A later push_back on m_paths could
        // move the strings and leave earlier c_str pointers dangling.
        for (const std::string& path : m_paths) {
            m_names.push_back(path.c_str());
        }
    }
    // The pointers stay valid for as long as the packages object lives.
    const char** Names() { return m_names.data(); }
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    TempFolder m_folder;
    std::vector<std::string> m_paths;
    std::vector<const char*> m_names;
};

// The packages are built on the first call and shared by both benchmarks that follow. The files
// are written once, outside any timed loop, and stay until the program ends.
CharacterPackages& Packages()
{
    static CharacterPackages packages;
    return packages;
}

void BM_InitializeCharacter(benchmark::State& state)
{
    CharacterPackages& packages = Packages();
    for (auto _ : state) {
        // Each iteration loads all nine packages, then releases them and closes the files, so
        // every iteration starts from empty.
        InitializeCharacter(packages.Names(), kPackages);
        benchmark::DoNotOptimize(g_CharacterMap.size());
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
    }
}
BENCHMARK(BM_InitializeCharacter)->Unit(benchmark::kMillisecond);

// The reference: the same files read whole.
void BM_ReadSameBytes(benchmark::State& state)
{
    CharacterPackages& packages = Packages();
    // The buffer is reused for every file, so it only needs to grow once it has reached the
    // largest file.
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (const std::string& path : packages.Paths()) {
            std::FILE* file = std::fopen(path.c_str(), "rb");
            std::fseek(file, 0, SEEK_END);
            buffer.resize(static_cast<std::size_t>(std::ftell(file)));
            std::fseek(file, 0, SEEK_SET);
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
            std::fclose(file);
        }
    }
}
BENCHMARK(BM_ReadSameBytes)->Unit(benchmark::kMillisecond);

// The same swing as in the character renderer's benchmark, but with the animation's default
// length.
QpcAnimation Swing(std::uint16_t id, float phase)
{
    QpcAnimation anim;
    anim.id = id;
    for (int b = 0; b < kBones; ++b) {
        QpcTrack track;
        for (int k = 0; k < kKeys; ++k) {
            const float t = static_cast<float>(k) / (kKeys - 1);
            const float angle = phase + 0.3f * static_cast<float>(k + b);
            track.positions.push_back({t, 0.1f * k, 1.0f, 0.0f});
            track.rotations.push_back({t, 0, std::sin(angle / 2), 0, std::cos(angle / 2), 1});
        }
        track.scales.push_back({0, 1, 1, 1});
        anim.tracks.push_back(track);
    }
    return anim;
}

// The raw pointers point into the loaded character data and stay valid until the destructor
// releases it.
struct Rig {
    TempFolder folder;
    RecordingDevice device;
    CRes_Character* character = nullptr;
    Res_Animation* from = nullptr;
    Res_Animation* to = nullptr;
    Res_Skeleton* skeleton = nullptr;

    Rig()
    {
        QpcCharacter ch;
        ch.id = 1;
        QpcMesh mesh = BoxMesh(0, 1, 1, 1, 1);
        mesh.bones.resize(kBones);
        // A chain of 60 bones, each 1 unit above its parent, b - 1.
        for (int b = 1; b < kBones; ++b) {
            mesh.bones[b].parent = static_cast<std::uint16_t>(b - 1);
            mesh.bones[b].local[13] = 1.0f;
        }
        ch.meshes = {mesh};
        ch.animations = {Swing(0, 0.0f), Swing(1, 1.0f)};
        const std::string path = folder.File("rig.qpc");
        WriteQpc(path, {ch});
        g_pDirect3DDevice = &device;
        const char* names[] = {path.c_str()};
        InitializeCharacter(names, 1);
        character = GetCharacter(1);
        // The skeleton, the previous animation and the current animation are all taken from
        // character 1 and its mesh 0.
        skeleton = character->GetMesh(0)->pSkeleton.get();
        from = character->GetAnimation(0);
        to = character->GetAnimation(1);
    }
    ~Rig()
    {
        ReleaseCharacterAll();
        CloseCharacterPakFileAll();
        g_pDirect3DDevice = nullptr;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
};

void BM_BuildBonesCrossFade(benchmark::State& state)
{
    Rig rig;
    std::vector<CCharAnimPlayer> players(kInstances);
    std::vector<Matrix4x4> skinning(static_cast<std::size_t>(kInstances) * kBones);
    std::vector<Matrix4x4> bones(skinning.size());
    Matrix4x4 owner;
    for (CCharAnimPlayer& player : players) {
        // Every player shares one skeleton and plays swing 1 as its current animation.
        player.m_pSkeleton = rig.skeleton;
        player.m_pCurAnimation = rig.to;
    }
    float t = 0.0f;
    long allocations = 0;
    long builds = 0;
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            CCharAnimPlayer& player = players[static_cast<std::size_t>(i)];
            // A fade that never completes: every build blends.
            player.m_pPrevAnimation = rig.from;
            // The blend fields are set again before each build, so every build starts from the
            // same fading state whatever the last build left.
            player.m_fBlendStart = 0.0f;
            player.m_fBlendPosition = t;
            player.m_fBlendDuration = 1000.0f;
            const long before = AllocationCount();
            // Each instance writes its own block of 60 matrices: instance 3 uses entries 180 to
            // 239.
            player.BuildBones(t, t + 0.01f, &skinning[static_cast<std::size_t>(i) * kBones], &owner,
                              &bones[static_cast<std::size_t>(i) * kBones], 0.5f, nullptr, nullptr, 0);
            allocations += AllocationCount() - before;
            ++builds;
        }
        // t climbs by 0.01 per iteration and returns to 0 once it passes 0.9, so t + 0.01 stays
        // below the last key time of 1.
        t = t > 0.9f ? 0.0f : t + 0.01f;
        // The owner matrix is reset to identity each iteration, so the builds do not compound on
        // it.
        owner.Identity();
        benchmark::DoNotOptimize(bones.data());
    }
    state.counters["allocs_per_build"] = builds > 0 ? static_cast<double>(allocations) / builds : 0.0;
}
BENCHMARK(BM_BuildBonesCrossFade)->Unit(benchmark::kMicrosecond);

// The reference: the same work on flat arrays, without the player's bookkeeping.
struct FlatKey {
    float time;
    Quaternion rotation;
    Vector3 position;
};

void BM_FlatBoneReference(benchmark::State& state)
{
    // Both sets of keys hold the same values, so the blend costs the same work as a real fade
    // does.
    std::vector<FlatKey> from(static_cast<std::size_t>(kBones) * kKeys);
    std::vector<FlatKey> to(from.size());
    for (int b = 0; b < kBones; ++b) {
        for (int k = 0; k < kKeys; ++k) {
            const float angle = 0.3f * static_cast<float>(k + b);
            const FlatKey key{static_cast<float>(k) / (kKeys - 1),
                              {0, std::sin(angle / 2), 0, std::cos(angle / 2)},
                              {0.1f * k, 1, 0}};
            from[static_cast<std::size_t>(b * kKeys + k)] = key;
            to[static_cast<std::size_t>(b * kKeys + k)] = key;
        }
    }
    std::vector<Matrix4x4> inverseBind(kBones);
    std::vector<Matrix4x4> skinning(static_cast<std::size_t>(kInstances) * kBones);
    std::vector<Matrix4x4> bones(skinning.size());
    Matrix4x4 placement;
    placement.SetRotationY(0.5f);
    // The search starts at key 1 and stops at the first key later than t. At t = 0.5, keys at 0,
    // 1/3, 2/3 and 1 stop it at k = 2, giving f = (0.5 - 1/3) / (1/3) = 0.5. A t at or past the
    // last key returns the last key. A t before key 0 would give a negative f, which the loop's t,
    // from 0 to about 0.92, never reaches.
    const auto sample = [](const FlatKey* keys, float t, Quaternion& q, Vector3& p) {
        int k = 1;
        while (k < kKeys && keys[k].time <= t) {
            ++k;
        }
        if (k == kKeys) {
            q = keys[kKeys - 1].rotation;
            p = keys[kKeys - 1].position;
            return;
        }
        const float f = (t - keys[k - 1].time) / (keys[k].time - keys[k - 1].time);
        q = keys[k - 1].rotation.Slerp(keys[k].rotation, f);
        p = keys[k - 1].position * (1 - f) + keys[k].position * f;
    };
    float t = 0.0f;
    for (auto _ : state) {
        for (int i = 0; i < kInstances; ++i) {
            Matrix4x4* out = &bones[static_cast<std::size_t>(i) * kBones];
            Matrix4x4* skin = &skinning[static_cast<std::size_t>(i) * kBones];
            for (int b = 0; b < kBones; ++b) {
                Quaternion qa, qb;
                Vector3 pa, pb;
                sample(&from[static_cast<std::size_t>(b * kKeys)], t, qa, pa);
                sample(&to[static_cast<std::size_t>(b * kKeys)], t + 0.01f, qb, pb);
                Matrix4x4 m;
                // The two samples are blended halfway, by a slerp for rotation and a mean for
                // position.
                m.SetRotationQuaternion_Flip(qa.Slerp(qb, 0.5f), false);
                const Vector3 p = pa * 0.5f + pb * 0.5f;
                m.m[3][0] = p.x, m.m[3][1] = p.y, m.m[3][2] = p.z;
                // Each bone is built on its parent, b - 1, the same chain as the rig. Bone 0 keeps
                // its own matrix.
                out[b] = b > 0 ? m * out[b - 1] : m;
            }
            for (int b = 0; b < kBones; ++b) {
                // The placement, a turn of 0.5 radians about y, is applied only after the whole
                // chain is built. The skinning matrix is then the inverse bind matrix times the
                // placed bone.
                out[b] = out[b] * placement;
                skin[b] = inverseBind[static_cast<std::size_t>(b)] * out[b];
            }
        }
        t = t > 0.9f ? 0.0f : t + 0.01f;
        benchmark::DoNotOptimize(bones.data());
    }
}
BENCHMARK(BM_FlatBoneReference)->Unit(benchmark::kMicrosecond);

} // namespace

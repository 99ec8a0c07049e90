// The world frame with characters on the recording device: the map manager's update and its
// terrain pass, the game camera orbiting a step each frame, and 30 characters with a head and
// a weapon each updated and drawn with their name labels, over a writer-built sector; then 100
// characters with their whole frame: 60 players in parties with a head, a weapon, a ring, a
// guild label and two persistent status effects each, and 40 monsters with their level labels
// and gauges. Beside them the client's empty frame. A steady frame must not allocate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "FlatSectorMap.h"
#include "IntroFrames.h"
#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "interface/LocalPlayer.h"
#include "world/GameCamera.h"
#include "world/MapManager.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/EffectPakWriter.h"
#include "writers/ImageWriter.h"
#include "writers/QpcWriter.h"
#include "writers/QpkWriter.h"

namespace {

namespace Map = QuorGameEngine::Map;
using namespace QuorTools;

// Registers the client's empty frame here too, so it runs beside these scenes.
BENCHMARK(BM_EmptyFrameRecordingDevice);

constexpr float kCentre = 640.0f;
// The count of characters in the light scene.
constexpr int kCharacters = 30;
// The full scene's players, in parties of six.
constexpr int kFullPlayers = 60;
constexpr int kFullMonsters = 40;
// The persistent effects of effect ids 32 and 95 and the decal textures.
constexpr int kStatusEffects[][2] = {{32, 0}, {95, 22}};
// Texture ids that MakeFullScene writes into the decal package as solid 16 × 16 images.
constexpr std::uint32_t kDecalTextures[] = {50000786, 50001583, 50001584, 50002012};

// A bone under bone 0, placed by the translation in elements 12, 13 and 14 of its local matrix.
QpcBone BoneAt(float x, float y, float z)
{
    QpcBone bone;
    bone.parent = 0;
    bone.local[12] = x;
    bone.local[13] = y;
    bone.local[14] = z;
    return bone;
}

// A body with four bones (root, head, two hands) and an idle animation, a head and a weapon.
std::vector<QpcCharacter> Characters()
{
    // The ids here are the ones the scene asks for: body 790 with mesh 1 and animation 103 in
    // SetModel, head 755 with mesh 8, and weapon 749 with mesh 0 in SetPart.
    QpcCharacter body;
    body.id = 790;
    QpcMesh mesh = BoxMesh(1, 61000, 1.0f, 1.5f, 1.0f);
    mesh.bones = {QpcBone{}, BoneAt(0, 3, 0), BoneAt(-1, 1.5f, 0), BoneAt(1, 1.5f, 0)};
    mesh.boneTable = {0, 1, 2, 3};
    body.meshes = {mesh};
    QpcAnimation idle = StillAnimation(103, 4, 1000);
    // Tracks 1 to 3 are held at the same offsets their bones have in the mesh, so the idle pose
    // keeps the head and hands where the bones put them.
    idle.tracks[1].positions = {{0, 0, 3, 0}};
    idle.tracks[2].positions = {{0, -1, 1.5f, 0}};
    idle.tracks[3].positions = {{0, 1, 1.5f, 0}};
    body.animations = {idle};
    QpcCharacter head;
    head.id = 755;
    head.meshes = {BoxMesh(8, 62000, 0.4f, 0.4f, 0.4f)};
    QpcCharacter weapon;
    weapon.id = 749;
    weapon.meshes = {BoxMesh(0, 62010, 0.1f, 0.1f, 0.8f)};
    return {body, head, weapon};
}

class CharacterScene {
public:
    // Full: the 100 characters with rings, status effects, level labels and gauges.
    explicit CharacterScene(bool full = false)
    {
        QuorGameEngine::BuildSinTable();
        // The device is set before the font system starts and the characters load.
        QuorGameEngine::g_pDirect3DDevice = &m_device;
        QuorGameEngine::g_Device.SetD3DDevice(&m_device);
        QuorGameEngine::g_EngineInfo.wWidth = 1024;
        QuorGameEngine::g_EngineInfo.wHeight = 768;
        if (QuorGameEngine::InitializeFontSystem() != 1) {
            std::abort();
        }
        bench::WriteFlatSectorMap(m_folder);
        const std::string package = m_folder.File("chars.qpc");
        const char* names[] = {package.c_str()};
        if (!WriteQpc(package, Characters()) || QuorGameEngine::InitializeCharacter(names, 1) != 1) {
            std::abort();
        }
        // The map and camera set-up is the same as in the camera benchmark, so the frames of the
        // two can be compared.
        g_MapRenderInfo = {0xFFC08040, 0xFFECEFFF, 1, 0.002f, 300, 0.5f, 0};
        if (g_MapManager.Load(3, "First Map", 0, 2048, 2048) != 1) {
            std::abort();
        }
        QuorGameEngine::g_fFrameScale = 1.0f;
        g_GameCamera.SetView({0, 0, 0}, {kCentre, 30.0f, -kCentre}, {0, 1, 0});
        g_GameCamera.bOrbitTarget = 1;
        g_GameCamera.fPitch = g_GameCamera.fTargetPitch = -0.436f;
        g_GameCamera.fDistance = g_GameCamera.fTargetDistance = 45.0f;
        // The full scene builds its own characters and returns, skipping the 30 of the light
        // scene.
        if (full) {
            MakeFullScene();
            return;
        }
        for (int i = 0; i < kCharacters; ++i) {
            auto c = std::make_unique<CCharacter>();
            c->byKind = OBJ_PLAYER;
            c->bySubKind = 1;
            c->SetModel(790, 1, 0, 103);
            c->SetPart(1, 755, 8, 0, -1);
            c->SetPart(3, 749, 0, 0, -1);
            c->strName = "Player " + std::to_string(i);
            // A grid 6 wide with 5 units between characters: character 13 stands at x = 628 + 5 =
            // 633, z = -650 + 10 = -640, at height 40.
            c->vPos = {kCentre - 12.0f + static_cast<float>(i % 6) * 5.0f, 40.0f,
                       -kCentre - 10.0f + static_cast<float>(i / 6) * 5.0f};
            c->fFacing = static_cast<float>(i) * 0.2f;
            m_characters.push_back(std::move(c));
        }
    }
    ~CharacterScene()
    {
        // The characters are destroyed first. g_pMyCharEntry and the own entry are unlinked before
        // the effects, gauges, packages, characters, map and fonts are released, broadly in the
        // reverse of their set-up.
        m_characters.clear();
        g_pMyCharEntry = nullptr;
        m_ownEntry.pObject = nullptr;
        QuorGameEngine::g_EffectManager.Release();
        QuorGameEngine::ReleaseEnergyGauge();
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        g_MapManager.Release();
        g_idxMapFileName.Clear();
        QuorGameEngine::UninitializeFontSystem();
        g_GameCamera.bOrbitTarget = 0;
        QuorGameEngine::g_Device.SetD3DDevice(nullptr);
        QuorGameEngine::g_pDirect3DDevice = nullptr;
    }
    CharacterScene(const CharacterScene&) = delete;
    CharacterScene& operator=(const CharacterScene&) = delete;

    // Not inlined, so that a profiler can count its instructions per call.
    [[gnu::noinline]] void Frame()
    {
        // The game clock moves 33 each frame, as in the character renderer's benchmark.
        QuorGameEngine::g_dwCurTime += 33;
        QuorGameEngine::g_Device.Clear();
        g_GameCamera.Rotate(1, 0.2f);
        g_GameCamera.Update();
        g_MapManager.Update();
        g_MapManager.RenderTerrain();
        // Every character is updated before any is drawn, and the chat balloons come last, after
        // all the bodies.
        for (const auto& c : m_characters)
            c->Update(1);
        for (const auto& c : m_characters)
            c->Render(0);
        for (const auto& c : m_characters)
            c->RenderChatBalloon();
        g_GameCamera.m_bUpdate = 0;
        // The recorded calls are dropped each frame, so the record only ever holds one frame's
        // calls.
        m_device.ClearCalls();
    }

private:
    void MakeFullScene()
    {
        QuorTools::EffectPak pak;
        for (const auto& [id, index] : kStatusEffects) {
            QuorTools::EffectPakEntry entry;
            // The effect ids are 7000 plus the pair's second value: 7000 and 7022.
            entry.id = static_cast<std::uint32_t>(7000 + index);
            entry.record.recordId = entry.id;
            entry.record.name = "status";
            entry.record.loop = 1;
            pak.entries.push_back(entry);
        }
        const std::string effects = m_folder.File("effects.qpe");
        std::vector<QpkEntry> textures;
        for (std::uint32_t id : kDecalTextures)
            textures.push_back({id, kQpkTexture, EncodeBmp(SolidImage(16, 16, 0xFF202020), 24), {}, {}});
        const std::string decals = m_folder.File("decals.qpk");
        const char* paks[] = {decals.c_str()};
        // The effect package is written before it is loaded, and the manager is initialised before
        // loading. Any failure stops the program.
        if (!WriteEffectPak(effects, pak) || QuorGameEngine::g_EffectManager.Initialize(&m_device, 0, 0) != 1 ||
            QuorGameEngine::g_EffectManager.LoadQuorEffectPackage(effects.c_str(), 1) != 1 ||
            !WriteQpk(decals, textures) || QuorGameEngine::QuorPak::InitializeQuorPak(paks, 1) != 1) {
            std::abort();
        }
        // Each pair's second value is the slot given the effect 7000 plus that value, the same
        // effect that entry was written with.
        for (const auto& [id, index] : kStatusEffects) {
            QuorGameEngine::g_EffectManager.SetOutGongPersistEffect(
                index, QuorGameEngine::g_EffectManager.GetEffect(static_cast<DWORD>(7000 + index)), 0, 0, 0);
        }
        QuorGameEngine::InitEnergyGauge();
        // The local player's id, 400000000, is also the leader id of the first party, so the own
        // character leads party 1.
        g_LocalPlayer.wLevel = 20;
        g_LocalPlayer.dwCharId = 400000000;
        for (int i = 0; i < kFullPlayers + kFullMonsters; ++i) {
            auto c = std::make_unique<CCharacter>();
            const bool player = i < kFullPlayers;
            c->byKind = player ? OBJ_PLAYER : OBJ_MONSTER;
            c->bySubKind = 1;
            c->SetModel(790, 1, 0, 103);
            // A grid 10 wide with 4 units between characters: character 57 stands at x = 620 + 28
            // = 648, z = -660 + 20 = -640.
            c->vPos = {kCentre - 20.0f + static_cast<float>(i % 10) * 4.0f, 40.0f,
                       -kCentre - 20.0f + static_cast<float>(i / 10) * 4.0f};
            c->fFacing = static_cast<float>(i) * 0.2f;
            if (player) {
                c->SetPart(1, 755, 8, 0, -1);
                c->SetPart(3, 749, 0, 0, -1);
                c->strName = "Player " + std::to_string(i);
                c->dwKey = static_cast<DWORD>((400000000 + i) * 256 + 1);
                // Parties of six: player 13 is in party 3, whose leader id is 400000000 + 12.
                c->dwPartyId = static_cast<DWORD>(1 + i / 6);
                c->dwPartyLeaderId = static_cast<DWORD>(400000000 + i / 6 * 6);
                // Parties alternate between no alliance and alliance 99: players 0 to 5 have none,
                // players 6 to 11 have 99.
                c->dwAllianceId = i % 12 < 6 ? 0 : 99;
                // Guilds 1, 2 and 3 follow one another through the players.
                c->dwGuildId = static_cast<DWORD>(1 + i % 3);
                c->strGuildName = "Guild";
                c->strGuildTitle = "Member";
                for (const auto& [id, index] : kStatusEffects)
                    c->effectTable[id] = {1, 60000};
            } else {
                c->strName = "Monster " + std::to_string(i);
                // Monster levels run from 5 to 34: monster 60 has level 5, and its gauge takes its
                // index, 60.
                c->wLevel = static_cast<WORD>(5 + i % 30);
                c->wGauge = static_cast<WORD>(i);
                c->bShowGauge = 1;
            }
            m_characters.push_back(std::move(c));
        }
        // The first player is the own character with its three gauges and a chat balloon.
        CCharacter& own = *m_characters.front();
        own.bShowGauge = 1;
        own.bOwnGauges = 1;
        own.SetChatBalloon(0, "Hello", 0);
        // g_pMyCharEntry points at a member of the scene, which is why the destructor sets it to
        // null.
        m_ownEntry.pObject = &own;
        g_pMyCharEntry = &m_ownEntry;
    }

    bench::TempFolder m_folder;
    RecordingDevice m_device;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    CWorldObjectEntry m_ownEntry;
};

void BM_CharacterFrameRecordingDevice(benchmark::State& state)
{
    CharacterScene scene;
    // 200 frames are drawn before measuring, so what is measured is the steady frame.
    for (int i = 0; i < 200; ++i) {
        scene.Frame();
    }
    bench::MeasureSteadyFrames(state, [&scene] { scene.Frame(); });
}
BENCHMARK(BM_CharacterFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

void BM_FullCharacterFrameRecordingDevice(benchmark::State& state)
{
    CharacterScene scene(true);
    for (int i = 0; i < 200; ++i) {
        scene.Frame();
    }
    bench::MeasureSteadyFrames(state, [&scene] { scene.Frame(); });
}
BENCHMARK(BM_FullCharacterFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

} // namespace

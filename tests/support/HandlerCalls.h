// What the handler tests share: a message handed to its registered handler as the dispatcher
// would hand it, and a package of short tones to hear the interface sounds by.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "MessageBuilder.h"
#include "QuorGameEngine/QuorPak.h"
#include "WorldRegistryCheck.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "net/Packet.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace quortest {

// The registered handler of the opcode takes the body; the registry rules hold after it.
inline void CallHandler(WORD opcode, const MessageBuilder& body)
{
    CPacket packet;
    body.Frame(packet, opcode);
    PacketHandler handler = nullptr;
    for (const ServerMessageRow& row : RegisteredServerMessages()) {
        if (row.opcode == opcode)
            handler = row.handler;
    }
    ASSERT_NE(handler, nullptr) << ServerMessageName(opcode);
    EXPECT_EQ(handler(&packet), 1);
    EXPECT_EQ(WorldRegistry::Check(), "");
}

// Interface sounds as short tones in "tones.QPK" of the folder (made the current one's), played
// through the loopback output; each play is recorded by its sound id (0 for another sample).
class ToneSounds {
public:
    void Load(const std::filesystem::path& folder, const std::vector<int>& ids)
    {
        std::vector<QuorTools::QpkEntry> entries;
        for (int id : ids) {
            QuorTools::QpkEntry sound;
            sound.id = static_cast<std::uint32_t>(id);
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        ASSERT_TRUE(QuorTools::WriteQpk((folder / "tones.QPK").string(), entries));
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* packages[] = {"tones.QPK"};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(packages, 1), 1);
        for (int id : ids)
            m_ids[QuorGameEngine::QuorPak::GetSound(id, 0)] = id;
        FmodSetPlayHook([this](const FmodPlayRecord& record) {
            const auto found = m_ids.find(record.sample);
            played.push_back(found != m_ids.end() ? found->second : 0);
        });
    }
    void Unload()
    {
        FmodSetPlayHook({});
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
    }

    std::vector<int> played;

private:
    std::map<const FSOUND_SAMPLE*, int> m_ids;
};

} // namespace quortest

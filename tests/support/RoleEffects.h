// Effect records for the effect roles the handlers play, written into a package and loaded into
// the effect manager: appear 4, 5, 6, level-up 0, 1 and persistent 4, 5 take the record ids
// first to first + 6 in that order.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "QuorGameEngine/Effect.h"
#include "writers/EffectPakWriter.h"

namespace quortest {

inline void LoadRoleEffects(IDirect3DDevice9* device, const std::string& dir, DWORD first)
{
    QuorTools::EffectPak pak;
    for (DWORD id = first; id <= first + 6; ++id) {
        QuorTools::EffectPakEntry entry;
        entry.id = id;
        entry.record.recordId = id;
        entry.record.name = "e" + std::to_string(id);
        pak.entries.push_back(entry);
    }
    const std::string path = dir + "/effects.qpe";
    ASSERT_TRUE(QuorTools::WriteEffectPak(path, pak));
    auto& effects = QuorGameEngine::g_EffectManager;
    ASSERT_EQ(effects.Initialize(device, 0, 0), 1);
    ASSERT_EQ(effects.LoadQuorEffectPackage(path.c_str(), 1), 1);
    effects.SetAppearEffect(4, effects.GetEffect(first));
    effects.SetAppearEffect(5, effects.GetEffect(first + 1));
    effects.SetAppearEffect(6, effects.GetEffect(first + 2));
    effects.SetLevelUpEffect(0, effects.GetEffect(first + 3));
    effects.SetLevelUpEffect(1, effects.GetEffect(first + 4));
    effects.SetOutGongPersistEffect(4, effects.GetEffect(first + 5), 0, 0, 0);
    effects.SetOutGongPersistEffect(5, effects.GetEffect(first + 6), 0, 0, 0);
}

} // namespace quortest

// Small pieces the handler tests share: a body dispatched through the registered handler of its
// opcode with the registry's rules checked after it, and the playback speed a character's
// current animation runs at.
#pragma once

#include <gtest/gtest.h>

#include "MessageBuilder.h"
#include "WorldRegistryCheck.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "net/Packet.h"
#include "world/WorldObject.h"

namespace quortest {

inline void DispatchToHandler(WORD opcode, const MessageBuilder& body)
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

// Measured through the animation's length, which the speed divides.
inline float AnimationSpeed(CCharacter& c)
{
    const float length = c.model.GetAnimationLength();
    c.model.SetAnimationSpeed(1.0f);
    const float base = c.model.GetAnimationLength();
    c.model.SetAnimationSpeed(length / base);
    return length / base;
}

} // namespace quortest

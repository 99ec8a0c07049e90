// Asking the server about an unknown object only while the own character is near its cell.
#include <gtest/gtest.h>

#include "../requests/RequestCapture.h"
#include "net/Opcodes.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using requests_test::Bytes;
using requests_test::Hex;

class ObjectInfoRequestTest : public requests_test::RequestTest {
protected:
    // The table is emptied before the base teardown, so the objects the tests add do not reach the
    // next test.
    void TearDown() override
    {
        g_WorldObjectTable.RemoveAll();
        requests_test::RequestTest::TearDown();
    }
};

TEST_F(ObjectInfoRequestTest, AsksByKindWhenTheOwnCharacterIsNear)
{
    enum class Self { AtCell100, None, WithoutObject };
    struct Case {
        const char* name;
        Self self;
        BYTE kind;
        WORD x;
        int result;
        WORD opcode; // 0: nothing sent
    };
    // The id 0x0A0B0C0D and the map id 0x31323334, little-endian.
    const Bytes body = Hex("0D 0C 0B 0A 34 33 32 31");
    // The own character stands at cell 100, so x 250 is exactly 150 cells away and is still asked
    // about, while 251 is not and returns 0. With no own character every request is sent, and a
    // handle whose object is null sends nothing and returns 0. NPCs and items return 1 but send
    // nothing.
    const Case cases[] = {
        {"a monster 150 away", Self::AtCell100, OBJ_MONSTER, 250, 1, CS_MONSTER_INFO},
        {"a monster 151 away", Self::AtCell100, OBJ_MONSTER, 251, 0, 0},
        {"no own character", Self::None, OBJ_MONSTER, 2000, 1, CS_MONSTER_INFO},
        {"an own handle without its object", Self::WithoutObject, OBJ_MONSTER, 100, 0, 0},
        {"a player", Self::AtCell100, OBJ_PLAYER, 100, 1, CS_PLAYER_INFO},
        {"a pet", Self::AtCell100, OBJ_PET, 100, 1, CS_PET_INFO},
        {"an NPC", Self::AtCell100, OBJ_NPC, 100, 1, 0},
        {"an item", Self::AtCell100, OBJ_ITEM, 100, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Captured messages and the table are cleared for each case, so every case starts with an
        // empty log and no own character.
        ResetState();
        g_WorldObjectTable.RemoveAll();
        g_pMyCharEntry = nullptr;
        if (k.self == Self::AtCell100) {
            auto* self = new CCharacter();
            self->vPos = {100.0f, 40.0f, -100.0f};
            g_pMyCharEntry = g_WorldObjectTable.Add(400000001, OBJ_PLAYER, self);
        } else if (k.self == Self::WithoutObject) {
            // The own handle is registered with a null object, which is the case that returns 0.
            g_pMyCharEntry = g_WorldObjectTable.Add(400000001, OBJ_PLAYER, nullptr);
        }
        EXPECT_EQ(RequestObjectInfoIfNear(k.kind, 0x0A0B0C0D, k.x, 100), k.result);
        if (k.opcode == 0)
            EXPECT_TRUE(messages().empty());
        else
            ExpectOneMessage(k.opcode, body);
    }
}

// A message's object: a known one is handed back, an unknown one is asked about, and a handle
// without an object is left alone.
TEST_F(ObjectInfoRequestTest, FindOrAskAboutAsksOnlyAboutUnregisteredObjects)
{
    g_pMyCharEntry = nullptr;
    auto* known = new CCharacter();
    g_WorldObjectTable.Add(7, OBJ_MONSTER, known);
    g_WorldObjectTable.Add(8, OBJ_MONSTER, nullptr);

    // Handle 7 has an object and comes back as it is; handle 8 has none and comes back null.
    // Neither sends a request.
    EXPECT_EQ(FindOrAskAbout(OBJ_MONSTER, 7, 100, 100), known);
    EXPECT_EQ(FindOrAskAbout(OBJ_MONSTER, 8, 100, 100), nullptr);
    EXPECT_TRUE(messages().empty());

    // Id 0x0A0B0C0D is not in the table and there is no own character, so a monster info request
    // goes out and the call returns null.
    EXPECT_EQ(FindOrAskAbout(OBJ_MONSTER, 0x0A0B0C0D, 100, 100), nullptr);
    ExpectOneMessage(CS_MONSTER_INFO, Hex("0D 0C 0B 0A 34 33 32 31"));
}

} // namespace

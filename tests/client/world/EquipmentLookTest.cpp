// The look of a player from its equipment slots, and the item type rows it reads.
#include <gtest/gtest.h>

#include <array>

#include "CharacterFixture.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/RecordingDevice.h"
#include "interface/Item.h"
#include "world/EquipmentLook.h"
#include "world/WorldObject.h"

namespace {

using namespace CharFixture;

// Each test runs against a recording device put in place of the engine's global device, with the
// fixture installation loaded, so the look and item calls under test have a device and installed
// data.
class EquipmentLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps the previous global so TearDown can restore it; otherwise the global would go on
        // pointing at this fixture's device after the fixture is destroyed.
        saved = QuorGameEngine::g_pDirect3DDevice;
        QuorGameEngine::g_pDirect3DDevice = &device;
        install.Load();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: unload first, then hand the global device back.
        install.Unload();
        QuorGameEngine::g_pDirect3DDevice = saved;
    }

    RecordingDevice device;
    IDirect3DDevice9* saved = nullptr;
    Installation install;
};

// What a part shows: model id and mesh type, or -1 -1 when empty.
struct Shown {
    // -1 is the empty value, so a default Shown equals what an empty part reports and a case can
    // write {} for "nothing shown".
    int charId = -1;
    int mesh = -1;
    // The defaulted equality compares both fields, which lets EXPECT_EQ compare whole parts in one
    // check.
    bool operator==(const Shown&) const = default;
};

// Parts 0 to 3 come from the parts array; any higher index reads the whole-body model, which is
// why the tests ask for part 5 to get the body.
Shown PartOf(const CCharacter& c, int part)
{
    const QuorGameEngine::CCharRender& r = part < 4 ? c.parts[part] : c.model;
    return {r.GetCharID(), r.GetMeshType()};
}

// gtest finds this overload by argument lookup in the same namespace and uses it to print a Shown
// as (charId, mesh) when a check fails.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "(" << s.charId << ", " << s.mesh << ")";
}

TEST_F(EquipmentLookTest, LooksFromTheSlotsByClass)
{
    struct Case {
        const char* what;
        BYTE playerClass;
        std::array<WORD, 4> look; // weapon, head, body, texture part
        BYTE grade;
        BYTE lookByte;
        // The value ApplyEquipmentLook leaves in look[2]; an empty body slot comes back filled per
        // class, for example 2100 for class 2 and 2000 for class 1, and 0 for class 0.
        WORD bodyWritten;
        Shown body;
        Shown head;
        Shown part2;
        Shown part3;
        int glow; // mesh effect of the weapon part (3, or 2 and 3 for two weapons)
        float trail;
        float trail2;
    };
    // For example, weapon 1750 with grade 5 on class 4 shows model 966 on parts 2 and 3 with glow
    // 2 and trails 0.8 and 0.3, while class 3 gets it on part 3 only and grade 0 with look byte 7
    // still gives glow 3.
    const Case cases[] = {
        {"class 2 bare", 2, {0, 0, 0, 0}, 0, 0, 2100, {867, 1}, {756, 8}, {}, {}, -1, 0.5f, 0.0f},
        {"class 1 bare", 1, {0, 0, 0, 0}, 0, 0, 2000, {790, 1}, {755, 8}, {}, {}, -1, 0.5f, 0.0f},
        {"class 4 basic weapon", 4, {103, 0, 0, 0}, 0, 0, 2300, {906, 1}, {969, 8}, {}, {966, 203}, -1, 0.5f, 0.0f},
        {"class 1 basic weapon", 1, {103, 0, 0, 0}, 3, 0, 2000, {790, 1}, {755, 8}, {}, {749, 0}, 1, 0.5f, 0.0f},
        {"class 4 two weapons", 4, {1750, 0, 0, 0}, 5, 2, 2300, {906, 1}, {969, 8}, {966, 0}, {966, 1}, 2, 0.8f, 0.3f},
        {"class 3 two-weapon model on one hand",
         3,
         {1750, 0, 0, 0},
         0,
         7,
         2200,
         {891, 1},
         {893, 8},
         {},
         {966, 0},
         3,
         0.8f,
         0.3f},
        {"weapon without a length row",
         1,
         {1201, 0, 0, 0},
         1,
         0,
         2000,
         {790, 1},
         {755, 8},
         {},
         {700, 0},
         0,
         0.5f,
         0.0f},
        {"worn head and body", 2, {0, 3000, 4000, 0}, 0, 0, 4000, {790, 1}, {755, 8}, {}, {}, -1, 0.5f, 0.0f},
        {"another body brings its own default head",
         2,
         {0, 0, 2000, 0},
         0,
         0,
         2000,
         {790, 1},
         {755, 8},
         {},
         {},
         -1,
         0.5f,
         0.0f},
        {"weapon model the engine lacks", 1, {1300, 0, 0, 0}, 0, 0, 2000, {790, 1}, {755, 8}, {}, {}, -1, 0.5f, 0.0f},
        {"class 0 has no defaults", 0, {0, 0, 0, 0}, 0, 0, 0, {}, {}, {}, {}, -1, 0.5f, 0.0f},
        {"class 9 wears only its record",
         9,
         {0, 3000, 4000, 0},
         0,
         0,
         4000,
         {790, 1},
         {755, 8},
         {},
         {},
         -1,
         0.5f,
         0.0f},
    };
    // Each row starts from a fresh character, so no part or trail carries over from the row
    // before.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter c;
        c.byKind = OBJ_PLAYER;
        c.bySubKind = k.playerClass;
        // Only the first four entries come from the case; the other five stay zero.
        WORD look[9] = {k.look[0], k.look[1], k.look[2], k.look[3]};
        // Only entry 0 of the grade and look arrays is set; the rest are zero.
        const BYTE grades[9] = {k.grade};
        const BYTE looks[9] = {k.lookByte};
        // Every row expects 1, including class 0 and a weapon model the engine lacks.
        EXPECT_EQ(ApplyEquipmentLook(&c, look, grades, looks), 1);
        // look is passed writable and read back because the call writes the body slot into it.
        EXPECT_EQ(look[2], k.bodyWritten);
        EXPECT_EQ(PartOf(c, 5), k.body);
        EXPECT_EQ(PartOf(c, 1), k.head);
        EXPECT_EQ(PartOf(c, 2), k.part2);
        EXPECT_EQ(PartOf(c, 3), k.part3);
        // The glow is only checked on weapon parts that show something; an empty part's effect
        // index is not asserted.
        if (k.part3.charId != -1) {
            EXPECT_EQ(c.parts[3].GetMeshEffectIndex(), k.glow);
        }
        if (k.part2.charId != -1) {
            EXPECT_EQ(c.parts[2].GetMeshEffectIndex(), k.glow);
        }
        EXPECT_FLOAT_EQ(c.fTrailLength, k.trail);
        EXPECT_FLOAT_EQ(c.fTrail2Base, k.trail2);
        // The glow colour is the same for every row, whatever the grade or look byte.
        EXPECT_EQ(c.dwGlowColor, 0xFFFFFF80u);
    }
}

// All calls work on one character, so each step checks what the previous look left behind.
TEST_F(EquipmentLookTest, ChangesKeepWhatTheNewLookDoesNotTouch)
{
    CCharacter c;
    c.byKind = OBJ_PLAYER;
    c.bySubKind = 4;
    WORD look[9] = {1750};
    // Null grade and look arrays are accepted; with them the weapon shows but gets no mesh effect.
    ApplyEquipmentLook(&c, look, nullptr, nullptr);
    ASSERT_EQ(PartOf(c, 2), (Shown{966, 0}));
    EXPECT_EQ(c.parts[2].GetMeshEffectIndex(), -1) << "no grade or look bytes: no glow";

    // A weapon the item type table does not know changes nothing at all.
    c.fTrailLength = 2.0f;
    look[0] = 4242;
    ApplyEquipmentLook(&c, look, nullptr, nullptr);
    // Part 3 still shows 966,1 from the first call, and the trail keeps the 2.0 set just before.
    EXPECT_EQ(PartOf(c, 3), (Shown{966, 1}));
    EXPECT_FLOAT_EQ(c.fTrailLength, 2.0f);

    // A weapon outside 1700..1799 keeps the second trail's base.
    look[0] = 1200;
    ApplyEquipmentLook(&c, look, nullptr, nullptr);
    // Weapon 1200 sets its own trail length, while the second trail base stays at the 0.3 that
    // weapon 1750 set.
    EXPECT_FLOAT_EQ(c.fTrailLength, 1.2f);
    EXPECT_FLOAT_EQ(c.fTrail2Base, 0.3f);
    EXPECT_EQ(PartOf(c, 2), (Shown{966, 0})) << "one weapon for class 4 leaves part 2 as it was";

    // Taking the weapon off clears both hands of class 4.
    look[0] = 0;
    // An empty weapon slot empties both hands and puts the trails back to 0.5 and 0.
    ApplyEquipmentLook(&c, look, nullptr, nullptr);
    EXPECT_EQ(PartOf(c, 2), Shown{});
    EXPECT_EQ(PartOf(c, 3), Shown{});
    EXPECT_FLOAT_EQ(c.fTrailLength, 0.5f);
    EXPECT_FLOAT_EQ(c.fTrail2Base, 0.0f);
}

TEST_F(EquipmentLookTest, PetLooksFromEntriesOneThreeFourAndFive)
{
    // Entries 0 to 5; 0 and 2 are not read.
    using PetLook = std::array<WORD, 6>;
    // Gives the pet a known look before each case, so the second call shows what it replaces and
    // what it keeps; the first call leaves body 867,1 and part 2 at 749,0.
    const PetLook before = {0, 5002, 0, 3000, 5001, 5000};
    struct Case {
        const char* what;
        PetLook look;
        Shown body;
        Shown part1;
        Shown part2;
    };
    // An empty record resets the body to 1024,0 and clears parts 1 and 2, while an unknown id such
    // as 4242 leaves that part as the earlier record set it.
    const Case cases[] = {
        {"empty record", {}, {1024, 0}, {}, {}},
        {"entries 0 and 2 are not read", {3000, 0, 5000, 0, 0, 0}, {1024, 0}, {}, {}},
        {"full record", {0, 103, 0, 3000, 5001, 2000}, {790, 1}, {755, 8}, {700, 0}},
        {"unknown body", {0, 0, 0, 0, 0, 4242}, {867, 1}, {}, {}},
        {"unknown parts", {0, 4242, 0, 4242, 0, 0}, {1024, 0}, {755, 8}, {749, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCharacter pet;
        pet.byKind = OBJ_PET;
        pet.bySubKind = 4;
        // ASSERT rather than EXPECT, because a case means nothing unless the earlier look holds.
        ASSERT_TRUE(ApplyPetEquipmentLook(&pet, before.data()));
        ASSERT_EQ(PartOf(pet, 5), (Shown{867, 1}));
        ASSERT_EQ(PartOf(pet, 2), (Shown{749, 0}));

        EXPECT_TRUE(ApplyPetEquipmentLook(&pet, k.look.data()));
        EXPECT_EQ(PartOf(pet, 5), k.body);
        EXPECT_EQ(PartOf(pet, 1), k.part1);
        EXPECT_EQ(PartOf(pet, 2), k.part2);
        EXPECT_EQ(PartOf(pet, 3), Shown{});
        // After either call, neither any pet part nor the model carries a mesh effect.
        for (int part = 0; part < 4; ++part)
            EXPECT_EQ(pet.parts[part].GetMeshEffectIndex(), -1) << part;
        EXPECT_EQ(pet.model.GetMeshEffectIndex(), -1);
        EXPECT_EQ(pet.dwGlowColor, 0xFFFFFF80u);
    }
}

TEST(WeaponGlow, LevelsByGrade)
{
    // Grade 0 gives no glow (-1); from there every two grades raise the level by one, and from 7
    // up, including 255, it stays at 3.
    const std::pair<BYTE, int> cases[] = {{0, -1}, {1, 0}, {2, 0}, {3, 1}, {4, 1},
                                          {5, 2},  {6, 2}, {7, 3}, {8, 3}, {255, 3}};
    for (auto [grade, level] : cases)
        EXPECT_EQ(WeaponGlowLevel(grade), level) << int{grade};
}

TEST_F(EquipmentLookTest, ItemTypeRowsCompleteTheRecord)
{
    sItem item;
    item.wTypeId = 1750;
    item.byClass = 30;
    // A known type id returns 1 and fills the record from the table row.
    ASSERT_EQ(LoadItemTypeInfo(&item), 1);
    EXPECT_EQ(item.nIconId, 50001750);
    EXPECT_EQ(item.byWidth, 1);
    EXPECT_EQ(item.byHeight, 2);
    EXPECT_EQ(item.byClass, 1) << "the table's class replaces the message's";
    EXPECT_EQ(item.bySubClass, 3);
    EXPECT_EQ(item.byTypeFlag1, 7);
    EXPECT_EQ(item.nGroundCharId, 800);
    EXPECT_EQ(item.nGroundMeshType, 1);
    EXPECT_EQ(item.nGroundTextureType, 2);
    EXPECT_EQ(item.nTypeValue[0], 966);
    EXPECT_EQ(item.nTypeValue[1], 0);
    EXPECT_EQ(item.nTypeValue[2], 0);
    EXPECT_EQ(item.byTypeFlag2, 9);
    // An empty name takes the table's "item".
    EXPECT_EQ(item.strName, "item");

    sItem named;
    named.wTypeId = 1750;
    named.strName = "from the message";
    // A name already in the record is kept over the table's.
    ASSERT_EQ(LoadItemTypeInfo(&named), 1);
    EXPECT_EQ(named.strName, "from the message");

    sItem unknown;
    unknown.wTypeId = 4242;
    unknown.byClass = 30;
    // An unknown id returns 0 and leaves the record untouched, so the class stays 30 and the icon
    // 0; a null record also returns 0.
    EXPECT_EQ(LoadItemTypeInfo(&unknown), 0);
    EXPECT_EQ(unknown.byClass, 30);
    EXPECT_EQ(unknown.nIconId, 0);
    EXPECT_EQ(LoadItemTypeInfo(nullptr), 0);
}

} // namespace

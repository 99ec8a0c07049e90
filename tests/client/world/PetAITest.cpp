// The own pets' AI over a writer-built world: a pet of size 3 placed so many sizes from the own
// character, a few frames over the frame clock and a scripted random sequence, then the requests
// sent, read back field by field, and the pet's action, state byte and AI fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PetWorldFixture.h"
#include "world/PetAI.h"

namespace {

using namespace PetWorld;
using requests_test::kMapId;

constexpr DWORD kPetId = 77;
constexpr DWORD kMonsterId = 0x1234;
constexpr DWORD kItemId = 0x5678;
// The own character's cell, and the facings of a pet turned west (toward it) and east.
constexpr DWORD kOwnCell = 200;
// The degrees follow the facing rules, where 0 points toward larger x; pets are placed on the
// larger-x side of the owner, so west faces the owner.
constexpr DWORD kWest = 180;
constexpr DWORD kEast = 0;

class PetAITest : public PetWorldTest {
protected:
    // One frame `ms` after the last.
    static void Frame(DWORD ms)
    {
        // The shared clock advances before the manager runs, so every time check inside UpdatePets
        // sees the elapsed milliseconds.
        QuorGameEngine::g_dwCurTime += ms;
        g_PetManager.UpdatePets();
    }

    // Walking toward the owner already, the last move reported now.
    static void Walking(CCharacter* pet, int action = 2)
    {
        // The move time is stamped as now, so the report repeated after more than 700 ms does not
        // go out on the very next frame.
        pet->SetAction(action, 0, 1.0f);
        pet->SetDirection(static_cast<WORD>(kWest));
        Info(pet).dwLastMoveTime = QuorGameEngine::g_dwCurTime;
    }

    // The last decision made now: the next comes after the think interval.
    static void JustThought(CCharacter* pet, DWORD interval = 600)
    {
        // A decision is made only once more than the interval has passed since this time: at 600
        // ms nothing happens, and at 601 a decision runs.
        Info(pet).dwLastThinkTime = QuorGameEngine::g_dwCurTime;
        Info(pet).dwThinkInterval = interval;
    }

    // The scripted draws must all be consumed, which pins the exact number of random draws the AI
    // makes in each frame.
    void ExpectDrawsUsed() { EXPECT_TRUE(draws.empty()) << draws.size() << " draws left"; }
};

TEST_F(PetAITest, AFreePetFollowsItsOwnerAtARunOrAWalkAndWarpsWhenFarBehind)
{
    struct Case {
        const char* what;
        float sizes;
        int far;
        int mode;
        BYTE petType;
        BYTE dataFlag;
        WORD opcode;
        DWORD state;
        DWORD speed;
        int action;
        int farAfter;
        int modeAfter;
    };
    // A gap of 7 sizes gives a run at speed 9, and class 4 of model 0 runs at 13. At 5.5 sizes a
    // pet that is catching up still moves and clears bFar, while a pet that is not catching up
    // stays put. A call ends once the pet walks from 1.2 sizes, and it goes on during a run from 2
    // sizes.
    const Case cases[] = {
        {"7 sizes: a run", 7.0f, 0, PETAI_ATTACK_TOGETHER, 0, 0, CS_PET_MOVE, 21, 9, 3, 1, PETAI_ATTACK_TOGETHER},
        {"class 4 of model 0 runs faster", 7.0f, 0, PETAI_ATTACK_TOGETHER, 4, 0, CS_PET_MOVE, 21, 13, 3, 1,
         PETAI_ATTACK_TOGETHER},
        {"class 4 of another model does not", 7.0f, 0, PETAI_ATTACK_TOGETHER, 4, 5, CS_PET_MOVE, 21, 9, 3, 1,
         PETAI_ATTACK_TOGETHER},
        {"5.5 sizes while catching up: on, and caught up", 5.5f, 1, PETAI_ATTACK_TOGETHER, 0, 0, CS_PET_MOVE, 21, 9, 3,
         0, PETAI_ATTACK_TOGETHER},
        {"5.5 sizes otherwise: near enough", 5.5f, 0, PETAI_ATTACK_TOGETHER, 0, 0, 0, 0, 0, 0, 0,
         PETAI_ATTACK_TOGETHER},
        {"called at 1.2 sizes: a walk, and the call ends", 1.2f, 0, PETAI_CALL, 0, 0, CS_PET_MOVE, 20, 9, 2, 1,
         PETAI_ATTACK_TOGETHER},
        {"called at 2 sizes: a run, the call goes on", 2.0f, 0, PETAI_CALL, 0, 0, CS_PET_MOVE, 21, 9, 3, 1, PETAI_CALL},
    };
    DWORD id = kPetId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        g_PetManager.Clear();
        // Every case uses a new id, because the manager is cleared between cases but the object
        // table is not.
        CCharacter* pet = AddPet(++id, k.sizes);
        CPetInfo& info = Info(pet);
        info.bFar = k.far;
        info.nAIMode = k.mode;
        info.byPetType = k.petType;
        info.byDataFlag = k.dataFlag;
        // A target and an extra argument are set so the case can show that following clears both.
        info.dwTargetId = 9;
        info.nModeExtra1 = 2;
        // A case that moves uses two draws, and the near-enough case uses one.
        if (k.opcode != 0)
            Draws({1, 1});
        else
            Draws({0});
        Frame(33);
        ExpectDrawsUsed();
        EXPECT_EQ(info.nAIMode, k.modeAfter);
        EXPECT_EQ(info.dwLastThinkTime, QuorGameEngine::g_dwCurTime);
        if (k.opcode == 0) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_EQ(Opcodes(), std::vector<WORD>{k.opcode});
        // The pet's cell x is the owner's x plus its distance in sizes, truncated; the report then
        // gives the pet's cell, the owner's cell as the destination, the west facing, the state
        // and the speed.
        const DWORD petX = static_cast<DWORD>(kOwnX + k.sizes * kSize);
        EXPECT_EQ(FieldsOf(0),
                  (std::vector<DWORD>{id, petX, kOwnCell, 20, kOwnCell, kOwnCell, 20, kWest, k.state, k.speed}));
        EXPECT_EQ(pet->nAction, k.action);
        EXPECT_EQ(pet->byState, k.state);
        EXPECT_EQ(pet->bMoving, 1);
        EXPECT_EQ(info.bFar, k.farAfter);
        EXPECT_EQ(info.dwTargetId, 0u) << "following drops the mode's arguments";
        EXPECT_EQ(info.nModeExtra1, 0);
        EXPECT_EQ(info.dwLastMoveTime, QuorGameEngine::g_dwCurTime);
        // Both move animations last 1000 ms at speed 1; the faster pet plays them faster.
        EXPECT_FLOAT_EQ(pet->model.GetAnimationLength(), 1000.0f * (k.speed == 13 ? 1.5f : 1.0f));
    }
}

TEST_F(PetAITest, AWarpPutsThePetWithin16CellsOfItsOwnerStillOnTheMap)
{
    struct Case {
        const char* what;
        Vector3 own;
        int drawX;
        int drawZ;
        DWORD cellX;
        DWORD cellZ;
    };
    // In these cases a draw d lands 16 - d cells from the owner's cell: draw 0 gives 200 + 16 =
    // 216 and draw 31 gives 200 - 15 = 185. Near the corners the results are held to 0 and 2047.
    const Case cases[] = {
        {"11 sizes away", {kOwnX, kGround, kOwnZ}, 0, 31, 216, 185},
        {"by the map's first corner", {2.5f, kGround, -2.5f}, 31, 31, 0, 0},
        {"by the map's last corner", {2045.5f, kGround, -2045.5f}, 0, 0, 2047, 2047},
    };
    DWORD id = kPetId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        me->vPos = k.own;
        CCharacter* pet = AddPet(++id, 11.0f);
        // The pet is put 33.5 units east of the owner for the case, which is beyond 11 sizes and
        // far enough to warp.
        pet->vPos = {k.own.x + 33.5f, k.own.y, k.own.z};
        Draws({1, 1, k.drawX, k.drawZ});
        Frame(33);
        ExpectDrawsUsed();
        // The warp report carries only the pet and the map, and the chase report that follows
        // gives the new cell and speed 9.
        ASSERT_EQ(Opcodes(), (std::vector<WORD>{CS_PET_WARP, CS_PET_CHASE}));
        EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{id, kMapId}));
        const std::vector<DWORD> chase = FieldsOf(1);
        EXPECT_EQ(chase[0], id);
        EXPECT_EQ(chase[1], k.cellX);
        EXPECT_EQ(chase[2], k.cellZ);
        EXPECT_EQ(chase[9], 9u);
        // The pet is moved onto its warped cell at once, with z negated as usual.
        EXPECT_FLOAT_EQ(pet->vPos.x, static_cast<float>(k.cellX));
        EXPECT_FLOAT_EQ(pet->vPos.z, -static_cast<float>(k.cellZ));
        EXPECT_EQ(pet->nAction, 3);
        // Each pet is removed so the next case's pet is the only one the manager updates.
        g_PetManager.RemovePet(id);
    }
}

TEST_F(PetAITest, AWalkingPetReAimsOnlyBeyond30DegreesAndIsReReportedEvery700Ms)
{
    struct Case {
        const char* what;
        int turn;
        std::vector<WORD> sent;
    };
    // A pet is re-aimed only when it faces more than 30 degrees off, on either side; 30 itself is
    // kept.
    const Case cases[] = {
        {"25 degrees off: it keeps going", 25, {}},
        {"30 degrees off: it keeps going", 30, {}},
        {"35 degrees off: a stop and a new run", 35, {CS_PET_STOP, CS_PET_MOVE}},
        {"the other way", -35, {CS_PET_STOP, CS_PET_MOVE}},
    };
    DWORD id = kPetId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        CCharacter* pet = AddPet(++id, 7.0f);
        Walking(pet, 3);
        pet->SetDirection(static_cast<WORD>(static_cast<int>(kWest) + k.turn));
        Draws({1, 1});
        Frame(33);
        ExpectDrawsUsed();
        EXPECT_EQ(Opcodes(), k.sent);
        if (!k.sent.empty()) {
            // The stop report gives the facing the pet had before the re-aim, and the new move
            // faces west.
            EXPECT_EQ(FieldsOf(0)[4], static_cast<DWORD>(static_cast<int>(kWest) + k.turn)) << "stopped as it faced";
            EXPECT_EQ(FieldsOf(1)[7], kWest);
        }
        g_PetManager.RemovePet(id);
    }

    // Between decisions only the walk is reported again, once more than 700 ms have passed.
    messages().clear();
    CCharacter* pet = AddPet(++id, 7.0f);
    Walking(pet, 3);
    // The move target lies 1 unit east and 2 units north of the owner, so the repeated report
    // names cell (201, 202) instead of the owner's cell.
    pet->vMoveTarget = {kOwnX + 1.0f, kGround, kOwnZ - 2.0f};
    pet->byState = 21;
    // A long interval keeps any decision out of the frames below, so only the periodic report can
    // send.
    JustThought(pet, 5000);
    Frame(700);
    EXPECT_TRUE(messages().empty());
    Frame(1);
    ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_PET_CHASE});
    // The pet is still at 7 sizes, cell 221, in a run with state 21 and speed 9, as it was set up.
    EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{id, 221, kOwnCell, 20, 201, 202, 20, kWest, 21, 9}));
    EXPECT_EQ(Info(pet).dwLastMoveTime, QuorGameEngine::g_dwCurTime);
    // The report stamped the move time again, so a further 700 ms is not enough for a second one.
    Frame(700);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(PetAITest, ADecisionComesOnlyAfterTheThinkInterval)
{
    CCharacter* pet = AddPet(kPetId, 7.0f);
    JustThought(pet, 600);
    Frame(600);
    EXPECT_TRUE(messages().empty());
    Draws({1, 1});
    Frame(1);
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_PET_MOVE});

    // With the AI off, or without an own character, nothing moves at all.
    messages().clear();
    // The pet is stopped first, so a walking pet cannot produce a report of its own while the AI
    // is off.
    pet->SetAction(0, 0, 1.0f);
    Info(pet).bAIEnabled = 0;
    Frame(5000);
    EXPECT_TRUE(messages().empty());
    Info(pet).bAIEnabled = 1;
    g_WorldObjectTable.Remove(g_pMyCharEntry);
    g_pMyCharEntry = nullptr;
    Frame(5000);
    EXPECT_TRUE(messages().empty());
}

TEST_F(PetAITest, AttackTogetherJoinsThePlayersPendingAttackOnAMonster)
{
    struct Case {
        const char* what;
        DWORD playerTarget;
        int playerKind;
        int pending;
        DWORD sinceAttack;
        bool attacks;
    };
    // A pet takes the player's target only when an attack is pending and the target is not the pet
    // itself. It engages only a monster, and it attacks only once more than 1000 ms have passed
    // since its last attack.
    const Case cases[] = {
        {"the player's attack is pending", kMonsterId, OBJ_MONSTER, 1, 5000, true},
        {"no attack pending", kMonsterId, OBJ_MONSTER, 0, 5000, false},
        {"the player's target is the pet itself", kPetId, OBJ_PET, 1, 5000, false},
        {"the player's target is no monster", requests_test::kOwnId, OBJ_PLAYER, 1, 5000, false},
        {"within the hit delay", kMonsterId, OBJ_MONSTER, 1, 1000, false},
        {"just past the hit delay", kMonsterId, OBJ_MONSTER, 1, 1001, true},
    };
    AddObject(kMonsterId, OBJ_MONSTER, {kOwnX + 8.0f, kGround, kOwnZ});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        g_PetManager.Clear();
        // The pet id is reused in every case, so the previous case's registration is removed
        // before AddPet.
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kPetId, OBJ_PET));
        CCharacter* pet = AddPet(kPetId, 2.0f);
        CPetInfo& info = Info(pet);
        // This is set back so that, after the 33 ms frame, exactly sinceAttack milliseconds have
        // passed since the last attack.
        info.dwLastAttackTime = QuorGameEngine::g_dwCurTime + 33 - k.sinceAttack;
        g_dwTargetId = k.playerTarget;
        g_nTargetKind = k.playerKind;
        g_nPendingAttacks = k.pending;
        const bool adopted = k.pending != 0 && k.playerTarget != kPetId;
        const bool monster = adopted && k.playerKind == OBJ_MONSTER;
        if (monster)
            Draws({1, 1});
        else
            Draws({0});
        Frame(33);
        ExpectDrawsUsed();
        EXPECT_EQ(info.dwTargetId, adopted ? k.playerTarget : 0u);
        EXPECT_EQ(info.bEngaged, monster ? 1 : 0);
        EXPECT_EQ(info.bIdle, monster ? 0 : 1) << "an idle pet starts its idle sequence";
        if (!k.attacks) {
            EXPECT_TRUE(messages().empty());
            continue;
        }
        ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_ATTACK_BEGIN});
        // The attacker is the pet at cell (206, 200), two sizes east of the owner, and the target
        // is the monster.
        EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{4, kPetId, 206, kOwnCell, 20, OBJ_MONSTER, kMonsterId, 0}));
        EXPECT_EQ(info.dwLastAttackTime, QuorGameEngine::g_dwCurTime);
    }
}

TEST_F(PetAITest, ATargetThatHidesOrGoesIsDroppedWithThePlayersTarget)
{
    struct Case {
        const char* what;
        BYTE state;
        BYTE drawn;
        bool registered;
    };
    // A hidden state of 3, a model that is not drawn, or a missing registry entry each clear both
    // the pet's and the player's target without sending anything.
    const Case cases[] = {
        {"hidden", 3, 1, true},
        {"not drawn", 0, 0, true},
        {"gone from the registry", 0, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kPetId, OBJ_PET));
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kMonsterId, OBJ_MONSTER));
        if (k.registered) {
            CCharacter* monster = AddObject(kMonsterId, OBJ_MONSTER, {kOwnX + 8.0f, kGround, kOwnZ});
            monster->byState = k.state;
            monster->bDrawModel = k.drawn;
        }
        CCharacter* pet = AddPet(kPetId, 2.0f);
        g_PetManager.SetAIModeAll(PETAI_ATTACK, kMonsterId, 0, OBJ_MONSTER, 0);
        g_dwTargetId = kMonsterId;
        g_nTargetKind = OBJ_MONSTER;
        Draws({0});
        Frame(33);
        ExpectDrawsUsed();
        EXPECT_EQ(Info(pet).dwTargetId, 0u);
        EXPECT_EQ(g_dwTargetId, 0u);
        EXPECT_EQ(g_nTargetKind, 0);
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(Info(pet).bIdle, 1);
    }
}

TEST_F(PetAITest, AnAttackedTargetOutOfReachIsRunTo)
{
    // The monster is 20 units east of the pet, which stands 6 east of the owner, so it is out of
    // reach.
    CCharacter* monster = AddObject(kMonsterId, OBJ_MONSTER, {kOwnX + 6.0f + 20.0f, kGround, kOwnZ});
    CCharacter* pet = AddPet(kPetId, 2.0f);
    g_PetManager.SetAIModeAll(PETAI_ATTACK, kMonsterId, 0, OBJ_MONSTER, 0);
    // The monster lies due east, the way the pet faces: no turn, a stop report and a run.
    Draws({1, 1});
    Frame(33);
    ExpectDrawsUsed();
    ASSERT_EQ(Opcodes(), (std::vector<WORD>{CS_PET_STOP, CS_PET_MOVE}));
    EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{kPetId, 206, kOwnCell, 20, 90, 0}));
    // The run heads for the monster's cell, 226, facing east.
    EXPECT_EQ(FieldsOf(1), (std::vector<DWORD>{kPetId, 206, kOwnCell, 20, 226, kOwnCell, 20, kEast, 21, 9}));
    EXPECT_EQ(pet->nAction, 3);
    EXPECT_EQ(Info(pet).bEngaged, 1);

    // Running already, it keeps going; next to the target it attacks.
    messages().clear();
    // The move time is pushed past the frame so the periodic report stays silent while the pet
    // keeps running.
    Info(pet).dwLastMoveTime = QuorGameEngine::g_dwCurTime + 1000;
    Draws({1, 1});
    Frame(1000);
    EXPECT_TRUE(messages().empty());
    // The monster is moved 2 units from the pet and the pet is stopped, so the next decision
    // attacks instead of running.
    monster->vPos = {kOwnX + 8.0f, kGround, kOwnZ};
    pet->SetAction(0, 0, 1.0f);
    Draws({1, 1});
    Frame(1000);
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_ATTACK_BEGIN});
}

TEST_F(PetAITest, CollectingGoesForTheNearestGroundItemWithItsRecord)
{
    struct Case {
        const char* what;
        float itemDistance;
        bool record;
        std::vector<WORD> sent;
        int engaged;
    };
    // The item's distance is counted from the pet at 6 units; a ground item without its record is
    // ignored as if it were not there.
    const Case cases[] = {
        {"3 sizes away: a stop and a run to it", 9.0f, true, {CS_PET_STOP, CS_PET_MOVE}, 1},
        {"within the size: picked up", 2.0f, true, {CS_PET_PICKUP}, 1},
        {"no item: idle", 0.0f, false, {}, 0},
        {"an item without its record is passed over", 2.0f, false, {}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        g_PetManager.Clear();
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kPetId, OBJ_PET));
        g_WorldObjectTable.RemoveByKey(MakeObjectKey(kItemId, OBJ_ITEM));
        if (k.itemDistance > 0.0f)
            AddGroundItem(kItemId, {kOwnX + 6.0f + k.itemDistance, 23.0f, kOwnZ - 0.5f}, k.record);
        CCharacter* pet = AddPet(kPetId, 2.0f);
        g_PetManager.SetAIModeAll(PETAI_COLLECT_ITEMS, 0, 0, 0, 0);
        if (k.engaged != 0)
            Draws({1, 1});
        else
            Draws({0});
        Frame(33);
        ExpectDrawsUsed();
        EXPECT_EQ(Opcodes(), k.sent);
        EXPECT_EQ(Info(pet).bEngaged, k.engaged);
        EXPECT_EQ(Info(pet).bIdle, k.engaged != 0 ? 0 : 1);
        if (k.sent == std::vector<WORD>{CS_PET_PICKUP}) {
            // The item lies at cell x 208 (6 + 2 past the owner), and the remaining values come
            // from the item's record.
            EXPECT_EQ(FieldsOf(0),
                      (std::vector<DWORD>{kItemId, kPetId, 0x0A0B0C0D, 208, kOwnCell, 255, 255, 0x0102, 3}));
            // A pickup stamps the attack time as well.
            EXPECT_EQ(Info(pet).dwLastAttackTime, QuorGameEngine::g_dwCurTime);
        }
    }
}

TEST_F(PetAITest, AnIdlePetPlaysItsStepsAndStrollsWithoutAnActionReport)
{
    CCharacter* pet = AddPet(kPetId, 2.0f);
    CPetInfo& info = Info(pet);
    // The sequence starts with a first step of 1500 ms.
    Draws({0});
    Frame(33);
    ExpectDrawsUsed();
    EXPECT_EQ(info.bIdle, 1);
    EXPECT_EQ(info.dwIdleStepDuration, 1500u);
    EXPECT_TRUE(messages().empty());

    struct Step {
        const char* what;
        DWORD after;
        std::vector<int> draws;
        WORD opcode;
        BYTE state;
        int action;
        int anim;
        int next;
        DWORD duration;
    };
    // Each step fires after the previous step's duration and sends its state. Step 2 draws once
    // more to choose the stroll, step 4, and the stroll walks with state 20 before the sequence
    // goes back to step 2 with 3000 ms.
    const Step steps[] = {
        {"step 0", 1500, {}, CS_PET_ACTION, 24, 1, CharFixture::kPetLookAround, 1, 800},
        {"step 1, then step 2", 800, {1}, CS_PET_ACTION, 25, 1, CharFixture::kPetStretch, 2, 1200},
        {"step 2, then the stroll", 1200, {1, 0}, CS_PET_ACTION, 27, 1, CharFixture::kPetLookAround, 4, 1300},
        {"step 4: a stroll, then step 2", 1300, {1, 1, 1}, CS_PET_MOVE, 20, 2, CharFixture::kWalk, 2, 3000},
    };
    for (const Step& k : steps) {
        SCOPED_TRACE(k.what);
        messages().clear();
        // Not a step before its time.
        Frame(k.after - 1);
        EXPECT_TRUE(messages().empty());
        // An interval of 0 lets the next frame decide, and the long interval after each step keeps
        // the following wait free of decisions.
        JustThought(pet, 0);
        draws.insert(draws.end(), k.draws.begin(), k.draws.end());
        Frame(1);
        ExpectDrawsUsed();
        ASSERT_EQ(Opcodes(), std::vector<WORD>{k.opcode});
        if (k.opcode == CS_PET_ACTION)
            EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{4, kPetId, k.state, 90}));
        else
            EXPECT_EQ(FieldsOf(0)[8], 20u);
        EXPECT_EQ(pet->byState, k.state);
        EXPECT_EQ(pet->nAction, k.action);
        EXPECT_EQ(pet->nAnim, k.anim);
        EXPECT_EQ(info.nIdleStep, k.next);
        EXPECT_EQ(info.dwIdleStepDuration, k.duration);
        EXPECT_EQ(info.dwIdleStepStart, QuorGameEngine::g_dwCurTime);
        JustThought(pet, 100000);
    }
    // The stroll ends at the next decision with a stop.
    messages().clear();
    JustThought(pet, 0);
    Frame(1);
    // At the next decision the stroll ends with a stop.
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_PET_STOP});
}

TEST_F(PetAITest, BoundPetsKeepNearTheirOwnerAndFightFromThere)
{
    // Near (within the size) without a target: the mode returns to Attack Together.
    CCharacter* near = AddPet(kPetId, 0.5f, 1);
    Info(near).nAIMode = PETAI_ATTACK;
    Info(near).bUseReach = 1;
    Frame(33);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Info(near).nAIMode, PETAI_ATTACK_TOGETHER);
    EXPECT_EQ(Info(near).bUseReach, 0);

    // Near with a monster next to it: one attack, then the reach is used.
    AddObject(kMonsterId, OBJ_MONSTER, {kOwnX + 3.0f, kGround, kOwnZ});
    g_PetManager.SetAIModeAll(PETAI_ATTACK, kMonsterId, 0, OBJ_MONSTER, 0);
    JustThought(near, 0);
    // Four draws are given for the decision that attacks, and all of them must be used.
    Draws({1, 1, 1, 1});
    Frame(1);
    ExpectDrawsUsed();
    EXPECT_EQ(Opcodes(), std::vector<WORD>{CS_ATTACK_BEGIN});
    EXPECT_EQ(Info(near).bUseReach, 1);
    EXPECT_EQ(Info(near).bEngaged, 1);
    g_PetManager.RemovePet(kPetId);

    struct Case {
        const char* what;
        int state;
        float sizes;
        int walking;
        int turn;
        std::vector<WORD> sent;
        DWORD moveState;
        DWORD speed;
        int sub;
    };
    // A standing bound pet runs at 29 whatever its speed value. Re-aiming starts past 30 degrees
    // and beyond 5 sizes it warps; both use its speed value of 17. State 1 reports move state 21
    // with sub 0, and state 2 reports 0 with sub 1.
    const Case cases[] = {
        {"state 2 away, standing: a run", 2, 2.0f, 0, 0, {CS_PET_MOVE}, 0, 29, 1},
        {"state 1 away, standing: a run", 1, 2.0f, 0, 0, {CS_PET_MOVE}, 21, 29, 0},
        {"state 1 walking 30 degrees off: on", 1, 2.0f, 1, 30, {}, 0, 0, 0},
        {"state 1 walking 31 degrees off: re-aimed", 1, 2.0f, 1, 31, {CS_PET_STOP, CS_PET_MOVE}, 21, 17, 0},
        {"state 2 walking 31 degrees off: re-aimed", 2, 2.0f, 1, -31, {CS_PET_STOP, CS_PET_MOVE}, 0, 17, 1},
        {"state 1 beyond 5 sizes: a warp", 1, 5.5f, 0, 0, {CS_PET_WARP, CS_PET_CHASE}, 0, 17, 0},
    };
    DWORD id = kPetId;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages().clear();
        CCharacter* pet = AddPet(++id, k.sizes, k.state);
        Info(pet).bySpeedValue = 17;
        if (k.walking != 0) {
            Walking(pet, 3);
            pet->SetDirection(static_cast<WORD>(static_cast<int>(kWest) + k.turn));
        }
        Draws({1, 1});
        // The warp takes two more draws for its cell offset.
        if (k.sent.size() == 2 && k.sent[0] == CS_PET_WARP)
            Draws({16, 16});
        Frame(33);
        ExpectDrawsUsed();
        ASSERT_EQ(Opcodes(), k.sent);
        EXPECT_EQ(Info(pet).bFar, 1);
        if (k.sent.empty())
            continue;
        // Only the last report is checked, since it is the one that carries the speed.
        const std::vector<DWORD> last = FieldsOf(k.sent.size() - 1);
        if (k.sent.back() == CS_PET_CHASE) {
            EXPECT_EQ(last[9], k.speed);
        } else {
            EXPECT_EQ(last[8], k.moveState);
            EXPECT_EQ(last[9], k.speed);
            EXPECT_EQ(pet->byState, 21);
            EXPECT_EQ(pet->nAction, 3);
            EXPECT_EQ(pet->nActionSub, k.sub);
        }
        g_PetManager.RemovePet(id);
    }
}

TEST_F(PetAITest, APetSmallerThanOneUnitAimsStraightAtItsOwner)
{
    // A size below one unit is set after placement, and the pet is moved 3.5 units east of the
    // owner.
    CCharacter* pet = AddPet(kPetId, 0.0f);
    Info(pet).fSize = 0.5f;
    pet->vPos = {kOwnX + 3.5f, kGround, kOwnZ};
    Frame(33);
    ASSERT_EQ(Opcodes(), std::vector<WORD>{CS_PET_MOVE});
    // The pet heads for the owner's own cell, 200, rather than for a point a size short of it.
    EXPECT_EQ(FieldsOf(0), (std::vector<DWORD>{kPetId, 203, kOwnCell, 20, kOwnCell, kOwnCell, 20, kWest, 21, 9}));
}

} // namespace

// The effect roles bound by the names of the effect data: the name table itself, and the
// binding from the character lists into the effect manager.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Effect.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "win32/Text.h"
#include "world/EffectRoles.h"
#include "writers/EffectPakWriter.h"
#include "writers/QpcWriter.h"

namespace {

using QuorGameEngine::EFFECT;
using QuorGameEngine::g_EffectManager;

// One expected row of a role table: the role, the slot index within that role, and the name as
// UTF-8 text that ExpectTable converts before comparing bytes.
struct Utf8Name {
    EffectRole role;
    int index;
    const char* name;
};

// Typed as readable text; converted to code page 949 before comparing.
const Utf8Name kMainUtf8[] = {
    {EffectRole::Hit, 0, "검영 타격"},
    {EffectRole::Hit, 1, "연랑 타격"},
    {EffectRole::Hit, 2, "야저 타격"},
    {EffectRole::Hit, 3, "투우 타격"},
    {EffectRole::Hit, 4, "교 타격"},
    {EffectRole::Hit, 5, "괴인 타격"},
    {EffectRole::Hit, 6, "해골귀 타격"},
    {EffectRole::Hit, 7, "사갈 타격"},
    {EffectRole::Hit, 8, "요마 타격"},
    {EffectRole::Hit, 9, "토충 타격"},
    {EffectRole::Hit, 10, "알유 타격"},
    {EffectRole::Hit, 11, "백랑견 타격"},
    {EffectRole::Hit, 12, "광견 타격"},
    {EffectRole::Hit, 13, "금와와 타격"},
    {EffectRole::Hit, 14, "금군수장 타격"},
    {EffectRole::Hit, 15, "마도닌자 타격"},
    {EffectRole::Hit, 16, "맹호 타격"},
    {EffectRole::Hit, 17, "빙조타격"},
    {EffectRole::Hit, 18, "건예자타격"},
    {EffectRole::Hit, 19, "뇌화 타격"},
    {EffectRole::Hit, 20, "백강잠시타격"},
    {EffectRole::Hit, 21, "무투 타격"},
    {EffectRole::Hit, 22, "요희 타격"},
    {EffectRole::Hit, 23, "흑사봉타격"},
    {EffectRole::Hit, 24, "저파룡타격"},
    {EffectRole::Hit, 25, "화녀 타격"},
    {EffectRole::Hit, 26, "뇌신 타격"},
    {EffectRole::Hit, 27, "부마도타격"},
    {EffectRole::Hit, 28, "건곤타격"},
    {EffectRole::Hit, 29, "백호 타격"},
    {EffectRole::Hit, 30, "자소타격"},
    {EffectRole::Hit, 31, "관흉인 타격"},
    {EffectRole::Hit, 32, "해골술사타격"},
    {EffectRole::Hit, 33, "타격_반탄강기"},
    {EffectRole::Hit, 34, "산타관흉타격"},
    {EffectRole::Hit, 35, "신조_타격"},
    {EffectRole::Hit, 36, "야곤_타격"},
    {EffectRole::Hit, 37, "천신술사_타격"},
    {EffectRole::Hit, 38, "진모인_타격"},
    {EffectRole::Hit, 39, "표_타격"},
    {EffectRole::Hit, 40, "곤룡자_타격"},
    {EffectRole::Hit, 41, "야차 타격"},
    {EffectRole::Hit, 44, "금강동인 타격"},
    {EffectRole::Hit, 45, "대조귀 타격"},
    {EffectRole::Hit, 46, "인면수 타격"},
    {EffectRole::Hit, 47, "혈기린 타격"},
    {EffectRole::Hit, 48, "금각거인 타격"},
    {EffectRole::Hit, 49, "석귀 타격"},
    {EffectRole::Hit, 58, "검영_일기참대상"},
    {EffectRole::Hit, 59, "무투_강기포권대상"},
    {EffectRole::LevelUp, 0, "Level UP"},
    {EffectRole::LevelUp, 1, "Level UP2"},
    {EffectRole::LevelUp, 2, "수련외공"},
    {EffectRole::LevelUp, 3, "수련내공"},
    {EffectRole::Appear, 0, "NPC_Spawn_s"},
    {EffectRole::Appear, 1, "NPC_Spawn_m"},
    {EffectRole::Appear, 2, "NPC_Spawn_b"},
    {EffectRole::Appear, 3, "바닥아이템_일반"},
    {EffectRole::Appear, 4, "물약_생명"},
    {EffectRole::Appear, 5, "물약_내력"},
    {EffectRole::Appear, 6, "물약_동시"},
    {EffectRole::Appear, 7, "텔레포트"},
    {EffectRole::Appear, 8, "신조폭파"},
    {EffectRole::Appear, 15, "공격계_발동"},
    {EffectRole::Appear, 16, "성장계_발동"},
    {EffectRole::Appear, 17, "몬스터계_발동"},
    {EffectRole::Appear, 18, "경제계_발동"},
    {EffectRole::ExpAcquire, 0, "경험치"},
    {EffectRole::Persistent, 0, "무수혼지속이펙트"},
    {EffectRole::Persistent, 1, "폭사혼지속이펙트"},
    {EffectRole::Persistent, 2, "금강유지"},
    {EffectRole::Persistent, 3, "바닥_일위도강지속2"},
    {EffectRole::Persistent, 4, "이광음힐받기"},
    {EffectRole::Persistent, 5, "전유음받기"},
    {EffectRole::Persistent, 6, "연우영지속"},
    {EffectRole::Persistent, 7, "연우영받기"},
    {EffectRole::Persistent, 8, "이타생_데미지"},
    {EffectRole::Persistent, 9, "교감수_지속"},
    {EffectRole::Persistent, 10, "교감수_받기"},
    {EffectRole::Persistent, 11, "원기신강받기"},
    {EffectRole::Persistent, 12, "미혼술받기"},
    {EffectRole::Persistent, 13, "원기신강지속이펙트"},
    {EffectRole::Persistent, 14, "환수유_출현"},
    {EffectRole::Persistent, 15, "바닥_유수신영지속2"},
    {EffectRole::Persistent, 16, "지속_반탄강기"},
    {EffectRole::Persistent, 17, "지속_적운강기"},
    {EffectRole::Persistent, 18, "받기_파천소"},
    {EffectRole::Persistent, 19, "받기_금나수"},
    {EffectRole::Persistent, 20, "받기_암흑무"},
    {EffectRole::Persistent, 21, "받기_탈백인"},
    {EffectRole::Persistent, 22, "받기_마령각"},
    {EffectRole::Persistent, 23, "바닥_질풍보지속2"},
    {EffectRole::Persistent, 24, "바닥_초상비지속2"},
    {EffectRole::Persistent, 25, "오독침_지속"},
    {EffectRole::Persistent, 26, "독무_가루유지"},
    {EffectRole::Persistent, 27, "독혈공_지속"},
    {EffectRole::Persistent, 28, "독내공_지속"},
    {EffectRole::Persistent, 29, "쌍도수_지속"},
    {EffectRole::Persistent, 60, "공격계_유지"},
    {EffectRole::Persistent, 61, "성장계_유지"},
    {EffectRole::Persistent, 62, "몬스터계_유지"},
    {EffectRole::Persistent, 63, "경제계_유지"},
    {EffectRole::Persistent, 64, "화룡대상이펙트"},
    {EffectRole::Persistent, 65, "빙룡대상이팩트"},
    {EffectRole::Persistent, 66, "독룡대상이펙트_수정"},
    {EffectRole::Persistent, 67, "뇌룡대상이펙트_수정"},
    {EffectRole::Persistent, 68, "연랑_수신기강대상"},
    {EffectRole::Persistent, 69, "연랑_사장신공유지_수정"},
    {EffectRole::Persistent, 70, "무투_기흡강기지속"},
    {EffectRole::Persistent, 71, "야차_은신술유지"},
    {EffectRole::Persistent, 72, "야차_호정강기유지_수정"},
};

// Fills the slots the main table skips: Hit 50 to 57 and Persistent 30 to 59. Hit 42 and 43 are
// left unnamed by all three tables.
const Utf8Name kElementUtf8[] = {
    {EffectRole::Hit, 50, "피튀김1"},
    {EffectRole::Hit, 51, "피튀김2"},
    {EffectRole::Hit, 52, "성인_타격"},
    {EffectRole::Hit, 53, "염시_타격"},
    {EffectRole::Hit, 54, "촉음_타격"},
    {EffectRole::Hit, 55, "원신수_타격"},
    {EffectRole::Hit, 56, "당충_타격"},
    {EffectRole::Hit, 57, "비강_타격"},
    {EffectRole::Persistent, 30, "만독불진_지속2"},
    {EffectRole::Persistent, 31, "오행시전_화_gr"},
    {EffectRole::Persistent, 32, "오행시전_수_gr"},
    {EffectRole::Persistent, 33, "오행시전_목_gr"},
    {EffectRole::Persistent, 34, "오행시전_금_gr"},
    {EffectRole::Persistent, 35, "오행시전_토_gr"},
    {EffectRole::Persistent, 36, "오행_기본_화"},
    {EffectRole::Persistent, 37, "오행_기본_수"},
    {EffectRole::Persistent, 38, "오행_기본_목"},
    {EffectRole::Persistent, 39, "오행_기본_금"},
    {EffectRole::Persistent, 40, "오행_기본_토"},
    {EffectRole::Persistent, 41, "오행_유지_초_화"},
    {EffectRole::Persistent, 42, "오행_유지_초_수"},
    {EffectRole::Persistent, 43, "오행_유지_초_목"},
    {EffectRole::Persistent, 44, "오행_유지_초_금"},
    {EffectRole::Persistent, 45, "오행_유지_초_토"},
    {EffectRole::Persistent, 46, "오행_유지_중_화"},
    {EffectRole::Persistent, 47, "오행_유지_중_수"},
    {EffectRole::Persistent, 48, "오행_유지_중_목"},
    {EffectRole::Persistent, 49, "오행_유지_중_금"},
    {EffectRole::Persistent, 50, "오행_유지_중_토"},
    {EffectRole::Persistent, 51, "오행_유지_고_화"},
    {EffectRole::Persistent, 52, "오행_유지_고_수"},
    {EffectRole::Persistent, 53, "오행_유지_고_목"},
    {EffectRole::Persistent, 54, "오행_유지_고_금"},
    {EffectRole::Persistent, 55, "오행_유지_고_토"},
    {EffectRole::Persistent, 56, "설승단약_시전"},
    {EffectRole::Persistent, 57, "설승단약_지속"},
    {EffectRole::Persistent, 58, "기 발동"},
    {EffectRole::Persistent, 59, "기_03"},
};

// Fills Appear 9 to 14, the gap between the main table's Appear 8 and 15, so Appear 0 to 18 is
// covered once across the tables.
const Utf8Name kStoneUtf8[] = {
    {EffectRole::Appear, 9, "기린석발광"},  {EffectRole::Appear, 10, "봉황석발광"},
    {EffectRole::Appear, 11, "현무석발광"}, {EffectRole::Appear, 12, "청룡석발광"},
    {EffectRole::Appear, 13, "건곤석발광"}, {EffectRole::Appear, 14, "음양석발광"},
};

// Compares a table row by row with its expected rows, in order: role, index, then the name bytes
// against the code-page-949 conversion of the UTF-8 text.
void ExpectTable(std::span<const sEffectRoleName> table, std::span<const Utf8Name> expected)
{
    // An ASSERT so a size mismatch stops before the loop can index past the shorter span; it
    // returns only from this helper, not from the test.
    ASSERT_EQ(table.size(), expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].role, expected[i].role);
        EXPECT_EQ(table[i].index, expected[i].index);
        const std::string cp949 = Utf8ToCp949(expected[i].name);
        // An empty conversion result is treated as a failed conversion. Otherwise an empty table
        // name would pass the comparison below.
        ASSERT_FALSE(cp949.empty());
        EXPECT_EQ(std::string(table[i].name), cp949);
    }
}

// Checks all three tables exactly: their order, their roles, their indices and their encoded
// names.
TEST(EffectRoleNames, AreTheEffectDataNamesInCodePage949)
{
    ExpectTable(MainEffectRoleNames(), kMainUtf8);
    ExpectTable(ElementEffectRoleNames(), kElementUtf8);
    ExpectTable(StoneEffectRoleNames(), kStoneUtf8);
}

TEST(EffectRoleNames, FiveElementAurasFollowKindAndGrade)
{
    // index = 36 + (kind - 1) + 5 x grade, kinds fire, water, wood, metal, earth
    const char* kinds[] = {"화", "수", "목", "금", "토"};
    const char* grades[] = {"오행_기본_", "오행_유지_초_", "오행_유지_중_", "오행_유지_고_"};
    // Keyed by slot index so the loop below can look up a computed index. operator[] yields an
    // empty string for an index with no entry, which then fails the comparison.
    std::map<int, std::string> persistent;
    for (const sEffectRoleName& slot : ElementEffectRoleNames()) {
        if (slot.role == EffectRole::Persistent)
            persistent[slot.index] = slot.name;
    }
    for (int grade = 0; grade < 4; ++grade) {
        for (int kind = 1; kind <= 5; ++kind) {
            // Worked example: grade 2 (middle row) and kind 3 give 36 + 2 + 10 = 48, the index
            // kElementUtf8 pairs with the name built from the third grade prefix and the third
            // kind.
            const int index = 36 + (kind - 1) + 5 * grade;
            EXPECT_EQ(persistent[index], Utf8ToCp949(std::string(grades[grade]) + kinds[kind - 1])) << index;
        }
    }
}

// Every role slot of the manager, read back.
struct RoleSlot {
    EffectRole role;
    int index;
};

// Lists 157 slots: 60 Hit, 4 LevelUp, 19 Appear, 1 ExpAcquire and 73 Persistent. This includes Hit
// 42 and 43, which no table names and so must stay empty after binding.
std::vector<RoleSlot> AllSlots()
{
    std::vector<RoleSlot> slots;
    for (int i = 0; i < 60; ++i)
        slots.push_back({EffectRole::Hit, i});
    for (int i = 0; i < 4; ++i)
        slots.push_back({EffectRole::LevelUp, i});
    for (int i = 0; i < 19; ++i)
        slots.push_back({EffectRole::Appear, i});
    slots.push_back({EffectRole::ExpAcquire, 0});
    for (int i = 0; i < 73; ++i)
        slots.push_back({EffectRole::Persistent, i});
    return slots;
}

// Reads back whichever effect the manager holds for a role slot. ExpAcquire has a single slot, so
// the index is ignored there. A role value outside the five cases yields nullptr.
EFFECT* Bound(EffectRole role, int index)
{
    switch (role) {
    case EffectRole::Hit: return g_EffectManager.GetHitEffect(index);
    case EffectRole::LevelUp: return g_EffectManager.GetLevelUpEffect(index);
    case EffectRole::Appear: return g_EffectManager.GetAppearEffect(index);
    case EffectRole::ExpAcquire: return g_EffectManager.GetExpAcquireEffect();
    case EffectRole::Persistent: return g_EffectManager.GetOutGongPersistEffect(index);
    }
    return nullptr;
}

// Indexes the array by the enumerator's integer value. The label is right only if Hit through
// Persistent are 0 to 4 in this order. It is used only for trace messages.
const char* RoleName(EffectRole role)
{
    const char* names[] = {"hit", "level-up", "appear", "experience", "persistent"};
    return names[static_cast<int>(role)];
}

// Effects with every name of the table, and a few beside it; the character lists point at them.
class EffectRoleBinding : public ::testing::Test {
protected:
    // Never handed out by Add, whose ids run from 5000 through about 159 entries, so this id names
    // no loaded effect.
    static constexpr std::uint32_t kUnregistered = 99999;

    // Writes one effect per table name, recorded in m_ids under its code-page-949 name. It then
    // adds four decoys: a second effect with Hit 4's name, that name without its space, an
    // ExpAcquire name left in UTF-8, and a second effect with Appear 9's name. The package file
    // must be written before LoadEffects reads it.
    void SetUp() override
    {
        QuorTools::EffectPak pak;
        for (auto table : {MainEffectRoleNames(), ElementEffectRoleNames(), StoneEffectRoleNames()}) {
            for (const sEffectRoleName& slot : table)
                m_ids[slot.name] = Add(pak, slot.name);
        }
        m_secondHit4 = Add(pak, Utf8ToCp949("교 타격"));
        m_withoutSpace = Add(pak, Utf8ToCp949("교타격"));
        m_utf8 = Add(pak, "경험치");
        m_secondStone = Add(pak, Utf8ToCp949("기린석발광"));
        ASSERT_TRUE(QuorTools::WriteEffectPak(EffectPath(), pak));
        LoadEffects();
    }

    std::string EffectPath() const { return m_dir.Str() + "/effects.qpe"; }

    // Both calls must report 1. The same sequence rebuilds an empty manager between the cases of
    // the table-driven test.
    void LoadEffects()
    {
        ASSERT_EQ(g_EffectManager.Initialize(&m_device, 0, 0), 1);
        ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage(EffectPath().c_str(), 1), 1);
    }

    // Releases characters and their package files before the manager, so each test starts with
    // nothing loaded and nothing bound.
    void TearDown() override
    {
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
        g_EffectManager.Release();
    }

    // Draws the next id from the counter and uses it as both the entry id and the record id. The
    // returned id is what GetEffect later looks up.
    std::uint32_t Add(QuorTools::EffectPak& pak, const std::string& name)
    {
        QuorTools::EffectPakEntry entry;
        entry.id = m_nextId++;
        entry.record.recordId = entry.id;
        entry.record.name = name;
        pak.entries.push_back(entry);
        return entry.id;
    }

    // Converts before the lookup because m_ids is keyed by code-page-949 names. at() throws for a
    // name no table holds.
    std::uint32_t Id(const std::string& utf8) const { return m_ids.at(Utf8ToCp949(utf8)); }

    // The three signed values are the per-entry offsets that GetOutGongPersistOffset reads back.
    // The fourth value is fixed at 7 and the trailing field at 0.
    static QuorTools::QpcEffect Entry(std::uint32_t id, std::int8_t p0 = 0, std::int8_t p1 = 0, std::int8_t p2 = 0)
    {
        return {id, {p0, p1, p2, 7}, 0};
    }

    // Every name of a table once, in table order.
    std::vector<QuorTools::QpcEffect> FullList(std::span<const sEffectRoleName> table) const
    {
        // Every entry gets offsets 1, 2, 3, which is what Persistent slot 1 reports after the main
        // list binds.
        std::vector<QuorTools::QpcEffect> list;
        for (const sEffectRoleName& slot : table)
            list.push_back(Entry(m_ids.at(slot.name), 1, 2, 3));
        return list;
    }

    // Builds one box mesh per pair, keyed by the pair's first value, and attaches that pair's
    // effect list. The tests place the role lists under key 800 for 790 and 1083, and under keys 2
    // and 9 for 1018.
    static QuorTools::QpcCharacter
    Character(std::uint32_t id, std::vector<std::pair<std::uint16_t, std::vector<QuorTools::QpcEffect>>> lists)
    {
        QuorTools::QpcCharacter character;
        character.id = id;
        for (auto& [mesh, effects] : lists) {
            QuorTools::QpcMesh box = QuorTools::BoxMesh(mesh, 70000, 0.5f, 0.5f, 0.5f);
            box.effects = std::move(effects);
            character.meshes.push_back(std::move(box));
        }
        return character;
    }

    QuorTools::QpcCharacter Main() const
    {
        std::vector<QuorTools::QpcEffect> list = FullList(MainEffectRoleNames());
        // An unknown id between two entries; the second of two equal names; the name without
        // its space and a name in UTF-8 after the ones they resemble; offsets -3, 0 and 5.
        list.insert(list.begin() + 1, Entry(kUnregistered));
        // Added after the table's own Hit 4 entry. The expected map below puts this id in Hit 4,
        // so the later entry with an equal name wins.
        list.push_back(Entry(m_secondHit4));
        list.push_back(Entry(m_withoutSpace));
        list.push_back(Entry(m_utf8));
        // A second entry for Persistent 0's own effect. Slot 0 is expected to report -3, 0, 5
        // rather than the 1, 2, 3 from FullList, so the later entry's offsets replace the earlier
        // ones.
        list.push_back(Entry(Id("무수혼지속이펙트"), -3, 0, 5));
        // Key 1 carries an empty list beside key 800. The "790 without list 800" case shows that
        // key 1 alone binds nothing.
        return Character(790, {{1, {}}, {800, list}});
    }

    QuorTools::QpcCharacter Element(bool empty) const
    {
        // With empty set, key 800 is present but lists no effects. The matching case still returns
        // 1 but binds no element slot.
        return Character(1083,
                         {{800, empty ? std::vector<QuorTools::QpcEffect>{} : FullList(ElementEffectRoleNames())}});
    }

    QuorTools::QpcCharacter Stones() const
    {
        // The higher key written first: the order of the file must not decide.
        return Character(1018, {{9, {Entry(m_secondStone)}}, {2, FullList(StoneEffectRoleNames())}});
    }

    // Puts every character in one file and opens only that file. path outlives the c_str pointer
    // handed to InitializeCharacter, and the call must report 1.
    void Load(const std::vector<QuorTools::QpcCharacter>& characters)
    {
        const std::string path = m_dir.Str() + "/roles.qpc";
        ASSERT_TRUE(QuorTools::WriteQpc(path, characters));
        const char* names[] = {path.c_str()};
        ASSERT_EQ(QuorGameEngine::InitializeCharacter(names, 1), 1);
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;
    std::uint32_t m_nextId = 5000;
    // Filled once in SetUp and read by Id, FullList and the expected maps.
    std::map<std::string, std::uint32_t> m_ids; // code-page-949 name -> effect id
    std::uint32_t m_secondHit4 = 0;
    std::uint32_t m_withoutSpace = 0;
    std::uint32_t m_utf8 = 0;
    std::uint32_t m_secondStone = 0;
};

TEST_F(EffectRoleBinding, BindsTheNamedEffectsOfTheThreeCharacters)
{
    // Bit flags recording which of the three tables a case expects bound.
    enum Source { kMain = 1, kElement = 2, kStones = 4 };
    struct Case {
        const char* what;
        bool main;
        bool mainList; // 790 has its list 800
        std::optional<bool> element; // absent, or with an empty list
        bool stones;
        int result;
        int bound; // the tables expected bound
    };
    // The result is 1 only when all three characters are present, even with 1083's list empty. If
    // 1083 or 1018 is missing, the result is 0 yet the main slots and any other listed table still
    // bind. If 790 or its list 800 is missing, nothing binds at all.
    const Case cases[] = {
        {"all three", true, true, false, true, 1, kMain | kElement | kStones},
        {"without 1083", true, true, std::nullopt, true, 0, kMain},
        {"1083's list empty", true, true, true, true, 1, kMain | kStones},
        {"without 1018", true, true, false, false, 0, kMain | kElement},
        {"without 790", false, false, false, true, 0, 0},
        {"790 without list 800", true, false, false, true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<QuorTools::QpcCharacter> characters;
        // Without its list, 790 keeps only the empty key-1 list.
        if (k.main)
            characters.push_back(k.mainList ? Main() : Character(790, {{1, {}}}));
        if (k.element)
            characters.push_back(Element(*k.element));
        if (k.stones)
            characters.push_back(Stones());
        Load(characters);

        EXPECT_EQ(BindEffectSlotsByName(), k.result);

        // What each slot should hold: the table's effect, or the ones the list's order decides.
        std::map<std::pair<EffectRole, int>, std::uint32_t> expected;
        const std::pair<int, std::span<const sEffectRoleName>> tables[] = {
            {kMain, MainEffectRoleNames()}, {kElement, ElementEffectRoleNames()}, {kStones, StoneEffectRoleNames()}};
        for (const auto& [source, table] : tables) {
            if ((k.bound & source) == 0)
                continue;
            for (const sEffectRoleName& slot : table)
                expected[{slot.role, slot.index}] = m_ids.at(slot.name);
        }
        // Overrides the table's Hit 4 effect with the later duplicate from Main's list.
        if ((k.bound & kMain) != 0)
            expected[{EffectRole::Hit, 4}] = m_secondHit4;
        // The list under key 9 wins over key 2 even though Stones writes key 9 first.
        if ((k.bound & kStones) != 0)
            expected[{EffectRole::Appear, 9}] = m_secondStone;

        // Checking every slot, not just the named ones, also proves that the unregistered id, the
        // name without its space and the UTF-8 name bound nothing.
        for (const RoleSlot& slot : AllSlots()) {
            SCOPED_TRACE(testing::Message() << RoleName(slot.role) << " " << slot.index);
            const EFFECT* effect = Bound(slot.role, slot.index);
            const auto found = expected.find({slot.role, slot.index});
            if (found == expected.end()) {
                EXPECT_EQ(effect, nullptr);
            } else {
                EXPECT_EQ(effect, g_EffectManager.GetEffect(found->second));
            }
        }

        if ((k.bound & kMain) != 0) {
            // The values start at 1 so the test can tell a real write from the initial value. Slot
            // 1's expected values are 1, 2, 3, and those only prove a write because the first call
            // already moved each away from its start.
            int x = 1, y = 1, z = 1;
            ASSERT_TRUE(g_EffectManager.GetOutGongPersistOffset(0, &x, &y, &z));
            EXPECT_EQ(x, -3);
            EXPECT_EQ(y, 0);
            EXPECT_EQ(z, 5);
            ASSERT_TRUE(g_EffectManager.GetOutGongPersistOffset(1, &x, &y, &z));
            EXPECT_EQ(x, 1);
            EXPECT_EQ(y, 2);
            EXPECT_EQ(z, 3);
        }

        // A fresh manager, with nothing bound, for the next case.
        g_EffectManager.Release();
        LoadEffects();
        QuorGameEngine::ReleaseCharacterAll();
        QuorGameEngine::CloseCharacterPakFileAll();
    }
}

// The demo's role effects, listed by the demo's characters 790, 1083 and 1018, each land in the
// role its name gives it.
TEST_F(EffectRoleBinding, TheDemoRoleEffectsBindByTheirNames)
{
    // Replaces SetUp's effects by loading the demo effect package on top of the manager SetUp
    // already initialized.
    ASSERT_TRUE(QuorTools::WriteDemoEffectPackages(m_dir.Str()));
    ASSERT_EQ(g_EffectManager.LoadQuorEffectPackage((m_dir.Str() + "/character/chareffect.qpe").c_str(), 1), 1);
    std::vector<QuorTools::QpcCharacter> characters;
    for (const std::vector<QuorTools::QpcCharacter>& package : QuorTools::DemoCharacterPackageContents()) {
        for (const QuorTools::QpcCharacter& character : package) {
            if (character.id == 790 || character.id == 1083 || character.id == 1018)
                characters.push_back(character);
        }
    }
    // Exactly the three characters must be found across all demo packages, or the binding below
    // would be tested on partial input.
    ASSERT_EQ(characters.size(), 3u);
    Load(characters);
    EXPECT_EQ(BindEffectSlotsByName(), 1);

    for (const QuorTools::DemoRoleEffect& demo : QuorTools::DemoRoleEffects()) {
        SCOPED_TRACE(demo.id);
        const sEffectRoleName* named = nullptr;
        // Takes the first slot whose encoded name equals the demo name, searching the tables in
        // the same order as SetUp.
        for (auto table : {MainEffectRoleNames(), ElementEffectRoleNames(), StoneEffectRoleNames()}) {
            for (const sEffectRoleName& slot : table) {
                if (named == nullptr && std::string(slot.name) == demo.name)
                    named = &slot;
            }
        }
        ASSERT_NE(named, nullptr) << "a name no role has";
        // Each demo role effect must sit in the slot its name selects, identified by comparing
        // pointers from the manager.
        EXPECT_EQ(Bound(named->role, named->index), g_EffectManager.GetEffect(demo.id))
            << RoleName(named->role) << " " << named->index;
    }
}

} // namespace

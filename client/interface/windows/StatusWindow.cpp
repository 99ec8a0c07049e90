/*
 * Fills the character status window, WND_STATUS, from the local player's fields, and turns its
 * clicks into a close or a stat-raise request. SetupStatusWindow applies the static caption table
 * first, then writes every value through single setup rows, and adds the raise-button tips last.
 * CLocalPlayer::UpdateCharacterWindow later rewrites the same value controls directly through
 * g_pUIManager->SetString, then calls UpdateLevelText. Both paths show damage, defense and attack
 * rating as the base alone or as "base + bonus". The public writers skip their writes when
 * g_pUIManager is null, and the helpers in the anonymous namespace rely on that check.
 */
#include "interface/windows/StatusWindow.h"

#include <cstdint>
#include <cstdio>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

namespace {

using namespace setup_rows;
using C = StatusControl;

// SetupStatusWindow applies this once, before any value is written. The At(740, 0) row comes
// first, then the title and every label caption; the value controls beside them are filled
// afterwards.
constexpr SetupRow kStatus[] = {
    At(740, 0),
    Caption(C::Title, "Status"),
    Caption(C::NameLabel, "Name "),
    Caption(C::ClassLabel, "Class"),
    Caption(C::LevelLabel, "Level"),
    Caption(C::ExperienceLabel, "Experience"),
    Caption(C::StrengthLabel, "Strength"),
    Caption(C::StaminaLabel, "Stamina"),
    Caption(C::DexterityLabel, "Dexterity"),
    Caption(C::EnergyLabel, "Energy"),
    Caption(C::PointsLabel, "Skill"),
    Caption(C::DamageLabel, "Damage"),
    Caption(C::DefenseLabel, "Defense"),
    Caption(C::AttackRatingLabel, "Attack Rating"),
    Caption(C::MovingSpeedLabel, "Moving Speed"),
    Caption(C::CriticalHitLabel, "Critical Hit"),
    Caption(C::LifeLabel, "Life"),
    Caption(C::ManaLabel, "Mana"),
};
// Tip rows for the four raise buttons, applied as the last step of SetupStatusWindow.
constexpr SetupRow kStatusTips[] = {
    PlainTip(C::RaiseDamage, "Increase Damage"),
    PlainTip(C::RaiseDefense, "Increase Defense"),
    PlainTip(C::RaiseAttackRating, "Increase Attack Rating"),
    PlainTip(C::RaiseLife, "Increase Life"),
};

// Wraps a single Caption row, so runtime strings reach WND_STATUS through the same ApplySetup path
// as the static table. It does not check g_pUIManager, so its callers must.
void Text(C control, const char* text)
{
    ApplySetup(WND_STATUS, Caption(control, text));
}

// "%d + %d" of the base and the bonus where the total differs, else the base alone.
void BaseAndBonus(C control, WORD base, DWORD total)
{
    // 32 bytes fit the longest output for two ints: 11 + 3 + 11 characters plus the terminator, 26
    // in all. Example: base 50 and total 62 give "50 + 12"; total 50 gives "50".
    char text[32];
    if (total != base)
        std::snprintf(text, sizeof text, "%d + %d", static_cast<int>(base), static_cast<int>(total - base));
    else
        std::snprintf(text, sizeof text, "%d", static_cast<int>(base));
    Text(control, text);
}

// Fame above 126 counts up as a fame level from 127, and fame at or below 126 counts down as
// notoriety. So dwFame 130 gives fame "Level 3", 120 gives notoriety "Level 7", and 127 gives fame
// "Level 0". This is the same split SetupStatusWindow makes with kNeutralFame.
constexpr DWORD kFameAbove = 126;
// From level 80 on, UpdateCharacterWindow shows "-" for experience instead of the numbers.
constexpr WORD kExperienceTextLastLevel = 80;
// Levels above 99, that is from 100, show "Max Master" written with kMaxMasterStyle instead of the
// number.
constexpr WORD kMaxMasterAbove = 99;
constexpr int kMaxMasterStyle = 9;

// Passes the Arial 15 font. WriteStyled passes a style number instead, and WriteNumber passes the
// number itself with 0; these are the direct SetString paths UpdateCharacterWindow uses.
void Write(C control, const QuorGameEngine::sString& text)
{
    g_pUIManager->SetString(WND_STATUS, ControlId(control), text.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

void WriteStyled(C control, const char* text, int style)
{
    g_pUIManager->SetString(WND_STATUS, ControlId(control), text, style);
}

void WriteNumber(C control, int number)
{
    g_pUIManager->SetString(WND_STATUS, ControlId(control), number, 0);
}

// The base alone, or "base + bonus" where the total differs.
void WritePair(C control, WORD base, DWORD total)
{
    // Gives the same text as BaseAndBonus but builds it in an sString, so there is no fixed
    // 32-byte buffer.
    QuorGameEngine::sString text;
    if (total == base)
        FormatString(&text, "%d", static_cast<int>(base));
    else
        FormatString(&text, "%d + %d", static_cast<int>(base), static_cast<int>(total - base));
    Write(control, text);
}

} // namespace

// Returns without writing when g_pUIManager is null. It uses the same format as
// SetupStatusWindow's rebirth branch but writes through Write with Arial 15, not through a setup
// row.
void ShowRebirthName(const std::string& name, BYTE rebirthCount)
{
    if (g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    FormatString(&text, "%s(%d time(s) rebirthed)", name.c_str(), static_cast<int>(rebirthCount));
    Write(C::Name, text);
}

void CLocalPlayer::UpdateCharacterWindow()
{
    // All the window writes sit inside this check.
    if (g_pUIManager != nullptr) {
        // The stats are kept energy first; the window shows energy last.
        WriteNumber(C::Strength, wStat[1]);
        WriteNumber(C::Stamina, wStat[2]);
        WriteNumber(C::Dexterity, wStat[3]);
        WriteNumber(C::Energy, wStat[0]);
        WriteNumber(C::Points, wStatPoints);
        QuorGameEngine::sString text;
        if (dwFame > kFameAbove) {
            WriteStyled(C::FameCaption, "Fame Level", 0);
            // The subtraction is done in DWORD, and dwFame is above 126 here, so the level is
            // never below 0.
            FormatString(&text, "Level %d", static_cast<int>(dwFame - (kFameAbove + 1)));
            WriteStyled(C::FameLevel, text.c_str(), 0);
        } else {
            WriteStyled(C::FameCaption, "Notoriety", 1);
            // Here dwFame is at most 126, so the level is at least 1.
            FormatString(&text, "Level %d", static_cast<int>(kFameAbove + 1 - dwFame));
            WriteStyled(C::FameLevel, text.c_str(), 1);
        }
        WritePair(C::Damage, wDamage, dwDamageTotal);
        WritePair(C::Defense, wDefense, dwDefenseTotal);
        WritePair(C::AttackRating, wAttackRating, dwAttackRatingTotal);
        // Moving speed and critical hit always carry a plus sign; for example, byMoveSpeedBonus 0
        // gives "+ 0".
        FormatString(&text, "+ %d", static_cast<int>(byMoveSpeedBonus));
        Write(C::MovingSpeed, text);
        FormatString(&text, "+ %d", static_cast<int>(wCriticalHit));
        Write(C::CriticalHit, text);
        FormatString(&text, "%d / %d", static_cast<int>(wLife), static_cast<int>(wMaxLife));
        Write(C::Life, text);
        FormatString(&text, "%d / %d", static_cast<int>(wMana), static_cast<int>(wMaxMana));
        Write(C::Mana, text);
        // Only a nonzero count rewrites the name. With zero, the Name control keeps the text
        // SetupStatusWindow gave it.
        if (byRebirthCount != 0)
            ShowRebirthName(strName, byRebirthCount);
        // Level 99 still shows the number. This path writes the bare number, where
        // SetupStatusWindow writes "Level %d".
        if (wLevel > kMaxMasterAbove)
            WriteStyled(C::Level, "Max Master", kMaxMasterStyle);
        else
            WriteNumber(C::Level, wLevel);
        // Example: qwExp values 1500, 1000 and 3000 at indexes 0, 1 and 2 give "500 / 2000".
        if (wLevel >= kExperienceTextLastLevel) {
            FormatString(&text, "-");
        } else {
            // kept: the low 32 bits of each 64-bit difference.
            FormatString(&text, "%d / %d", static_cast<int>(static_cast<std::uint32_t>(qwExp[0] - qwExp[1])),
                         static_cast<int>(static_cast<std::uint32_t>(qwExp[2] - qwExp[1])));
        }
        Write(C::Experience, text);
    }
    // Runs even when g_pUIManager is null, after any window values are written.
    UpdateLevelText();
}

void SetupStatusWindow()
{
    if (g_pUIManager == nullptr)
        return;
    const CLocalPlayer& p = g_LocalPlayer;
    // The caption table goes first, so the labels are in place before the values beside them are
    // written.
    ApplySetup(WND_STATUS, kStatus);
    // One 128-byte buffer is reused for every text below; snprintf cuts a long name short rather
    // than writing past it.
    char text[128];
    if (p.byRebirthCount != 0)
        std::snprintf(text, sizeof text, "%s(%d time(s) rebirthed)", p.strName.c_str(),
                      static_cast<int>(p.byRebirthCount));
    else
        std::snprintf(text, sizeof text, "%s", p.strName.c_str());
    Text(C::Name, text);
    static const char* const kClassNames[] = {"Sword Man", "Mage", "Warrior", "Ghost Fighter"};
    // byClass 1 to 4 picks a name at index byClass - 1; for example, 3 gives "Warrior". A value of
    // 0 or above 4 writes an empty caption.
    Text(C::Class, p.byClass >= 1 && p.byClass <= 4 ? kClassNames[p.byClass - 1] : "");
    std::snprintf(text, sizeof text, "Level %d", static_cast<int>(p.wLevel));
    Text(C::Level, text);
    // kept: this text is 32-bit while the gauges are 64-bit.
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(static_cast<std::uint32_t>(p.qwExp[0] - p.qwExp[1])),
                  static_cast<int>(static_cast<std::uint32_t>(p.qwExp[2] - p.qwExp[1])));
    // Unlike UpdateCharacterWindow, this writes the experience numbers at every level, including
    // 80 and above.
    Text(C::Experience, text);
    constexpr DWORD kNeutralFame = 127;
    // Example: dwFame 120 is below 127 and shows notoriety "Level 7"; 127 shows fame "Level 0".
    if (p.dwFame < kNeutralFame) {
        ApplySetup(WND_STATUS, Styled(C::FameCaption, "Notoriety", 1));
        std::snprintf(text, sizeof text, "Level %d", static_cast<int>(kNeutralFame - p.dwFame));
        ApplySetup(WND_STATUS, Styled(C::FameLevel, text, 1));
    } else {
        ApplySetup(WND_STATUS, Styled(C::FameCaption, "Fame Level", 0));
        std::snprintf(text, sizeof text, "Level %d", static_cast<int>(p.dwFame - kNeutralFame));
        ApplySetup(WND_STATUS, Styled(C::FameLevel, text, 0));
    }
    // The stats are kept energy first; the window shows energy last.
    ApplySetup(WND_STATUS, Number(C::Strength, p.wStat[1]));
    ApplySetup(WND_STATUS, Number(C::Stamina, p.wStat[2]));
    ApplySetup(WND_STATUS, Number(C::Dexterity, p.wStat[3]));
    ApplySetup(WND_STATUS, Number(C::Energy, p.wStat[0]));
    ApplySetup(WND_STATUS, Number(C::Points, p.wStatPoints));
    // Reads the same base and total fields as UpdateCharacterWindow's WritePair calls, so both
    // paths show the same text.
    BaseAndBonus(C::Damage, p.wDamage, p.dwDamageTotal);
    BaseAndBonus(C::Defense, p.wDefense, p.dwDefenseTotal);
    BaseAndBonus(C::AttackRating, p.wAttackRating, p.dwAttackRatingTotal);
    std::snprintf(text, sizeof text, "+ %d", static_cast<int>(p.byMoveSpeedBonus));
    Text(C::MovingSpeed, text);
    std::snprintf(text, sizeof text, "+ %d", static_cast<int>(p.wCriticalHit));
    Text(C::CriticalHit, text);
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(p.wLife), static_cast<int>(p.wMaxLife));
    Text(C::Life, text);
    std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(p.wMana), static_cast<int>(p.wMaxMana));
    Text(C::Mana, text);
    ApplySetup(WND_STATUS, kStatusTips);
}

// The value is compared whole against the control ids, with no high half masked off. Close returns
// at once; any other value is checked against the four raise buttons.
void OnStatusEvent(int value)
{
    // The stat each raise button raises by one point.
    struct Raise {
        C button;
        BYTE stat;
    };
    constexpr Raise kRaises[] = {
        {C::RaiseDamage, 2}, {C::RaiseDefense, 3}, {C::RaiseAttackRating, 1}, {C::RaiseLife, 4}};
    if (value == ControlId(C::Close)) {
        g_LocalPlayer.CloseWindow(WND_STATUS);
        return;
    }
    // The four button ids differ, so one click sends at most one one-point request. A value that
    // matches none sends nothing and leaves the window open.
    for (const Raise& raise : kRaises) {
        if (value == ControlId(raise.button))
            SendStatRaise(raise.stat, 1);
    }
}

// One step of a game window's fixed set-up, as data: the window files list their rows with
// their own control enums and hand them to ApplySetup, the one place a step reaches the toolkit.
#pragma once

#include <span>
#include <type_traits>

#include "QuorGameEngine/UIRecords.h"
#include "interface/windows/Controls.h"

// What one set-up step does to a control (or, with control -1, to the window itself).
enum class SetupSetting {
    Place,
    Caption,
    StyleCaption,
    ToolTip,
    MaxLength,
    Numeric,
    FocusOnClick,
    State,
    Texture,
    Mode,
    ScrollRange,
    ScrollPage,
    ScrollPos,
    Value,
    Number,
    Hide,
    Show,
    SkillToolTip,
};

// Test seam: when set, told of every step the set-ups take, before it is taken.
using SetupSettingHook = void (*)(int wnd, int control, SetupSetting setting, int value);
extern SetupSettingHook g_pfnSetupSettingHook;

// a, b and text as the setting uses them.
struct SetupRow {
    SetupSetting setting;
    int control;
    int a;
    int b;
    const char* text;
};

// Each row told to the set-up hook, then taken.
void ApplySetup(int wnd, const SetupRow& row);
void ApplySetup(int wnd, std::span<const SetupRow> rows);
// Tells the set-up hook of a step taken outside the rows (a martial art's tooltip).
void ReportSetupStep(int wnd, int control, SetupSetting setting, int value);

namespace setup_rows {

template<typename Control>
concept ControlEnum = std::is_enum_v<Control>;

template<ControlEnum Control> constexpr SetupRow Row(SetupSetting setting, Control control, int a, int b = 0)
{
    return {setting, ControlId(control), a, b, nullptr};
}

constexpr SetupRow At(int x, int y)
{
    return {SetupSetting::Place, QuorGameEngine::UI_FRAME_ITSELF, x, y, nullptr};
}
constexpr SetupRow HideWindow()
{
    return {SetupSetting::Hide, QuorGameEngine::UI_FRAME_ITSELF, 0, 0, nullptr};
}
template<ControlEnum Control> constexpr SetupRow Caption(Control control, const char* text)
{
    return {SetupSetting::Caption, ControlId(control), 0, 0, text};
}
template<ControlEnum Control> constexpr SetupRow Styled(Control control, const char* text, int style)
{
    return {SetupSetting::StyleCaption, ControlId(control), style, 0, text};
}
// Placement 1, title byte 2; the plain tip has title byte 0.
template<ControlEnum Control> constexpr SetupRow Tip(Control control, const char* title)
{
    return {SetupSetting::ToolTip, ControlId(control), 1, 2, title};
}
template<ControlEnum Control> constexpr SetupRow PlainTip(Control control, const char* title)
{
    return {SetupSetting::ToolTip, ControlId(control), 1, 0, title};
}

// A setting of one number, and one that takes none (its number fixed).
template<SetupSetting S> struct NumberSetting {
    template<ControlEnum C> constexpr SetupRow operator()(C c, int number) const { return Row(S, c, number); }
};
template<SetupSetting S, int Fixed = 0> struct FlagSetting {
    template<ControlEnum C> constexpr SetupRow operator()(C c) const { return Row(S, c, Fixed); }
};

inline constexpr NumberSetting<SetupSetting::State> State{};
inline constexpr NumberSetting<SetupSetting::Texture> Texture{};
inline constexpr NumberSetting<SetupSetting::Mode> Mode{};
inline constexpr NumberSetting<SetupSetting::Value> Value{};
inline constexpr NumberSetting<SetupSetting::Number> Number{};
inline constexpr FlagSetting<SetupSetting::Hide> Hide{};
// The most characters an edit takes.
inline constexpr NumberSetting<SetupSetting::MaxLength> Limit{};
inline constexpr FlagSetting<SetupSetting::Numeric, 1> Digits{};
inline constexpr NumberSetting<SetupSetting::ScrollRange> Range{};
inline constexpr NumberSetting<SetupSetting::ScrollPage> Page{};
inline constexpr NumberSetting<SetupSetting::ScrollPos> Pos{};
inline constexpr FlagSetting<SetupSetting::Show> Show{};
inline constexpr FlagSetting<SetupSetting::FocusOnClick> NoFocusOnClick{};

} // namespace setup_rows

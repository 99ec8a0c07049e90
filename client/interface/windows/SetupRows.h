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

// The settings of one number.
template<ControlEnum C> constexpr SetupRow State(C c, int state)
{
    return Row(SetupSetting::State, c, state);
}
template<ControlEnum C> constexpr SetupRow Texture(C c, int texture)
{
    return Row(SetupSetting::Texture, c, texture);
}
template<ControlEnum C> constexpr SetupRow Mode(C c, int mode)
{
    return Row(SetupSetting::Mode, c, mode);
}
template<ControlEnum C> constexpr SetupRow Value(C c, int value)
{
    return Row(SetupSetting::Value, c, value);
}
template<ControlEnum C> constexpr SetupRow Number(C c, int number)
{
    return Row(SetupSetting::Number, c, number);
}
template<ControlEnum C> constexpr SetupRow Hide(C c)
{
    return Row(SetupSetting::Hide, c, 0);
}
template<ControlEnum C> constexpr SetupRow Limit(C c, int characters)
{
    return Row(SetupSetting::MaxLength, c, characters);
}
template<ControlEnum C> constexpr SetupRow Digits(C c)
{
    return Row(SetupSetting::Numeric, c, 1);
}
template<ControlEnum C> constexpr SetupRow Range(C c, int range)
{
    return Row(SetupSetting::ScrollRange, c, range);
}
template<ControlEnum C> constexpr SetupRow Page(C c, int page)
{
    return Row(SetupSetting::ScrollPage, c, page);
}
template<ControlEnum C> constexpr SetupRow Pos(C c, int position)
{
    return Row(SetupSetting::ScrollPos, c, position);
}

template<ControlEnum C> constexpr SetupRow Show(C c)
{
    return Row(SetupSetting::Show, c, 0);
}
template<ControlEnum C> constexpr SetupRow NoFocusOnClick(C c)
{
    return Row(SetupSetting::FocusOnClick, c, 0);
}

} // namespace setup_rows

// One step of a game window's fixed set-up, as data: the window files list their rows with
// their own control enums and hand them to ApplySetup, the one place a step reaches the toolkit.
#pragma once

#include <span>
#include <type_traits>

#include "QuorGameEngine/UIRecords.h"
#include "interface/GameWindowSetup.h"
#include "interface/windows/Controls.h"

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

constexpr SetupRow At(int x, int y)
{
    return {SetupSetting::Place, QuorGameEngine::UI_FRAME_ITSELF, x, y, nullptr};
}

constexpr SetupRow HideWindow()
{
    return {SetupSetting::Hide, QuorGameEngine::UI_FRAME_ITSELF, 0, 0, nullptr};
}

template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Caption(Control control, const char* text)
{
    return {SetupSetting::Caption, ControlId(control), 0, 0, text};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Styled(Control control, const char* text, int style)
{
    return {SetupSetting::StyleCaption, ControlId(control), style, 0, text};
}
// Placement 1, title byte 2.
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Tip(Control control, const char* title)
{
    return {SetupSetting::ToolTip, ControlId(control), 1, 2, title};
}
// Placement 1, title byte 0.
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow PlainTip(Control control, const char* title)
{
    return {SetupSetting::ToolTip, ControlId(control), 1, 0, title};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow State(Control control, int state)
{
    return {SetupSetting::State, ControlId(control), state, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Texture(Control control, int texture)
{
    return {SetupSetting::Texture, ControlId(control), texture, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Mode(Control control, int mode)
{
    return {SetupSetting::Mode, ControlId(control), mode, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Value(Control control, int value)
{
    return {SetupSetting::Value, ControlId(control), value, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Number(Control control, int number)
{
    return {SetupSetting::Number, ControlId(control), number, 0, nullptr};
}

template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Hide(Control control)
{
    return {SetupSetting::Hide, ControlId(control), 0, 0, nullptr};
}

template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Limit(Control control, int characters)
{
    return {SetupSetting::MaxLength, ControlId(control), characters, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Digits(Control control)
{
    return {SetupSetting::Numeric, ControlId(control), 1, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Range(Control control, int range)
{
    return {SetupSetting::ScrollRange, ControlId(control), range, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Page(Control control, int page)
{
    return {SetupSetting::ScrollPage, ControlId(control), page, 0, nullptr};
}
template<typename Control>
requires std::is_enum_v<Control>
constexpr SetupRow Pos(Control control, int position)
{
    return {SetupSetting::ScrollPos, ControlId(control), position, 0, nullptr};
}

} // namespace setup_rows

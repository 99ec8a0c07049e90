// A window's control enum as the id the UI manager takes.
#pragma once

#include <type_traits>

template<typename Control>
requires std::is_enum_v<Control>
constexpr int ControlId(Control control)
{
    return static_cast<int>(control);
}

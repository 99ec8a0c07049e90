// Test machinery: a game pad that exists only in SDL (its virtual joystick), attached before the
// program looks for pads so that DirectInput finds it like a plugged-in one. The caller drives its
// buttons and axes and hears what reaches its rumble motors.
#pragma once

#include <functional>

// The strengths SDL passes on for the two motors (0 to 65535).
using ScriptPadRumble = std::function<void(unsigned low, unsigned high)>;

// Attaches the pad (6 axes, 16 buttons, a hat, rumble); false when SDL has no virtual joysticks or
// a pad is attached already.
bool DInput_AttachScriptPad(ScriptPadRumble onRumble);
// Presses or releases a button; false without the pad or for a button it lacks.
bool DInput_SetScriptPadButton(int button, bool down);
// Sets an axis to its raw SDL value (-32768 to 32767, clamped); false without the pad.
bool DInput_SetScriptPadAxis(int axis, int value);
// Detaches the pad, as if its cable were pulled.
void DInput_DetachScriptPad();

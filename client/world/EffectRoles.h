// Binding the effect roles (hit, level-up, appearance, ...) to the loaded effect definitions.
#pragma once

// Registers the client's effect roles with the effect manager by their definitions' names.
void BindEffectSlotsByName();

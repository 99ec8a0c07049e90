// Binding the effect roles (hit, level-up, appearance, experience gain, persistent) to the
// loaded effect definitions, which the effect data names but does not number.
#pragma once

#include <span>

enum class EffectRole { Hit, LevelUp, Appear, ExpAcquire, Persistent };

// One role slot and the code-page-949 name of the effect that fills it.
struct sEffectRoleName {
    EffectRole role;
    int index; // unused for ExpAcquire
    const char* name;
};

// The names looked for in character 790's list 800, character 1083's list 800 and every list of
// character 1018, in the order they are compared.
std::span<const sEffectRoleName> MainEffectRoleNames();
std::span<const sEffectRoleName> ElementEffectRoleNames();
std::span<const sEffectRoleName> StoneEffectRoleNames();

// Registers the roles named by character 790, then BindElementEffectsByName's result; 0, binding
// nothing, when character 790 or its list 800 is missing.
int BindEffectSlotsByName();
// The roles named by character 1083, then BindStoneEffectsByName's result; 0 when character 1083
// or its list 800 is missing.
char BindElementEffectsByName();
// The stone appear effects from every list of character 1018; false when it is missing.
bool BindStoneEffectsByName();

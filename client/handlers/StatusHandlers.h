// The own character's status, life and mana, experience, money and gains, and the own pets
// placed after entering a map.
#pragma once

class CPacket;

int OnStatus(CPacket* packet);
int OnLifeMana(CPacket* packet);
int OnExpGain(CPacket* packet);
int OnMoney(CPacket* packet);
int OnGain(CPacket* packet);
int OnPetSpawn(CPacket* packet);

// Test seam: when set, told of each window refresh the status handlers make, by name.
using StatusStepHook = void (*)(const char* step);
extern StatusStepHook g_pfnStatusStepHook;

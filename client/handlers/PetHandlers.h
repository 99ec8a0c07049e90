// The own pets' messages: level, experience, wildness, name and the pick-up reply.
#pragma once

class CPacket;

int OnPetLevelUp(CPacket* packet);
int OnPetExp(CPacket* packet);
int OnPetWildness(CPacket* packet);
int OnPetRename(CPacket* packet);
int OnPetPickup(CPacket* packet);

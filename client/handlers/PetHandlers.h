// The own pets' messages: the re-keying of a tamed monster, sealing, level, experience,
// wildness, name, the pick-up reply and the end of a pet trade.
#pragma once

class CPacket;

int OnPetUpdate(CPacket* packet);
int OnPetSeal(CPacket* packet);
int OnPetLevelUp(CPacket* packet);
int OnPetExp(CPacket* packet);
int OnPetWildness(CPacket* packet);
int OnPetRename(CPacket* packet);
int OnPetPickup(CPacket* packet);
int OnPetTrade(CPacket* packet);

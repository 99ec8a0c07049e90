// Monsters' and pets' walks, runs, stops, removal, gauges, looks and actions (death among
// them), the answer to a pet warp, and the goods of an NPC shop.
#pragma once

class CPacket;

int OnObjectMove(CPacket* packet);
int OnObjectChase(CPacket* packet);
int OnObjectStop(CPacket* packet);
int OnPetWarp(CPacket* packet);
int OnObjectRemove(CPacket* packet);
int OnObjectStatus(CPacket* packet);
int OnPetAction(CPacket* packet);
int OnNpcShop(CPacket* packet);

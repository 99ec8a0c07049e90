// Objects entering view: other players, monsters, NPCs and other players' pets, made or
// refreshed from the server's replies about them.
#pragma once

#include "win32/Types.h"

class CPacket;

int OnPlayerInfo(CPacket* packet);
int OnPlayerInfoList(CPacket* packet);
int OnMonsterInfo(CPacket* packet);
int OnMonsterInfoList(CPacket* packet);
int OnNpcInfo(CPacket* packet);
int OnNpcInfoList(CPacket* packet);
int OnPetInfo(CPacket* packet);
int OnPetInfoList(CPacket* packet);

// The scale a monster of that character, grade and type is drawn at on a map; 0 for none.
float MonsterScale(int mapId, int charId, BYTE grade, BYTE type);
// The character, its mesh and the mesh's texture are all in the packages.
bool ModelInPackages(int charId, int mesh, int texture);

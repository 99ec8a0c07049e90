// Into the world and between maps: the world entry reply with its requests, the map information
// with the map's portals, the map entry that places the own character, the logout reply and the
// portal and warp results.
#pragma once

class CPacket;

int OnEnterWorld(CPacket* packet);
int OnMapInfo(CPacket* packet);
int OnMapEnter(CPacket* packet);
int OnMapLoaded(CPacket* packet);
int OnLogout(CPacket* packet);
int OnPortalEnter(CPacket* packet);
int OnWarp(CPacket* packet);
int OnWarpSpecial(CPacket* packet);

// The system message a warp refusal gives; null when it gives none.
const char* WarpRefusalText(int result, bool special);
// The text a portal refusal gives ("Unable to move map." for any unknown result).
const char* PortalRefusalText(int result);

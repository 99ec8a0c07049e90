// Guild wars, the Strongest Guild War and party fights: the war structures on the map and their
// gauges, the war set-up's answers, the announcements, the score board, the reward and the fight
// challenge.
#pragma once

#include "win32/Types.h"

class CPacket;

// The model variant of a war structure: 2 ruined at gauge 0, 1 damaged at half its maximum or
// less, else 0 intact.
int GuildWarModelVariant(WORD gauge, WORD gaugeMax);
// The mesh effect a war structure's model shows; -1 for none.
int GuildWarMeshEffect(BYTE npcType, BYTE warState, int mesh);

int OnGuildWarNpcList(CPacket* packet);
int OnGuildWarEffect(CPacket* packet);
int OnGuildWarQuery(CPacket* packet);
int OnGuildWarRequest(CPacket* packet);
int OnGuildWarNotice(CPacket* packet);
int OnStrongestGuildWarApply(CPacket* packet);
int OnStrongestGuildWarNotice(CPacket* packet);
int OnStrongestGuildWarScore(CPacket* packet);
int OnGuildWarEnemy(CPacket* packet);
int OnStrongestGuildWarReward(CPacket* packet);
int OnPartyFightRequest(CPacket* packet);
int OnPartyFightStart(CPacket* packet);
int OnPartyFightResult(CPacket* packet);

// The party and friends: invitations, the party's forming, members and leader, leaving and
// disbanding, its distribution modes, and the friend and relation lists.
#pragma once

class CPacket;

int OnPartyInvite(CPacket* packet);
int OnPartyCreate(CPacket* packet);
int OnRelationPartyInvite(CPacket* packet);
int OnPartyJoin(CPacket* packet);
int OnPartyLeave(CPacket* packet);
int OnPartyDisband(CPacket* packet);
int OnPartyExpel(CPacket* packet);
int OnPartyMemberStatus(CPacket* packet);
int OnPartyMemberAdd(CPacket* packet);
int OnPartyLeader(CPacket* packet);
int OnFriendRequest(CPacket* packet);
int OnFriendAdd(CPacket* packet);
// The friend list, and the guild family's relation list.
int OnRelationList(CPacket* packet);
int OnFriendRemove(CPacket* packet);
// A friend or relation coming or going, from either family.
int OnRelationUpdate(CPacket* packet);
int OnMemberPosition(CPacket* packet);
int OnPartyDistribution(CPacket* packet);

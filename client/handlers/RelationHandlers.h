// The personal relationships: requests to form and to end one, the list's additions and removals,
// and the relation gift's results.
#pragma once

class CPacket;

int OnRelationRequest(CPacket* packet);
int OnRelationEnd(CPacket* packet);
int OnRelationAdd(CPacket* packet);
int OnRelationRemove(CPacket* packet);
int OnRelationGiveItem(CPacket* packet);

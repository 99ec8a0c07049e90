// The own guild: founding, joining, leaving and closing, its member list, positions and
// nicknames, guild chat and the guild notice; other players' guild data.
#pragma once

class CPacket;

int OnGuildCreate(CPacket* packet);
int OnGuildClose(CPacket* packet);
int OnGuildJoin(CPacket* packet);
int OnGuildJoinResult(CPacket* packet);
int OnGuildLeave(CPacket* packet);
int OnGuildSetPosition(CPacket* packet);
int OnGuildInfo(CPacket* packet);
int OnGuildMemberInfo(CPacket* packet);
int OnGuildSetNickname(CPacket* packet);
int OnGuildMember(CPacket* packet);
int OnGuildChat(CPacket* packet);
int OnGuildNotice(CPacket* packet);

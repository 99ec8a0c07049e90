// The chat message with its lines and announcements, and the server's notice that it is about
// to drop or refuse the connection.
#pragma once

class CPacket;

int OnChat(CPacket* packet);
int OnDisconnectNotice(CPacket* packet);

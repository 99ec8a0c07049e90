// The chat message: chat lines to the chat log, announcements to the notice list.
#pragma once

class CPacket;
struct ChatMessage;

int OnChat(CPacket* packet);

// A chat line, filtered unless it is the server's notice line, to the chat routing.
void RouteChatLine(const ChatMessage& message);

// The handlers that carry the player from the login server to a channel.
#pragma once

class CPacket;
struct CharacterListMessage;

// Set by the first "already connected" login answer of the run, which shows nothing.
extern int g_bAccountInUseSeen;

// The notice text of a login result: channel = the channel entry's answer, else the login's.
const char* LoginResultText(int result, bool channel, char (&buffer)[64]);

int OnLogin(CPacket* packet);
int OnServerList(CPacket* packet);
int OnChannelStatus(CPacket* packet);
int OnChannelEnter(CPacket* packet);
// The account's characters: the select scene with up to three filled slots.
int OnCharacterList(CPacket* packet);
// What OnCharacterList does with the read message; 0 without a select scene.
int ApplyCharacterList(const CharacterListMessage& message);

// A character made: the list asked again; refusals tell why and give the name edit back.
int OnCharacterCreate(CPacket* packet);
// A character deleted: the list asked again; else "error(%d)".
int OnCharacterDelete(CPacket* packet);
// The password change's answer on the login window.
int OnPasswordChange(CPacket* packet);

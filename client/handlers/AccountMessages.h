// The account messages that carry a list, read into structs the handlers then act on.
#pragma once

#include <string>
#include <vector>

#include "interface/LocalPlayer.h"
#include "scenes/CharSelectScene.h"
#include "win32/Types.h"

class CPacket;

// One character as the list carries it, in wire order.
struct CharacterListEntry {
    DWORD mapId = 0;
    DWORD charId = 0;
    std::string name;
    BYTE charClass = 0;
    WORD level = 0;
    WORD life = 0;
    WORD maxLife = 0;
    WORD mana = 0;
    WORD maxMana = 0;
    WORD stats[CLocalPlayer::STAT_COUNT] = {};
    DWORD listValue = 0;
    std::string guildName;
    std::string text1;
    WORD equipType[CLocalPlayer::EQUIP_SLOTS] = {};
    BYTE equipGrade[CLocalPlayer::EQUIP_SLOTS] = {};
    BYTE equipLook[CLocalPlayer::EQUIP_SLOTS] = {};
    std::string text2;
    BYTE listFlag = 0;
    BYTE rebirthCount = 0;
};

// SC_CHARACTER_LIST: the count as reported (it may exceed the slots) and the entries of the
// first slots.
struct CharacterListMessage {
    BYTE count = 0;
    // Entries the body was read for: the count, at most the three slots.
    int entries = 0;
    CharacterListEntry entry[kCharSlotCount];
};

// Reads the message into a fresh struct. A field cut short by the body's end keeps its empty
// value, and so do the fields after it; false when a field was cut short.
bool Read(CPacket& packet, CharacterListMessage& message);

// A channel of SC_SERVER_LIST.
struct ServerListChannel {
    BYTE channelId = 0;
    std::string name;
    std::string text;
    // Kept with the channel; the client does not use it.
    BYTE unused = 0;
    WORD capacity = 0;
    std::string host;
    DWORD port = 0;
};

// SC_SERVER_LIST: a world and its channels.
struct ServerListMessage {
    BYTE worldId = 0;
    std::string worldName;
    std::string worldText;
    BYTE count = 0;
    // One entry per channel started while body bytes remained, at most the count.
    std::vector<ServerListChannel> channels;
};

// SC_CHANNEL_STATUS: the load of channels.
struct ChannelStatusEntry {
    BYTE worldId = 0;
    BYTE channelId = 0;
    BYTE online = 0;
    WORD users = 0;
};
struct ChannelStatusMessage {
    WORD count = 0;
    // One entry per channel started while body bytes remained, at most the count.
    std::vector<ChannelStatusEntry> entries;
};

// False when a field was cut short. Unlike the others these lists are acted on whole or not:
// the world and every entry started are kept, a field cut short keeping its empty value, and
// the fields after a cut go on reading what the body still holds.
bool Read(CPacket& packet, ServerListMessage& message);
bool Read(CPacket& packet, ChannelStatusMessage& message);

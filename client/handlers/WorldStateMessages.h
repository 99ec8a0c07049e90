// The messages of other players' moves, the event buffs and the game clock, read into structs
// the handlers then act on. Each Read starts from a fresh struct and returns false when a field
// was cut short by the body's end (the fields from there on keep their empty values).
#pragma once

#include <string>
#include <vector>

#include "win32/Types.h"

class CPacket;

// SC_MOVE.
struct MoveMessage {
    DWORD id = 0;
    WORD x = 0;
    WORD z = 0;
    WORD destX = 0;
    WORD destZ = 0;
    WORD direction = 0;
    BYTE speed = 0;
    BYTE moveKind = 0;
};
bool Read(CPacket& packet, MoveMessage& message);

// SC_MOVE_UPDATE.
struct MoveUpdateMessage {
    DWORD id = 0;
    WORD x = 0;
    WORD z = 0;
    WORD destX = 0;
    WORD destZ = 0;
    BYTE speed = 0;
};
bool Read(CPacket& packet, MoveUpdateMessage& message);

// SC_STOP and SC_POSITION_FIX (whose last byte is not used).
struct StopMessage {
    DWORD id = 0;
    WORD x = 0;
    WORD z = 0;
    BYTE stopKind = 0;
};
bool Read(CPacket& packet, StopMessage& message);

// SC_APPEAR_EFFECT: a player leaving the view.
struct AppearEffectMessage {
    DWORD id = 0;
    BYTE leaveKind = 0;
};
bool Read(CPacket& packet, AppearEffectMessage& message);

// One event buff as the buff messages describe it.
struct BuffDescription {
    BYTE kind = 0;
    DWORD userId = 0;
    DWORD value = 0;
    std::string userName;
    BYTE targetKind = 0;
    DWORD targetClass = 0;
    std::string guildName;
};
// The description after its kind byte, into a description whose kind is already set.
bool ReadBuffRest(CPacket& packet, BuffDescription& buff);

// SC_TIMED_BUFF_ADD: the whole descriptions the body holds.
struct TimedBuffAddMessage {
    std::vector<BuffDescription> buffs;
};
bool Read(CPacket& packet, TimedBuffAddMessage& message);

// SC_TIMED_BUFF_REMOVE: a non-zero flag ends the kind; flag 0 starts a buff described in full.
struct TimedBuffRemoveMessage {
    BYTE flag = 0;
    BuffDescription buff;
};
bool Read(CPacket& packet, TimedBuffRemoveMessage& message);

// SC_TIMED_BUFF_TIME: the whole entries the body holds.
struct TimedBuffTime {
    BYTE group = 0;
    DWORD used = 0;
    DWORD limit = 0;
};
struct TimedBuffTimeMessage {
    std::vector<TimedBuffTime> times;
};
bool Read(CPacket& packet, TimedBuffTimeMessage& message);

// SC_GAME_TIME.
struct GameTimeMessage {
    WORD year = 0;
    BYTE month = 0;
    BYTE day = 0;
    BYTE hour = 0;
};
bool Read(CPacket& packet, GameTimeMessage& message);

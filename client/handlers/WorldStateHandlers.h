// Other players' moves and stops, players leaving the view, the objects in view, the event buffs,
// and the game's time and weather with the map light that follows them.
#pragma once

#include <string>

#include "win32/Types.h"

class CPacket;
struct BuffDescription;

int OnAppearEffect(CPacket* packet);
int OnMove(CPacket* packet);
int OnMoveUpdate(CPacket* packet);
int OnStop(CPacket* packet);
int OnPositionFix(CPacket* packet);
int OnViewList(CPacket* packet);
int OnTimedBuffTime(CPacket* packet);
int OnTimedBuffAdd(CPacket* packet);
int OnTimedBuffRemove(CPacket* packet);
int OnGameTime(CPacket* packet);
int OnWeather(CPacket* packet);

// The hour of the last game time message; -1 until the first one.
extern int g_nGameHour;

// Event buff kinds 0 to 11 have a text and an icon of their own.
inline constexpr int TIMED_BUFF_KINDS = 12;
// The effect line of a buff kind ("Error" for an unknown kind) and its icon (0 for none).
const char* GetTimedBuffEffectText(int kind);
int GetTimedBuffIcon(int kind);
// The target line of a buff; empty when the buff has none.
std::string GetTimedBuffTargetLine(const BuffDescription& buff);
// Makes and shows the buff list entry of a description.
void ShowTimedBuff(const BuffDescription& buff);

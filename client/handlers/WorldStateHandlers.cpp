/*
 * Acts on the world state messages. Each handler reads its message into a struct through the Read
 * functions, drops it when the message is cut short or names an id, cell or kind out of range, and
 * then acts on it. It moves, stops or removes other players in the world object table, fills the
 * local player's buff list, or sets the game hour, map light and rain or snow. Players the table
 * lacks are looked up through FindOrAskAbout, and the view list asks for unknown objects per kind.
 * g_nGameHour links the time message to the weather message, which lights the map at the last hour
 * seen.
 */
#include "handlers/WorldStateHandlers.h"

#include <algorithm>
#include <array>

#include "QuorGameEngine/Effect.h"
#include "QuorGameEngine/RainSnow.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "handlers/WorldStateMessages.h"
#include "interface/BuffList.h"
#include "interface/LocalPlayer.h"
#include "net/Packet.h"
#include "requests/Requests.h"
#include "world/GameCamera.h"
#include "world/MapLighting.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

// OnGameTime sets this, and OnWeather passes it to SetTimeOfDayLight, so until the first time
// message that call gets -1.
int g_nGameHour = -1;

namespace {

using QuorGameEngine::g_RainSnow;

// A player farther than this from the cell a message names is moved there.
constexpr float kPlaceDistance = 5.0f;
// A speed byte is divided by this into an animation speed. Runs and far move updates cap the
// result at kMaxAnimationSpeed.
constexpr float kSpeedDivisor = 9.0f;
constexpr float kMaxAnimationSpeed = 2.0f;
// A move of this kind plays the deep-move action at a fixed rate, and does not scale its animation
// by the speed byte.
constexpr BYTE kMoveKindDeep = 6;
// Only a stop message of this kind makes the own character idle, and any other kind leaves it as
// it is.
constexpr BYTE kOwnStopKind = 2;
constexpr int kActionIdle = 0;
constexpr int kActionRun = 3;
constexpr int kActionDeepMove = 11;
constexpr int kLeaveEffect = 7;
constexpr int kLeaveSound = 50001221;
constexpr int kBuffStartSound = 50001580;
constexpr int kBuffGroupSoundBase = 50001576;
// The view list asks for at most this many ids of a kind at a time.
constexpr int kViewListIds = 16;
// Weather byte 0 ends rain or snow. Bytes other than rain, snow and this one change only the
// light.
constexpr BYTE kWeatherClear = 0;

// Indexed by buff kind. Each text is a format that receives the buff's value through %d, and the
// kind 10 text uses no value.
constexpr const char* kBuffEffectTexts[TIMED_BUFF_KINDS] = {
    "Damage %d%% Increase",
    "Defense %d%% Increase",
    "Attack Rating %d%% Increase",
    "Life %d%% Increase",
    "Chance of Critical Hit increased by %d%%",
    "Gain Party Experience %d%%",
    "Monster Damage decreased by %d%%",
    "Monster Defense decreased by %d%%",
    "Monster Attack Rating decreased by %d%%",
    "Monster Life decreased by %d%%",
    "No trade fee for personal store.",
    "%d%% discount on elite items",
};
// Same order as the texts. Each time group of kBuffGroups shares a single icon id.
constexpr int kBuffIcons[TIMED_BUFF_KINDS] = {1116, 1116, 1116, 1116, 1116, 1117, 1118, 1118, 1118, 1118, 1119, 1119};

bool IsOwnId(DWORD id)
{
    return id == g_LocalPlayer.dwCharId;
}

// Example: speed 27 gives 27 / 9 = 3.0, which is capped to 2.0, and speed 9 gives 1.0 either way.
float AnimationSpeed(BYTE speed, bool capped)
{
    const float value = static_cast<float>(speed) / kSpeedDivisor;
    return capped ? std::min(value, kMaxAnimationSpeed) : value;
}

// The buff kinds of a time group: 0 the kinds 0 to 4, 1 kind 5, 2 the kinds 6 to 9, 3 the
// kinds 10 and 11.
struct sKindRange {
    int first;
    int last;
};
constexpr sKindRange kBuffGroups[] = {{0, 4}, {5, 5}, {6, 9}, {10, 11}};

int BuffGroupOf(int kind)
{
    // The search starts at group 1 because any kind outside groups 1 to 3 falls to group 0,
    // including negative kinds and 12. Example: kind 7 is inside 6 to 9, so it gives group 2.
    for (int group = 1; group < static_cast<int>(std::size(kBuffGroups)); ++group) {
        if (kind >= kBuffGroups[group].first && kind <= kBuffGroups[group].last)
            return group;
    }
    return 0;
}

// The lighting of the current map at an hour: false, with nothing changed, for a map without a
// row and an hour outside the day.
bool SetTimeOfDayLight(int hour)
{
    const sTimeOfDayEntry* entry = FindTimeOfDay(GetMapLightType(g_MapManager.nMapId), hour);
    if (entry == nullptr)
        return false;
    SetMapLightTargets(*entry);
    return true;
}

// Starts the weather of a type, or lets it fall again when it is already that type.
void StartWeather(BYTE type)
{
    if (g_RainSnow.GetType() != type)
        g_RainSnow.Start(type);
    else if (g_RainSnow.GetStatus() != 1) // kept: always 0, so a running weather restarts
        g_RainSnow.Restart();
}

} // namespace

const char* GetTimedBuffEffectText(int kind)
{
    return kind >= 0 && kind < TIMED_BUFF_KINDS ? kBuffEffectTexts[kind] : "Error";
}

int GetTimedBuffIcon(int kind)
{
    return kind >= 0 && kind < TIMED_BUFF_KINDS ? kBuffIcons[kind] : 0;
}

std::string GetTimedBuffTargetLine(const BuffDescription& buff)
{
    // Only the guild case formats into this string, and every other case returns a literal or an
    // empty string.
    std::string line;
    switch (buff.targetKind) {
    case 0: return "Target: All Characters";
    case 1:
        // A class target has a line only for classes 1 to 3. Any other class gives an empty
        // string, and ShowTimedBuff then adds no target line.
        switch (buff.targetClass) {
        case 1: return "Target: Sword Man";
        case 2: return "Target: Mage";
        case 3: return "Target: Warrior";
        default: return {};
        }
    case 2: FormatString(&line, "Target: %s Guild", buff.guildName.c_str()); return line;
    case 3: return "Target: All characters in the party";
    default:
        // For any other target kind, kinds 5 to 9 name all monsters and every other kind names
        // store openers.
        return buff.kind >= 5 && buff.kind <= 9 ? "Target: All monsters" : "Target: All characters opening a store";
    }
}

void ShowTimedBuff(const BuffDescription& buff)
{
    CBuffList* list = g_LocalPlayer.pBuffList.get();
    if (list == nullptr)
        return;
    const int kind = buff.kind;
    // Add runs first so the entry exists and ClearLines finds it. The old lines are then replaced
    // by effect, target and user lines in that order, and ShowEntry comes last to lay out the
    // title and set the event buff flag.
    list->Add(kind, GetTimedBuffIcon(kind), static_cast<int>(buff.value));
    list->ClearLines(kind);
    std::string line;
    // Example: kind 0 with value 15 gives "Damage 15% Increase".
    FormatString(&line, GetTimedBuffEffectText(kind), static_cast<int>(buff.value));
    list->AddLine(kind, line);
    const std::string target = GetTimedBuffTargetLine(buff);
    if (!target.empty())
        list->AddLine(kind, target);
    FormatString(&line, "User: %s", buff.userName.c_str());
    list->AddLine(kind, line);
    list->ShowEntry(kind);
}

int OnAppearEffect(CPacket* packet)
{
    AppearEffectMessage m;
    // A message naming the own id, or arriving without an own character, is dropped.
    if (!Read(*packet, m) || OwnCharacterObject() == nullptr || IsOwnId(m.id))
        return 1;
    const std::uint64_t key = MakeObjectKey(m.id, OBJ_PLAYER);
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(key);
    if (entry == nullptr || entry->pObject == nullptr)
        return 1;
    CCharacter* player = entry->pObject;
    // Only leave kinds 1 and 2 play the leave effect and sound, but the player is removed from the
    // table for any kind.
    if (m.leaveKind == 1 || m.leaveKind == 2) {
        QuorGameEngine::EFFECTPACKAGE* package =
            QuorGameEngine::g_EffectManager.EnqAppearEffectImmediately(kLeaveEffect, 0, 0, 0, 0, -1);
        // A copy of the transform: the object leaves the registry at once.
        if (package != nullptr && package->pInstance != nullptr && package->pInstance->pPair != nullptr)
            package->pInstance->pPair->matWorld = player->matWorld;
        // The position is read here, while the player is still in the table, before the removal
        // below.
        g_LocalPlayer.PlaySoundAt(kLeaveSound, player->vPos);
    }
    g_WorldObjectTable.RemoveByKey(key);
    return 1;
}

namespace {

// The other player a whole move message names, both its cells in the map; one the registry
// does not hold is asked about.
template<typename Move> CCharacter* MovingPlayer(CPacket& packet, Move& m)
{
    if (!Read(packet, m) || m.id < MIN_PLAYER_ID || !CellInMap(m.x, m.z) || !CellInMap(m.destX, m.destZ) ||
        IsOwnId(m.id))
        return nullptr;
    return FindOrAskAbout(OBJ_PLAYER, m.id, m.x, m.z);
}

} // namespace

int OnMove(CPacket* packet)
{
    MoveMessage m;
    CCharacter* player = MovingPlayer(*packet, m);
    if (player == nullptr)
        return 1;
    // The player is first placed on the message's start cell and updated, then given its action,
    // and then sent toward the destination, so the walk begins where the message says.
    player->SetCell(m.x, m.z);
    player->SetDirection(m.direction);
    player->Update(0);
    // A deep move plays at a fixed rate of 0.7. A run takes its rate from the speed byte, capped
    // at 2.0.
    if (m.moveKind == kMoveKindDeep) {
        player->SetAction(kActionDeepMove, 4, 0.7f);
    } else {
        player->SetAction(kActionRun, 1, 1.0f);
        player->model.SetAnimationSpeed(AnimationSpeed(m.speed, true));
    }
    player->MoveToCell(m.destX, m.destZ, 0, 0);
    // A moving player no longer counts as having a store open.
    player->bStoreOpen = 0;
    return 1;
}

int OnMoveUpdate(CPacket* packet)
{
    MoveUpdateMessage m;
    CCharacter* player = MovingPlayer(*packet, m);
    if (player == nullptr)
        return 1;
    // Example: a player at distance 6 from the named cell, more than 5, is sent on toward the
    // destination with a capped speed. One at distance 3 keeps its path and only has its speed
    // changed.
    if (player->GetCellDistance(m.x, m.z) > kPlaceDistance) {
        player->MoveToCell(m.destX, m.destZ, 0, 0);
        player->model.SetAnimationSpeed(AnimationSpeed(m.speed, true));
    } else {
        // kept: near its cell the speed is not capped.
        player->model.SetAnimationSpeed(AnimationSpeed(m.speed, false));
    }
    player->bStoreOpen = 0;
    return 1;
}

int OnStop(CPacket* packet)
{
    StopMessage m;
    if (!Read(*packet, m) || m.id < MIN_PLAYER_ID || !CellInMap(m.x, m.z))
        return 1;
    // The own character is never moved by a stop. It only goes idle for kOwnStopKind.
    if (IsOwnId(m.id)) {
        CCharacter* self = OwnCharacterObject();
        if (self != nullptr && m.stopKind == kOwnStopKind)
            self->SetAction(kActionIdle, 0, 1.0f);
        return 1;
    }
    CCharacter* player = FindOrAskAbout(OBJ_PLAYER, m.id, m.x, m.z);
    if (player == nullptr)
        return 1;
    // Only a player farther than kPlaceDistance is snapped to the cell. A closer one goes idle
    // where it stands.
    if (player->GetCellDistance(m.x, m.z) > kPlaceDistance) {
        player->SetCell(m.x, m.z);
        player->Update(0);
    }
    player->SetAction(kActionIdle, 0, 1.0f);
    return 1;
}

int OnPositionFix(CPacket* packet)
{
    StopMessage m;
    if (!Read(*packet, m) || m.id < MIN_PLAYER_ID || !CellInMap(m.x, m.z) || !IsOwnId(m.id))
        return 1;
    CCharacter* self = OwnCharacterObject();
    if (self == nullptr)
        return 1;
    // After a snap, the camera and then the map manager are updated so they follow the new
    // position.
    if (self->GetCellDistance(m.x, m.z) > kPlaceDistance) {
        self->SetCell(m.x, m.z);
        self->Update(0);
        g_GameCamera.Update();
        g_MapManager.Update();
    }
    self->SetAction(kActionIdle, 0, 1.0f);
    return 1;
}

int OnViewList(CPacket* packet)
{
    // The last kViewListIds ids of each kind, as a ring; read straight from the body, since a
    // view list comes often.
    struct sCollected {
        std::array<DWORD, kViewListIds> ids;
        int total;
    };
    // The array is indexed by object kind, so OBJ_NPC + 1 slots cover every kind that passes the
    // range check below.
    std::array<sCollected, OBJ_NPC + 1> collected{};
    FieldReader read(*packet);
    // The leading byte of the body is not used.
    read.Skip<BYTE>();
    WORD count = 0;
    read(count);
    // BodyLeft stops the loop early when the count promises more entries than the body holds.
    for (int i = 0; i < count && BodyLeft(*packet); ++i) {
        DWORD id = 0;
        BYTE kind = 0;
        WORD x = 0;
        WORD z = 0;
        read(id)(kind)(x)(z).Skip<BYTE>();
        if (!read.Whole())
            break;
        // Entries outside the map or of another kind are skipped, and objects already in the table
        // are not asked for again.
        if (!CellInMap(x, z) || kind < OBJ_PLAYER || kind > OBJ_NPC)
            continue;
        if (g_WorldObjectTable.Find(MakeObjectKey(id, kind)) != nullptr)
            continue;
        sCollected& list = collected[kind];
        // Example: with 20 new players, ids 17 to 20 overwrite slots 0 to 3, and total becomes 20.
        list.ids[static_cast<std::size_t>(list.total % kViewListIds)] = id;
        ++list.total;
    }
    using Sender = void (*)(DWORD, const DWORD*, int);
    const std::pair<BYTE, Sender> order[] = {{OBJ_PLAYER, SendPlayerInfoList},
                                             {OBJ_MONSTER, SendMonsterInfoList},
                                             {OBJ_ITEM, SendGroundItemInfoList},
                                             {OBJ_NPC, SendNpcInfoList},
                                             {OBJ_PET, SendPetInfoList}};
    for (const auto& [kind, send] : order) {
        const sCollected& list = collected[kind];
        if (list.total == 0)
            continue;
        // The last collected first; the ids before the last 16 wait for a later view list.
        const int n = std::min(list.total, kViewListIds);
        std::array<DWORD, kViewListIds> ids{};
        for (int i = 0; i < n; ++i)
            ids[static_cast<std::size_t>(i)] = list.ids[static_cast<std::size_t>((list.total - 1 - i) % kViewListIds)];
        // Each kind goes out as its own request, tagged with the current map id.
        send(g_MapManager.nMapId, ids.data(), n);
    }
    return 1;
}

int OnTimedBuffTime(CPacket* packet)
{
    TimedBuffTimeMessage m;
    // The result is not checked. The entries read whole are still applied, and a cut-short body
    // only yields fewer of them.
    Read(*packet, m);
    CBuffList* list = g_LocalPlayer.pBuffList.get();
    if (list == nullptr)
        return 1;
    std::string title;
    for (const TimedBuffTime& time : m.times) {
        // Groups past 3 have no kinds and are skipped.
        if (time.group >= std::size(kBuffGroups))
            continue;
        // Example: used 30 and limit 120 give "30/120|(Time Used/Total Limitation Time)". Every
        // kind of the group gets that title, so group 2 sets kinds 6 to 9.
        FormatString(&title, "%d/%d|(Time Used/Total Limitation Time)", static_cast<int>(time.used),
                     static_cast<int>(time.limit));
        // The time value the list keeps is the group.
        for (int kind = kBuffGroups[time.group].first; kind <= kBuffGroups[time.group].last; ++kind)
            list->AddTimed(kind, title, time.group);
    }
    return 1;
}

int OnTimedBuffAdd(CPacket* packet)
{
    TimedBuffAddMessage m;
    Read(*packet, m);
    if (g_LocalPlayer.pBuffList == nullptr)
        return 1;
    // Every entry is hidden first, so only the buffs of this message stay shown. Hidden entries
    // are kept, not removed.
    g_LocalPlayer.pBuffList->HideAll();
    for (const BuffDescription& buff : m.buffs)
        ShowTimedBuff(buff);
    return 1;
}

int OnTimedBuffRemove(CPacket* packet)
{
    TimedBuffRemoveMessage m;
    if (!Read(*packet, m) || g_LocalPlayer.pBuffList == nullptr)
        return 1;
    // A non-zero flag hides the entry by kind only. Flag 0 shows the full description and, when
    // its user is in view, plays two sounds at the user's position.
    if (m.flag != 0) {
        g_LocalPlayer.pBuffList->HideEntry(m.buff.kind);
        return 1;
    }
    ShowTimedBuff(m.buff);
    if (const CCharacter* user = FindObject(OBJ_PLAYER, m.buff.userId)) {
        g_LocalPlayer.PlaySoundAt(kBuffStartSound, user->vPos);
        // The second sound id is offset by the kind's time group, so kind 7 adds 2.
        g_LocalPlayer.PlaySoundAt(kBuffGroupSoundBase + BuffGroupOf(m.buff.kind), user->vPos);
    }
    return 1;
}

int OnGameTime(CPacket* packet)
{
    GameTimeMessage m;
    if (!Read(*packet, m))
        return 1;
    g_LocalPlayer.SetGameTimeText(m.year, m.month, m.day, m.hour);
    // The hour is stored before the light is set, so a later weather message lights the map at
    // this hour even on a map with fixed light.
    g_nGameHour = m.hour;
    if (GetMapLightType(g_MapManager.nMapId) == MAP_LIGHT_FIXED) {
        SetFixedMapLight();
        return 1;
    }
    // Without a row or an hour of the day the light stays, and rain does not thicken stale
    // targets.
    if (SetTimeOfDayLight(g_nGameHour) && g_RainSnow.GetType() == QuorGameEngine::CRainSnow::kRain)
        RaiseFogForRain();
    return 1;
}

int OnWeather(CPacket* packet)
{
    BYTE weather = 0;
    // The byte is read first and the short flag checked afterwards. On a fixed-light map the
    // weather is ignored entirely.
    packet->ReadByte(weather);
    if (packet->IsShort() || GetMapLightType(g_MapManager.nMapId) == MAP_LIGHT_FIXED)
        return 1;
    // The light is reset to the last hour before any weather change, and rain raises the fog only
    // when that reset found a row.
    const bool lit = SetTimeOfDayLight(g_nGameHour);
    switch (weather) {
    case QuorGameEngine::CRainSnow::kRain:
        StartWeather(QuorGameEngine::CRainSnow::kRain);
        if (lit)
            RaiseFogForRain();
        break;
    case QuorGameEngine::CRainSnow::kSnow: StartWeather(QuorGameEngine::CRainSnow::kSnow); break;
    case kWeatherClear: {
        const int type = g_RainSnow.GetType();
        // Clear ends only rain or snow, and any other running type is left alone.
        if (type == QuorGameEngine::CRainSnow::kRain || type == QuorGameEngine::CRainSnow::kSnow)
            g_RainSnow.End();
        break;
    }
    default: break;
    }
    return 1;
}

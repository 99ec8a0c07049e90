/*
 * Answers the guild war, Strongest Guild War and party fight server messages: each handler reads
 * its message, through a Read overload or a FieldReader, then changes the local player, the
 * community window, world NPCs or the notice list, and returns 1. The war NPC list drives the
 * structure helpers: an entry's type picks a character model through the NPC type index table, the
 * gauge picks the intact, damaged or ruined mesh, and the NPC is refreshed in place or created and
 * registered. OnGuildWarEffect later moves a structure's gauge and swaps in the ruined mesh when
 * it reaches zero. Single result bytes are turned into notices through SayResult tables.
 */
#include "handlers/GuildWarHandlers.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "data/IndexTable.h"
#include "handlers/GuildWarMessages.h"
#include "handlers/HandlerSupport.h"
#include "handlers/ResultTexts.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/GuildWarWindow.h"
#include "requests/Requests.h"
#include "world/NewObject.h"
#include "world/NpcInfo.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// Mesh indices of a war structure's model, as GuildWarModelVariant returns them and SetModel takes
// them.
constexpr int kIntact = 0;
constexpr int kDamaged = 1;
constexpr int kRuined = 2;
// Both -1 values mean none: no animation for SetModel, no mesh effect from GuildWarMeshEffect.
constexpr int kNoAnimation = -1;
constexpr int kNoEffect = -1;
// The column of an NPC type's index row that holds the character id of its model.
constexpr int kModelColumn = 1;
// NPC types 12 to 14 inclusive count as monuments in GuildWarMeshEffect.
constexpr BYTE kFirstMonumentType = 12;
constexpr BYTE kLastMonumentType = 14;

// The Strongest Guild War is fought on this channel.
constexpr BYTE kWarChannel = 2;

// Korean texts, code page 949.
constexpr const char* kThreeWinsText = // 3회 연속 우승으로 이번 대회 참여 불가
    "3\xC8\xB8 \xBF\xAC\xBC\xD3 \xBF\xEC\xBD\xC2\xC0\xB8\xB7\xCE \xC0\xCC\xB9\xF8 \xB4\xEB\xC8\xB8 \xC2\xFC\xBF\xA9 "
    "\xBA\xD2\xB0\xA1";
constexpr const char* kBloodStoneText = // 극진 마혈석이 출몰하였습니다.
    "\xB1\xD8\xC1\xF8 \xB8\xB6\xC7\xF7\xBC\xAE\xC0\xCC \xC3\xE2\xB8\xF4\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9.";
constexpr const char* kOwnScoreText = // [경기 종료 %d분전] 자신문파 %s[%d점]
    "[\xB0\xE6\xB1\xE2 \xC1\xBE\xB7\xE1 %d\xBA\xD0\xC0\xFC] \xC0\xDA\xBD\xC5\xB9\xAE\xC6\xC4 %s[%d\xC1\xA1]";
constexpr const char* kThreePlacesText = // 현재 1위 %s[%d점], 2위 %s[%d점], 3위 %s[%d점]
    "\xC7\xF6\xC0\xE7 1\xC0\xA7 %s[%d\xC1\xA1], 2\xC0\xA7 %s[%d\xC1\xA1], 3\xC0\xA7 %s[%d\xC1\xA1]";
constexpr const char* kTwoPlacesText = // 현재 1위 %s[%d점], 2위 %s[%d점]
    "\xC7\xF6\xC0\xE7 1\xC0\xA7 %s[%d\xC1\xA1], 2\xC0\xA7 %s[%d\xC1\xA1]";
constexpr const char* kOnePlaceText = // 현재 1위 %s[%d점]
    "\xC7\xF6\xC0\xE7 1\xC0\xA7 %s[%d\xC1\xA1]";

constexpr const char* kRewardHowText =
    "[Receiving the reward of the Strongest Guild War]|?You can receive the reward|before the guild war starts "
    "in 5 mins.|After that, the reward will be disappeared.|The reward will be received when the guild war is "
    "finished.";
constexpr const char* kRewardReceivedText =
    "[[Receiving the reward of the Strongest Guild War]|?You can receive the reward before|the guild war starts "
    "in 5 mins.|After that, the reward will be disappeared.|You received the reward";

// Result 0 of a party fight request is a challenge made to this player; 9 is the refusal code sent
// back, and also a result with its own text.
constexpr BYTE kChallengeArrives = 0;
constexpr BYTE kRefuseChallenge = 9;

CLocalPlayer& Player()
{
    return g_LocalPlayer;
}

// Every announcement in this file goes to the local player's notices; callers choose kAlert only
// by calling AddNotice directly.
void Announce(const char* text)
{
    g_LocalPlayer.AddNotice(text, kPlain);
}

template<typename... Args> void AnnounceFormatted(const char* format, Args... args)
{
    // The format's conversions must match the arguments, which is why callers cast bytes, words
    // and dwords to int and pass c_str pointers.
    QuorGameEngine::sString text;
    FormatString(&text, format, args...);
    Announce(text.c_str());
}

// A message of one result byte answered from its table.
int AnswerResult(CPacket* packet, std::span<const ResultText> texts)
{
    // A body without its byte leaves result at 0, so the table's row 0 is said.
    BYTE result = 0;
    FieldReader read(*packet);
    read(result);
    SayResult(texts, result);
    return 1;
}

sNpcInfo* NpcRecord(CCharacter& npc)
{
    // User data counts as an sNpcInfo only when its free function is FreeNpcInfo, the one
    // MakeNewNpc attaches; any other user data gives null.
    return npc.pfnFreeUserData == &FreeNpcInfo ? static_cast<sNpcInfo*>(npc.pUserData) : nullptr;
}

// The model's character id of an NPC type; 0 for a type without a row.
int ModelOfType(BYTE type)
{
    // A type with no row in the NPC type table gives 0, which every caller takes as "no model" and
    // stops.
    const sIndexRecord* row = g_idxFuncNpcType.Find(type);
    return row != nullptr ? row->GetInt(kModelColumn) : 0;
}

// The character exists with that mesh and the mesh's texture 0.
bool ModelHas(int charId, int mesh)
{
    // Both the mesh and its first texture must exist before SetModel is called with them.
    QuorGameEngine::CRes_Character* character = QuorGameEngine::GetCharacter(charId);
    if (character == nullptr)
        return false;
    QuorGameEngine::Res_Mesh* model = character->GetMesh(mesh);
    return model != nullptr && model->GetTexture(0) != nullptr;
}

void ShowModel(CCharacter& npc, int charId, int mesh)
{
    // Texture 0 and no animation; the animation type table is cleared along with the model change.
    npc.SetModel(charId, mesh, 0, kNoAnimation);
    npc.pAniTypeTable = nullptr;
}

void PlaceAndName(CCharacter& npc, const GuildWarNpcEntry& e)
{
    npc.SetDirection(e.facing);
    npc.SetCell(e.cellX, e.cellZ);
    npc.strName = e.name;
    npc.byKind = OBJ_NPC;
    // The sub kind carries the NPC type, so the object itself tells which structure it is.
    npc.bySubKind = e.type;
    npc.wGauge = e.gauge;
    npc.wGaugeMax = e.gaugeMax;
}

void FillRecord(sNpcInfo& record, const GuildWarNpcEntry& e)
{
    record.dwNpcId = e.id;
    record.byNpcType = e.type;
    record.byNpcFlag = e.flag;
    record.strName = e.name;
    // The owner, war state and attacker are kept in the record that NpcRecord later returns.
    record.dwOwnerGuildId = e.ownerGuildId;
    record.byMonumentFlag = e.monumentFlag;
    record.byWarState = e.warState;
    record.dwAttackerGuildId = e.attackerGuildId;
}

void ShowMeshEffect(CCharacter& npc, const GuildWarNpcEntry& e, int mesh)
{
    // A ruined structure shows no effect in any war state.
    if (mesh == kRuined)
        return;
    const int effect = GuildWarMeshEffect(e.type, e.warState, mesh);
    if (effect != kNoEffect)
        npc.model.MakeMeshEffect(effect);
}

void UpdateKnownNpc(CCharacter& npc, const GuildWarNpcEntry& e)
{
    // An NPC already in the world is left wholly unchanged, position and record included, when its
    // type has no model or the chosen mesh is missing.
    const int charId = ModelOfType(e.type);
    if (charId == 0)
        return;
    // Outside a war (state 0) the intact mesh is shown whatever the gauge; during a war the gauge
    // chooses, e.g. 300 of 1000 is at most 500 and gives the damaged mesh, whose war state 2
    // effect is 0.
    const int mesh = e.warState == 0 ? kIntact : GuildWarModelVariant(e.gauge, e.gaugeMax);
    if (!ModelHas(charId, mesh))
        return;
    ShowModel(npc, charId, mesh);
    PlaceAndName(npc, e);
    // An NPC that was not made with a record of its own keeps its model and place update but gets
    // no record.
    if (sNpcInfo* record = NpcRecord(npc))
        FillRecord(*record, e);
    ShowMeshEffect(npc, e, mesh);
}

void MakeNewNpc(const GuildWarNpcEntry& e)
{
    const int charId = ModelOfType(e.type);
    if (charId == 0)
        return;
    // A new structure always takes its mesh from the gauge, in every war state, so one made at
    // gauge 0 starts ruined.
    const int mesh = GuildWarModelVariant(e.gauge, e.gaugeMax);
    // mended: the chosen mesh and its texture must exist too, not only the character.
    if (!ModelHas(charId, mesh))
        return;
    NewObject made;
    made.owned = std::make_unique<CCharacter>();
    made.object = made.owned.get();
    // mended: one the registry refuses is deleted here, not leaked.
    if (Register(e.id, OBJ_NPC, made) == nullptr)
        return;
    CCharacter& npc = *made.object;
    ShowModel(npc, charId, mesh);
    // A new structure starts as not alive, with action 0 at speed 1.
    npc.bAlive = 0;
    npc.SetAction(0, -1, 1.0f);
    PlaceAndName(npc, e);
    auto record = std::make_unique<sNpcInfo>();
    FillRecord(*record, e);
    // The record is handed to the character with FreeNpcInfo as its free function; that pairing is
    // what NpcRecord checks.
    npc.pUserData = record.release();
    npc.pfnFreeUserData = FreeNpcInfo;
    ShowMeshEffect(npc, e, mesh);
}

} // namespace

int GuildWarModelVariant(WORD gauge, WORD gaugeMax)
{
    if (gauge == 0)
        return kRuined;
    // Half the maximum uses integer division: with a maximum of 1000, 500 is damaged and 501
    // intact; with a maximum of 1, half is 0 and any non-zero gauge is intact.
    return gauge <= gaugeMax / 2 ? kDamaged : kIntact;
}

int GuildWarMeshEffect(BYTE npcType, BYTE warState, int mesh)
{
    // War state 0: monuments effect 0, others none. State 1: monuments 1, others 0. State 2:
    // intact gives 2 for monuments and 1 for others, damaged gives 0 for both, ruined none. Any
    // other state gives none.
    const bool monument = npcType >= kFirstMonumentType && npcType <= kLastMonumentType;
    switch (warState) {
    case 0: return monument ? 0 : kNoEffect;
    case 1: return monument ? 1 : 0;
    case 2:
        if (mesh == kIntact)
            return monument ? 2 : 1;
        return mesh == kDamaged ? 0 : kNoEffect;
    default: return kNoEffect;
    }
}

int OnGuildWarNpcList(CPacket* packet)
{
    GuildWarNpcListMessage message;
    // The read's result is not checked; the entries read whole are used even when the body fell
    // short.
    Read(*packet, message);
    CLocalPlayer& player = Player();
    // The player's list of war NPC ids is rebuilt from each message, and an id is kept even when
    // its NPC cannot be shown for want of a model.
    player.lstGuildWarNpcIds.clear();
    for (const GuildWarNpcEntry& e : message.entries) {
        player.lstGuildWarNpcIds.push_back(e.id);
        if (CCharacter* npc = FindObject(OBJ_NPC, e.id))
            UpdateKnownNpc(*npc, e);
        else
            MakeNewNpc(e);
    }
    return 1;
}

int OnGuildWarEffect(CPacket* packet)
{
    GuildWarEffectMessage message;
    // A cut message would read as gauge 0 and ruin the structure.
    if (!Read(*packet, message))
        return 1;
    CCharacter* npc = FindObject(OBJ_NPC, message.npcId);
    if (npc == nullptr)
        return 1;
    // The gauge is stored on any known NPC, with or without a record, before the ruin check.
    npc->wGaugeMax = message.gaugeMax;
    npc->wGauge = message.gauge;
    const sNpcInfo* record = NpcRecord(*npc);
    // Only a drop to zero on an NPC with a record changes its mesh here; a gauge above zero leaves
    // the mesh as it is until the next war NPC list picks one again.
    if (message.gauge != 0 || record == nullptr)
        return 1;
    const int charId = ModelOfType(record->byNpcType);
    if (charId == 0 || !ModelHas(charId, kRuined))
        return 1;
    ShowModel(*npc, charId, kRuined);
    // A ruined structure is marked not alive and plays mesh effect 0.
    npc->bAlive = 0;
    npc->model.MakeMeshEffect(0);
    return 1;
}

int OnGuildWarEnemy(CPacket* packet)
{
    DWORD enemy = 0;
    FieldReader read(*packet);
    // A body without the id stores enemy guild 0.
    read(enemy);
    Player().dwEnemyGuildId = enemy;
    return 1;
}

int OnGuildWarQuery(CPacket* packet)
{
    GuildWarQueryMessage message;
    // A short body is not refused: the fields already read are used and the rest keep their zeros.
    Read(*packet, message);
    // Any non-zero result is only said; the set-up window and its entries are left as they were.
    if (message.result != 0) {
        static constexpr ResultText kErrors[] = {
            {1, "A guild war is already being requested.", kAlert},
            {2, "The guild's repuation level is low.", kAlert},
            {3, "Internal Error", kPlain},
            {4, "The guild war is still in effect.", kPlain},
            {5, "Only the guild master can request.", kAlert},
            {6, "You don't have enough money in your sack.", kAlert},
            {7, "You can request in the same channel only.", kAlert},
            {8, "Only other guilds can request.", kAlert},
        };
        SayResult(kErrors, message.result);
        return 1;
    }
    CCommunityWindow* community = Player().pCommunity.get();
    // Without a community window nothing is shown, the bet included.
    if (community == nullptr)
        return 1;
    community->guildWarEntries.clear();
    community->dwWarTargetGuildId = message.targetGuildId;
    ShowGuildWarBet(message.bet);
    WORD key = 0;
    // The war times are keyed 0, 1, 2 and so on in arrival order, replacing the previous entries.
    for (const sGuildWarTime& time : message.times)
        community->guildWarEntries[key++] = time;
    Player().OpenWindow(WND_GUILD_WAR_SETUP);
    return 1;
}

int OnGuildWarRequest(CPacket* packet)
{
    static constexpr ResultText kResults[] = {
        {0, "Request for guild war complete.", kPlain},
        {1, "Internal Error", kPlain},
    };
    // Result 0 is the completed request, 1 an internal error.
    return AnswerResult(packet, kResults);
}

int OnGuildWarNotice(CPacket* packet)
{
    GuildWarNoticeMessage m;
    Read(*packet, m);
    const char* a = m.guildA.c_str();
    const char* b = m.guildB.c_str();
    // Both zone names are looked up for every kind, though only kinds 1 and 3 show them.
    const char* zoneA = GetZoneShortName(static_cast<int>(m.zoneA));
    const char* zoneB = GetZoneShortName(static_cast<int>(m.zoneB));
    switch (m.kind) {
    case 0: {
        // For kind 0 the time field is a time code split into month, day and hour; kind 3 shows it
        // as a count of hours.
        const sGameHours t = SplitGameHours(m.time);
        AnnounceFormatted("at %dmonth %dday %d hours,  The guild war between '%s'guild and '%s'guild will start.",
                          static_cast<int>(t.month), static_cast<int>(t.day), static_cast<int>(t.hour), a, b);
        break;
    }
    case 1:
        AnnounceFormatted(" In %d channel The guild war between '%s'guild(%s) and '%s'guild(%s) has begun.",
                          static_cast<int>(m.channel), a, zoneA, b, zoneB);
        break;
    case 2:
        AnnounceFormatted("The guild war between '%s'guild and '%s'guild has ended.", a, b);
        // Winner 0 is a draw, 1 guild A and 2 guild B; any other value adds no second line.
        if (m.winner == 0)
            Announce("It has ended in a draw.");
        else if (m.winner == 1 || m.winner == 2)
            AnnounceFormatted("'%s'guild has won.", m.winner == 1 ? a : b);
        break;
    case 3:
        AnnounceFormatted("After %d hours in Quor time on %d channel The guild war between '%s' guild (%s) and '%s' "
                          "guild (%s) will begin.",
                          static_cast<int>(m.time), static_cast<int>(m.channel), a, zoneA, b, zoneB);
        break;
    default: break;
    }
    return 1;
}

int OnStrongestGuildWarApply(CPacket* packet)
{
    static constexpr ResultText kResults[] = {
        {0, "Completed the application for Strongest Guild War", kPlain},
        {1, "Not a time to apply guild War", kAlert},
        {2, "Only the guild master can request.", kAlert},
        {3, "You need more application Fee", kAlert},
        {4, "Youn need more guild members", kAlert},
        {5, "You already applied", kAlert},
        {6, "Can't apply due to exceed the number of guild(Maximum 50 guilds can be applied", kAlert},
        {7, kThreeWinsText, kAlert},
    };
    // Result 7 uses the stored Korean text.
    return AnswerResult(packet, kResults);
}

int OnStrongestGuildWarNotice(CPacket* packet)
{
    StrongestGuildWarNoticeMessage m;
    Read(*packet, m);
    CLocalPlayer& player = Player();
    // The entrant flag is set only by kinds 3 and 7 and only on channel 2, and is cleared by kind
    // 5 on any channel.
    const bool onWarChannel = g_ClientApp.byChannelId == kWarChannel;
    switch (m.kind) {
    case 0: Announce("Join the Strongest Guild War"); break;
    case 1:
        Announce("End the application for the Strongest Guild War");
        Announce("The authority of the winner Guild will be disappeared before the Strongest Guild War starts in 5 "
                 "mins");
        Announce("All users in Blood Evil Castle-channel 2 will be moved to Prairie area");
        break;
    case 2: Announce("In a minute, The Guild War will be started in Blood Evil Castle at Channel 2"); break;
    case 3:
        if (onWarChannel)
            player.bGuildWarEntrant = 1;
        Announce("Start the Strongest Guild War");
        break;
    case 4: player.AddNotice("Will be finished the Strongest Guild War soon.", kAlert); break;
    case 5:
        player.bGuildWarEntrant = 0;
        // Kind 5 with an empty guild name means the war ended without a winner.
        if (m.guildName.empty())
            Announce("the Strongest Guild War is done without a winner");
        else
            Announce((m.guildName + " Guild is a winner of the Strongest Guild War ").c_str());
        break;
    case 6: AnnounceFormatted("[%s] Guild applied for the Strongest Guild War", m.guildName.c_str()); break;
    case 7:
        if (onWarChannel)
            player.bGuildWarEntrant = 1;
        Announce("The Strongest Guild War is processing at channel 2");
        break;
    case 8: Announce(kBloodStoneText); break;
    default: break;
    }
    return 1;
}

int OnStrongestGuildWarScore(CPacket* packet)
{
    StrongestGuildWarScoreMessage m;
    Read(*packet, m);
    // The first line shows this player's own guild name from the local player, with the minutes
    // left and its score.
    AnnounceFormatted(kOwnScoreText, static_cast<int>(m.minutesLeft), Player().strGuildName.c_str(),
                      static_cast<int>(m.ownScore));
    const auto name = [&m](int i) { return m.names[i].c_str(); };
    const auto score = [&m](int i) { return static_cast<int>(m.scores[i]); };
    // How many places are shown follows the names: a third name gives three places, else a second
    // gives two, else place 1 alone is shown even when its name is empty.
    if (!m.names[2].empty())
        AnnounceFormatted(kThreePlacesText, name(0), score(0), name(1), score(1), name(2), score(2));
    else if (!m.names[1].empty())
        AnnounceFormatted(kTwoPlacesText, name(0), score(0), name(1), score(1));
    else
        AnnounceFormatted(kOnePlaceText, name(0), score(0));
    return 1;
}

int OnStrongestGuildWarReward(CPacket* packet)
{
    BYTE result = 0;
    // kept: the amount that follows has no use here.
    FieldReader read(*packet);
    read(result);
    CUIManager* ui = g_pUIManager;
    // Results 1 and 4 show an OK-only notice; 10 shows the received text with OK and Cancel under
    // NOTICE_GUILD_WAR_REWARD, so its answer is handled under that notice id. Without a UI manager
    // these show nothing.
    switch (result) {
    case 0: Notify(Notice::RewardReceived); break;
    case 1:
        if (ui != nullptr)
            ui->ShowNotice(kRewardHowText, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        break;
    case 2: Notify(Notice::RewardOnlyForWinnerMaster); break;
    case 3: Notify(Notice::MoneyOverLimit); break;
    case 4:
        if (ui != nullptr)
            ui->ShowNotice(kRewardReceivedText, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        break;
    case 10:
        if (ui != nullptr)
            ui->ShowNotice(kRewardReceivedText, NOTICE_STYLE_OK_CANCEL, NOTICE_GUILD_WAR_REWARD, kNoticeX, kNoticeY);
        break;
    default: break;
    }
    return 1;
}

int OnPartyFightRequest(CPacket* packet)
{
    PartyFightRequestMessage m;
    // A short body changes nothing.
    if (!Read(*packet, m))
        return 1;
    if (m.result == kChallengeArrives) {
        QuorGameEngine::sString text;
        // The bet is shown with thousands separators in the challenge notice.
        FormatString(&text, NOTICE_TEXT_FIGHT_CHALLENGE, FormatNumberComma(m.bet).c_str());
        CLocalPlayer& player = Player();
        // mended: the challenge is kept only when its notice shows; one that cannot be shown
        // is refused at once and the open notice keeps its own request.
        if (g_pUIManager != nullptr && g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL,
                                                                NOTICE_FIGHT_CHALLENGE, kNoticeX, kNoticeY)) {
            // The challenger, party and bet are stored only once the notice is shown, for its OK
            // or Cancel answer to use.
            player.dwRequesterId = m.challengerId;
            player.dwChallengerPartyId = m.partyId;
            player.dwChallengeBet = m.bet;
            return 1;
        }
        // Without an own character, party id and party leader id go out as 0 in the refusal.
        const CCharacter* own = OwnCharacterObject();
        SendPartyFightRequest(kRefuseChallenge, m.partyId, m.challengerId, own != nullptr ? own->dwPartyId : 0,
                              own != nullptr ? own->dwPartyLeaderId : 0, m.bet);
        return 1;
    }
    static constexpr ResultText kResults[] = {
        {1, "Accept Challenge", kAlert},
        {9, "Refuse Challenge", kAlert},
        {10, "You do not have enough money to bet", kAlert},
        {11, "He/she does not have enough money to bet", kAlert},
        {12, "Exceeded the maximum bet amount", kAlert},
        {13, "Choose another player", kAlert},
        {14, "Your opponent has refused to accept your challenge.", kAlert},
    };
    // Results 1 and 9 to 14 are said from the table.
    SayResult(kResults, m.result);
    return 1;
}

int OnPartyFightStart(CPacket* packet)
{
    PartyFightStartMessage m;
    Read(*packet, m);
    AnnounceFormatted("The fight between %s's (challenger) party and %s's (champion) party has begun.",
                      m.challenger.c_str(), m.champion.c_str());
    return 1;
}

int OnPartyFightResult(CPacket* packet)
{
    PartyFightResultMessage m;
    Read(*packet, m);
    AnnounceFormatted("%s's party has won.", m.winner.c_str());
    // The prize is shown with thousands separators.
    AnnounceFormatted("%s has won %s Jeon.", m.winner.c_str(), FormatNumberComma(m.prize).c_str());
    // Portal use is allowed again once the fight result arrives.
    Player().bPortalAllowed = 1;
    return 1;
}

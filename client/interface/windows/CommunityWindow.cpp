#include "interface/windows/CommunityWindow.h"

#include <algorithm>

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindows.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kNeutralNotoriety = 127;
constexpr DWORD kPartyNameColour = 0xFFC8FFFF;
constexpr DWORD kRelationNameColour = 0xFFFFC8FF;
constexpr int kSoundRelationOnline = 50000564;

CCharacter* PlayerObject(DWORD id)
{
    CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(id, OBJ_PLAYER));
    return entry != nullptr ? entry->pObject : nullptr;
}

// The name colour by notoriety again, or the list's colour for a player of good standing.
void MarkName(DWORD id, DWORD listColour)
{
    CCharacter* player = PlayerObject(id);
    if (player == nullptr)
        return;
    if (player->nNotoriety < kNeutralNotoriety)
        player->SetNotoriety(-99);
    else
        player->dwNameColor = listColour;
}

void UnmarkName(DWORD id)
{
    if (CCharacter* player = PlayerObject(id))
        player->SetNotoriety(-99);
}

const char* RelationKindText(BYTE kind)
{
    switch (kind) {
    case RELATION_LOVERS: return "Lovers";
    case RELATION_MASTER: return "Master";
    case RELATION_STUDENT: return "Student";
    case RELATION_FRIEND: return "Friend";
    default: return "We have no relationship..";
    }
}

template<typename Record> void EraseId(std::vector<Record>& list, DWORD id)
{
    std::erase_if(list, [id](const Record& record) { return record.dwId == id; });
}

} // namespace

CCommunityWindow::CCommunityWindow()
{
    partyMembers.reserve(6);
    relations.reserve(50);
    guildMembers.reserve(50);
    whisperTargets.reserve(MAX_WHISPER_TARGETS);
}

bool CCommunityWindow::IsInParty() const
{
    return dwPartyId != 0 || (dwPartyLeaderId != 0 && dwPartyLeaderId == g_LocalPlayer.dwCharId);
}

DWORD CCommunityWindow::FindWhisperTarget(const std::string& name) const
{
    for (const sWhisperTarget& target : whisperTargets) {
        if (target.strName == name)
            return target.dwId;
    }
    return 0;
}

void CCommunityWindow::AddPartyMember(const sPartyMemberInfo& info)
{
    if (info.dwId == g_LocalPlayer.dwCharId)
        return;
    sPartyMember* member = FindPartyMember(info.dwId);
    if (member == nullptr)
        member = &partyMembers.emplace_back();
    member->dwId = info.dwId;
    member->byLevel = static_cast<BYTE>(info.wLevel);
    member->wCellX = static_cast<WORD>(info.wX / 4);
    member->wCellZ = static_cast<WORD>(info.wZ / 4);
    member->wLife = info.wLife;
    member->wMaxLife = info.wMaxLife;
    member->nMapId = static_cast<int>(info.dwMapId);
    member->strName = info.strName;
    member->bySlot = static_cast<BYTE>(partyMembers.size());
    MarkName(info.dwId, kPartyNameColour);
    RefreshPartyList();
}

void CCommunityWindow::UpdatePartyMember(DWORD id, WORD level, WORD life, WORD maxLife, int mapId, WORD cellX,
                                         WORD cellZ)
{
    sPartyMember* member = FindPartyMember(id);
    if (member == nullptr)
        return;
    member->byLevel = static_cast<BYTE>(level);
    member->wLife = life;
    member->wMaxLife = maxLife;
    member->nMapId = mapId;
    member->wCellX = cellX;
    member->wCellZ = cellZ;
    RefreshPartyList();
}

void CCommunityWindow::RemovePartyMember(DWORD id)
{
    if (id == g_LocalPlayer.dwCharId) {
        ClearParty();
        return;
    }
    EraseId(partyMembers, id);
    UnmarkName(id);
    RefreshPartyList();
}

void CCommunityWindow::ClearParty()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    for (const sPartyMember& member : partyMembers)
        UnmarkName(member.dwId);
    partyMembers.clear();
    ui->Show(WND_PARTY_LIST, ControlId(PartyListControl::SecondQuit));
    ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Delete));
    ui->Hide(WND_PARTY_LIST, ControlId(PartyListControl::Quit));
    g_LocalPlayer.CloseWindow(WND_PARTY_OPTIONS);
    ui->Show(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::SecondQuit));
    ui->Hide(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Delete));
    ui->Hide(WND_PARTY_OPTIONS, ControlId(PartyOptionsControl::Quit));
    dwPartyId = 0;
    SetPartyLeader(0);
    RefreshPartyList();
}

void CCommunityWindow::SetPartyLeader(DWORD id)
{
    dwPartyLeaderId = id;
    if (id == 0)
        return;
    // mended: a leader not yet listed (the party's forming names it before adding it) is named
    // from the world rather than left blank.
    std::string name = GetNameById(id);
    if (name.empty())
        name = g_LocalPlayer.GetCharName(id);
    QuorGameEngine::sString text;
    FormatString(&text, "%s became the party leader.", name.c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), 0);
}

void CCommunityWindow::AddRelation(BYTE kind, DWORD id, const std::string& name, WORD x, WORD z, int online)
{
    if (id == g_LocalPlayer.dwCharId)
        return;
    if (sRelation* known = FindRelation(id)) {
        known->byKind = kind;
        return;
    }
    sRelation& relation = relations.emplace_back();
    relation.byKind = kind;
    relation.dwId = id;
    relation.wCellX = x;
    relation.wCellZ = z;
    relation.wSlot = static_cast<WORD>(relations.size() - 1);
    relation.nOnline = online;
    relation.strName = name;
    MarkName(id, kRelationNameColour);
}

void CCommunityWindow::SetRelationOnline(DWORD id, int online)
{
    sRelation* relation = FindRelation(id);
    if (relation == nullptr)
        return;
    relation->nOnline = online;
    QuorGameEngine::sString text;
    FormatString(&text, online != 0 ? "%s %s Connect" : "%s %s Exit", RelationKindText(relation->byKind),
                 relation->strName.c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), 0);
    g_LocalPlayer.PlaySound(kSoundRelationOnline);
    RefreshRelationList(1);
}

void CCommunityWindow::RemoveRelation(DWORD id)
{
    EraseId(relations, id);
    UnmarkName(id);
    RefreshRelationList(1);
}

void CCommunityWindow::AddWhisperTarget(DWORD id, const std::string& name)
{
    for (const sWhisperTarget& target : whisperTargets) {
        if (target.dwId == id)
            return;
    }
    if (whisperTargets.size() >= MAX_WHISPER_TARGETS)
        whisperTargets.pop_back();
    whisperTargets.push_back({id, name});
}

std::string CCommunityWindow::GetNameById(DWORD id) const
{
    switch (nTab) {
    case 0:
        for (const sPartyMember& member : partyMembers) {
            if (member.dwId == id)
                return member.strName;
        }
        break;
    case 1:
        for (const sRelation& relation : relations) {
            if (relation.dwId == id)
                return relation.strName;
        }
        break;
    case 2:
        for (const sGuildMember& member : guildMembers) {
            if (static_cast<DWORD>(member.nId) == id)
                return member.strName;
        }
        break;
    default: break;
    }
    return {};
}

void CCommunityWindow::SetGuild(DWORD id, const std::string& name)
{
    dwGuildId = id;
    strGuildName = name;
}

bool CCommunityWindow::AddGuildMember(const sGuildMember& member)
{
    if (FindGuildMember(member.nId) != nullptr)
        return false;
    guildMembers.push_back(member);
    if (member.nRank == 1)
        dwGuildMasterId = static_cast<DWORD>(member.nId);
    return true;
}

void CCommunityWindow::RemoveGuildMember(int id)
{
    std::erase_if(guildMembers, [id](const sGuildMember& member) { return member.nId == id; });
}

void CCommunityWindow::ClearGuild()
{
    dwGuildId = 0;
    strGuildName.clear();
    dwGuildMasterId = 0;
    guildMembers.clear();
}

void CCommunityWindow::RefreshGuildList()
{
    std::stable_sort(guildMembers.begin(), guildMembers.end(),
                     [](const sGuildMember& a, const sGuildMember& b) { return a.nRank < b.nRank; });
}

bool CCommunityWindow::IsGuildMaster() const
{
    for (const sGuildMember& member : guildMembers) {
        if (member.nId == static_cast<int>(g_LocalPlayer.dwCharId))
            return member.nRank == 1;
    }
    return false;
}

bool CCommunityWindow::IsSecondGuildMaster() const
{
    for (const sGuildMember& member : guildMembers) {
        if (member.nId == static_cast<int>(g_LocalPlayer.dwCharId))
            return member.nRank == 2;
    }
    return false;
}

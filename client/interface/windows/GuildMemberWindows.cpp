#include "interface/windows/GuildMemberWindows.h"

#include <cstddef>

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/WordFilter.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/CommunityWindows.h"
#include "interface/windows/Controls.h"
#include "requests/Requests.h"

namespace {

constexpr DWORD kPlainMemberPosition = 6;
// The nickname edit is read and filtered in a buffer of this size.
constexpr std::size_t kNicknameBuffer = 64;

// The guild member chosen in the list; null when none is, or it left.
const sGuildMember* SelectedMember()
{
    CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
    if (community == nullptr)
        return nullptr;
    return community->FindGuildMember(static_cast<int>(community->GetSelectedId()));
}

void GivePosition(const sGuildMember& member, DWORD position)
{
    SendGuildSetPosition(static_cast<DWORD>(member.nId), static_cast<DWORD>(member.nRank), position);
}

} // namespace

void OnGivePositionEvent(int value)
{
    using B = GivePositionButton;
    if (value == ControlId(B::Close) || value == ControlId(B::Cancel)) {
        g_LocalPlayer.CloseWindow(WND_GIVE_POSITION);
    } else if (value == ControlId(B::PlainMember)) {
        if (const sGuildMember* member = SelectedMember())
            GivePosition(*member, kPlainMemberPosition);
    } else if (value == ControlId(B::Positions) && g_pUIManager != nullptr) {
        RECT button{};
        g_pUIManager->GetRegionData(WND_GIVE_POSITION, value, button);
        g_pUIManager->SetPosition(WND_GUILD_RANKS, button.left, button.bottom);
        g_LocalPlayer.OpenWindow(WND_GUILD_RANKS, 0);
    }
}

void OnGuildRanksEvent(int value)
{
    const sGuildMember* member = SelectedMember();
    int const first = ControlId(GuildRanksControl::Master);
    int const last = ControlId(GuildRanksControl::PartyMaster);
    if (member != nullptr && value >= first && value <= last) {
        const CCommunityWindow& community = *g_LocalPlayer.pCommunity;
        if (value != first) {
            GivePosition(*member, static_cast<DWORD>(value - first + 1));
        } else if (community.dwGuildId != 0) {
            // The master hands the guild over only after the cost is confirmed.
            if (community.IsGuildMaster()) {
                if (g_pUIManager != nullptr)
                    g_pUIManager->ShowNotice(NOTICE_TEXT_GUILD_RANK_CHANGE, NOTICE_STYLE_OK_CANCEL,
                                             NOTICE_GUILD_RANK_CHANGE, 400, 300);
            } else {
                GivePosition(*member, 1);
            }
        }
    }
    g_LocalPlayer.CloseWindow(WND_GUILD_RANKS);
}

void OnGiveNameEvent(int value)
{
    using C = GiveNameControl;
    if (value == ControlId(C::NameEdit) || value == ControlId(C::Ok)) {
        CCommunityWindow* community = g_LocalPlayer.pCommunity.get();
        if (community != nullptr && g_pUIManager != nullptr) {
            char name[kNicknameBuffer] = {};
            g_pUIManager->GetString(WND_GIVE_NAME, ControlId(C::NameEdit), name, QuorGameEngine::UIGET_TEXT);
            FilterWords(name, static_cast<DWORD>(sizeof(name)));
            SendGuildSetNickname(community->dwGuildId, community->GetSelectedId(), name);
        }
        g_LocalPlayer.CloseWindow(WND_GIVE_NAME);
    } else if (value == ControlId(GiveNameButton::Close) || value == ControlId(C::Cancel)) {
        g_LocalPlayer.CloseWindow(WND_GIVE_NAME);
    }
}

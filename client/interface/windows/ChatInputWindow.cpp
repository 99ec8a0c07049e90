/*
 * Sets up and drives the chat input window, and places the two chat logs at the input's column.
 * The channel lives in g_LocalPlayer.byChatChannel. Shift with F1 to F4, or a click on a tab, sets
 * it, and SendLine reads it to send each entered line as whisper, party, guild or other chat. The
 * filter buttons write byChatFilter or the live whisper option, and the lock writes bChatLock.
 * SelectChatTab leaves only the chosen tab at state 0.
 */
#include "interface/windows/ChatInputWindow.h"

#include <algorithm>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MailWindows.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "win32/Window.h"

namespace {

using namespace setup_rows;
using C = ChatInputControl;

// The chat windows' places while the main bar is shown: one column, the input under the small log.
constexpr int kChatX = 570;
// These Y values hold only while there is no drop; PlaceChatWindows adds its drop to each of them.
constexpr int kChatInputY = 675;
constexpr int kChatLogSmallY = 555;
constexpr int kChatLogLargeY = 33;

// The chat channels a line goes out on.
constexpr BYTE kChannelGeneral = 0;
constexpr BYTE kChannelWhisper = 1;
constexpr BYTE kChannelParty = 5;
constexpr BYTE kChannelGuild = 6;

constexpr SetupRow kChatInput[] = {
    At(kChatX, kChatInputY),
    Tip(C::GeneralFilter, "General Chatting Filter"),
    Tip(C::WhisperFilter, "Whisper Chattting Filter"),
    Tip(C::GuildFilter, "Guild Chatting Filter"),
    Tip(C::PartyFilter, "Party Chatting Filter"),
    Tip(C::Lock, "Chatting Mode Lock/Cancel"),
    Limit(C::WhisperName, 14),
    Limit(C::Line, 50),
    State(C::GeneralFilter, 0),
    State(C::WhisperFilter, 0),
    State(C::GuildFilter, 0),
    State(C::PartyFilter, 0),
    State(C::GeneralTab, 0),
    State(C::WhisperTab, 1),
    State(C::GuildTab, 1),
    State(C::PartyTab, 1),
    State(C::Lock, 1),
};
constexpr SetupRow kChatLogSmall[] = {At(kChatX, kChatLogSmallY), Hide(ChatLogControl::Hidden)};
constexpr SetupRow kChatLogLarge[] = {At(kChatX, kChatLogLargeY), Hide(ChatLogControl::Hidden)};

} // namespace

void SetupChatWindows()
{
    ApplySetup(WND_CHAT_INPUT, kChatInput);
    ApplySetup(WND_CHAT_LOG_SMALL, kChatLogSmall);
    ApplySetup(WND_CHAT_LOG_LARGE, kChatLogLarge);
}

namespace {

void SendLine(const char* line)
{
    CLocalPlayer& player = g_LocalPlayer;
    CCommunityWindow* community = player.pCommunity.get();
    switch (player.byChatChannel) {
    case kChannelWhisper: {
        // The whisper name is read from the edit box as it stands, not from strWhisperTarget.
        char name[128] = {};
        g_pUIManager->GetString(WND_CHAT_INPUT, ControlId(C::WhisperName), name, QuorGameEngine::UIGET_TEXT);
        if (name[0] == '\0') {
            Notify(Notice::NoTargetSelected);
            return;
        }
        // If the community window knows the name as a whisper target, the whisper goes by id with
        // an empty name. Otherwise it goes with id 0 and the typed name.
        DWORD const id = community != nullptr ? community->FindWhisperTarget(name) : 0;
        if (id != 0)
            SendChat(kChannelWhisper, id, line, "");
        else
            SendChat(kChannelWhisper, 0, line, name);
        return;
    }
    case kChannelParty:
        // Party chat is refused on the spot with a notice when there is no community window or no
        // party.
        if (community != nullptr && community->IsInParty())
            SendChat(kChannelParty, 0, line, "");
        else
            Notify(Notice::NotInParty);
        return;
    case kChannelGuild: SendGuildChat(kChannelGuild, line); return;
    // Any other channel, general included, is sent with no target.
    default: SendChat(player.byChatChannel, 0, line, ""); return;
    }
}

} // namespace

void OnChatInputEvent(int value)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    CLocalPlayer& player = g_LocalPlayer;
    // Only the low 16 bits name the control. The engine's edit tab and activate codes are compared
    // against the same low bits.
    int const control = value & 0xFFFF;
    if (control == ControlId(C::WhisperName)) {
        char name[128] = {};
        // UIGET_LAST_TEXT reads the text just entered. Writing it back keeps the box showing the
        // name.
        ui->GetString(WND_CHAT_INPUT, control, name, QuorGameEngine::UIGET_LAST_TEXT);
        ui->SetString(WND_CHAT_INPUT, control, name, QuorGameEngine::GetFont("Arial", 15));
        player.strWhisperTarget = name;
    } else if (control == ControlId(C::Line)) {
        // Sending a line clears the chat focus flag before the line is handled.
        player.bChatFocus = 0;
        char line[256] = {};
        ui->GetString(WND_CHAT_INPUT, control, line, QuorGameEngine::UIGET_LAST_TEXT);
        // A line that starts with '/' goes only to the emote parser. It is never sent as chat,
        // even when no emote matches.
        if (line[0] == '/')
            ParseEmoteCommand(line);
        else
            SendLine(line);
    } else if (control == QuorGameEngine::UI_EDIT_TAB) {
        ToggleChatFocus();
    } else if (control == QuorGameEngine::UI_EDIT_ACTIVATE) {
        // The Enter that focused the line arrives here too: it must not take the focus away.
        if (ui->IsOnEditing() && player.bChatFocus == 0) {
            ui->SetReleaseFocus(WND_CHAT_INPUT, -1);
            ui->SetReleaseFocus(WND_CHAT_INPUT, ControlId(C::Line));
        }
        player.bChatFocus = 0;
    }
}

namespace {

// The chat input's channel tabs for F1 to F4, with their channels.
constexpr int kChatTabCount = 4;
constexpr int kChatTabKeys[kChatTabCount] = {VK_F1, VK_F2, VK_F3, VK_F4};
constexpr int kChatTabControls[kChatTabCount] = {ControlId(C::GeneralTab), ControlId(C::WhisperTab),
                                                 ControlId(C::GuildTab), ControlId(C::PartyTab)};
constexpr BYTE kChatTabChannels[kChatTabCount] = {kChannelGeneral, kChannelWhisper, kChannelGuild, kChannelParty};
// General, whisper, guild and party filters, in the order they are read.
constexpr int kChatFilterControls[4] = {ControlId(C::GeneralFilter), ControlId(C::WhisperFilter),
                                        ControlId(C::GuildFilter), ControlId(C::PartyFilter)};
// Gives each filter button's index into byChatFilter. Whisper has -1 because it writes
// g_GameOption.bWhisperOn instead.
constexpr int kChatFilterIndex[4] = {0, -1, 1, 2};
constexpr int kChatLockControl = ControlId(C::Lock);

} // namespace

// Needs Shift held down. F1 to F4 then pick the tab with the same index, and the first pressed key
// in that order wins.
void CLocalPlayer::HandleChatTabKeys()
{
    if ((GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0)
        return;
    for (int i = 0; i < kChatTabCount; ++i) {
        if ((GetAsyncKeyState(kChatTabKeys[i]) & 0x8000) != 0) {
            SelectChatTab(i);
            return;
        }
    }
}

// tab must be 0 to 3, since it indexes both tables without a check. Every tab is set to 1 and then
// the chosen one to 0. The channel changes even without an interface.
void CLocalPlayer::SelectChatTab(int tab)
{
    if (g_pUIManager != nullptr) {
        for (int control : kChatTabControls)
            g_pUIManager->SetData(WND_CHAT_INPUT, control, QuorGameEngine::UISET_STATE, 1, 0, 0);
        g_pUIManager->SetData(WND_CHAT_INPUT, kChatTabControls[tab], QuorGameEngine::UISET_STATE, 0, 0, 0);
    }
    byChatChannel = kChatTabChannels[tab];
}

// Filter, lock and tab clicks are read only while the input is shown. The mail recipients are
// handled afterwards whenever that window is shown, unless a filter or lock click returned first.
void CLocalPlayer::HandleChatInputClicks()
{
    if (g_pUIManager == nullptr)
        return;
    CUIManager& ui = *g_pUIManager;
    if (ui.IsShow(WND_CHAT_INPUT, -1)) {
        using QuorGameEngine::UIGET_VALUE;
        using QuorGameEngine::UISET_STATE;
        // The button's toggle into its state; the new filter value.
        auto toggle = [&ui](int control) {
            int const on = ui.GetData(WND_CHAT_INPUT, control, UIGET_VALUE) == 1 ? 1 : 0;
            ui.SetData(WND_CHAT_INPUT, control, UISET_STATE, on != 0 ? 0 : 1, 0, 0);
            return on;
        };
        bool toggled = false;
        for (int i = 0; i < 4; ++i) {
            int const control = kChatFilterControls[i];
            if (!ui.IsMouseOn(WND_CHAT_INPUT, control))
                continue;
            int const on = toggle(control);
            // The whisper button changes the live option itself.
            if (i == 1)
                g_GameOption.bWhisperOn = on;
            else
                byChatFilter[kChatFilterIndex[i]] = static_cast<BYTE>(on);
            toggled = true;
        }
        // The lock is checked after the filters. A lock click returns before the tabs and the mail
        // recipients are looked at.
        if (ui.IsMouseOn(WND_CHAT_INPUT, kChatLockControl)) {
            bChatLock = static_cast<BYTE>(toggle(kChatLockControl));
            return;
        }
        if (toggled)
            return;
        int chosen = -1;
        for (int i = 0; i < kChatTabCount; ++i) {
            int const control = kChatTabControls[i];
            // A tab is taken only while it is under the mouse and its value reads 1. It is then
            // set to 0, and every other tab to 1.
            if (ui.IsMouseOn(WND_CHAT_INPUT, control) && ui.GetData(WND_CHAT_INPUT, control, UIGET_VALUE) == 1) {
                ui.SetData(WND_CHAT_INPUT, control, UISET_STATE, 0, 0, 0);
                chosen = i;
            }
        }
        if (chosen >= 0) {
            for (int i = 0; i < kChatTabCount; ++i) {
                if (i != chosen)
                    ui.SetData(WND_CHAT_INPUT, kChatTabControls[i], UISET_STATE, 1, 0, 0);
            }
            byChatChannel = kChatTabChannels[chosen];
        }
    }
    if (ui.IsShow(WND_MAIL_RECIPIENTS, -1))
        g_MailManager.ProcessRecipientClicks();
}

// Reads the candidates as consecutive two-byte pairs, dropping an odd last byte. "ABCD" gives
// "1:AB 2:CD ". The cap of nine keeps the labels within the digits '1' to '9'.
std::string BuildCandidateText(const std::string& candidates)
{
    constexpr std::size_t kMaxCandidates = 9;
    std::string text;
    std::size_t const count = std::min(candidates.size() / 2, kMaxCandidates);
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>('1' + i);
        text += ':';
        text.append(candidates, i * 2, 2);
        text += ' ';
    }
    return text;
}

void ShowImeCandidates()
{
    if (g_pUIManager == nullptr)
        return;
    // The line's UIGET_TEXT2 string holds the candidates. An empty one hides and clears the
    // candidate control in both logs.
    std::string const candidates =
        g_pUIManager->GetString(WND_CHAT_INPUT, ControlId(C::Line), QuorGameEngine::UIGET_TEXT2);
    constexpr int kLogs[] = {WND_CHAT_LOG_SMALL, WND_CHAT_LOG_LARGE};
    constexpr int kCandidates = ControlId(ChatLogControl::Hidden);
    if (!candidates.empty()) {
        std::string const text = BuildCandidateText(candidates);
        for (int log : kLogs)
            g_pUIManager->Show(log, kCandidates);
        for (int log : kLogs)
            g_pUIManager->SetString(log, kCandidates, text.c_str(), 3);
    } else {
        QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
        for (int log : kLogs)
            g_pUIManager->Hide(log, kCandidates);
        for (int log : kLogs)
            g_pUIManager->SetString(log, kCandidates, "", font);
    }
}

void ClearWhisperName()
{
    if (g_pUIManager != nullptr)
        g_pUIManager->SetString(WND_CHAT_INPUT, ControlId(C::WhisperName), "", QuorGameEngine::GetFont("Arial", 15));
}

// drop is added to every Y: drop 0 puts the input at 675, and drop 20 puts it at 695.
// LeaveCharacterWindowsForGame passes 0.
void PlaceChatWindows(int drop)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    ui->SetPosition(WND_CHAT_LOG_SMALL, kChatX, kChatLogSmallY + drop);
    ui->SetPosition(WND_CHAT_LOG_LARGE, kChatX, kChatLogLargeY + drop);
    ui->SetPosition(WND_CHAT_INPUT, kChatX, kChatInputY + drop);
}

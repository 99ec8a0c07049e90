/*
 * Keeps the chat log's lines and draws them into the small or the large log window. AddLine
 * formats and appends a line, drops the oldest past MAX_LINES and bumps dwNextSerial, so a line's
 * serial counts back from dwNextSerial. LayoutLines gives the newest lines text slots and redraws
 * only slots whose serial or colour changed. UpdateTimer drops one line each time AGE_MS passes.
 * ParseEmoteCommand turns a typed emote word into an action request.
 */
#include "interface/windows/ChatLogWindow.h"

#include <algorithm>
#include <cstring>

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "data/ClientApp.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatInputWindow.h"
#include "interface/windows/CommunityWindow.h"
#include "requests/Requests.h"
#include "win32/Clock.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr BYTE kKindWhisper = 1;
constexpr BYTE kKindFollowsAbove = 4;
constexpr BYTE kKindGuildNotice = 6;
constexpr DWORD kWhite = 0xFFFFFFFF;

// Kind 4 repeats the colour of the line drawn just above it, so a following line keeps the colour
// of the line it continues.
DWORD KindColour(BYTE kind, DWORD above)
{
    switch (kind) {
    case kKindWhisper: return 0xFF00FF00;
    case 5: return 0xFF00FFFF;
    case kKindGuildNotice: return 0xFFFFAF60;
    case kKindFollowsAbove: return above;
    default: return kWhite;
    }
}

struct Emote {
    const char* word;
    BYTE action;
};

// Words must match whole and with the same case, so "/sit" or "/Sitting" send nothing. Several
// words share one action.
constexpr Emote kEmotes[] = {
    {"/Sit", 1}, {"/Sorrow", 6}, {"/Sob", 6}, {"/Greetings", 5}, {"/Hi", 5}, {"/Hello", 5}, {"/Love", 4}, {"/Dance", 3},
};
constexpr BYTE kEmoteActionKind = 10;

} // namespace

void CChatLog::AddLine(const sChatMsg& msg)
{
    CLocalPlayer& player = g_LocalPlayer;
    CCommunityWindow* community = player.pCommunity.get();
    // A whisper with partner id 0 is reported by a notice and adds no line.
    if (msg.byKind == kKindWhisper) {
        if (msg.nPartnerId == 0) {
            Notify(Notice::NotConnectedOrNoSuchName);
            return;
        }
        if (community != nullptr)
            community->AddWhisperTarget(static_cast<DWORD>(msg.nPartnerId), msg.strPartnerName);
    }
    // sender points into msg or player. Both outlive this call, so it stays valid through the
    // FormatString below.
    const std::string* sender = &msg.strSenderName;
    // For a guild notice, the shown name is the own name when we sent it. Otherwise it is the
    // guild member's name when that member is found, else the message's sender name.
    if (msg.byKind == kKindGuildNotice) {
        if (msg.dwSenderId == player.dwCharId)
            sender = &player.strName;
        else if (const sGuildMember* member =
                     community != nullptr ? community->FindGuildMember(static_cast<int>(msg.dwSenderId)) : nullptr)
            sender = &member->strName;
    }
    // Only kind 0 lines raise a chat balloon over the sender's player object, and only while the
    // dialogue option is on.
    if (msg.byKind == 0 && g_GameOption.bShowDialogue != 0) {
        CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(msg.dwSenderId, OBJ_PLAYER));
        if (entry != nullptr && entry->pObject != nullptr)
            entry->pObject->SetChatBalloon(QuorGameEngine::g_dwCurTime, msg.strText, msg.byKind);
    }
    auto line = std::make_unique<sChatLine>();
    line->dwSenderId = msg.dwSenderId;
    FormatString(&line->strText, "%s : %s", sender->c_str(), msg.strText.c_str());
    line->byKind = msg.byKind;
    // The deque is capped at MAX_LINES, but the serial counter keeps growing. Serials therefore
    // stay unique after the oldest line goes.
    if (dqLines.size() >= MAX_LINES)
        dqLines.pop_front();
    dqLines.push_back(std::move(line));
    ++dwNextSerial;
    // A whisper from someone else becomes the whisper target and fills the name box, unless the
    // whisper channel is already selected.
    if (msg.byKind == kKindWhisper && msg.strSenderName != player.strName && player.byChatChannel != 1) {
        player.strWhisperTarget = msg.strSenderName;
        if (g_pUIManager != nullptr)
            g_pUIManager->SetString(WND_CHAT_INPUT, ControlId(ChatInputControl::WhisperName),
                                    player.strWhisperTarget.c_str(), QuorGameEngine::GetFont("Arial", 15));
    }
    LayoutLines();
}

void CChatLog::SetMode(BYTE mode)
{
    byMode = mode;
    if (CUIManager* ui = g_pUIManager) {
        int const line = ControlId(ChatInputControl::Line);
        // Hidden mode hides both logs and the input and releases the focus. A mode other than
        // hidden, small or large changes only byMode.
        if (mode == MODE_HIDDEN) {
            ui->Hide(WND_CHAT_LOG_SMALL, -1);
            ui->Hide(WND_CHAT_LOG_LARGE, -1);
            ui->Hide(WND_CHAT_INPUT, -1);
            ui->SetReleaseFocus(WND_CHAT_INPUT, -1);
            ui->SetReleaseFocus(WND_CHAT_INPUT, line);
        } else if (mode == MODE_SMALL || mode == MODE_LARGE) {
            // One log shows and the other hides, and the input comes forward with the caret in its
            // line.
            int const shown = mode == MODE_SMALL ? WND_CHAT_LOG_SMALL : WND_CHAT_LOG_LARGE;
            int const hidden = mode == MODE_SMALL ? WND_CHAT_LOG_LARGE : WND_CHAT_LOG_SMALL;
            ui->Show(shown, -1);
            ui->Hide(hidden, -1);
            ui->ForwardShow(WND_CHAT_INPUT);
            ui->SetFocus(WND_CHAT_INPUT, -1);
            ui->SetFocus(WND_CHAT_INPUT, line);
        }
    }
    LayoutLines();
}

void CChatLog::LayoutLines()
{
    int wnd = 0;
    int control = 0;
    int rows = 0;
    if (byMode == MODE_SMALL) {
        wnd = WND_CHAT_LOG_SMALL;
        control = ControlId(ChatLogControl::SmallLines);
        rows = SMALL_ROWS;
    } else if (byMode == MODE_LARGE) {
        wnd = WND_CHAT_LOG_LARGE;
        control = ControlId(ChatLogControl::LargeLines);
        rows = LARGE_ROWS;
    } else {
        return;
    }
    RECT area{};
    if (g_pUIManager != nullptr)
        g_pUIManager->GetRegionData(wnd, control, area);
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    // The newest count lines are shown. With 30 lines and 8 rows, first is 22, count is 8 and
    // firstSerial is dwNextSerial minus 8.
    int const count = static_cast<int>(std::min<std::size_t>(dqLines.size(), static_cast<std::size_t>(rows)));
    std::size_t const first = dqLines.size() - static_cast<std::size_t>(count);
    DWORD const firstSerial = dwNextSerial - static_cast<DWORD>(dqLines.size() - first);
    // The rows start at the slot that already holds the oldest shown line, when one does.
    for (int slot = 0; slot < LARGE_ROWS; ++slot) {
        if (bSlotSet[slot] && dwSlotSerial[slot] == firstSerial) {
            nFirstSlot = slot;
            break;
        }
    }
    // kept: a kind-4 line first on screen has no line above it and shows white.
    DWORD colour = kWhite;
    for (int i = 0; i < count; ++i) {
        const sChatLine& line = *dqLines[first + static_cast<std::size_t>(i)];
        DWORD const serial = firstSerial + static_cast<DWORD>(i);
        int const slot = Slot(i);
        // Each row sits ROW_PITCH pixels below the one before, moving both the top and the bottom
        // of the region's rectangle.
        int const down = ROW_PITCH * i;
        rcLine[slot] = {static_cast<int>(area.left), static_cast<int>(area.top) + down, static_cast<int>(area.right),
                        static_cast<int>(area.bottom) + down};
        colour = KindColour(line.byKind, colour);
        text[slot].SetParentRect(&rcLine[slot]);
        // A slot whose serial and colour already match keeps its text unchanged; only its
        // rectangle was set again.
        if (bSlotSet[slot] && dwSlotSerial[slot] == serial && dwSlotColour[slot] == colour)
            continue;
        text[slot].SetText(0, 0, line.strText.c_str(), font, colour, 0, 0);
        bSlotSet[slot] = true;
        dwSlotSerial[slot] = serial;
        dwSlotColour[slot] = colour;
    }
    // Draw renders exactly this many slots.
    nShown = count;
}

void CChatLog::Draw()
{
    if (byMode == MODE_HIDDEN)
        return;
    for (int row = 0; row < nShown; ++row)
        text[Slot(row)].Render(0.0f, 0.0f);
}

// The age timer resets while the log is empty. The first line after a quiet spell therefore gets a
// full AGE_MS before it ages out; after that one line goes per period.
void CChatLog::UpdateTimer()
{
    DWORD const now = timeGetTime();
    if (dqLines.empty()) {
        dwLastAge = now;
        return;
    }
    // Unsigned subtraction keeps this comparison right when timeGetTime wraps around.
    if (now - dwLastAge > AGE_MS) {
        dwLastAge = now;
        RemoveOldest();
    }
}

void CChatLog::RemoveOldest()
{
    if (!dqLines.empty())
        dqLines.pop_front();
    LayoutLines();
}

// Only the lines go; the serial counter and the slot records stay.
void CChatLog::Clear()
{
    dqLines.clear();
    LayoutLines();
}

// Skips leading spaces and takes the first word up to a space. It always returns 1, matched or
// not.
int ParseEmoteCommand(const char* text)
{
    // The first word is read in place: the caller's line stays as it was.
    const char* begin = text;
    while (*begin == ' ')
        ++begin;
    std::size_t const length = std::strcspn(begin, " ");
    for (const Emote& emote : kEmotes) {
        // A length of 0, from an empty or all-space line, matches nothing. The first match sends
        // kind 10 with that emote's action.
        if (length != 0 && std::strlen(emote.word) == length && std::strncmp(begin, emote.word, length) == 0) {
            SendAction(kEmoteActionKind, emote.action, 0, 0);
            break;
        }
    }
    return 1;
}

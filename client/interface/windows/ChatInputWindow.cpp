#include "interface/windows/ChatInputWindow.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using C = ChatInputControl;

constexpr SetupRow kChatInput[] = {
    At(570, 675),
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
constexpr SetupRow kChatLogSmall[] = {At(570, 555), Hide(ChatLogControl::Hidden)};
constexpr SetupRow kChatLogLarge[] = {At(570, 33), Hide(ChatLogControl::Hidden)};

} // namespace

void SetupChatWindows()
{
    ApplySetup(WND_CHAT_INPUT, kChatInput);
    ApplySetup(WND_CHAT_LOG_SMALL, kChatLogSmall);
    ApplySetup(WND_CHAT_LOG_LARGE, kChatLogLarge);
}

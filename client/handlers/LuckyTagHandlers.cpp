#include "handlers/LuckyTagHandlers.h"
#include "handlers/LuckyTagMessages.h"

#include "QuorGameEngine/UIManager.h"
#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/LuckyTagWindows.h"
#include "net/Packet.h"

namespace {

// Prizes and sales of these messages come in thousands of jeon.
constexpr std::uint64_t kThousand = 1000;

void ShowMessageNotice(const char* text)
{
    if (g_pUIManager != nullptr)
        g_pUIManager->ShowNotice(text, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
}

// mended: thousands of jeon are multiplied in 64 bits; in 32 they wrapped or printed negative.
std::string Thousands(DWORD value)
{
    return FormatJeon(static_cast<std::uint64_t>(value) * kThousand);
}

// One announcement with an amount of thousands of jeon in it.
void AnnounceAmount(const char* format, DWORD thousands)
{
    QuorGameEngine::sString text;
    FormatString(&text, format, Thousands(thousands).c_str());
    g_LocalPlayer.AddNotice(text.c_str(), kPlain);
}

} // namespace

std::string FormatJeon(std::uint64_t amount)
{
    const std::string digits = std::to_string(amount);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

int OnLuckyTagBuy(CPacket* packet)
{
    BYTE result = 0;
    // mended: a body without its result is none; read as 0 it reported a lucky tag bought.
    if (!FieldReader(*packet)(result).Whole())
        return 1;
    switch (result) {
    case 0: ShowMessageNotice("You have bought a lucky tag."); break;
    case 1: Notify(Notice::LuckyTagWrongNumber); break;
    case 2: Notify(Notice::NotEnoughMoneyInSack); break;
    case 3: Notify(Notice::LuckyTagNotOnSale); break;
    case 4: Notify(Notice::SackFullCannotBuyAlert); break;
    case 5: Notify(Notice::InternalErrorAlert); break;
    default: break;
    }
    return 1;
}

int OnLuckyTagPrize(CPacket* packet)
{
    std::uint64_t estimate = 0;
    // mended: a body cut before the estimate is no answer; read as 0 it closed the number picker
    // and announced a prize of 0. The second amount is not used.
    if (!FieldReader(*packet)(estimate).Whole())
        return 1;
    g_LocalPlayer.CloseWindow(WND_LUCKY_TAG);
    QuorGameEngine::sString text;
    FormatString(&text, "The estimated first prize amount: %s jeon.", FormatJeon(estimate).c_str());
    ShowMessageNotice(text.c_str());
    return 1;
}

int OnLuckyTagResults(CPacket* packet)
{
    LuckyTagResultsMessage message;
    if (!Read(*packet, message))
        return 1;
    if (message.byResult == 1) {
        Notify(Notice::FirstLuckyTag);
        return 1;
    }
    if (message.byResult != 0)
        return 1;
    const std::string prizes[3] = {FormatJeon(message.qwPrize[0]), FormatJeon(message.qwPrize[1]),
                                   FormatJeon(message.qwPrize[2])};
    const char* const texts[3] = {prizes[0].c_str(), prizes[1].c_str(), prizes[2].c_str()};
    ShowLuckyTagResults(message.dwDraw, message.byNumbers, texts, message.dwWinners);
    g_LocalPlayer.OpenWindow(WND_LUCKY_TAG_RESULT);
    return 1;
}

int OnLuckyTagCheck(CPacket* packet)
{
    BYTE result = 0;
    BYTE place = 0;
    DWORD prize = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or a win before its place and prize, is no result;
    // read as zeros it announced a prize of 0.
    if (!reader(result).Whole() || (result == 0 && !reader(place)(prize).Whole()))
        return 1;
    switch (result) {
    case 0: Notify(Notice::LuckyTagPrizeWon, Thousands(prize).c_str(), place); break;
    case 1: Notify(Notice::CannotFindTheItemAlert); break;
    case 2: Notify(Notice::DidNotWin); break;
    case 3: Notify(Notice::WinningNumberAlreadyChecked); break;
    case 4: Notify(Notice::InternalErrorAlert); break;
    case 5: Notify(Notice::LuckyTagNotDrawn); break;
    default: break;
    }
    return 1;
}

int OnLuckyTagClaim(CPacket* packet)
{
    BYTE result = 0;
    DWORD prize = 0;
    FieldReader reader(*packet);
    // mended: a body cut before its result, or a win before its prize, is no result; read as
    // zeros it announced a win of 0 jeon.
    if (!reader(result).Whole() || (result == 0 && !reader(prize).Whole()))
        return 1;
    switch (result) {
    case 0: Notify(Notice::LuckyTagMoneyWon, Thousands(prize).c_str()); break;
    case 1: Notify(Notice::CannotFindTheItemAlert); break;
    case 2: Notify(Notice::LuckyTagNotDrawn); break;
    case 3: Notify(Notice::CheckLuckyTagFirst); break;
    case 4: Notify(Notice::WithdrawOverSackLimit); break;
    case 5: Notify(Notice::BigPrizeMoney); break;
    case 6: Notify(Notice::InternalErrorAlert); break;
    default: break;
    }
    return 1;
}

int OnLuckyTagDraw(CPacket* packet)
{
    LuckyTagDrawMessage m;
    // kept: a body cut short is acted on, its missing fields zero.
    Read(*packet, m);
    const DWORD a = m.a, b = m.b, c = m.c, d = m.d;
    CLocalPlayer& player = g_LocalPlayer;
    QuorGameEngine::sString text;
    switch (m.kind) {
    case 1:
        // mended: the draw and the numbers are printed unsigned.
        FormatString(&text, "The %u lucky tag is all sold out.", a);
        player.AddNotice(text.c_str(), kPlain);
        AnnounceAmount("The total sales amount is %s jeon.", b);
        break;
    case 2:
        FormatString(&text, "The lucky numbers are: %u, %u, %u, %u.", a, b, c, d);
        player.AddNotice(text.c_str(), kPlain);
        break;
    case 3:
        if (b != 0)
            AnnounceAmount("Congratulations! You have won %s jeon as the first prize winner.", b);
        else
            player.AddNotice("There are no first prize winners.", kPlain);
        if (c != 0)
            AnnounceAmount("%s jeon will be carried on to the next draw.", c);
        break;
    case 4:
        FormatString(&text, "The %u lucky tag is now being sold.", a);
        player.AddNotice(text.c_str(), kPlain);
        if (b != 0)
            AnnounceAmount("A total of %s will be carried on to the next draw.", b);
        break;
    default: break;
    }
    return 1;
}

/*
 * Keeps the carrier pigeon mail state in the global g_MailManager and drives its three windows:
 * the mailbox, the recipient list and the send result list. Mails, recipients and send results are
 * lists owned through unique_ptr and shown one page at a time. Each Refresh method recomputes its
 * page count and rewrites every row of its window from the current page. The event handlers at the
 * end call the manager's methods, and composing ends in SendComposedMail, which joins the text
 * lines with '|', the separator ShowMail splits on when a mail is read.
 */
#include "interface/windows/MailWindows.h"

#include <algorithm>
#include <array>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3d9/D3D9.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/WindowToggles.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"

// Shared by every handler below; its lists stay through window closes until Clear.
CMailManager g_MailManager;

namespace {

using namespace setup_rows;
using Box = MailboxControl;
using List = MailRecipientsControl;
using Result = MailResultControl;

// Line 0 is the first (control 11); each takes 30 characters.
constexpr SetupRow LineLimit(int line)
{
    return {SetupSetting::MaxLength, ControlId(Box::FirstLine) - line, 30, 0, nullptr};
}

// The recipient edit starts without focus on click; ShowComposeMode switches that for each mode.
constexpr SetupRow kMailbox[] = {
    At(740, 0),
    Caption(Box::Title, "Carrier Pigeon"),
    Caption(Box::SenderHeader, "Sender"),
    Caption(Box::DateHeader, "Date"),
    Caption(Box::TitleHeader, "Title"),
    Caption(Box::Read, "Read"),
    Caption(Box::Write, "Write"),
    Caption(Box::Delete, "Delete"),
    Caption(Box::Send, "Send"),
    Caption(Box::SenderLabel, "Sender"),
    Caption(Box::TitleLabel, "Title"),
    Limit(Box::RecipientEdit, 20),
    Limit(Box::TitleEdit, 24),
    LineLimit(0),
    LineLimit(1),
    LineLimit(2),
    LineLimit(3),
    LineLimit(4),
    LineLimit(5),
    LineLimit(6),
    LineLimit(7),
    NoFocusOnClick(Box::RecipientEdit),
};
constexpr SetupRow kMailRecipients[] = {
    At(460, 0),
    Caption(List::Title, "Recipient"),
    Caption(List::RelationHeader, "Relation"),
    Caption(List::NameHeader, "Name "),
    Caption(List::StatusHeader, "Transmission Status"),
    Caption(List::SelectGuild, "Select a Guild"),
    Caption(List::SelectAll, "Select All"),
    Caption(List::CancelAll, "Cancel All"),
};
constexpr SetupRow kMailResult[] = {
    At(460, 0),
    Caption(Result::Title, "Transmission Result"),
    Caption(Result::RelationHeader, "Relation"),
    Caption(Result::NameHeader, "Name "),
    Caption(Result::StatusHeader, "Transmission Status"),
    Caption(Result::Ok, "Ok"),
};

// Group labels by group; the relation and guild groups label by sub-kind.
struct SubKindLabel {
    BYTE subKind;
    const char* label;
};
// The relation sub-kinds are the relation kinds passed in through AddRelationRecipient.
constexpr SubKindLabel kRelationLabels[] = {{10, "Lovers"}, {20, "Master"}, {30, "Student"}};
constexpr SubKindLabel kGuildLabels[] = {
    {1, "Guild Master"},  {2, "Second Guild Master"}, {3, "Elder"},
    {4, "Guild Manager"}, {5, "Party Master"},        {6, "Guild Member"},
};
// Indexed by the send result code; codes 0 to 4 have a text.
constexpr std::array<const char*, 5> kResultTexts = {
    "Send Complete", "Non-existing Name", "Not enough space", "Insufficient Number", "Term error",
};

// Shown names of the send results are cut to this many bytes.
constexpr std::size_t kResultNameBytes = 12;
constexpr std::size_t kTitleBytes = 9;
constexpr int kReadStyle = 6;
// A year of 360 days and a month of 30, in hours: 360 × 24 = 8640 and 30 × 24 = 720.
constexpr int kHoursPerYear = 8640;
constexpr int kHoursPerMonth = 720;
constexpr int kHoursPerDay = 24;
// Pigeon pages 1 and 2 are the bags at container index 0 and 1.
constexpr int kPigeonPageFirst = 1;
constexpr int kPigeonPageLast = 2;

CUIManager* Ui()
{
    return g_pUIManager;
}

QuorGameEngine::sFont* Arial()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

// Row controls count downward as well, so Id(SenderRow, 2) is the sender cell of the third row.
template<typename Control> int Id(Control base, int offset = 0)
{
    return ControlId(base) - offset;
}

void SetText(int wnd, int control, const char* text)
{
    if (CUIManager* ui = Ui())
        ui->SetString(wnd, control, text, Arial());
}

// Pages are counted from 0 inside and shown from 1: page 0 of 3 reads 1/3.
void SetPageText(int wnd, int control, int page, int count)
{
    QuorGameEngine::sString text;
    FormatString(&text, "%d/%d", page + 1, count);
    SetText(wnd, control, text.c_str());
}

// Rounds up: 11 entries at 5 per page give 2 full pages plus 1, so 3; 10 entries give 2; none give
// 0.
int PageCount(std::size_t entries, int perPage)
{
    auto const per = static_cast<std::size_t>(perPage);
    return static_cast<int>(entries / per + (entries % per != 0 ? 1 : 0));
}

// The entry at page * perPage + row, null past the end.
template<typename T> T* OnPage(const std::vector<std::unique_ptr<T>>& list, int page, int perPage, int row)
{
    // Computed in long long so that a large page times rows cannot overflow int; a negative page
    // also returns null.
    long long const index = static_cast<long long>(page) * perPage + row;
    if (index < 0 || index >= static_cast<long long>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

bool Shows(int wnd)
{
    return Ui() != nullptr && Ui()->IsShow(wnd, -1);
}

} // namespace

const char* MailGroupLabel(BYTE group, BYTE subKind)
{
    // A sub-kind missing from the table gives an empty label, as does an unknown group.
    auto find = [subKind](const auto& table) -> const char* {
        for (const SubKindLabel& row : table) {
            if (row.subKind == subKind)
                return row.label;
        }
        return "";
    };
    switch (group) {
    case MAIL_GROUP_RELATION: return find(kRelationLabels);
    case MAIL_GROUP_FRIEND: return "Friend";
    case MAIL_GROUP_GUILD: return find(kGuildLabels);
    case MAIL_GROUP_OFFICER: return "Millitary Officer";
    default: return "";
    }
}

const char* MailResultText(BYTE result)
{
    // A code past the table gives an empty text.
    return result < kResultTexts.size() ? kResultTexts[result] : "";
}

// The date is a count of hours: 17544 gives year 17544 / 8640 = 2, month (17544 % 8640 = 264) /
// 720 = 0 and day (17544 % 720 = 264) / 24 = 11, printed as " 2/ 0/11".
std::string FormatMailDate(int date)
{
    auto const hours = static_cast<DWORD>(date);
    auto const year = static_cast<WORD>(hours / kHoursPerYear);
    auto const month = static_cast<int>((hours % kHoursPerYear) / kHoursPerMonth);
    auto const day = static_cast<int>((hours % kHoursPerMonth) / kHoursPerDay);
    QuorGameEngine::sString text;
    FormatString(&text, "%2d/%2d/%2d", static_cast<int>(year), month, day);
    return text.c_str();
}

void SetupMailboxWindow()
{
    ApplySetup(WND_MAILBOX, kMailbox);
}
void SetupMailRecipientsWindow()
{
    ApplySetup(WND_MAIL_RECIPIENTS, kMailRecipients);
}
void SetupMailResultWindow()
{
    ApplySetup(WND_MAIL_RESULT, kMailResult);
}

// Neither branch redraws, and an updated mail keeps its place in the list; RefreshMailbox must run
// afterwards for the rows to show the change.
void CMailManager::AddMail(int id, const std::string& sender, int date, const std::string& title, BYTE read)
{
    // mended: a mail id is listed once; a list or an arrival naming a listed id updates it, and
    // the box stops growing at a bound no mailbox reaches.
    auto const listed =
        std::find_if(vecMails.begin(), vecMails.end(), [id](const std::unique_ptr<sMail>& m) { return m->nId == id; });
    if (listed != vecMails.end()) {
        (*listed)->strSender = sender;
        (*listed)->nDate = date;
        (*listed)->strTitle = title;
        (*listed)->byRead = read;
        return;
    }
    if (vecMails.size() >= MAX_MAILS)
        return;
    auto mail = std::make_unique<sMail>();
    mail->nId = id;
    mail->strSender = sender;
    mail->nDate = date;
    mail->strTitle = title;
    mail->byRead = read;
    vecMails.push_back(std::move(mail));
}

// Only the first mail with the id takes the text, and an unknown id is ignored. ShowMail then
// marks that mail read and puts it into the edits.
void CMailManager::SetMailText(int id, const std::string& text)
{
    for (std::size_t i = 0; i < vecMails.size(); ++i) {
        if (vecMails[i]->nId == id) {
            // A reply built from the text stays inside the request's body.
            vecMails[i]->strText = text.substr(0, MAX_TEXT);
            ShowMail(static_cast<int>(i));
            return;
        }
    }
}

// Erasing moves the later mails up one place, and the mailbox is redrawn at once; false tells the
// caller the id was not listed.
bool CMailManager::RemoveMail(int id)
{
    auto const found =
        std::find_if(vecMails.begin(), vecMails.end(), [id](const std::unique_ptr<sMail>& m) { return m->nId == id; });
    if (found == vecMails.end())
        return false;
    vecMails.erase(found);
    RefreshMailbox();
    return true;
}

// Updates the first result line with this name and redraws both windows; a name that was not sent
// to is ignored. The mailbox redraw also updates the remaining pigeon uses.
void CMailManager::SetSendResult(const std::string& name, BYTE result)
{
    for (const std::unique_ptr<sMailSendResult>& line : vecSendResults) {
        if (line->strName == name) {
            line->byResult = result;
            RefreshSendResults();
            RefreshMailbox();
            return;
        }
    }
}

// The same character may be listed once per group and sub-kind, so a friend who is also a guild
// member appears twice; once MAX_RECIPIENTS is reached, new entries are dropped.
void CMailManager::AddRecipient(int charId, const std::string& name, BYTE group, BYTE subKind)
{
    if (!IsNewRecipient(charId, group, subKind) || vecRecipients.size() >= MAX_RECIPIENTS)
        return;
    auto entry = std::make_unique<sMailRecipient>();
    entry->nCharId = charId;
    entry->strName = name;
    entry->byGroup = group;
    entry->bySubKind = subKind;
    vecRecipients.push_back(std::move(entry));
}

// Friends go under the friend group; any other relation kind becomes the sub-kind of the relation
// group, matching kRelationLabels.
void CMailManager::AddRelationRecipient(int charId, const std::string& name, BYTE kind)
{
    if (kind == RELATION_FRIEND)
        AddRecipient(charId, name, MAIL_GROUP_FRIEND, RELATION_FRIEND);
    else
        AddRecipient(charId, name, MAIL_GROUP_RELATION, kind);
}

bool CMailManager::IsNewRecipient(int charId, BYTE group, BYTE subKind) const
{
    return std::none_of(vecRecipients.begin(), vecRecipients.end(), [&](const std::unique_ptr<sMailRecipient>& e) {
        return e->nCharId == charId && e->byGroup == group && e->bySubKind == subKind;
    });
}

// Erases only the first entry for the character, so one listed under two groups keeps the other.
// The list is not redrawn.
bool CMailManager::RemoveRecipient(int charId)
{
    auto const found =
        std::find_if(vecRecipients.begin(), vecRecipients.end(),
                     [charId](const std::unique_ptr<sMailRecipient>& e) { return e->nCharId == charId; });
    if (found == vecRecipients.end())
        return false;
    vecRecipients.erase(found);
    return true;
}

// Resets all lists and pages but keeps the pigeon page and slot and the selection quad.
void CMailManager::Clear()
{
    vecMails.clear();
    nMailPage = 0;
    nMailPageCount = 0;
    bySelectedRow = 0;
    vecRecipients.clear();
    vecMailedIds.clear();
    strComposeText.clear();
    strComposeTitle.clear();
    nRecipientPage = 0;
    nRecipientPageCount = 0;
    vecSendResults.clear();
    nResultPage = 0;
    nResultPageCount = 0;
}

void CMailManager::OpenWithPigeon(BYTE pigeonPage, BYTE pigeonSlot, WORD itemId)
{
    // The pigeon's place is stored before the refresh so that the remaining-uses line reads that
    // item's durability.
    byPigeonPage = pigeonPage;
    byPigeonSlot = pigeonSlot;
    RefreshRecipientList();
    RefreshMailbox();
    // Every other window is closed before the mailbox and recipient list open.
    CloseAllWindows();
    g_LocalPlayer.OpenWindow(WND_MAILBOX);
    g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
    constexpr WORD kWhiteDayCard = 20674;
    // The title is set on every opening, so a pigeon opened after a card gets the pigeon title
    // back.
    SetText(WND_MAILBOX, Id(Box::Title), itemId == kWhiteDayCard ? "White-day card" : "Carrier Pigeon");
}

void CMailManager::RefreshMailbox()
{
    // The page count is recomputed even without a UI, so paging keeps working from it.
    nMailPageCount = PageCount(vecMails.size(), MAILBOX_ROWS);
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    // All rows are blanked first; rows past the last mail stay empty because the fill loop stops
    // at the first null.
    for (int r = 0; r < MAILBOX_ROWS; ++r) {
        for (Box column : {Box::SenderRow, Box::DateRow, Box::TitleRow})
            SetText(WND_MAILBOX, Id(column, r), "");
    }
    SetPageText(WND_MAILBOX, Id(Box::PageText), nMailPage, nMailPageCount);
    QuorGameEngine::sString remaining;
    FormatString(&remaining, "Remaining number of messages you can send: %d ", GetPigeonUses());
    SetText(WND_MAILBOX, Id(Box::RemainingText), remaining.c_str());
    for (int r = 0; r < MAILBOX_ROWS; ++r) {
        const sMail* mail = OnPage(vecMails, nMailPage, MAILBOX_ROWS, r);
        if (mail == nullptr)
            break;
        std::string const date = FormatMailDate(mail->nDate);
        std::string const title = TruncateText(mail->strTitle, kTitleBytes);
        const char* const texts[] = {mail->strSender.c_str(), date.c_str(), title.c_str()};
        Box const columns[] = {Box::SenderRow, Box::DateRow, Box::TitleRow};
        for (int c = 0; c < 3; ++c) {
            // Read mails are written with style 6, unread ones with the plain font.
            if (mail->byRead != 0)
                ui->SetString(WND_MAILBOX, Id(columns[c], r), texts[c], kReadStyle);
            else
                ui->SetString(WND_MAILBOX, Id(columns[c], r), texts[c], Arial());
        }
    }
}

void CMailManager::RefreshRecipientList()
{
    nRecipientPageCount = PageCount(vecRecipients.size(), LIST_ROWS);
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    for (int k = 0; k < LIST_ROWS; ++k) {
        SetText(WND_MAIL_RECIPIENTS, Id(List::NameRow, k), "");
        SetText(WND_MAIL_RECIPIENTS, Id(List::LabelRow, k), "");
        // A row without an entry also loses its check box.
        ui->Hide(WND_MAIL_RECIPIENTS, Id(List::CheckRow, k));
    }
    SetPageText(WND_MAIL_RECIPIENTS, Id(List::PageText), nRecipientPage, nRecipientPageCount);
    for (int k = 0; k < LIST_ROWS; ++k) {
        const sMailRecipient* entry = OnPage(vecRecipients, nRecipientPage, LIST_ROWS, k);
        if (entry == nullptr)
            break;
        SetText(WND_MAIL_RECIPIENTS, Id(List::NameRow, k), entry->strName.c_str());
        ui->Show(WND_MAIL_RECIPIENTS, Id(List::CheckRow, k));
        // A check box's forced state 0 shows it checked.
        ui->SetData(WND_MAIL_RECIPIENTS, Id(List::CheckRow, k), QuorGameEngine::UISET_STATE,
                    entry->byChecked != 0 ? 0 : 1, 0, 0);
        SetText(WND_MAIL_RECIPIENTS, Id(List::LabelRow, k), MailGroupLabel(entry->byGroup, entry->bySubKind));
    }
}

void CMailManager::RefreshSendResults()
{
    nResultPageCount = PageCount(vecSendResults.size(), LIST_ROWS);
    if (Ui() == nullptr)
        return;
    SetPageText(WND_MAIL_RESULT, Id(Result::PageText), nResultPage, nResultPageCount);
    for (int k = 0; k < LIST_ROWS; ++k) {
        for (Result column : {Result::ResultRow, Result::NameRow, Result::LabelRow})
            SetText(WND_MAIL_RESULT, Id(column, k), "");
    }
    for (int k = 0; k < LIST_ROWS; ++k) {
        const sMailSendResult* line = OnPage(vecSendResults, nResultPage, LIST_ROWS, k);
        if (line == nullptr)
            break;
        SetText(WND_MAIL_RESULT, Id(Result::LabelRow, k), MailGroupLabel(line->byGroup, line->bySubKind));
        SetText(WND_MAIL_RESULT, Id(Result::NameRow, k), TruncateText(line->strName, kResultNameBytes).c_str());
        SetText(WND_MAIL_RESULT, Id(Result::ResultRow, k), MailResultText(line->byResult));
    }
}

// Marks the mail read, blanks the text lines, then puts one '|' piece of the text on each line:
// "hi|how are you|bye" fills the first three lines and leaves the rest empty. Sender and title go
// into the edits, so a reply starts out addressed to the sender.
void CMailManager::ShowMail(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= vecMails.size())
        return;
    sMail& mail = *vecMails[static_cast<std::size_t>(index)];
    mail.byRead = 1;
    for (int line = 0; line < TEXT_LINES; ++line)
        SetText(WND_MAILBOX, Id(Box::FirstLine, line), "");
    // The first eight pieces: the lines below the last are no text lines.
    std::size_t start = 0;
    for (int line = 0; line < TEXT_LINES; ++line) {
        std::size_t const bar = mail.strText.find('|', start);
        std::string const piece =
            mail.strText.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        SetText(WND_MAILBOX, Id(Box::FirstLine, line), piece.c_str());
        // Without another bar the last piece has been shown and the loop ends.
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    SetText(WND_MAILBOX, Id(Box::RecipientEdit), mail.strSender.c_str());
    SetText(WND_MAILBOX, Id(Box::TitleEdit), mail.strTitle.c_str());
    RefreshMailbox();
}

// The selected row on the current page; null when that row has no mail.
const sMail* CMailManager::SelectedMail() const
{
    return OnPage(vecMails, nMailPage, MAILBOX_ROWS, bySelectedRow);
}

// Only the read request is sent and the list is not changed here; false means no mail was
// selected.
bool CMailManager::ReadSelectedMail()
{
    const sMail* mail = SelectedMail();
    if (mail == nullptr)
        return false;
    SendMailRead(static_cast<DWORD>(mail->nId));
    return true;
}

bool CMailManager::DeleteSelectedMail()
{
    const sMail* mail = SelectedMail();
    if (mail == nullptr)
        return false;
    // As with reading, only the request is sent; the mail stays listed until RemoveMail drops its
    // id.
    SendMailDelete(static_cast<DWORD>(mail->nId));
    return true;
}

void CMailManager::PrevMailboxPage()
{
    if (nMailPage <= 0)
        return;
    // Changing the page resets the selection to the first row and moves the highlight there.
    --nMailPage;
    bySelectedRow = 0;
    SetSelectionQuad(0);
    RefreshMailbox();
}

void CMailManager::NextMailboxPage()
{
    // With no mails the page count is 0, so the last page is -1 and nothing moves.
    if (nMailPage >= nMailPageCount - 1)
        return;
    ++nMailPage;
    bySelectedRow = 0;
    SetSelectionQuad(0);
    RefreshMailbox();
}

void CMailManager::PrevRecipientPage()
{
    if (nRecipientPage <= 0)
        return;
    --nRecipientPage;
    RefreshRecipientList();
}

void CMailManager::NextRecipientPage()
{
    if (nRecipientPage >= nRecipientPageCount - 1)
        return;
    ++nRecipientPage;
    RefreshRecipientList();
}

void CMailManager::PrevResultPage()
{
    if (nResultPage <= 0)
        return;
    --nResultPage;
    RefreshSendResults();
}

void CMailManager::NextResultPage()
{
    if (nResultPage >= nResultPageCount - 1)
        return;
    ++nResultPage;
    RefreshSendResults();
}

// The check methods change only the entries; their callers redraw the list afterwards.
void CMailManager::CheckAllRecipients()
{
    for (const std::unique_ptr<sMailRecipient>& entry : vecRecipients)
        entry->byChecked = 1;
}

void CMailManager::UncheckAllRecipients()
{
    for (const std::unique_ptr<sMailRecipient>& entry : vecRecipients)
        entry->byChecked = 0;
}

void CMailManager::CheckGuildRecipients()
{
    // Guild entries are checked and every other entry is unchecked.
    for (const std::unique_ptr<sMailRecipient>& entry : vecRecipients)
        entry->byChecked = entry->byGroup == MAIL_GROUP_GUILD ? 1 : 0;
}

// Toggles the entry whose check box is under the mouse on the current page and updates the box at
// once; the scan stops at the first row without an entry.
void CMailManager::ProcessRecipientClicks()
{
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    for (int k = 0; k < LIST_ROWS; ++k) {
        sMailRecipient* entry = OnPage(vecRecipients, nRecipientPage, LIST_ROWS, k);
        if (entry == nullptr)
            return;
        int const box = Id(List::CheckRow, k);
        if (!ui->IsMouseOn(WND_MAIL_RECIPIENTS, box))
            continue;
        entry->byChecked = entry->byChecked != 0 ? 0 : 1;
        ui->SetData(WND_MAIL_RECIPIENTS, box, QuorGameEngine::UISET_STATE, entry->byChecked != 0 ? 0 : 1, 0, 0);
    }
}

// Selects the first row whose sender, date or title cell is under the mouse; nothing changes if no
// cell is, or if the mailbox is hidden.
void CMailManager::ProcessMailboxMouse()
{
    CUIManager* ui = Ui();
    if (ui == nullptr || !ui->IsShow(WND_MAILBOX, -1))
        return;
    for (int r = 0; r < MAILBOX_ROWS; ++r) {
        if (ui->IsMouseOn(WND_MAILBOX, Id(Box::SenderRow, r)) || ui->IsMouseOn(WND_MAILBOX, Id(Box::DateRow, r)) ||
            ui->IsMouseOn(WND_MAILBOX, Id(Box::TitleRow, r))) {
            bySelectedRow = static_cast<BYTE>(r);
            SetSelectionQuad(r);
            return;
        }
    }
}

// The highlight runs from the sender cell's top left to the title cell's bottom right. The quad is
// created once and rewritten after that.
void CMailManager::SetSelectionQuad(int row)
{
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    RECT sender{};
    RECT title{};
    ui->GetRegionData(WND_MAILBOX, Id(Box::SenderRow, row), sender);
    ui->GetRegionData(WND_MAILBOX, Id(Box::TitleRow, row), title);
    auto const x0 = static_cast<float>(sender.left);
    auto const y0 = static_cast<float>(sender.top);
    auto const x1 = static_cast<float>(title.right);
    auto const y1 = static_cast<float>(title.bottom);
    sScreenVertex const vertices[4] = {
        {x0, y0, 0, 1, SELECTION_COLOUR, 0, 0},
        {x1, y0, 0, 1, SELECTION_COLOUR, 1, 0},
        {x0, y1, 0, 1, SELECTION_COLOUR, 0, 1},
        {x1, y1, 0, 1, SELECTION_COLOUR, 1, 1},
    };
    if (selectionQuad.Created())
        selectionQuad.Write(vertices);
    else
        selectionQuad.Create(vertices);
}

void CMailManager::RenderSelection()
{
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    // Nothing is drawn while the mailbox is hidden, without a device, or before the quad exists.
    if (!Shows(WND_MAILBOX) || device == nullptr || !selectionQuad.Created())
        return;
    SetOverlayStates(device);
    selectionQuad.Draw(nullptr);
}

// The remaining sends are the pigeon item's durability; a page out of range, a missing bag or an
// empty slot give 0.
int CMailManager::GetPigeonUses() const
{
    if (byPigeonPage < kPigeonPageFirst || byPigeonPage > kPigeonPageLast)
        return 0;
    const CItemContainer* bag = g_LocalPlayer.Container(byPigeonPage - 1);
    const sItem* item = bag != nullptr ? bag->GetItem(byPigeonSlot) : nullptr;
    return item != nullptr ? item->wDurability : 0;
}

// Counts the checked entries plus the typed name when it is not one of them: three checked entries
// and a new typed name give 4.
int CMailManager::CountSendTargets(const std::string& typedName) const
{
    int count = 0;
    bool typedChecked = false;
    for (const std::unique_ptr<sMailRecipient>& entry : vecRecipients) {
        if (entry->byChecked == 0)
            continue;
        ++count;
        typedChecked = typedChecked || entry->strName == typedName;
    }
    // mended: an empty name box sends nothing, so it is not counted
    if (!typedName.empty() && !typedChecked)
        ++count;
    return count;
}

void CMailManager::SetCompose(const std::string& title, const std::string& text)
{
    strComposeTitle = title;
    strComposeText = text;
}

void CMailManager::SendToCheckedRecipients()
{
    // Each send starts a new result list and a new record of mailed ids.
    vecMailedIds.clear();
    vecSendResults.clear();
    nResultPage = 0;
    for (const std::unique_ptr<sMailRecipient>& entry : vecRecipients) {
        // vecMailedIds keeps a character checked under two groups from being mailed twice; its
        // first checked entry gives the result line's label.
        if (entry->byChecked == 0 ||
            std::find(vecMailedIds.begin(), vecMailedIds.end(), entry->nCharId) != vecMailedIds.end())
            continue;
        SendMailSend(entry->strName, strComposeTitle, strComposeText, byPigeonPage, byPigeonSlot);
        vecMailedIds.push_back(entry->nCharId);
        AddSendResult(entry->strName, entry->byGroup, entry->bySubKind);
    }
    // The recipient list gives way to the result window, whose rows start from page 0.
    g_LocalPlayer.CloseWindow(WND_MAIL_RECIPIENTS);
    g_LocalPlayer.OpenWindow(WND_MAIL_RESULT);
    RefreshSendResults();
}

bool CMailManager::SendToTypedName(const std::string& name)
{
    if (name.empty())
        return false;
    // A name not in the list is sent under the officer group with sub-kind 0, so its result line
    // takes the officer label.
    BYTE group = MAIL_GROUP_OFFICER;
    BYTE subKind = 0;
    // Only the first entry with this name is looked at.
    auto const found = std::find_if(vecRecipients.begin(), vecRecipients.end(),
                                    [&name](const std::unique_ptr<sMailRecipient>& e) { return e->strName == name; });
    if (found != vecRecipients.end()) {
        // A checked entry was mailed with the checked ones.
        if ((*found)->byChecked != 0)
            return false;
        group = (*found)->byGroup;
        subKind = (*found)->bySubKind;
    }
    SendMailSend(name, strComposeTitle, strComposeText, byPigeonPage, byPigeonSlot);
    AddSendResult(name, group, subKind);
    RefreshSendResults();
    return true;
}

// The result code is not set here; SetSendResult fills it in once the result for the name arrives.
void CMailManager::AddSendResult(const std::string& name, BYTE group, BYTE subKind)
{
    auto line = std::make_unique<sMailSendResult>();
    line->strName = name;
    line->byGroup = group;
    line->bySubKind = subKind;
    vecSendResults.push_back(std::move(line));
}

namespace {

// Enter in the active box: the name goes to the title, the title to the first line, a line to
// the next; a character refused at a line's limit goes on to the next line; Backspace in an
// empty line goes back. Returns the control to focus, or 0. The full codes are tested first:
// line 10's (200) is also the activation code.
int NextFocus(int value)
{
    // Enter in the last line and Backspace in the first line fall in no range and return 0.
    int const first = ControlId(Box::FirstLine);
    int const last = ControlId(Box::LastLine);
    if (value == ControlId(Box::RecipientEdit))
        return ControlId(Box::TitleEdit);
    if (value == ControlId(Box::TitleEdit))
        return first;
    if (value > last && value <= first)
        return value - 1;
    // A line whose edit is full reports its control plus UI_EDIT_FULL; subtracting that gives back
    // the line, which then passes focus one control down.
    int const full = value - QuorGameEngine::UI_EDIT_FULL;
    if (full > last && full <= first)
        return full - 1;
    // Backspace in an empty line reports its control plus UI_EDIT_EMPTY_BACK and moves focus one
    // control up, to the line before.
    int const back = value - QuorGameEngine::UI_EDIT_EMPTY_BACK;
    if (back >= last && back < first)
        return back + 1;
    return 0;
}

void ClearCompose()
{
    SetText(WND_MAILBOX, Id(Box::RecipientEdit), "");
    SetText(WND_MAILBOX, Id(Box::TitleEdit), "");
    for (int line = 0; line < CMailManager::TEXT_LINES; ++line)
        SetText(WND_MAILBOX, Id(Box::FirstLine, line), "");
}

// Reading makes the recipient edit take no focus on click and turns Send into Reply with a Sender
// label; writing brings back Send and Recipient.
void ShowComposeMode(CUIManager& ui, bool reading)
{
    ui.SetData(WND_MAILBOX, Id(Box::RecipientEdit), QuorGameEngine::UISET_FOCUS_ON_CLICK, reading ? 0 : 1, 0, 0);
    SetText(WND_MAILBOX, Id(Box::Send), reading ? "Reply" : "Send");
    SetText(WND_MAILBOX, Id(Box::SenderLabel), reading ? "Sender" : "Recipient");
}

std::string EditText(CUIManager& ui, int control)
{
    char text[256] = {};
    ui.GetString(WND_MAILBOX, control, text, QuorGameEngine::UIGET_TEXT);
    return text;
}

} // namespace

// Events here come as bare control values or as a control plus an edit code, so the value is
// compared whole rather than masked.
void OnMailboxEvent(int value)
{
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    CMailManager& mail = g_MailManager;
    if (value == ControlId(Box::NextPage)) {
        mail.NextMailboxPage();
    } else if (value == ControlId(Box::PrevPage)) {
        mail.PrevMailboxPage();
    } else if (value == ControlId(Box::Close)) {
        CloseAllWindows();
    } else if (value == ControlId(Box::Delete)) {
        g_LocalPlayer.CloseWindow(WND_MAIL_RECIPIENTS);
        // Delete only asks for confirmation; the notice kind NOTICE_MAIL_DELETE carries the
        // choice, and the recipient and result windows are closed around it.
        ui->ShowNotice(NOTICE_TEXT_MAIL_DELETE, NOTICE_STYLE_OK_CANCEL, NOTICE_MAIL_DELETE, kNoticeX, kNoticeY);
        g_LocalPlayer.CloseWindow(WND_MAIL_RESULT);
    } else if (value == ControlId(Box::Write)) {
        ShowComposeMode(*ui, false);
        ClearCompose();
        ui->SetFocus(WND_MAILBOX, Id(Box::RecipientEdit));
        g_LocalPlayer.CloseWindow(WND_MAIL_RESULT);
        g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
    } else if (value == ControlId(Box::Read)) {
        // Reading switches to reading mode, redraws and asks for the selected mail's text; with no
        // selection only the mode and the windows change.
        ShowComposeMode(*ui, true);
        mail.RefreshMailbox();
        mail.ReadSelectedMail();
        g_LocalPlayer.CloseWindow(WND_MAIL_RESULT);
        g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
    } else if (value == ControlId(Box::Send)) {
        QuorGameEngine::sString text;
        // The send notice shows how many targets CountSendTargets finds for the typed name, and
        // the pigeon's remaining uses.
        FormatString(&text, NOTICE_TEXT_MAIL_SEND, mail.CountSendTargets(EditText(*ui, Id(Box::RecipientEdit))),
                     mail.GetPigeonUses());
        ui->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL, NOTICE_MAIL_SEND, kNoticeX, kNoticeY);
        g_LocalPlayer.CloseWindow(WND_MAIL_RECIPIENTS);
        g_LocalPlayer.CloseWindow(WND_MAIL_RESULT);
    } else if (int const focus = NextFocus(value); focus != 0) {
        ui->SetFocus(WND_MAILBOX, focus);
    }
}

void SendComposedMail()
{
    CUIManager* ui = Ui();
    if (ui == nullptr)
        return;
    g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
    std::string const name = EditText(*ui, Id(Box::RecipientEdit));
    std::string const title = EditText(*ui, Id(Box::TitleEdit));
    // A mail without a title is refused with a notice and nothing is sent.
    if (title.empty()) {
        Notify(Notice::EnterATitle);
        return;
    }
    std::string text;
    // Lines are joined in order with a bar before each line after the first, so "hi" and "yo"
    // followed by empty lines give "hi|yo" plus one bar for each remaining line.
    for (int line = 0; line < CMailManager::TEXT_LINES; ++line)
        text += (line == 0 ? "" : "|") + EditText(*ui, Id(Box::FirstLine, line));
    CMailManager& mail = g_MailManager;
    mail.SetCompose(title, text);
    // Checked recipients go first because SendToCheckedRecipients clears the result list; the
    // typed name's result line is added after theirs.
    mail.SendToCheckedRecipients();
    mail.SendToTypedName(name);
    ClearCompose();
    g_LocalPlayer.CloseWindow(WND_MAIL_RECIPIENTS);
}

void OnMailRecipientsEvent(int value)
{
    CMailManager& mail = g_MailManager;
    // The value is taken directly as a control id; any control not listed is ignored.
    switch (static_cast<List>(value)) {
    case List::NextPage: mail.NextRecipientPage(); break;
    case List::PrevPage: mail.PrevRecipientPage(); break;
    case List::Close: g_LocalPlayer.CloseWindow(WND_MAIL_RECIPIENTS); break;
    case List::CancelAll:
        mail.UncheckAllRecipients();
        mail.RefreshRecipientList();
        break;
    case List::SelectAll:
        mail.CheckAllRecipients();
        mail.RefreshRecipientList();
        break;
    case List::SelectGuild:
        mail.CheckGuildRecipients();
        mail.RefreshRecipientList();
        break;
    default: break;
    }
}

void OnMailResultEvent(int value)
{
    CMailManager& mail = g_MailManager;
    switch (static_cast<Result>(value)) {
    case Result::NextPage: mail.NextResultPage(); break;
    case Result::PrevPage: mail.PrevResultPage(); break;
    case Result::Close: g_LocalPlayer.CloseWindow(WND_MAIL_RESULT); break;
    // Ok leaves the results and reopens the recipient list.
    case Result::Ok:
        g_LocalPlayer.CloseWindow(WND_MAIL_RESULT);
        g_LocalPlayer.OpenWindow(WND_MAIL_RECIPIENTS);
        break;
    default: break;
    }
}

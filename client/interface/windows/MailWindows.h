// The carrier pigeon's windows: the mailbox with its compose and read area, the address book
// and the sending's results, and the manager that keeps the mails, the book and the results.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interface/ScreenQuad.h"
#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_MAILBOX. The row controls count down: row r uses SenderRow - r, DateRow - r, TitleRow - r;
// the text lines run from FirstLine (11) down to LastLine (4).
enum class MailboxControl : int {
    LastLine = 4,
    FirstLine = 11,
    TitleEdit = 14,
    RecipientEdit = 15,
    RemainingText = 16,
    TitleLabel = 17,
    SenderLabel = 18,
    NextPage = 19,
    PrevPage = 20,
    PageText = 21,
    TitleRow = 26,
    DateRow = 31,
    SenderRow = 36,
    Close = 37,
    Title = 38,
    Delete = 39,
    Write = 40,
    Read = 41,
    Send = 42,
    TitleHeader = 43,
    DateHeader = 44,
    SenderHeader = 45,
};
// WND_MAIL_RECIPIENTS. Row k uses CheckRow - k, NameRow - k, LabelRow - k.
enum class MailRecipientsControl : int {
    NextPage = 3,
    PrevPage = 4,
    PageText = 5,
    CheckRow = 22,
    NameRow = 39,
    LabelRow = 56,
    Close = 57,
    Title = 58,
    RelationHeader = 59,
    NameHeader = 60,
    StatusHeader = 61,
    CancelAll = 64,
    SelectAll = 65,
    SelectGuild = 66,
};
// WND_MAIL_RESULT. Row k uses ResultRow - k, NameRow - k, LabelRow - k.
enum class MailResultControl : int {
    ResultRow = 19,
    NextPage = 20,
    PrevPage = 21,
    PageText = 22,
    NameRow = 39,
    LabelRow = 56,
    Close = 57,
    Title = 58,
    RelationHeader = 59,
    NameHeader = 60,
    StatusHeader = 61,
    Ok = 64,
};

inline constexpr BYTE MAIL_GROUP_RELATION = 0;
inline constexpr BYTE MAIL_GROUP_FRIEND = 1;
inline constexpr BYTE MAIL_GROUP_GUILD = 2;
inline constexpr BYTE MAIL_GROUP_OFFICER = 3;

inline constexpr BYTE MAIL_RESULT_SENT = 0;
inline constexpr BYTE MAIL_RESULT_NO_NAME = 1;
inline constexpr BYTE MAIL_RESULT_NO_SPACE = 2;
inline constexpr BYTE MAIL_RESULT_NO_USES = 3;
inline constexpr BYTE MAIL_RESULT_TERM = 4;

// The item use kind of a carrier pigeon.
inline constexpr WORD MAIL_ITEM_USE_KIND = 7;

// One mail of the mailbox.
struct sMail {
    int nId = 0;
    std::string strSender;
    // Hours: 8640 a year of 12 months of 30 days.
    int nDate = 0;
    std::string strTitle;
    // Empty until the mail has been read from the server.
    std::string strText;
    BYTE byRead = 0;
};

// One address-book entry.
struct sMailRecipient {
    int nCharId = 0;
    std::string strName;
    BYTE byGroup = 0;
    BYTE bySubKind = 0;
    BYTE byChecked = 0;
};

// One line of the send results.
struct sMailSendResult {
    // The whole name, which the server's answer is matched against; cut only when shown.
    std::string strName;
    BYTE byGroup = 0;
    BYTE bySubKind = 0;
    BYTE byResult = MAIL_RESULT_SENT;
};

// The label of a group and sub-kind ("Lovers", "Friend", "Elder" ...); "" for none.
const char* MailGroupLabel(BYTE group, BYTE subKind);
// The text of a send result ("Send Complete" ...); "" for an unknown code.
const char* MailResultText(BYTE result);
// The date as the mailbox shows it: year, month and day, each right-aligned in two places.
std::string FormatMailDate(int date);

class CMailManager {
public:
    static constexpr int MAILBOX_ROWS = 5;
    static constexpr int LIST_ROWS = 17;
    static constexpr int TEXT_LINES = 8;
    // The longest mail text kept; a longer one is cut.
    static constexpr std::size_t MAX_TEXT = 1023;
    // Bounds no mailbox or address book reaches: a server naming new ids without end does not
    // grow them without end.
    static constexpr std::size_t MAX_MAILS = 1000;
    static constexpr std::size_t MAX_RECIPIENTS = 4000;
    static constexpr DWORD SELECTION_COLOUR = 0x55999999;

    CMailManager() = default;
    CMailManager(const CMailManager&) = delete;
    CMailManager& operator=(const CMailManager&) = delete;

    // Filled by the message handlers.
    void AddMail(int id, const std::string& sender, int date, const std::string& title, BYTE read);
    void SetMailText(int id, const std::string& text);
    bool RemoveMail(int id);
    void SetSendResult(const std::string& name, BYTE result);
    void AddRecipient(int charId, const std::string& name, BYTE group, BYTE subKind);
    bool IsNewRecipient(int charId, BYTE group, BYTE subKind) const;
    // A friend goes under the friends with sub-kind 40, another relation under the relations with
    // its kind.
    void AddRelationRecipient(int charId, const std::string& name, BYTE kind);
    bool RemoveRecipient(int charId);
    int GetMailCount() const { return static_cast<int>(vecMails.size()); }

    // Empties the mailbox, the address book, the send and its results, and the pages: a
    // character entering the world starts from nothing.
    void Clear();
    // Where the carrier pigeon used lies (bag page + 1, slot); refreshes the book and the
    // mailbox, shuts the other windows and opens the mailbox and the book.
    void OpenWithPigeon(BYTE pigeonPage, BYTE pigeonSlot, WORD itemId);

    void RefreshMailbox();
    void RefreshRecipientList();
    void RefreshSendResults();
    void ShowMail(int index);
    // True when a request was sent (a mail is selected).
    bool ReadSelectedMail();
    bool DeleteSelectedMail();
    // The mail of the selected row, null when the row is empty.
    const sMail* SelectedMail() const;

    void PrevMailboxPage();
    void NextMailboxPage();
    void PrevRecipientPage();
    void NextRecipientPage();
    void PrevResultPage();
    void NextResultPage();

    void CheckAllRecipients();
    void UncheckAllRecipients();
    void CheckGuildRecipients();
    // A left press: flips the check box of the current page under the mouse.
    void ProcessRecipientClicks();
    // Selects the mailbox row under the mouse while the mailbox is shown.
    void ProcessMailboxMouse();
    void RenderSelection();
    // Frees the selection quad while the device still exists.
    void ReleaseQuad() { selectionQuad.Release(); }

    int GetPigeonUses() const;
    int CountSendTargets(const std::string& typedName) const;
    void SetCompose(const std::string& title, const std::string& text);
    void SendToCheckedRecipients();
    bool SendToTypedName(const std::string& name);
    void AddSendResult(const std::string& name, BYTE group, BYTE subKind);

    std::vector<std::unique_ptr<sMail>> vecMails;
    int nMailPage = 0;
    int nMailPageCount = 0;
    BYTE bySelectedRow = 0;
    ScreenQuad selectionQuad;
    std::vector<std::unique_ptr<sMailRecipient>> vecRecipients;
    std::vector<int> vecMailedIds;
    std::string strComposeText;
    std::string strComposeTitle;
    int nRecipientPage = 0;
    int nRecipientPageCount = 0;
    BYTE byPigeonPage = 0;
    BYTE byPigeonSlot = 0;
    std::vector<std::unique_ptr<sMailSendResult>> vecSendResults;
    int nResultPage = 0;
    int nResultPageCount = 0;

private:
    // Spans the row's sender control to its title control; the quad is made on first use.
    void SetSelectionQuad(int row);
};

extern CMailManager g_MailManager;

// The three windows' clicks and edit events.
void OnMailboxEvent(int value);
void OnMailRecipientsEvent(int value);
void OnMailResultEvent(int value);
// The send notice's Ok: the typed name, title and lines go to the checked entries and the name.
void SendComposedMail();

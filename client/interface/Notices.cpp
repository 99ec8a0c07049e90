/*
 * Builds the notice table from the shared row list and shows a notice by its id: the text goes to
 * the system messages first, then the sound plays if it is non-zero.
 */
#include "interface/Notices.h"

#include "interface/LocalPlayer.h"

namespace {

constexpr NoticeRow kNotices[] = {
#define QUOR_NOTICE_ROW(id, text, colour, sound) {text, colour, sound},
    QUOR_NOTICES(QUOR_NOTICE_ROW)
#undef QUOR_NOTICE_ROW
};

} // namespace

const NoticeRow& GetNotice(Notice notice)
{
    // The id's value is its row index.
    return kNotices[static_cast<int>(notice)];
}

void Notify(Notice notice)
{
    const NoticeRow& row = GetNotice(notice);
    NotifyText(row.text, row.colour);
    PlayNoticeSound(row);
}

void NotifyText(const char* text, int colour)
{
    g_LocalPlayer.AddSystemMessage(text, colour);
}

void PlayNoticeSound(const NoticeRow& row)
{
    if (row.sound != 0)
        g_LocalPlayer.PlaySound(row.sound);
}

#include "interface/Notices.h"

#include "interface/LocalPlayer.h"

namespace {

constexpr NoticeRow kNotices[] = {
#define QUOR_NOTICE_ROW(id, text, colour) {text, colour},
    QUOR_NOTICES(QUOR_NOTICE_ROW)
#undef QUOR_NOTICE_ROW
};

} // namespace

const NoticeRow& GetNotice(Notice notice)
{
    return kNotices[static_cast<int>(notice)];
}

void Notify(Notice notice)
{
    const NoticeRow& row = GetNotice(notice);
    NotifyText(row.text, row.colour);
}

void NotifyText(const char* text, int colour)
{
    g_LocalPlayer.AddSystemMessage(text, colour);
}

/*
 * Keeps and draws the lines of one on-screen message list. Add and AddAlt append a line, dropping
 * the oldest when full, and lay every line out again. UpdateTimer, called each frame, drops the
 * oldest line at most once per AGE_MS and lays out again, and Draw renders the laid-out texts.
 * Layout has to follow each change to vecLines, because Draw renders text[i] for each current
 * line.
 */
#include "interface/SysMsgList.h"

#include "QuorGameEngine/Font.h"
#include "interface/LocalPlayer.h"
#include "win32/Clock.h"

namespace {

constexpr DWORD kColours[] = {0xFFFFFFFF, 0xFFFFFF00, 0xFFFF0000, 0xFFFFFFC8,
                              0xFFFFFF78, 0xFFFFFF00, 0xFFC8F078, 0xFFFFAF60};
constexpr int kColourCount = static_cast<int>(sizeof kColours / sizeof kColours[0]);

// Lines kept per list kind; any other kind gets 0 and Add ignores it, while AddAlt is bounded only
// by MAX_LINES.
int Capacity(int kind)
{
    switch (kind) {
    case 0: return 10;
    case 1: return 7;
    case 2: return 3;
    default: return 0;
    }
}

// Line i's rectangle for a list kind, or for the second layout.
QuorGameEngine::sRect LineRect(int kind, bool second, int i)
{
    int const step = 20 * i;
    if (second || kind == 1)
        return {10, 550 + step, 200, 570 + step};
    if (kind == 2)
        return {220, 45 + step, 600, 90 + step};
    return {10, 250 + step, 200, 270 + step};
}

} // namespace

CSysMsgList::CSysMsgList(int kind) : nKind(kind), dwLastRemoval(timeGetTime())
{
    vecLines.reserve(MAX_LINES + 1);
}

CSysMsgList::~CSysMsgList() = default;

void CSysMsgList::RemoveOldest()
{
    if (!vecLines.empty())
        vecLines.erase(vecLines.begin());
}

void CSysMsgList::Append(int lineKind, const char* text, int colour)
{
    auto line = std::make_unique<sTextLine>();
    line->nKind = lineKind;
    line->strText = text != nullptr ? text : "";
    line->nColour = colour;
    if (vecLines.size() >= MAX_LINES)
        RemoveOldest();
    vecLines.push_back(std::move(line));
}

void CSysMsgList::Add(int lineKind, const char* text, int colour)
{
    int const capacity = Capacity(nKind);
    if (capacity == 0)
        return;
    // Trimmed to the kind's capacity first; Append's own MAX_LINES check comes after.
    if (static_cast<int>(vecLines.size()) >= capacity)
        RemoveOldest();
    Append(lineKind, text, colour);
    Layout(0);
}

void CSysMsgList::AddAlt(int lineKind, const char* text, int colour)
{
    Append(lineKind, text, colour);
    Layout(1);
}

void CSysMsgList::Clear()
{
    vecLines.clear();
    Layout(0);
}

void CSysMsgList::UpdateTimer()
{
    DWORD const now = timeGetTime();
    if (vecLines.empty()) {
        // With no lines the clock keeps moving, so a line added later stays a full interval before
        // it can go.
        dwLastRemoval = now;
        bHasLines = 0;
        return;
    }
    bHasLines = 1;
    // Unsigned subtraction keeps the interval right across a timeGetTime wrap-around; one line
    // goes per interval.
    if (now - dwLastRemoval <= AGE_MS)
        return;
    dwLastRemoval = now;
    RemoveOldest();
    // Only the upper list switches to the second layout, and only while the event buff is shown.
    Layout(nKind == 0 && g_LocalPlayer.bEventBuffShown != 0 ? 1 : 0);
}

void CSysMsgList::Layout(BYTE second)
{
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 12);
    int i = 0;
    for (const std::unique_ptr<sTextLine>& line : vecLines) {
        // Each text takes the rectangle at its own index, so rcLine holds one rectangle per line.
        rcLine[i] = LineRect(nKind, second != 0, i);
        text[i].SetParentRect(&rcLine[i]);
        // An index outside the table is drawn like index 0.
        int const colour = line->nColour >= 0 && line->nColour < kColourCount ? line->nColour : 0;
        text[i].SetText(0, 0, line->strText.c_str(), font, kColours[colour], 0, 0);
        ++i;
    }
}

void CSysMsgList::Draw()
{
    int const count = static_cast<int>(vecLines.size());
    for (int i = 0; i < count; ++i)
        text[i].Render(0.0f, 0.0f);
}

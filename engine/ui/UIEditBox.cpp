#include "ui/UIEditBox.h"

#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "ime/Imm.h"
#include "win32/Clock.h"
#include "win32/Text.h"
#include "win32/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace QuorGameEngine {

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kAlignLeft = 0x0F;
constexpr DWORD kCaretBlinkMs = 300;
// Window of the client's chat input line: Enter there keeps the line and empties the box.
constexpr int kChatInputFrame = 63;

// The input method framework (IBus, Fcitx) draws its own candidate window, and SDL gives the
// program no candidate list to draw the client's line from; placing the framework's window
// beside the box that takes the focus keeps the candidates where the player types.
constexpr bool kPlaceCandidateWindowAtBox = true;

sFont* BoxFont()
{
    return GetFont("Arial", 15);
}

bool IsLead(unsigned char c)
{
    return IsDBCSLeadByte(c);
}

// Copies text into a get-data record's text buffer.
void CopyOut(sUIGetData* data, const char* text, std::size_t length)
{
    const std::size_t n = std::min(length, sizeof data->szText - 1);
    std::memcpy(data->szText, text, n);
    data->szText[n] = '\0';
}

} // namespace

std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t limit)
{
    std::size_t at = 0;
    while (at < length) {
        const std::size_t step = IsLead(static_cast<unsigned char>(text[at])) && at + 1 < length ? 2 : 1;
        if (at + step > limit) {
            break;
        }
        at += step;
    }
    return at;
}

CUIEditBox::CUIEditBox(CUIFrame* owner, int controlId, int frameId)
    : CUIControl(owner, controlId, frameId),
      m_dwCaretTime(timeGetTime())
{
    m_strDisplay.reserve(sizeof m_szText + sizeof m_szComposition + 2);
}

CUIEditBox::~CUIEditBox()
{
    // mended: a box deleted with the focus does not leave the focus pointing at it.
    if (g_pFocusEdit == this) {
        g_pFocusEdit = nullptr;
    }
}

void CUIEditBox::Draw()
{
    if (m_byVisible == 0) {
        return;
    }
    m_Text.Render(0.0f, 0.0f);
}

void CUIEditBox::SetData(sUISetData* data)
{
    CUIControl::SetData(data);
    switch (data->nCode) {
    case UISET_MODE: m_byPassword = 1; break;
    case UISET_FOCUS:
        if (data->a != 0) {
            TakeFocus();
        } else {
            GiveUpFocus();
        }
        break;
    case UISET_FOCUS_ON_CLICK: m_byFocusOnClick = data->a != 0 ? 1 : 0; break;
    case UISET_NUMERIC: m_byNumeric = data->a != 0 ? 1 : 0; break;
    case UISET_MAX_LENGTH:
        if (data->a != 0) {
            m_nMaxLength = data->a;
        }
        break;
    default: break;
    }
}

void CUIEditBox::GetData(sUIGetData* data)
{
    switch (data->nCode) {
    case UIGET_TEXT: CopyOut(data, m_szText, std::strlen(m_szText)); break;
    case UIGET_LAST_TEXT: CopyOut(data, m_strLastLine.data(), m_strLastLine.size()); break;
    case UIGET_TEXT2: CopyOut(data, m_szCandidates, std::strlen(m_szCandidates)); break;
    default: CUIControl::GetData(data); break;
    }
}

void CUIEditBox::SetContent(const char* text)
{
    const std::size_t length = std::strlen(text);
    // mended: cut where a character ends, not inside one.
    const std::size_t kept = CutAtCharacter(text, length, kUIEditTextMax);
    std::memcpy(m_szText, text, kept);
    m_szText[kept] = '\0';
}

void CUIEditBox::SetText(const char* text, sFont* font)
{
    if (text == nullptr || text[0] == '\0') {
        m_szText[0] = '\0';
        m_strDisplay.clear();
        ClearComposition();
        m_Text.Clear();
        return;
    }
    SetContent(text);
    RebuildDisplay(font);
}

void CUIEditBox::SetNumber(int number, int /*style*/)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    SetContent(text);
    LayoutText(m_szText, BoxFont(), kAlignLeft, kWhite);
}

bool CUIEditBox::EndsWithWaitingLead() const
{
    const std::size_t length = std::strlen(m_szText);
    std::size_t at = 0;
    bool waiting = false;
    while (at < length) {
        if (IsLead(static_cast<unsigned char>(m_szText[at]))) {
            waiting = at + 1 == length;
            at += 2;
        } else {
            waiting = false;
            ++at;
        }
    }
    return waiting;
}

void CUIEditBox::RemoveLastCharacter()
{
    const std::size_t length = std::strlen(m_szText);
    std::size_t last = 0;
    std::size_t at = 0;
    while (at < length) {
        last = at;
        at += IsLead(static_cast<unsigned char>(m_szText[at])) ? 2 : 1;
    }
    // A double-byte character ends the walk past the end only when its pair is incomplete;
    // either way the last character starts at `last`.
    m_szText[last] = '\0';
}

void CUIEditBox::AppendByte(unsigned char c)
{
    const std::size_t length = std::strlen(m_szText);
    m_szText[length] = static_cast<char>(c);
    m_szText[length + 1] = '\0';
}

bool CUIEditBox::OnChar(unsigned char c)
{
    const std::size_t length = std::strlen(m_szText);
    const bool afterRefusedLead = m_bRefusedLead;
    m_bRefusedLead = false;
    switch (c) {
    case 13:
        if (length > 0 && m_byActive != 0) {
            if (g_nPressedFrame == kChatInputFrame) {
                m_strLastLine = m_szText;
                m_szText[0] = '\0';
                m_strDisplay.clear();
            }
            PostClick();
            return true;
        }
        m_byActive = 1;
        PostUIEvent(m_nFrameId, UI_EDIT_ACTIVATE);
        return false;
    case 8:
        if (length == 0) {
            PostUIEvent(m_nFrameId, UIWrapAdd(m_nControlId, UI_EDIT_EMPTY_BACK));
            return true;
        }
        RemoveLastCharacter();
        ClearComposition();
        return true;
    case 27:
    case '|':
        // kept: Escape is not the box's, and "|" breaks the engine's text lines.
        return false;
    case 9: PostUIEvent(m_nFrameId, UI_EDIT_TAB); return false;
    default: break;
    }
    // mended: the maximum length is the most bytes the text holds; the toolkit let it grow one
    // byte past (refusing only when the length was already greater), so a box of 17 took 18.
    const std::size_t max = std::min(static_cast<std::size_t>(std::max(m_nMaxLength, 0)), kUIEditTextMax);
    if (m_byNumeric != 0) {
        // kept: past the maximum a numeric box drops characters without a message.
        if (length >= max) {
            return true;
        }
        if (c < '0' || c > '9') {
            return false;
        }
        AppendByte(c);
        m_byActive = 1;
        return true;
    }
    bool refused = false;
    if (EndsWithWaitingLead()) {
        // The second byte of an accepted lead byte, whatever its value: its room was counted
        // with the lead byte.
        refused = length >= kUIEditTextMax;
    } else if (afterRefusedLead && IsCp949TrailByte(c)) {
        // The second byte of a refused lead byte: alone it would show as another character.
        refused = true;
    } else if (IsLead(c)) {
        refused = length + 2 > max;
        m_bRefusedLead = refused;
    } else {
        refused = length + 1 > max;
    }
    if (refused) {
        PostUIEvent(m_nFrameId, UIWrapAdd(m_nControlId, UI_EDIT_FULL));
        ClearComposition();
        return true;
    }
    AppendByte(c);
    m_byActive = 1;
    return true;
}

void CUIEditBox::OnComposition(HWND window, WPARAM /*wParam*/, LPARAM lParam)
{
    if (m_byPassword != 0) {
        return;
    }
    HIMC context = ImmGetContext(window);
    const auto flags = static_cast<DWORD>(lParam);
    if ((flags & GCS_RESULTSTR) != 0 && ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0) > 0) {
        // The result's characters come as WM_CHAR messages.
        ClearComposition();
    }
    if ((flags & GCS_COMPSTR) != 0) {
        const LONG size = ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0);
        char bytes[kUIEditCompositionMax + 2] = {};
        const LONG read = size > 0 ? ImmGetCompositionStringA(context, GCS_COMPSTR, bytes, sizeof bytes) : 0;
        const auto length = static_cast<std::size_t>(std::clamp<LONG>(read, 0, static_cast<LONG>(sizeof bytes)));
        // mended: cut where a character ends (8 bytes rather than half a character).
        const std::size_t kept = CutAtCharacter(bytes, length, kUIEditCompositionMax);
        std::memcpy(m_szComposition, bytes, kept);
        m_szComposition[kept] = '\0';
    }
    ImmReleaseContext(window, context);
}

void CUIEditBox::FillCandidates(HWND window, int first, bool takeTotal)
{
    m_szCandidates[0] = '\0';
    HIMC context = ImmGetContext(window);
    const DWORD size = ImmGetCandidateListA(context, 0, nullptr, 0);
    if (size < sizeof(CANDIDATELIST)) {
        if (takeTotal) {
            m_nCandidateTotal = 0;
        }
        ImmReleaseContext(window, context);
        return;
    }
    std::vector<unsigned char> bytes(size);
    auto* list = reinterpret_cast<CANDIDATELIST*>(bytes.data());
    const DWORD read = ImmGetCandidateListA(context, 0, list, size);
    ImmReleaseContext(window, context);
    if (read < sizeof(CANDIDATELIST) || read > size) {
        return;
    }
    DWORD count = 0;
    std::memcpy(&count, bytes.data() + offsetof(CANDIDATELIST, dwCount), sizeof count);
    if (takeTotal) {
        m_nCandidateTotal = static_cast<int>(std::min<DWORD>(count, 0x7FFFFFFF));
    }
    std::size_t used = 0;
    for (int i = std::max(first, 0); i < first + kUIEditCandidatePage && static_cast<DWORD>(i) < count; ++i) {
        const std::size_t slot = offsetof(CANDIDATELIST, dwOffset) + static_cast<std::size_t>(i) * sizeof(DWORD);
        if (slot + sizeof(DWORD) > read) {
            break;
        }
        DWORD offset = 0;
        std::memcpy(&offset, bytes.data() + slot, sizeof offset);
        if (offset >= read) {
            break;
        }
        const char* text = reinterpret_cast<const char*>(bytes.data() + offset);
        const void* end = std::memchr(text, '\0', read - offset);
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : read - offset;
        // The list text holds 254 bytes; what does not fit is dropped, never half a character.
        const std::size_t kept = CutAtCharacter(text, length, kUIEditTextMax - used);
        std::memcpy(m_szCandidates + used, text, kept);
        used += kept;
        m_szCandidates[used] = '\0';
        if (kept < length) {
            break;
        }
    }
}

void CUIEditBox::OnCandidateNotify(HWND window, WPARAM command)
{
    switch (command) {
    case IMN_OPENCANDIDATE:
        FillCandidates(window, 0, true);
        m_nCandidatePageStart = 0;
        break;
    case IMN_CHANGECANDIDATE: FillCandidates(window, m_nCandidatePageStart, false); break;
    case IMN_CLOSECANDIDATE: m_szCandidates[0] = '\0'; break;
    default: break;
    }
}

void CUIEditBox::OnCandidateKey(WPARAM key, LPARAM lParam)
{
    if (m_szCandidates[0] == '\0' || key != static_cast<WPARAM>(VK_PROCESSKEY)) {
        return;
    }
    switch ((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFF) {
    case 0x4B: // left arrow
    case 0x49: // page up
        if (m_nCandidatePageStart > 0) {
            m_nCandidatePageStart -= kUIEditCandidatePage;
        }
        break;
    case 0x4D: // right arrow
    case 0x51: // page down
        if (m_nCandidatePageStart + kUIEditCandidatePage < m_nCandidateTotal) {
            m_nCandidatePageStart += kUIEditCandidatePage;
        }
        break;
    case 0x01: m_szCandidates[0] = '\0'; break; // Escape
    default: break;
    }
}

void CUIEditBox::AppendMask(std::size_t bytes)
{
    m_strDisplay.append(bytes, '*');
}

void CUIEditBox::LayoutDisplay(sFont* font)
{
    // Relative to the box, without clearing the text first: an unchanged display keeps its
    // glyphs.
    m_Text.SetParentRect(&m_rcRect);
    sRect layout{0, 0, UIWrapSub(m_rcRect.right, m_rcRect.left), UIWrapSub(m_rcRect.bottom, m_rcRect.top)};
    m_Text.SetText(&layout, kAlignLeft, m_strDisplay.c_str(), font, kWhite, 0);
}

void CUIEditBox::RebuildDisplay(sFont* font)
{
    m_strDisplay.clear();
    const std::size_t length = std::strlen(m_szText);
    if (m_byPassword != 0) {
        if (length == 0) {
            m_strDisplay = " ";
        } else {
            AppendMask(length);
        }
    } else {
        m_strDisplay.append(m_szText, length);
        if (static_cast<long long>(m_strDisplay.size()) < static_cast<long long>(m_nMaxLength) - 1) {
            m_strDisplay.append(m_szComposition);
        }
    }
    if (m_strDisplay.empty()) {
        return;
    }
    LayoutDisplay(font);
}

void CUIEditBox::BuildRefreshDisplay()
{
    m_strDisplay.clear();
    const std::size_t length = std::strlen(m_szText);
    if (m_byFocus != 0) {
        if (length == 0) {
            m_strDisplay.append(m_szComposition);
        } else if (m_byPassword != 0) {
            AppendMask(length);
        } else {
            m_strDisplay.append(m_szText, length);
            if (static_cast<long long>(length) < static_cast<long long>(m_nMaxLength) - 1) {
                m_strDisplay.append(m_szComposition);
            }
        }
        m_strDisplay.push_back(m_nCaretPhase != 0 ? '_' : ' ');
        return;
    }
    if (m_byPassword != 0) {
        AppendMask(length);
    } else if (length == 0) {
        m_strDisplay.append(m_szComposition);
        m_strDisplay.push_back(' ');
    } else {
        m_strDisplay.append(m_szText, length);
        m_strDisplay.append(m_szComposition);
    }
}

void CUIEditBox::Input(sUIInput* input)
{
    // kept: an unsigned difference of the update's time, so the blink survives the wrap.
    if (input->dwTime - m_dwCaretTime > kCaretBlinkMs) {
        m_dwCaretTime = input->dwTime;
        m_nCaretPhase ^= 1;
    }
    BuildRefreshDisplay();
    LayoutDisplay(BoxFont());

    CUIControl::Input(input);
    if (m_byVisible == 0 || !Contains(input->pos.x, input->pos.y)) {
        return;
    }
    if (input->byLButtonOn != 0 && m_byFocusOnClick != 0) {
        input->nState = UI_STATE_PRESSED;
        TakeFocus();
    }
    NotifyFrame();
}

void CUIEditBox::PlaceCandidateWindow()
{
    if constexpr (!kPlaceCandidateWindowAtBox) {
        return;
    }
    HWND window = g_EngineInfo.hWnd;
    HIMC context = ImmGetContext(window);
    if (context == nullptr) {
        return;
    }
    CANDIDATEFORM form{};
    form.dwStyle = CFS_EXCLUDE;
    form.ptCurrentPos = {m_rcRect.left, m_rcRect.bottom};
    form.rcArea = {m_rcRect.left, m_rcRect.top, m_rcRect.right, m_rcRect.bottom};
    ImmSetCandidateWindow(context, &form);
    ImmReleaseContext(window, context);
}

void CUIEditBox::TakeFocus()
{
    if (g_pFocusEdit != nullptr) {
        g_pFocusEdit->GiveUpFocus();
    }
    g_pFocusEdit = this;
    m_byActive = 1;
    m_byFocus = 1;
    PlaceCandidateWindow();
}

void CUIEditBox::GiveUpFocus()
{
    // mended: only the box that has the focus gives it up; another box giving up a focus it
    // does not hold would leave the focused box blinking without keys.
    if (g_pFocusEdit == this) {
        g_pFocusEdit = nullptr;
    }
    m_byActive = 0;
    m_byFocus = 0;
    if (!m_strDisplay.empty() && m_strDisplay.back() == '_') {
        m_strDisplay.back() = ' ';
        LayoutDisplay(BoxFont());
    }
}

} // namespace QuorGameEngine

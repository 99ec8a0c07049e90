// The edit box (kind 3): a single-line text input fed by the window procedure through
// CUIManager::ProcessIME, with double-byte characters, the input method's composition and
// candidate list, a blinking caret at the end, password and digits-only modes, and a length
// limit. At most one box has the keyboard focus: g_pFocusEdit.
#pragma once

#include "QuorGameEngine/UIControl.h"

#include <cstddef>
#include <string>

namespace QuorGameEngine {

// The text never grows past this many bytes, whatever the maximum length.
inline constexpr std::size_t kUIEditTextMax = 254;
// The composition shows at most this many bytes.
inline constexpr std::size_t kUIEditCompositionMax = 9;
// Candidates shown per page.
inline constexpr int kUIEditCandidatePage = 9;

class CUIEditBox : public CUIControl {
public:
    CUIEditBox(CUIFrame* owner, int controlId, int frameId);
    ~CUIEditBox() override;

    void Input(sUIInput* input) override;
    void Draw() override;
    void SetData(sUISetData* data) override;
    void GetData(sUIGetData* data) override;
    void SetNumber(int number, int style) override;
    void SetText(const char* text, sFont* font) override;
    // Slot 18: WM_IME_COMPOSITION.
    virtual void OnComposition(HWND window, WPARAM wParam, LPARAM lParam);

    // WM_CHAR: true when the character was taken (also when refused at the length limit).
    bool OnChar(unsigned char c);
    // WM_KEYDOWN while the input method shows candidates: pages them.
    void OnCandidateKey(WPARAM key, LPARAM lParam);
    // WM_IME_NOTIFY: the candidate list opened, changed or closed.
    void OnCandidateNotify(HWND window, WPARAM command);
    // The display without the caret, laid out in the font, after each routed message.
    void RebuildDisplay(sFont* font);

    void TakeFocus();
    void GiveUpFocus();

    const char* GetContent() const { return m_szText; }
    const char* GetComposition() const { return m_szComposition; }
    const char* GetCandidateText() const { return m_szCandidates; }
    const std::string& GetDisplay() const { return m_strDisplay; }
    const std::string& GetLastLine() const { return m_strLastLine; }
    int GetCandidatePageStart() const { return m_nCandidatePageStart; }
    int GetCandidateTotal() const { return m_nCandidateTotal; }
    int GetCaretPhase() const { return m_nCaretPhase; }
    int GetMaxLength() const { return m_nMaxLength; }
    bool IsActive() const { return m_byActive != 0; }
    bool HasFocus() const { return m_byFocus != 0; }
    bool IsPassword() const { return m_byPassword != 0; }
    bool IsNumeric() const { return m_byNumeric != 0; }

private:
    void SetContent(const char* text);
    void ClearComposition() { m_szComposition[0] = '\0'; }
    // Whether the text ends with a lead byte whose second byte has not come yet.
    bool EndsWithWaitingLead() const;
    void RemoveLastCharacter();
    void AppendByte(unsigned char c);
    void AppendMask(std::size_t bytes);
    // The per-update display: with the caret when focused.
    void BuildRefreshDisplay();
    // Lays the display out left-aligned, white, relative to the box.
    void LayoutDisplay(sFont* font);
    // The candidates of the input context from `first` on, at most a page, as the list text.
    void FillCandidates(HWND window, int first, bool takeTotal);
    void PlaceCandidateWindow();

    int m_nCandidatePageStart = 0;
    int m_nCandidateTotal = 0;
    int m_nCaretPhase = 0;
    BYTE m_byNumeric = 0;
    BYTE m_byActive = 0;
    BYTE m_byFocusOnClick = 1;
    BYTE m_byPassword = 0;
    DWORD m_dwCaretTime;
    int m_nMaxLength = 255;
    char m_szText[255] = {};
    char m_szCandidates[255] = {};
    char m_szComposition[10] = {};
    std::string m_strLastLine;
    // The last character byte was a lead byte refused by the length: its second byte follows.
    bool m_bRefusedLead = false;
    // mended: a string with room for a full text, the composition and the caret; the
    // 255-byte display overflowed.
    std::string m_strDisplay;
};

// The length of the longest start of text[0, length) of at most limit bytes that does not cut
// a double-byte character (a lead byte 0x81-0xFE takes the next byte with it).
std::size_t CutAtCharacter(const char* text, std::size_t length, std::size_t limit);

} // namespace QuorGameEngine

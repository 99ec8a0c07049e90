// The launcher's other skinned controls: a progress bar drawn from two bitmaps, a label drawn
// straight over its dialog's background, and the web page panel.
#pragma once

#include <atomic>
#include <string>

#include "mfc/Afx.h"

class CSkinProgressCtrl : public CProgressCtrl {
public:
    CSkinProgressCtrl();
    ~CSkinProgressCtrl() override;

    // Each also passes the value to the underlying bar; safe from any thread.
    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    void SetStep(int step);
    void SetBarBitmap(UINT bitmapId);
    void SetBackBitmap(UINT bitmapId);

    int Percentage() const { return m_nPercent; }

protected:
    void OnPaint() override;

private:
    void Redraw();

    std::atomic<int> m_nMin{0};
    std::atomic<int> m_nMax{100};
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::atomic<int> m_nPercent{0};
    std::atomic<int> m_nPos{0};
    std::atomic<int> m_nStep{1};
    bool m_bSized = false;
    bool m_bHasBar = false;
    bool m_bHasBack = false;
    CBitmap m_Bar;
    CBitmap m_Back;
    CBitmap m_Unused; // kept: a third bitmap that nothing draws
    COLORREF m_crPen;
    COLORREF m_crFill;
};

class CTransparentStatic : public CStatic {
public:
    CTransparentStatic();
    ~CTransparentStatic() override;

    // Safe from any thread: the text is handed to the dialog's thread.
    void SetText(const std::string& text);
    void SetTextColor(COLORREF colour);
    const std::string& Text() const { return m_strText; }
    // SetWindowText takes the same path as SetText.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    std::string m_strText;
    COLORREF m_crText;
};

// Where the embedded web page would be: a panel that shows the page's address. The launcher
// opens the address in the Browser program when the panel is clicked.
class CWebBrowser2 : public CStatic {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Records the address and shows it; the optional arguments are empty, as the launcher passes them.
    void Navigate(const std::string& address);
    const std::string& GetLocationURL() const { return m_strAddress; }
    void PreSubclassWindow() override;

protected:
    void OnPaint() override;

private:
    std::string m_strAddress;
};

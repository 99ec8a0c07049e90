#include "QuorGameEngine/TextEffect.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "d3d9/D3D9.h"

#include <cstring>

namespace QuorGameEngine {

namespace {

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

// Copies at most capacity - 1 bytes of text, never splitting a double-byte character.
void CopyWholeCharacters(char* out, std::size_t capacity, const char* text)
{
    std::size_t n = 0;
    if (text != nullptr) {
        while (text[n] != 0) {
            const bool pair = IsLeadByte(static_cast<unsigned char>(text[n])) && text[n + 1] != 0;
            const std::size_t step = pair ? 2 : 1;
            if (n + step > capacity - 1)
                break;
            n += step;
        }
        std::memcpy(out, text, n);
    }
    out[n] = 0;
}

} // namespace

CTextEffect::CTextEffect() = default;

CTextEffect::~CTextEffect()
{
    Release();
}

void CTextEffect::CreateTextEffect(sRect position, const char* text, DWORD colour, unsigned char outline, sFont* font,
                                   unsigned char kind)
{
    sTextEffectItem& item = m_List.emplace_back();
    item.rcPosition = position;
    // mended: a longer text keeps its first 51 bytes, cut before a character that would not fit.
    CopyWholeCharacters(item.szText, sizeof item.szText, text);
    item.dwColor = colour;
    item.byOutline = outline;
    item.byKind = kind;
    item.dwElapsed = 0;
    item.fHeight = static_cast<float>(position.top);
    item.pFont = font != nullptr ? font : m_pDefaultFont;
    item.text2D.SetParentRect(&item.rcPosition);
    item.text2D.SetText(0, 0, item.szText, item.pFont, item.dwColor, item.byOutline, 0);
}

void CTextEffect::Update(DWORD elapsed)
{
    // mended: the rise is worked out in floating point, so that a step shorter than a second
    // moves the text too.
    const float rise = static_cast<float>(static_cast<double>(elapsed) / 1000.0 * kRisePerSecond);
    const auto ended = [this](const sTextEffectItem& item) {
        return (item.byKind == 0 && item.dwElapsed >= m_dwKind0Lifetime) ||
               (item.byKind == 1 && item.dwElapsed >= kKind1Lifetime);
    };
    bool anyEnded = false;
    for (sTextEffectItem& item : m_List) {
        item.dwElapsed += elapsed;
        if (item.byKind == 0) {
            item.fHeight -= rise;
            item.rcPosition.top = static_cast<int>(item.fHeight);
        } else if (item.byKind == 1) {
            item.fHeight -= rise;
            if (item.fHeight > kKind1StopLine)
                item.rcPosition.top = static_cast<int>(item.fHeight);
        }
        anyEnded = anyEnded || ended(item);
    }
    // Every item has moved before the ended ones go.
    if (anyEnded)
        m_List.remove_if(ended);
}

void CTextEffect::Render()
{
    if (g_pDirect3DDevice == nullptr)
        return;
    g_pDirect3DDevice->SetRenderState(D3DRS_FOGENABLE, FALSE);
    for (sTextEffectItem& item : m_List)
        item.text2D.Render(0.0f, 0.0f);
}

void CTextEffect::Release()
{
    m_pDefaultFont = nullptr;
    m_List.clear();
}

} // namespace QuorGameEngine

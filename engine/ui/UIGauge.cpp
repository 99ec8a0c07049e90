/*
 * Implements the gauge control. Init records the full horizontal span. A value in percent shrinks
 * the rectangle toward one side, a value out of a maximum updates only the percentage, and a mode
 * change sets the direction and takes the current rectangle as the new full span. BuildQuad turns
 * the rectangle and percentage into four vertices whose u coordinates cover the matching fraction
 * of the texture width m_fU.
 */
#include "ui/UIGauge.h"

#include <cstdint>

namespace QuorGameEngine {

void CUIGauge::Init(const sUIControlDef* def)
{
    CUIControl::Init(def);
    m_nFullLeft = m_rcRect.left;
    m_nFullRight = m_rcRect.right;
}

void CUIGauge::Input(sUIInput*)
{}

void CUIGauge::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_VALUE: {
        // A percentage outside 0 to 100 is ignored and changes nothing.
        if (data->a < 0 || data->a > 100) {
            return;
        }
        m_nPercentage = data->a;
        // With a full span from 10 to 210 the range is 200, and 25 gives a part of 50. Direction 0
        // sets right to left + 50 = 60, while direction 1 sets left to 210 - 50 = 160.
        const double range = static_cast<float>(UIWrapSub(m_nFullRight, m_nFullLeft));
        const double part = range * (static_cast<double>(static_cast<float>(data->a)) / 100.0);
        if (m_nDirection == 0) {
            m_rcRect.right = UITruncToInt(static_cast<double>(m_rcRect.left) + part);
        } else {
            m_rcRect.left = UITruncToInt(static_cast<double>(m_rcRect.right) - part);
        }
        BuildQuad();
        return;
    }
    case UISET_VALUE_OF_MAX: {
        const int value = data->a;
        const int maximum = data->b;
        // A zero maximum, or a value at or above it, means full. Otherwise 30 out of 120 gives 25.
        // The rectangle is not changed here, only the texture range.
        if (maximum == 0 || value >= maximum) {
            m_nPercentage = 100;
        } else if (value < 0) {
            m_nPercentage = 0;
        } else {
            // mended: in 64 bits, so that values above 21,474,836 do not overflow.
            m_nPercentage = static_cast<int>(static_cast<std::int64_t>(value) * 100 / maximum);
        }
        BuildQuad();
        return;
    }
    case UISET_MODE:
        if (data->a != 0 && data->a != 1) {
            return;
        }
        // The full span is taken from the rectangle as it is now, which may already be shrunk by
        // an earlier value.
        m_nDirection = data->a;
        m_nFullLeft = m_rcRect.left;
        m_nFullRight = m_rcRect.right;
        BuildQuad();
        return;
    default: CUIControl::SetData(data); return;
    }
}

void CUIGauge::BuildQuad()
{
    const DWORD colour = QuadColor();
    const auto l = static_cast<float>(m_rcRect.left);
    const auto t = static_cast<float>(m_rcRect.top);
    const auto r = static_cast<float>(m_rcRect.right);
    const auto b = static_cast<float>(m_rcRect.bottom);
    // At 25 with m_fU of 1.0, shown is 0.25. Direction 0 uses u from 0 to 0.25, and direction 1
    // uses u from 0.75 to 1.0. The vertices run top-left, top-right, bottom-left, bottom-right.
    const float shown = static_cast<float>(m_nPercentage) * m_fU / 100.0f;
    const float u0 = m_nDirection == 0 ? 0.0f : m_fU - shown;
    const float u1 = m_nDirection == 0 ? shown : m_fU;
    const sUIVertex vertices[4] = {
        {l, t, 0.0f, 1.0f, colour, u0, 0.0f},
        {r, t, 0.0f, 1.0f, colour, u1, 0.0f},
        {l, b, 0.0f, 1.0f, colour, u0, m_fV},
        {r, b, 0.0f, 1.0f, colour, u1, m_fV},
    };
    WriteQuad(vertices);
}

} // namespace QuorGameEngine

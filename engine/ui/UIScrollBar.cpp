/*
 * A scroll bar whose control rectangle is the thumb. The mode call fixes the track from the
 * rectangle's current edges along x or y. The range and position calls clamp the position and
 * derive a percentage, and Relayout turns that percentage into the thumb's edges. Input starts a
 * drag while the left button is held over the visible thumb, moves the position by the whole thumb
 * lengths the cursor has passed, and posts the notify value. Until a mode of 0 or 1 is set, the
 * track runs from 0 to 0.
 */
#include "ui/UIScrollBar.h"

#include "QuorGameEngine/QuorInput.h"

#include <algorithm>
#include <cstdint>

namespace QuorGameEngine {

namespace {

constexpr int kEmptyRangeThumb = 20;
constexpr int kVerticalThumbExtra = 20;
constexpr int kVerticalThumbMax = 150;

} // namespace

void CUIScrollBar::Init(const sUIControlDef* def)
{
    CUIControl::Init(def);
}

void CUIScrollBar::Draw()
{
    CUIControl::Draw();
}

void CUIScrollBar::SetPosition(std::int64_t position)
{
    // The position is clamped to 0..range: with range 10, -3 gives 0 and 14 gives 10; with
    // position 3 and range 8 the percentage is 300 / 8 = 37.
    m_nPosition = static_cast<int>(std::clamp<std::int64_t>(position, 0, m_nRange));
    // mended: position x 100 in 64 bits.
    m_nPercentage = m_nRange == 0 ? 0 : static_cast<int>(static_cast<std::int64_t>(m_nPosition) * 100 / m_nRange);
    Relayout();
}

void CUIScrollBar::Relayout()
{
    const int track = UIWrapSub(m_nTrackEnd, m_nTrackStart);
    const double p = static_cast<double>(static_cast<float>(m_nPercentage)) / 100.0;
    // The thumb's leading edge is the track start plus the track length times the percentage,
    // truncated: a track of 100..300 at 37 percent gives 100 + 200 * 0.37 = 174.
    const int start =
        UITruncToInt(static_cast<double>(m_nTrackStart) + static_cast<double>(static_cast<float>(track)) * p);
    if (m_nOrientation == 0) {
        // Integer width: a 200-pixel track with range 8 gives a thumb 25 wide, a range above the
        // track length gives 0, and range 0 gives 20.
        const int w = m_nRange == 0 ? kEmptyRangeThumb : track / m_nRange;
        m_rcRect.left = start;
        m_rcRect.right = UIWrapAdd(start, w);
        // A thumb running past the track end is pulled back with its size kept: at 100 percent
        // start 300 and width 25 become 275..300.
        if (m_rcRect.right > m_nTrackEnd) {
            m_rcRect.right = m_nTrackEnd;
            m_rcRect.left = UIWrapSub(m_nTrackEnd, w);
        }
    } else if (m_nOrientation == 1) {
        // Track / range plus 20, capped at 150: track 200 with range 8 gives 45, with range 1
        // gives 150.
        const int h = m_nRange == 0 ? kEmptyRangeThumb
                                    : std::min(UIWrapAdd(track / m_nRange, kVerticalThumbExtra), kVerticalThumbMax);
        m_rcRect.top = start;
        m_rcRect.bottom = UIWrapAdd(start, h);
        if (m_rcRect.bottom > m_nTrackEnd) {
            m_rcRect.bottom = m_nTrackEnd;
            m_rcRect.top = UIWrapSub(m_nTrackEnd, h);
        }
    }
    BuildQuad();
}

void CUIScrollBar::Input(sUIInput* input)
{
    CUIControl::Input(input);
    const bool over = m_byVisible != 0 && input->nState == UI_STATE_OVER;
    // Releasing the button ends the drag. It begins only over the visible thumb, and once begun it
    // goes on while the button stays down, even off the thumb.
    if (QuorInput::g_bLButtonOn == 0) {
        m_byDragging = 0;
    } else if (over) {
        m_byDragging = 1;
    }
    if (m_byDragging == 0) {
        return;
    }
    int cursor = 0;
    int* last = nullptr;
    int nearEdge = 0;
    int farEdge = 0;
    if (m_nOrientation == 0) {
        cursor = input->pos.x;
        last = &m_nLastX;
        nearEdge = m_rcRect.left;
        farEdge = m_rcRect.right;
    } else if (m_nOrientation == 1) {
        cursor = input->pos.y;
        last = &m_nLastY;
        nearEdge = m_rcRect.top;
        farEdge = m_rcRect.bottom;
    } else {
        return;
    }
    // The difference is taken from the thumb edge stored on the last move, not from the previous
    // cursor position.
    const int d = UIWrapSub(cursor, *last);
    if (d == 0) {
        return;
    }
    // Steps in 64 bits: an extent of -1 under INT_MIN must not trap.
    const std::int64_t extent = UIWrapSub(farEdge, nearEdge);
    std::int64_t position = m_nPosition;
    if (d > 0) {
        *last = farEdge;
        if (extent != 0) {
            // Whole thumb lengths past the far edge, truncated toward zero: edge 200, extent 25,
            // cursor 260 gives 60 / 25 = 2 steps, and a cursor still inside the thumb gives 0.
            position += UIWrapSub(cursor, farEdge) / extent;
        }
    } else {
        *last = nearEdge;
        if (extent != 0) {
            position -= UIWrapSub(nearEdge, cursor) / extent;
        }
    }
    SetPosition(position);
    // kept: the notify value goes out on every update that moved the cursor, moved or not.
    PostUIEvent(m_nFrameId, m_nNotify);
}

void CUIScrollBar::SetData(sUISetData* data)
{
    switch (data->nCode) {
    case UISET_MODE:
        m_nOrientation = data->a;
        // Only modes 0 and 1 set the track. Any other value is stored, after which Relayout leaves
        // the rectangle alone and Input returns early.
        if (data->a == 0) {
            m_nTrackStart = m_rcRect.left;
            m_nTrackEnd = m_rcRect.right;
        } else if (data->a == 1) {
            m_nTrackStart = m_rcRect.top;
            m_nTrackEnd = m_rcRect.bottom;
        }
        break;
    case UISET_SCROLL_PAGE:
        // kept: stored and answered, not used for the layout.
        if (data->a >= 0) {
            m_nPage = data->a;
        }
        break;
    case UISET_SCROLL_RANGE:
        // A negative range is ignored. A new range relays the thumb with the old percentage, and
        // the position is not clamped again until the next position call.
        if (data->a >= 0) {
            m_nRange = data->a;
            Relayout();
        }
        break;
    case UISET_SCROLL_POS: SetPosition(data->a); break;
    // The sum is formed in 64 bits, so a large step cannot overflow before the clamp.
    case UISET_SCROLL_BY: SetPosition(static_cast<std::int64_t>(m_nPosition) + data->a); break;
    case UISET_VALUE: m_nNotify = data->a; break;
    default: CUIControl::SetData(data); break;
    }
}

void CUIScrollBar::GetData(sUIGetData* data)
{
    switch (data->nCode) {
    case UIGET_SCROLL_PAGE: data->nResult = m_nPage; break;
    case UIGET_SCROLL_RANGE: data->nResult = m_nRange; break;
    case UIGET_SCROLL_POS: data->nResult = m_nPosition; break;
    default: CUIControl::GetData(data); break;
    }
}

} // namespace QuorGameEngine

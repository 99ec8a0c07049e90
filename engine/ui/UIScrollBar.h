// The scroll bar (kind 5): the control's rectangle is the thumb, dragged along a track set by
// the orientation; it posts its notify value while dragged.
#pragma once

#include "ui/UIButton.h"

namespace QuorGameEngine {

class CUIScrollBar : public CUIButton {
public:
    using CUIButton::CUIButton;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    void Draw() override;
    void SetData(sUISetData* data) override;
    void GetData(sUIGetData* data) override;
    // Places the thumb on the track by the percentage and sizes it by the range.
    virtual void Relayout();

    int GetPosition() const { return m_nPosition; }
    int GetPercentage() const { return m_nPercentage; }
    int GetRange() const { return m_nRange; }
    int GetTrackStart() const { return m_nTrackStart; }
    int GetTrackEnd() const { return m_nTrackEnd; }
    bool IsDragging() const { return m_byDragging != 0; }

private:
    void SetPosition(std::int64_t position);

    int m_nPercentage = 0;
    int m_nRange = 0;
    int m_nPosition = 0;
    int m_nPage = 0;
    int m_nTrackStart = 0;
    int m_nTrackEnd = 0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    BYTE m_byDragging = 0;
    int m_nNotify = 0;
};

} // namespace QuorGameEngine

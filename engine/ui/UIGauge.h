// The gauge (kind 0): a bar that shrinks from one side with its percentage and shows the
// matching part of its texture. It takes no input.
#pragma once

#include "QuorGameEngine/UIControl.h"

namespace QuorGameEngine {

class CUIGauge : public CUIControl {
public:
    using CUIControl::CUIControl;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    void SetData(sUISetData* data) override;
    void BuildQuad() override;

    int GetPercentage() const { return m_nPercentage; }
    int GetDirection() const { return m_nDirection; }

private:
    int m_nFullLeft = 0;
    int m_nFullRight = 0;
    int m_nPercentage = 0;
    int m_nDirection = 0; // 0 fills from the left, 1 from the right
};

} // namespace QuorGameEngine

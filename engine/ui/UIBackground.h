// A frame's background (kind 8): an untextured quad over the frame's rectangle whose hit test
// decides whether the cursor is over the frame.
#pragma once

#include "QuorGameEngine/UIControl.h"

namespace QuorGameEngine {

class CUIBackground : public CUIControl {
public:
    using CUIControl::CUIControl;

    void Draw() override;
    // Keeps its texture id (it answers UIGET_TEXTURE) but loads no texture: it draws none.
    void LoadTexture() override;
    void ReleaseTexture() override;
};

} // namespace QuorGameEngine

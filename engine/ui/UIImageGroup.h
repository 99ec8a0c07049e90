// The image group (kind 4): a row of images laid out by one template, of which all or one
// are drawn. The group has no quad of its own.
#pragma once

#include "QuorGameEngine/UIImage.h"

#include <memory>
#include <vector>

namespace QuorGameEngine {

class CUIImageGroup : public CUIControl {
public:
    using CUIControl::CUIControl;
    ~CUIImageGroup() override;

    void Init(const sUIControlDef* def) override;
    void Input(sUIInput* input) override;
    void Draw() override;
    void SetData(sUISetData* data) override;
    void GetData(sUIGetData* data) override;
    void LoadTexture() override;
    void ReleaseTexture() override;

    int GetSelected() const { return m_nSelected; }
    int GetSubItemCount() const { return m_nSubItemCount; }
    const std::vector<std::unique_ptr<CUIImage>>& GetChildren() const { return m_Children; }

private:
    int m_nSubItemCount = 0;
    int m_nSelected = -1;
    std::vector<std::unique_ptr<CUIImage>> m_Children;
};

} // namespace QuorGameEngine

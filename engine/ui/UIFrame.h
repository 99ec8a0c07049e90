// A frame is one window of the interface: a background and its controls, by control id.
// The manager keeps every frame behind a handle.
#pragma once

#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIRecords.h"

#include <map>
#include <memory>
#include <vector>

namespace QuorGameEngine {

class CUIBackground;

class CUIFrameBase {
public:
    virtual ~CUIFrameBase() = default;
    virtual void SetNotify(CUIControl* control, int id) = 0;
    virtual void ReloadTextures() = 0;
    virtual void ReleaseTextures() = 0;
    virtual void Draw() = 0;
    virtual void Show(int control) = 0;
    virtual void Hide(int control) = 0;
    virtual void Input(sUIInput* input, int mode) = 0;
    virtual void SetData(sUISetData* data) = 0;
    virtual void GetData(sUIGetData* data) = 0;
};

// Input modes of CUIFrame::Input.
inline constexpr int UI_INPUT_NORMAL = 0;
inline constexpr int UI_INPUT_CAPTURED = 1;
inline constexpr int UI_INPUT_HIDDEN = 2;

class CUIFrame : public CUIFrameBase {
public:
    explicit CUIFrame(int frameId);
    ~CUIFrame() override;
    CUIFrame(const CUIFrame&) = delete;
    CUIFrame& operator=(const CUIFrame&) = delete;

    // Makes the background from the definition; false when it cannot be made.
    bool Init(const sUIFrameDef& def);

    void SetNotify(CUIControl* control, int id) override;
    void ReloadTextures() override;
    void ReleaseTextures() override;
    void Draw() override;
    void Show(int control) override;
    void Hide(int control) override;
    void Input(sUIInput* input, int mode) override;
    void SetData(sUISetData* data) override;
    void GetData(sUIGetData* data) override;

    // The control factory: false when the kind has no control class.
    bool AddControl(const sUIControlDef& def);

    int GetFrameId() const { return m_nFrameId; }
    int GetControlCount() const { return m_nControlCount; }
    int GetNotifiedControl() const { return m_nNotified; }
    CUIBackground* GetBackground() const { return m_pBackground.get(); }
    // The control by id (the first created with that id), null when there is none.
    CUIControl* FindControl(int id);
    const std::vector<CUIControl*>& GetPassiveList() const { return m_Passive; }
    const std::vector<CUIControl*>& GetInteractiveList() const { return m_Interactive; }

private:
    // The frame owns every control it created, also one whose id was already taken.
    std::vector<std::unique_ptr<CUIControl>> m_Owned;
    std::map<int, CUIControl*> m_Controls;
    std::vector<CUIControl*> m_Passive;
    std::vector<CUIControl*> m_Interactive;
    int m_nControlCount = 0;
    int m_nNotified = -1;
    int m_nFrameId;
    std::unique_ptr<CUIBackground> m_pBackground;
};

class CUIFrameHandle {
public:
    CUIFrameHandle() = default;
    virtual ~CUIFrameHandle();
    CUIFrameHandle(const CUIFrameHandle&) = delete;
    CUIFrameHandle& operator=(const CUIFrameHandle&) = delete;

    virtual void Draw();
    virtual void Show(int control);
    virtual void Hide(int control);

    bool Create(const sUIFrameDef& def);
    bool AddControl(const sUIControlDef& def);
    void Input(sUIInput* input, int mode);
    void ReloadTextures();
    void ReleaseTextures();
    void SetData(sUISetData* data);
    void GetData(sUIGetData* data);

    CUIFrame* GetFrame() const { return m_pFrame.get(); }

private:
    std::unique_ptr<CUIFrame> m_pFrame;
};

} // namespace QuorGameEngine

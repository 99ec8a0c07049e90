// Base of every drawable engine object.
#pragma once

namespace QuorGameEngine {

class CRenderObject {
public:
    CRenderObject() = default;
    CRenderObject(const CRenderObject&) = default;
    CRenderObject& operator=(const CRenderObject&) = default;

    virtual void SetRenderType() {}
    virtual ~CRenderObject() = default;
    virtual int Render() { return 1; }
    virtual int PrepareRender() { return 1; }
    virtual int IsValid() { return 1; }
    virtual int IsVisible() { return m_bVisible; }

    int GetRenderType() const { return m_nRenderType; }

protected:
    int m_bVisible = 0;
    // 0 characters and map parts, 3 text lines, 4 the light manager.
    int m_nRenderType = 0;
    int m_nReserved = 0;
};

} // namespace QuorGameEngine

// Reference counting shared by every object of the stand-in.
#pragma once

#include "d3d9/D3D9.h"

namespace d3d9_detail {

template<class Interface> class RefCounted : public Interface {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    ULONG m_references = 1;
};

// Owns one reference; releases it when it goes.
template<class T> class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* adopted) : m_object(adopted) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }

    void Reset(T* adopted = nullptr)
    {
        if (m_object != nullptr) {
            m_object->Release();
        }
        m_object = adopted;
    }
    // Shares the object: takes a new reference of its own.
    void Share(T* object)
    {
        if (object != nullptr) {
            object->AddRef();
        }
        Reset(object);
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace d3d9_detail

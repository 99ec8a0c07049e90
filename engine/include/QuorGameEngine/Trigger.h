// Numbered callbacks that the character renderer fires at moments of an animation.
#pragma once

#include <cstdint>
#include <vector>

namespace QuorGameEngine {

// mended: wide enough for a pointer; the root-motion matrix travels through it
using TriggerValue = std::uintptr_t;

// A callback object; the client defines the concrete ones.
class CTrigger {
public:
    CTrigger() = default;
    CTrigger(const CTrigger&) = default;
    CTrigger& operator=(const CTrigger&) = default;
    // mended: virtual, since the client deletes its triggers through this base
    virtual ~CTrigger() = default;

    virtual int Invoke() = 0;

    // Set by CTriggerList::Invoke(index, value) just before the call.
    TriggerValue m_Value = 0;
};

// A list of trigger slots; it does not own the triggers.
class CTriggerList {
public:
    CTriggerList() = default;
    CTriggerList(const CTriggerList&) = default;
    CTriggerList& operator=(const CTriggerList&) = default;
    virtual ~CTriggerList();

    // n empty slots (none for n <= 0); returns 1.
    int SetSize(int n);
    // 1 when stored; 0 for an index outside the list.
    int SetTrigger(int index, CTrigger* trigger);
    // The trigger's result; -1 for an empty slot or an index outside the list.
    int Invoke(int index);
    // As Invoke(index), with the value stored in the trigger first.
    int Invoke(int index, TriggerValue value);

private:
    int GetSize() const { return static_cast<int>(m_Triggers.size()); }
    // Null for an empty slot or an index outside the list.
    CTrigger* GetTrigger(int index) const;

    std::vector<CTrigger*> m_Triggers;
};

} // namespace QuorGameEngine

// Trigger lists.
#include "QuorGameEngine/Trigger.h"

#include <cstddef>

namespace QuorGameEngine {

CTriggerList::~CTriggerList() = default;

int CTriggerList::SetSize(int n)
{
    // mended: a negative size gives an empty list instead of a huge allocation
    m_Triggers.assign(n > 0 ? static_cast<std::size_t>(n) : 0U, nullptr);
    return 1;
}

int CTriggerList::SetTrigger(int index, CTrigger* trigger)
{
    // mended: an index outside the list stores nothing and reports failure
    if (index < 0 || index >= GetSize()) {
        return 0;
    }
    m_Triggers[static_cast<std::size_t>(index)] = trigger;
    return 1;
}

CTrigger* CTriggerList::GetTrigger(int index) const
{
    if (index < 0 || index >= GetSize()) {
        return nullptr;
    }
    return m_Triggers[static_cast<std::size_t>(index)];
}

int CTriggerList::Invoke(int index)
{
    // mended: an index outside the list answers like an empty slot
    CTrigger* trigger = GetTrigger(index);
    if (trigger == nullptr) {
        return -1;
    }
    return trigger->Invoke();
}

int CTriggerList::Invoke(int index, TriggerValue value)
{
    CTrigger* trigger = GetTrigger(index);
    if (trigger == nullptr) {
        return -1;
    }
    trigger->m_Value = value;
    return trigger->Invoke();
}

} // namespace QuorGameEngine

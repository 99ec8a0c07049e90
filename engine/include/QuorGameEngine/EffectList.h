// Lists over the effect pools' records that never allocate: each record carries the links of
// the one list it can be in at a time (its member Link), so linking and unlinking only rewrite
// pointers.
#pragma once

#include <cstddef>
#include <iterator>

namespace QuorGameEngine {

template<class T> class EffectList;

template<class T> struct EffectLink {
    T* pPrev = nullptr;
    T* pNext = nullptr;
    const EffectList<T>* pList = nullptr; // the list the record is in, null when in none
};

// Records in the order they were appended, seen as T* like a list of pointers.
template<class T> class EffectList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;

        iterator() = default;
        explicit iterator(T* record) : m_record(record) {}
        T* operator*() const { return m_record; }
        iterator& operator++()
        {
            m_record = m_record->Link.pNext;
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator&) const = default;

    private:
        T* m_record = nullptr;
    };
    using const_iterator = iterator;
    using value_type = T*;

    EffectList() = default;
    // A copied head would share the records' links with the original.
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    iterator begin() const { return iterator(m_head); }
    iterator end() const { return iterator(); }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    T* front() const { return m_head; }
    T* back() const { return m_tail; }
    bool contains(const T* record) const { return record != nullptr && record->Link.pList == this; }

    // A record already in a list is left where it is.
    void push_back(T* record)
    {
        if (record->Link.pList != nullptr) {
            return;
        }
        record->Link.pPrev = m_tail;
        record->Link.pNext = nullptr;
        record->Link.pList = this;
        if (m_tail != nullptr) {
            m_tail->Link.pNext = record;
        } else {
            m_head = record;
        }
        m_tail = record;
        ++m_size;
    }

    // Unlinks the record at `at` and answers the one after it.
    iterator erase(iterator at)
    {
        T* record = *at;
        T* next = record->Link.pNext;
        Unlink(record);
        return iterator(next);
    }

    // Unlinks the record when it is in this list.
    void remove(T* record)
    {
        if (contains(record)) {
            Unlink(record);
        }
    }

    void clear()
    {
        while (m_head != nullptr) {
            Unlink(m_head);
        }
    }

    // Forgets every record without touching them: for a head whose records' links were all
    // reset by their owner.
    void reset()
    {
        m_head = nullptr;
        m_tail = nullptr;
        m_size = 0;
    }

private:
    void Unlink(T* record)
    {
        EffectLink<T>& link = record->Link;
        if (link.pPrev != nullptr) {
            link.pPrev->Link.pNext = link.pNext;
        } else {
            m_head = link.pNext;
        }
        if (link.pNext != nullptr) {
            link.pNext->Link.pPrev = link.pPrev;
        } else {
            m_tail = link.pPrev;
        }
        link = EffectLink<T>{};
        --m_size;
    }

    T* m_head = nullptr;
    T* m_tail = nullptr;
    std::size_t m_size = 0;
};

} // namespace QuorGameEngine

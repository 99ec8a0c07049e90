#include "interface/BuffList.h"

#include "QuorGameEngine/QuorPak.h"
#include "interface/LocalPlayer.h"

void CBuffList::LoadIcon(int id)
{
    mapIcons[id] = QuorGameEngine::QuorPak::GetTexture(id, 1);
}

sBuffEntry& CBuffList::Take(int effectId)
{
    // kept: a full list loses its lowest id even when the call only updates an entry.
    if (mapEntries.size() >= static_cast<std::size_t>(kCapacity))
        mapEntries.erase(mapEntries.begin());
    std::unique_ptr<sBuffEntry>& entry = mapEntries[effectId];
    if (!entry)
        entry = std::make_unique<sBuffEntry>();
    return *entry;
}

sBuffEntry* CBuffList::Lookup(int effectId)
{
    auto const found = mapEntries.find(effectId);
    return found != mapEntries.end() ? found->second.get() : nullptr;
}

const sBuffEntry* CBuffList::Find(int effectId) const
{
    auto const found = mapEntries.find(effectId);
    return found != mapEntries.end() ? found->second.get() : nullptr;
}

void CBuffList::AddTimed(int effectId, const std::string& title, BYTE time)
{
    sBuffEntry& entry = Take(effectId);
    entry.strTitle = title;
    entry.byTime = time;
}

void CBuffList::Add(int effectId, int iconId, int value)
{
    sBuffEntry& entry = Take(effectId);
    entry.nIcon = iconId;
    entry.nValue = value;
}

void CBuffList::ClearLines(int effectId)
{
    if (sBuffEntry* entry = Lookup(effectId))
        entry->lines.clear();
}

void CBuffList::AddLine(int effectId, const std::string& text)
{
    sBuffEntry* entry = Lookup(effectId);
    // mended: an entry made here keeps the list at its 20 too.
    if (entry == nullptr)
        entry = &Take(effectId);
    entry->lines[entry->nLineCounter++] = text;
}

void CBuffList::ShowEntry(int effectId)
{
    sBuffEntry* entry = Lookup(effectId);
    if (entry == nullptr)
        return;
    entry->bShown = 1;
    ++nActiveCount;
    g_LocalPlayer.bEventBuffShown = 1;
}

void CBuffList::HideEntry(int effectId)
{
    sBuffEntry* entry = Lookup(effectId);
    if (entry == nullptr)
        return;
    entry->bShown = 0;
    entry->nValue = 0;
    if (nActiveCount == 1)
        g_LocalPlayer.bEventBuffShown = 0;
    // mended: an end without its start does not take the count below 0, where no later end
    // would clear the flag again.
    if (nActiveCount > 0)
        --nActiveCount;
}

void CBuffList::HideAll()
{
    for (auto& [id, entry] : mapEntries)
        entry->bShown = 0;
}

void CBuffList::Clear()
{
    mapEntries.clear();
}

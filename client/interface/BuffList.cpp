#include "interface/BuffList.h"

#include "QuorGameEngine/QuorPak.h"

void CBuffList::LoadIcon(int id)
{
    mapIcons[id] = QuorGameEngine::QuorPak::GetTexture(id, 1);
}

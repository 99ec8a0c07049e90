#include "world/PetManager.h"

#include "QuorGameEngine/QuorPak.h"
#include "world/GuildMarks.h"

CPetManager g_PetManager;

CPetManager::~CPetManager()
{
    ReleaseIcons();
}

void CPetManager::CreateIcons()
{
    ReleaseIcons();
    CreateOverheadQuadBuffer(&pIconBuffer);
    for (int i = 0; i < kIconCount; ++i)
        pIcons[i] = QuorGameEngine::QuorPak::GetTexture(kPetIconTextureIds[i], 1);
}

void CPetManager::ReleaseIcons()
{
    ReleaseVertexBuffer(pIconBuffer);
    for (int i = 0; i < kIconCount; ++i) {
        if (pIcons[i] != nullptr)
            QuorGameEngine::QuorPak::ReleaseRes(kPetIconTextureIds[i]);
        pIcons[i] = nullptr;
    }
}

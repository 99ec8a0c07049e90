// A registered character's mesh and animations played as a world object's frames play them: the
// pose over frames of varied length, a cross-fade into a second animation, reversed and looped
// play, the bone matrices the attachments hang on, and a draw each frame on the engine's device.
#pragma once

#include <cmath>
#include <initializer_list>

#include "QuorGameEngine/CharRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorMath.h"

namespace CharacterFuzz {

// Attachment slots a weapon, a shield or an effect may hang on.
constexpr int kAttachmentSlots = 8;
constexpr DWORD kFrameSteps[] = {0, 17, 40, 300, 33};

inline void Frames(QuorGameEngine::CCharRender& render)
{
    for (DWORD step : kFrameSteps) {
        QuorGameEngine::g_dwCurTime += step;
        render.PrepareRender(0, 0, 0);
        render.Render(false);
    }
}

inline void PlayCharacter(int charId, int meshId, int firstAnimation, int secondAnimation)
{
    QuorGameEngine::CCharRender render;
    render.Init();
    if (!render.SetChar(charId) || render.SetMesh(meshId, 0) != 1)
        return;
    QuorGameEngine::Matrix4x4 owner;
    owner.m[3][0] = 10.0f;
    render.SetPosition(&owner);
    render.EnableBoneAnimation(1);
    if (render.SetAnimation(firstAnimation, 1.0f, false) != 1)
        return;
    Frames(render);
    // The second animation fades in from the first one's pose.
    render.SetAnimation(secondAnimation, 2.0f, true);
    Frames(render);
    render.SetReverseAnimation();
    render.SetLoopAnimation(true);
    Frames(render);
    for (int slot = 0; slot < kAttachmentSlots; ++slot) {
        if (const QuorGameEngine::Matrix4x4* bone = render.GetChildBoneMatrix(slot)) {
            // Read as an attachment reads it, so that a matrix outside the bones shows.
            volatile float placed = bone->m[3][0] + bone->m[3][1] + bone->m[3][2];
            (void)placed;
        }
    }
    render.Clear();
}

} // namespace CharacterFuzz

// A character's work each frame: its transform and height, the engine models prepared and
// drawn, and the name label above its head.
#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "d3d9/D3D9.h"
#include "world/MapManager.h"
#include "world/WorldObject.h"

namespace {

// Name colours by notoriety: the upper bound of each band and its colour.
struct NotorietyBand {
    int upTo;
    DWORD colour;
};
constexpr NotorietyBand kNotorietyBands[] = {
    {27, 0xFFFF0000}, {121, 0xFFFF4B4B}, {126, 0xFFFF9696}, {132, 0xFFFFFFC8}, {226, 0xFFFFFF78},
};
constexpr DWORD kNotorietyTop = 0xFFFFFF00;

constexpr DWORD kPurpleName = 0xFFB72EF7;
constexpr DWORD kGreenName = 0xFF00FF00;
constexpr unsigned char kLabelStyle = 8;

} // namespace

int CCharacter::SetNotoriety(int notoriety)
{
    if (notoriety != -99)
        nNotoriety = notoriety;
    dwNameColor = kNotorietyTop;
    for (const NotorietyBand& band : kNotorietyBands) {
        if (nNotoriety <= band.upTo) {
            dwNameColor = band.colour;
            break;
        }
    }
    return 1;
}

int CCharacter::Update(int visible)
{
    if (model.IsValid() == 0)
        return 1;
    // TODO(character update): ground items spin, timed moves and the class-4 pulse come first.
    UpdateTransform();
    // TODO(character update): the show flags of the attached effects.
    model.SetPosition(&matWorld);
    model.SetLocalAngle(fTurnLeft);
    // TODO(character update): an item's ground glow.
    const int hidden = visible != 0 ? 0 : 1;
    if (bFollowTerrain != 0) {
        const float ground = GetTerrainHeight(matWorld.m[3][0], matWorld.m[3][2]);
        char attribute = 0;
        if (byKind == OBJ_PLAYER) {
            const auto cellX = static_cast<int>(matWorld.m[3][0]);
            const auto cellZ = static_cast<int>(-matWorld.m[3][2]);
            attribute = static_cast<char>(g_MapAttribute.GetAttribute(cellX, cellZ));
        }
        model.PrepareRender(hidden, nPrepareArg, attribute);
        // TODO(character update): the decal's size follows the body's alpha.
        float& height = matWorld.m[3][1];
        if (bStandOnObject != 0) {
            height = fStandHeight;
        } else if (height > ground) {
            // kept: one unit per 33 ms, which may end below the ground for a frame before the
            // next frame lifts it onto it
            height -= QuorGameEngine::g_fFrameScale;
        } else if (height < ground) {
            height = ground;
        }
    } else {
        model.PrepareRender(hidden, nPrepareArg, 0);
    }
    vPos = Vector3{matWorld.m[3][0], matWorld.m[3][1], matWorld.m[3][2]};
    obbWorld = BBoxOBB3(bbLocal, matWorld);
    if (visible != 0) {
        for (QuorGameEngine::CCharRender& part : parts) {
            if (part.IsValid() != 0)
                part.PrepareRender(0, 0, 0);
        }
    }
    // TODO(character update): the ground decal, the trails' motion, the status and extra effects.
    return 1;
}

int CCharacter::Render(int /*flag*/)
{
    if (bDrawModel == 0 || model.IsValid() == 0) {
        if (pLineParticle != nullptr)
            pLineParticle->Render();
        return 1;
    }
    if (byKind == OBJ_PLAYER && bySubKind == 4) {
        if (bPulse != 0) {
            model.SetMaterialDiffuseColor(1, 0.0f, 0.5f, 0.25f);
            parts[1].SetMaterialDiffuseColor(1, 0.0f, 0.5f, 0.25f);
        } else {
            model.SetMaterialDiffuseColor(0, 1.0f, 1.0f, 1.0f);
            parts[1].SetMaterialDiffuseColor(0, 1.0f, 1.0f, 1.0f);
        }
    }
    model.Render(bRenderFlag != 0);
    for (QuorGameEngine::CCharRender& part : parts) {
        if (part.IsValid() != 0)
            part.Render(bRenderFlag != 0);
    }
    if (IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice)
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // TODO(character update): the gauges.
    if (bShowLabel != 0 || byNameState == 2)
        RenderLabel();
    // TODO(character update): the line particle and the trails.
    return 1;
}

void CCharacter::RenderLabel()
{
    QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
    // mended: the anchor is a screen point of the current camera; without one there is no label
    if (camera == nullptr)
        return;
    int height = 13;
    switch (byKind) {
    case OBJ_PLAYER:
        // TODO(character update): the store and guild labels.
        if (bStoreOpen != 0 || dwGuildId != 0)
            return;
        if (byNameState == 1 || byNameState == 2)
            dwNameColor = kPurpleName;
        else if (byNameMark == 1)
            dwNameColor = kGreenName;
        else
            SetNotoriety(-99);
        height = 14;
        break;
    case OBJ_ITEM:
        if (byNameMark == 1)
            dwNameColor = kGreenName;
        height = 12;
        break;
    case OBJ_MONSTER:
        // TODO(character update): a monster's level and strength line.
        if (wLevel != 0)
            return;
        height = 12;
        break;
    case OBJ_NPC:
        // TODO(character update): NPC labels read the NPC record.
        return;
    default: break;
    }
    Vector3 head = vPos;
    head.y += bbLocal.max.y + 1.0f;
    const Vector3 anchor = camera->WorldToScreen(head);
    rcName.left = static_cast<int>(anchor.x);
    rcName.top = static_cast<int>(anchor.y);
    txtName.SetText(0, 0, strName.c_str(), QuorGameEngine::GetFont("Arial", height), dwNameColor, kLabelStyle, 0);
    // TODO(character update): a chat text moves the label left of its balloon.
    rcName.left -= txtName.GetSize(0).cx / 2;
    // The label is only made ready here: the scene draws the names it shows (the select scene
    // its hovered slot's, the game scene its label list), each once, after the models.
}

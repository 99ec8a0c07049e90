// A character's work each frame: spin, move and pulse, its transform and height, the engine
// models prepared and drawn, the ground decal, the weapon trails, the persistent status effects,
// the gauges, the name label above its head and the chat balloon beside it.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/MapRender.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/TextEffect.h"
#include "d3d9/D3D9.h"
#include "data/ClientApp.h"
#include "interface/LocalPlayer.h"
#include "world/MapManager.h"
#include "world/NpcInfo.h"
#include "world/WorldGlobals.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

using QuorGameEngine::EFFECTPACKAGEPAIR;
using QuorGameEngine::g_EffectManager;
using QuorGameEngine::sEffectPairHandle;

EnergyGaugeDrawer g_pfnDrawEnergyGauge = QuorGameEngine::RenderEnergyGauge;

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

// A monster's strength against the own character: the lowest level difference of each band.
struct StrengthBand {
    int from;
    const char* word;
    DWORD colour;
};
constexpr StrengthBand kStrengthBands[] = {
    {10, "Very Strong", 0xFFFF0000}, {5, "Strong", 0xFFFF4B4B},       {2, "Little Strong", 0xFFFF9696},
    {-1, "Almost Same", 0xFFFFFFFF}, {-4, "Little Weak", 0xFFFFFFC8}, {-9, "Weak", 0xFFFFFF78},
};
constexpr StrengthBand kWeakest{0, "Very Weak", 0xFFFFFF00};

constexpr DWORD kPurpleName = 0xFFB72EF7;
constexpr DWORD kGreenName = 0xFF00FF00;
constexpr DWORD kStoreTitleColour = 0xFF00CC00;
constexpr DWORD kStoreTextColour = 0xFFFFFFA6;
constexpr DWORD kEnemyGuildColour = 0xFF66CCFF;
constexpr unsigned char kLabelStyle = 8;
// Room for three server texts cut to 127 bytes each and the label's own characters; a line
// holds no more than 63 bytes.
constexpr int kLabelBytes = 512;
#define LABEL_FIELD "%.127s"

// Gauges.
constexpr int kGaugeWidth = 80;
constexpr int kGaugeHeight = 5;
constexpr DWORD kGaugeBack = 0xFF000000;
constexpr DWORD kChargeColour = 0xFFFFCC99;
constexpr DWORD kManaColour = 0xFF0000FF;
constexpr int kMaxChargePoints = 5;

// Chat balloons.
constexpr DWORD kChatLifetime = 30000;

// Ground decals.
constexpr int kShadowTexture = 50000786;
constexpr int kMemberRingTexture = 50001583;
constexpr int kLeaderRingTexture = 50001584;
constexpr int kGuildRingTexture = 50002012;
constexpr DWORD kShadowColour = 0xFFFFFF80;
constexpr DWORD kOwnPartyColour = 0xFF1080FF;
constexpr DWORD kAlliedPartyColour = 0xFFFF4310;
constexpr DWORD kOtherPartyColour = 0xFFFFD375;
constexpr DWORD kPartyColour = 0xFF00FF80;
constexpr int kSmallNpcModel = 1136;

// The class pulse: 1.0 to 1.2 in 1.5 s.
constexpr float kPulseRate = 0.00013333336f;
constexpr float kPulseTop = 1.2f;

// Status effect rows.
constexpr BYTE kPlayers = 1;
constexpr BYTE kMonsters = 2;
constexpr BYTE kPets = 4;
constexpr BYTE kAllKinds = kPlayers | kMonsters | kPets;
constexpr int kTableValue = -1;

struct StatusRow {
    BYTE kinds;
    int id; // the effect id in the effect table
    int index; // the persistent effect
    int ownerData; // kTableValue: the table entry's second value
};
// Rows 0 to 23: one id each.
constexpr StatusRow kStatusRows[] = {
    {kPlayers, 32, 0, kTableValue},    {kPlayers, 36, 1, kTableValue},    {kPlayers, 39, 2, kTableValue},
    {kPets, 65, 6, kTableValue},       {kPets, 68, 9, kTableValue},       {kPlayers, 69, 13, kTableValue},
    {kPlayers, 174, 69, kTableValue},  {kPlayers, 175, 68, kTableValue},  {kMonsters, 92, 18, kTableValue},
    {kAllKinds, 95, 22, kTableValue},  {kAllKinds, 96, 20, kTableValue},  {kAllKinds, 98, 21, kTableValue},
    {kPlayers, 99, 17, kTableValue},   {kAllKinds, 100, 19, kTableValue}, {kPlayers, 101, 16, kTableValue},
    {kPlayers, 177, 70, kTableValue},  {kAllKinds, 122, 25, kTableValue}, {kAllKinds, 126, 27, kTableValue},
    {kAllKinds, 125, 28, kTableValue}, {kMonsters, 128, 29, kTableValue}, {kPlayers, 129, 30, kTableValue},
    {kAllKinds, 127, 26, 5000},        {kPlayers, 178, 71, kTableValue},  {kPlayers, 179, 72, kTableValue},
};
constexpr int kAlternatingSlot = 24;
// Row 24: the first id present picks the effect.
constexpr int kAlternatingIds[] = {34, 64, 94, 124};
constexpr int kAlternatingIndices[] = {3, 15, 23, 24};
// Row 25: a 3-second effect whose ids go when it ends.
constexpr int kTimedSlot = 25;
constexpr int kTimedIds[] = {164, 168};
constexpr int kTimedIndex = 64;
constexpr DWORD kTimedLength = 3000;
// Rows 26 to 28: the second id's value wins when it is present.
constexpr int kPairedFirstSlot = 26;
constexpr int kPairedIds[][2] = {{165, 169}, {166, 170}, {167, 171}};
constexpr int kPairedIndices[] = {65, 66, 67};
// Row 29: the aura of the five elements.
constexpr int kAuraSlot = 29;
constexpr int kAuraFirstId = 150;
constexpr int kAuraLastId = 154;
// Rows 30 and 31: driven by flags.
constexpr int kFlagSlots[] = {30, 31};
constexpr int kFlagIndices[] = {57, 59};
constexpr int kFlagOwnerData = 1000;
// Slots that keep their timing out of view.
constexpr int kTimedOutOfView = 30;

BYTE KindBit(BYTE kind)
{
    switch (kind) {
    case OBJ_PLAYER: return kPlayers;
    case OBJ_MONSTER: return kMonsters;
    case OBJ_PET: return kPets;
    default: return 0;
    }
}

DWORD FrameMs()
{
    return static_cast<DWORD>(QuorGameEngine::g_fFrameScale * 33.0f);
}

const StrengthBand& Strength(int difference)
{
    for (const StrengthBand& band : kStrengthBands) {
        if (difference >= band.from)
            return band;
    }
    return kWeakest;
}

// The screen point above the head: the anchor of gauges, label and chat balloon.
bool HeadAnchor(const CCharacter& c, int* x, int* y)
{
    return HeadScreenPoint(c, x, y);
}

int TextLength(const std::string& text)
{
    return static_cast<int>(text.size());
}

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
    const DWORD frameMs = FrameMs();
    if (byKind == OBJ_ITEM)
        SetDirection(static_cast<WORD>(QuorGameEngine::g_dwCurTime / 5));
    UpdateMove();
    if (byKind == OBJ_PLAYER && bySubKind == 4)
        UpdatePulse(frameMs);
    UpdateTransform();
    UpdateAttachedEffects(visible);
    model.SetPosition(&matWorld);
    model.SetLocalAngle(fTurnLeft);
    if (bGroundEffect != 0 && pGroundEffect.pPair == nullptr)
        UpdateGroundGlow();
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
        // The shadow fades with the body.
        decal.SetSize(model.Get_AlphaEffect());
        float& height = matWorld.m[3][1];
        if (bStandOnObject != 0) {
            height = fStandHeight;
        } else if (height > ground) {
            // One unit per 33 ms, stopping on the ground: after a long frame the drop would sink
            // the body far under it, and the stop sent then would carry that height.
            height = std::max(height - QuorGameEngine::g_fFrameScale, ground);
        } else if (height < ground) {
            height = ground;
        }
    } else {
        model.PrepareRender(hidden, nPrepareArg, 0);
        decal.SetSize(model.Get_AlphaEffect());
    }
    vPos = Vector3{matWorld.m[3][0], matWorld.m[3][1], matWorld.m[3][2]};
    obbWorld = BBoxOBB3(bbLocal, matWorld);
    if (visible != 0) {
        for (QuorGameEngine::CCharRender& part : parts) {
            if (part.IsValid() != 0)
                part.PrepareRender(0, 0, 0);
        }
        if (byState != OBJSTATE_HIDDEN)
            PlaceDecal();
    }
    UpdateTrails(visible, frameMs);
    UpdateStatusEffects(visible, frameMs);
    for (auto it = extraEffects.begin(); it != extraEffects.end();) {
        if (EFFECTPACKAGEPAIR* pair = it->Get()) {
            pair->bShow = visible != 0 ? 1 : 0;
            ++it;
        } else {
            // Ended by the engine: dropped, not dequeued.
            it = extraEffects.erase(it);
        }
    }
    return 1;
}

void CCharacter::UpdatePulse(DWORD frameMs)
{
    const float step = static_cast<float>(frameMs) * kPulseRate;
    const float next = bPulse != 0 ? std::min(fScale + step, kPulseTop) : std::max(fScale - step, 1.0f);
    if (next == fScale)
        return;
    fScale = next;
    model.SetLocalScale(Vector3{fScale, fScale, fScale});
}

void CCharacter::UpdateAttachedEffects(int visible)
{
    const BYTE show = visible != 0 ? 1 : 0;
    if (EFFECTPACKAGEPAIR* pair = model.GetMeshEffectPair().Get())
        pair->bShow = byState == OBJSTATE_HIDDEN ? 0 : show;
    for (QuorGameEngine::CCharRender& part : parts) {
        if (EFFECTPACKAGEPAIR* pair = part.GetMeshEffectPair().Get())
            pair->bShow = show;
    }
    for (const sEffectPairHandle* handle : {&pGroundEffect, &pAppearEffectTM}) {
        if (EFFECTPACKAGEPAIR* pair = handle->Get())
            pair->bShow = show;
    }
}

void CCharacter::UpdateGroundGlow()
{
    QuorGameEngine::EFFECTPACKAGE* package = g_EffectManager.EnqAppearEffectImmediately(3, 0, 0, 0, 0, -1);
    if (package == nullptr || package->pInstance == nullptr)
        return;
    const sEffectPairHandle handle = QuorGameEngine::CEffect::MakePairHandle(package->pInstance->pPair);
    EFFECTPACKAGEPAIR* pair = handle.Get();
    if (pair == nullptr)
        return;
    // It stays where the item lies, a little above the ground.
    pair->matWorld = matWorld;
    pair->matWorld.m[3][1] += 0.5f;
    pGroundEffect = handle;
}

void CCharacter::UpdateTrails(int visible, DWORD frameMs)
{
    Vector3 hilt;
    Vector3 tip;
    if (IsTrailStarted(trail)) {
        const float rise = model.GetCharID() == 891 ? 0.7f : 0.0f;
        if (TrailEnds(3, 0.0f, rise, &hilt, &tip)) {
            trail->SetVisible(visible);
            trail->Update(frameMs, hilt, tip);
        }
    }
    if (bySubKind == 4 && IsTrailStarted(trail2) && TrailEnds(2, fTrail2Base, 0.0f, &hilt, &tip)) {
        trail2->SetVisible(visible);
        trail2->Update(frameMs, hilt, tip);
    }
}

bool CCharacter::StartStatusEffect(int slot, int index, std::uintptr_t ownerData)
{
    if (!g_EffectManager.MakeSharedPackagePair(0, 0, 0))
        return false;
    const sEffectPairHandle handle = g_EffectManager.GetCurEffectPackagePair();
    bool started = false;
    if (g_EffectManager.EnqOutGongPersistEffectImmediately(index, 0, 0, 0, 0, -1) != nullptr) {
        if (EFFECTPACKAGEPAIR* pair = handle.Get()) {
            pair->pParentTM = model.GetCharTM();
            pair->pOwner = ownerData;
            pair->dwOwnerTime = 0;
            statusEffects[static_cast<std::size_t>(slot)] = handle;
            started = true;
        }
    } else {
        // mended: the pair made for an effect that did not start goes back, or every retry
        // would hold one more empty pair
        g_EffectManager.DeqEffectPackagePair(handle);
    }
    g_EffectManager.OffSharedPackagePair();
    return started;
}

void CCharacter::EndStatusEffect(int slot)
{
    sEffectPairHandle& handle = statusEffects[static_cast<std::size_t>(slot)];
    g_EffectManager.DeqEffectPackagePair(handle);
    handle = {};
}

void CCharacter::UpdateStatusEffects(int visible, DWORD frameMs)
{
    if (visible == 0) {
        // Out of view the effects keep their timing but are not drawn.
        for (int slot = 0; slot < kTimedOutOfView; ++slot) {
            if (EFFECTPACKAGEPAIR* pair = statusEffects[static_cast<std::size_t>(slot)].Get()) {
                pair->dwOwnerTime += frameMs;
                pair->bShow = 0;
            }
        }
        return;
    }
    const BYTE kindBit = KindBit(byKind);
    if (kindBit == 0)
        return;
    const auto valueOf = [this](int id) -> const std::pair<int, int>* {
        const auto found = effectTable.find(id);
        return found != effectTable.end() ? &found->second : nullptr;
    };
    const auto ownerValue = [](const std::pair<int, int>* entry) {
        return static_cast<std::uintptr_t>(static_cast<unsigned int>(entry != nullptr ? entry->second : 0));
    };
    // A present row: the pair kept alive, or one made when the slot is empty.
    const auto keep = [this, frameMs](int slot, int index, std::uintptr_t ownerData) {
        if (EFFECTPACKAGEPAIR* pair = statusEffects[static_cast<std::size_t>(slot)].Get()) {
            pair->dwOwnerTime += frameMs;
            pair->bShow = 1;
            return;
        }
        StartStatusEffect(slot, index, ownerData);
    };

    for (int slot = 0; slot < static_cast<int>(std::size(kStatusRows)); ++slot) {
        const StatusRow& row = kStatusRows[slot];
        if ((row.kinds & kindBit) == 0)
            continue;
        const std::pair<int, int>* entry = valueOf(row.id);
        if (entry == nullptr) {
            EndStatusEffect(slot);
            continue;
        }
        keep(slot, row.index,
             row.ownerData == kTableValue ? ownerValue(entry) : static_cast<std::uintptr_t>(row.ownerData));
    }

    if ((kindBit & kPlayers) != 0) {
        // Started on one frame and released on the next while a key is present.
        if (statusEffects[kAlternatingSlot].Get() != nullptr) {
            EndStatusEffect(kAlternatingSlot);
        } else {
            statusEffects[kAlternatingSlot] = {};
            for (std::size_t n = 0; n < std::size(kAlternatingIds); ++n) {
                if (valueOf(kAlternatingIds[n]) != nullptr) {
                    StartStatusEffect(kAlternatingSlot, kAlternatingIndices[n], 0);
                    break;
                }
            }
        }
    }

    if (valueOf(kTimedIds[0]) == nullptr && valueOf(kTimedIds[1]) == nullptr) {
        EndStatusEffect(kTimedSlot);
    } else if (EFFECTPACKAGEPAIR* pair = statusEffects[kTimedSlot].Get();
               pair != nullptr && pair->dwOwnerTime >= kTimedLength) {
        for (int id : kTimedIds)
            effectTable.erase(id);
        EndStatusEffect(kTimedSlot);
    } else {
        keep(kTimedSlot, kTimedIndex, kTimedLength);
    }

    for (int n = 0; n < static_cast<int>(std::size(kPairedIds)); ++n) {
        const int slot = kPairedFirstSlot + n;
        const std::pair<int, int>* first = valueOf(kPairedIds[n][0]);
        const std::pair<int, int>* second = valueOf(kPairedIds[n][1]);
        if (first == nullptr && second == nullptr) {
            EndStatusEffect(slot);
            continue;
        }
        keep(slot, kPairedIndices[n], ownerValue(second != nullptr ? second : first));
    }

    if ((kindBit & kPlayers) != 0) {
        bool aura = false;
        for (int id = kAuraFirstId; id <= kAuraLastId && !aura; ++id)
            aura = valueOf(id) != nullptr;
        if (!aura) {
            EndStatusEffect(kAuraSlot);
        } else if (EFFECTPACKAGEPAIR* pair = statusEffects[kAuraSlot].Get()) {
            pair->dwOwnerTime += frameMs;
            pair->bShow = 1;
        } else {
            const int index = 5 * byAuraLevel + (byAuraKind >= 1 && byAuraKind <= 5 ? 35 + byAuraKind : 0);
            // mended: the aura comes from the server as it is; an index past the persistent
            // effects spawns nothing
            if (index >= 0 && index < QuorGameEngine::CEffect::kPersistentSlots)
                StartStatusEffect(kAuraSlot, index, ownerValue(valueOf(kAuraFirstId)));
        }

        const BYTE flags[] = {bEffect57, bEffect59};
        for (std::size_t n = 0; n < std::size(kFlagSlots); ++n) {
            if (flags[n] == 1)
                keep(kFlagSlots[n], kFlagIndices[n], kFlagOwnerData);
            else
                EndStatusEffect(kFlagSlots[n]);
        }
    }
}

void CCharacter::PlaceDecal()
{
    float factor = 1.1f;
    int texture = kShadowTexture;
    DWORD colour = kShadowColour;
    BYTE style = 0;
    Vector3 extent = bbLocal.max - bbLocal.min;
    extent.y = 0.0f;
    const float size = extent.GetLength();
    CCharacter* own = OwnCharacterObject();
    const bool isOwn = own == this;
    if (byKind == OBJ_PLAYER) {
        if (dwPartyId != 0) {
            // kept: the key's low 32 bits are all the object knows of its key
            const DWORD leaderKey = dwPartyLeaderId * 256u + 1u;
            const bool leader = isOwn ? g_LocalPlayer.dwCharId == dwPartyLeaderId : leaderKey == dwKey;
            if (dwAllianceId != 0) {
                // No portal while the own party has a second party set.
                if (isOwn)
                    g_LocalPlayer.bPortalAllowed = 0;
                if (isOwn || (own != nullptr && own->dwPartyId == dwPartyId))
                    colour = kOwnPartyColour;
                else if (own != nullptr && dwPartyId == own->dwAllianceId)
                    colour = kAlliedPartyColour;
                else
                    colour = kOtherPartyColour;
                texture = leader ? kLeaderRingTexture : kMemberRingTexture;
                style = leader ? 1 : 2;
            } else {
                colour = kPartyColour;
                if (leader) {
                    texture = kLeaderRingTexture;
                    style = 1;
                }
            }
        } else if (nGuildMarkRing == 1) {
            texture = kGuildRingTexture;
            style = 3;
            factor = 1.5f;
        }
        if (own != nullptr && own->byGuildWarState == 2 && byGuildWarState == 2) {
            factor = 1.1f;
            if (isOwn || dwGuildId == own->dwGuildId) {
                style = 2;
                colour = kOwnPartyColour;
                texture = kMemberRingTexture;
            } else if (dwGuildId == own->dwEnemyGuildId) {
                style = 2;
                colour = kAlliedPartyColour;
                texture = kMemberRingTexture;
            }
        }
    } else if (byKind == OBJ_NPC && model.GetCharID() == kSmallNpcModel) {
        factor = 0.2f;
    }
    if (g_bBlinded != 0 && !isOwn)
        return;
    decal.Create(QuorGameEngine::QuorPak::GetTexture(texture, 1), vPos.x, vPos.z, size * factor, colour, 1, style, 0,
                 0.0f, 0.0f, 0.0f);
    QuorGameEngine::Map::g_MapRender.AddVisibalMapDecal(&decal);
    if (pfnDecalHook != nullptr)
        pfnDecalHook(this);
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
    if (bShowGauge != 0)
        RenderGauges();
    if (bShowLabel != 0 || byNameState == 2)
        RenderLabel();
    if (pLineParticle != nullptr)
        pLineParticle->Render();
    if (IsTrailStarted(trail))
        trail->Render();
    if (bySubKind == 4 && IsTrailStarted(trail2))
        trail2->Render();
    return 1;
}

void CCharacter::RenderGauges()
{
    int x = 0;
    int y = 0;
    // mended: the anchor is a screen point of the current camera; without one there is none
    if (!HeadAnchor(*this, &x, &y))
        return;
    rcName.left = x;
    rcName.top = y;
    const int left = x - kGaugeWidth / 2;
    if (bOwnGauges != 0) {
        g_pfnDrawEnergyGauge(left, y - 13, kGaugeWidth, g_LocalPlayer.byChargePoints, kMaxChargePoints, kChargeColour,
                             kGaugeBack, kGaugeHeight);
        g_pfnDrawEnergyGauge(left, y - 8, kGaugeWidth, g_LocalPlayer.wLife, g_LocalPlayer.wMaxLife, dwGaugeColor,
                             kGaugeBack, kGaugeHeight);
        g_pfnDrawEnergyGauge(left, y - 3, kGaugeWidth, g_LocalPlayer.wMana, g_LocalPlayer.wMaxMana, kManaColour,
                             kGaugeBack, kGaugeHeight);
    } else {
        g_pfnDrawEnergyGauge(left, y - 5, kGaugeWidth, wGauge, wGaugeMax, dwGaugeColor, kGaugeBack, kGaugeHeight);
    }
    bShowLabel = 1;
}

void CCharacter::SetLabel(const char* text, int height, DWORD line0, DWORD line1)
{
    QuorGameEngine::sFont* font = QuorGameEngine::GetFont("Arial", height);
    if (font == pLabelFont && line0 == dwLabelColours[0] && line1 == dwLabelColours[1] && strLabelShown == text)
        return;
    strLabelShown = text;
    pLabelFont = font;
    dwLabelColours[0] = line0;
    dwLabelColours[1] = line1;
    txtName.SetText(0, 0, text, font, line0, kLabelStyle, 1, line1);
}

void CCharacter::RenderLabel()
{
    int x = 0;
    int y = 0;
    // mended: the anchor is a screen point of the current camera; without one there is no label
    if (!HeadAnchor(*this, &x, &y))
        return;
    char text[kLabelBytes];
    // How far a chat text moves the label left: the name line's index, or -1 for none.
    int nameLine = 0;
    bool storeLabel = false;
    switch (byKind) {
    case OBJ_PLAYER: {
        DWORD title = kStoreTitleColour;
        DWORD storeText = kStoreTextColour;
        if (byNameState == 1 || byNameState == 2) {
            dwNameColor = kPurpleName;
            title = storeText = kPurpleName;
        } else if (byNameMark == 1) {
            dwNameColor = kGreenName;
            title = storeText = kGreenName;
        } else {
            SetNotoriety(-99);
        }
        if (bStoreOpen != 0) {
            std::snprintf(text, sizeof text, LABEL_FIELD " (" LABEL_FIELD ")|" LABEL_FIELD, strStoreTitle.c_str(),
                          strName.c_str(), strStoreText.c_str());
            SetLabel(text, 12, title, storeText);
            storeLabel = true;
        } else if (dwGuildId != 0) {
            std::snprintf(text, sizeof text, "[" LABEL_FIELD "]" LABEL_FIELD "|" LABEL_FIELD, strGuildName.c_str(),
                          strGuildTitle.c_str(), strName.c_str());
            // mended: the enemy guild's colour needs an enemy guild; with none every guild was it
            const bool enemy = g_LocalPlayer.dwEnemyGuildId != 0 && dwGuildId == g_LocalPlayer.dwEnemyGuildId;
            SetLabel(text, 14, enemy ? kEnemyGuildColour : dwNameColor, dwNameColor);
            nameLine = 1;
        } else {
            SetLabel(strName.c_str(), 14, dwNameColor, dwNameColor);
        }
        break;
    }
    case OBJ_ITEM:
        if (byNameMark == 1)
            dwNameColor = kGreenName;
        SetLabel(strName.c_str(), 12, dwNameColor, dwNameColor);
        break;
    case OBJ_MONSTER:
        if (wLevel != 0) {
            const StrengthBand& strength = Strength(static_cast<int>(wLevel) - static_cast<int>(g_LocalPlayer.wLevel));
            std::snprintf(text, sizeof text, LABEL_FIELD "(%s %d)|%s", strName.c_str(), "Level",
                          static_cast<int>(wLevel), strength.word);
            SetLabel(text, 12, dwNameColor, strength.colour);
        } else {
            SetLabel(strName.c_str(), 12, dwNameColor, dwNameColor);
        }
        break;
    case OBJ_NPC:
        // An NPC without its record keeps the text it had.
        if (const auto* info = UserData<const sNpcInfo>(FreeNpcInfo)) {
            // mended: as for players, the enemy guild's colour needs an enemy guild
            const bool enemy = g_LocalPlayer.dwEnemyGuildId != 0 && info->dwKept2 == g_LocalPlayer.dwEnemyGuildId;
            const DWORD colour = enemy ? kEnemyGuildColour : dwNameColor;
            SetLabel(strName.c_str(), 14, colour, colour);
        }
        break;
    default: SetLabel(strName.c_str(), 13, dwNameColor, dwNameColor); break;
    }
    rcName.left = x;
    rcName.top = y;
    if (!strChat.empty() && g_GameOption.bShowDialogue != 0 && !storeLabel) {
        // The balloon is drawn to the right of the label.
        if (byKind == OBJ_PLAYER)
            rcName.left -= txtName.GetSize(nameLine).cx + 2 * TextLength(strChat);
        else
            rcName.left -= TextLength(strChat) + txtName.GetSize(0).cx;
    } else {
        rcName.left -= txtName.GetSize(0).cx / 2;
    }
    // The label is only made ready here: the scene draws the names it shows (the select scene
    // its hovered slot's, the game scene its label list), each once, after the models.
}

int CCharacter::SetChatBalloon(DWORD time, const std::string& text, BYTE chatType)
{
    dwChatTime = time;
    strChat = text;
    switch (chatType) {
    case 1: dwChatColor = 0xFF00FF00; break;
    case 4: break;
    case 5: dwChatColor = 0xFFFFFF00; break;
    default: dwChatColor = 0xFFFFFFFF; break;
    }
    txtChat.SetText(0, 0, strChat.c_str(), QuorGameEngine::GetFont("Tahoma", 12), dwChatColor, 0, 0);
    return 1;
}

int CCharacter::RenderChatBalloon()
{
    if (strChat.empty())
        return 1;
    if (QuorGameEngine::g_dwCurTime - dwChatTime > kChatLifetime) {
        strChat.clear();
        txtChat.SetText(0, 0, "", QuorGameEngine::GetFont("Tahoma", 12), dwChatColor, 0, 0);
    }
    int x = 0;
    int y = 0;
    if (HeadAnchor(*this, &x, &y)) {
        const int length = TextLength(strChat);
        if (bShowLabel == 0 && byNameState != 2) {
            rcChat.left = x - 2 * length;
            rcChat.top = y;
        } else if (bStoreOpen != 0) {
            rcChat.left = x - (2 * length + 6);
            rcChat.top = rcName.top + 32;
        } else if (dwGuildId != 0) {
            rcChat.left = rcName.left + txtName.GetSize(1).cx + 6;
            rcChat.top = rcName.top + 16;
        } else {
            rcChat.left = rcName.left + txtName.GetSize(0).cx + 6;
            rcChat.top = y;
        }
    }
    txtChat.Render(0.0f, 0.0f);
    return 1;
}

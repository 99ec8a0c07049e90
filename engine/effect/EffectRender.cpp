// Drawing spawned effects: rebuilding the camera-facing quads, the quad and mesh draws, and
// placing the effects' lights.
#include <algorithm>
#include <array>
#include <cstring>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Effect.h"
#include "d3d9/D3D9.h"

namespace QuorGameEngine {

namespace {

// RenewVertexBuffers and RenderEffect both return at once when m_dwRenewTime is above this value.
// A renew time of 520 still draws; 521 draws nothing.
constexpr DWORD kMaxDrawnRenewTime = 520;
// This is the upper bound on quads one buffer takes per rebuild. It sizes the shared scratch to
// 1000 vertices and 1500 indices, and the highest index, 999, fits in a WORD.
constexpr DWORD kQuadsPerBuffer = 250;
constexpr DWORD kEffectVertexFvf = 0x152;
// This is the stream stride for the quad buffers. RenewVertexBuffers copies whole sEffectVertex
// records, so this must equal sizeof(sEffectVertex) for the draw to read them back in place.
constexpr UINT kEffectVertexStride = 36;
constexpr DWORD kEffectMeshFvf = 0x112;
// This is the stride for the mesh parts' vertex buffers, paired with kEffectMeshFvf in
// RenderMeshParticle.
constexpr UINT kEffectMeshStride = 32;
// Effect lights use device light slots 2 through 7 inclusive, six in all. RenderOthers switches
// all six off each frame before placing any.
constexpr int kFirstEffectLight = 2;
constexpr int kLastEffectLight = 7;

// For example, 1.5 gives 1, -0.2 gives 0 and 0.4 stays 0.4. BuildQuad multiplies two such values,
// so their product also stays within 0..1 before it is scaled to a byte.
float Opacity(float value)
{
    // mended: opacities outside 0..1 would wrap as colour bytes, and NaN counts as 0
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// Both the quad UVs and the mesh texture matrix divide by this value and take frame % columns, so
// a zero here would divide by zero.
DWORD GridSize(DWORD value)
{
    // mended: a grid of 0 columns or rows counts as 1
    return value == 0 ? 1 : value;
}

// Copies one layer's blend equation and its stage-0 colour and alpha combiners onto the device.
// The quad and mesh draws each call this per layer, so no layer inherits the previous one's
// blending.
void ApplyLayerStates(IDirect3DDevice9* device, const EFFECTLAYER& layer)
{
    device->SetRenderState(D3DRS_SRCBLEND, layer.dwSrcBlend);
    device->SetRenderState(D3DRS_DESTBLEND, layer.dwDestBlend);
    device->SetRenderState(D3DRS_BLENDOP, layer.dwBlendOp);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, layer.dwColorArg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, layer.dwColorArg2);
    device->SetTextureStageState(0, D3DTSS_COLOROP, layer.dwColorOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, layer.dwAlphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, layer.dwAlphaArg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, layer.dwAlphaOp);
}

// Returns null when the particle has no texture entry or the entry holds no texture; either way
// stage 0 is bound to no texture.
IDirect3DTexture9* TextureOf(const EFFECTPARTICLE& particle)
{
    return particle.pTexture != nullptr ? particle.pTexture->pTexture : nullptr;
}

// This is a byte-for-byte copy of a whole D3DMATRIX, so Matrix4x4::m must hold the same 16 floats
// in the same row-major order.
D3DMATRIX ToD3D(const Matrix4x4& m)
{
    D3DMATRIX out{};
    std::memcpy(&out, m.m, sizeof(out));
    return out;
}

// The quads of one buffer, filled from the local array in one lock.
struct QuadScratch {
    std::array<sEffectVertex, kQuadsPerBuffer * 4> vertices;
    std::array<WORD, kQuadsPerBuffer * 6> indices;
};
// A single scratch serves every CEffect. Each buffer is filled here and copied out before the next
// buffer starts, so nothing carries over between buffers.
QuadScratch g_QuadScratch;

} // namespace

void CEffect::SetVertexBufferRenewTime(DWORD ms)
{
    // Any value above kMaxDrawnRenewTime stops both the quad rebuild and the draw until a lower
    // value is set.
    m_dwRenewTime = ms;
}

// Writes the particle's four camera-facing corners into particle.Quad and returns true. It returns
// false, leaving Quad untouched, only for an attached layer of an unattached effect. It relies on
// the m_vRenew axes that RenewVertexBuffers sets from the current view.
bool CEffect::BuildQuad(const EFFECTINSTANCE& instance, const EFFECTELEMENT& element, EFFECTPARTICLE& particle,
                        float alpha0)
{
    const EFFECTLAYER& layer = *particle.pLayer;
    const bool attachedEffect = instance.pEffect->dwAttached != 0;
    if (layer.dwAttached != 0 && !attachedEffect) {
        // kept: an attached layer of an effect that is not attached builds no quad
        return false;
    }
    const float age = static_cast<float>(particle.dwAge);
    const float w = particle.vSize.x / 2.0f;
    const float h = particle.vSize.y / 2.0f;
    const Vector3& right = m_vRenewRight;
    const Vector3& up = m_vRenewUp;
    // Corners 0 to 3 are left-bottom, left-top, right-bottom and right-top in the camera's
    // right/up plane. For vSize (4, 2), w is 2 and h is 1, so corner 0 is -2·right - 1·up. The
    // us/vs tables and the 0,1,2 / 1,3,2 index order both follow this order.
    Vector3 corners[4] = {right * -w - up * h, right * -w + up * h, right * w - up * h, right * w + up * h};
    Matrix4x4 x;
    Matrix4x4 y;
    Matrix4x4 z;
    // Each layer curve, evaluated at the particle's age, gives a rotation about one camera axis.
    // The three are multiplied x·y·z into one matrix that is applied to every corner.
    x.SetRotationAxisAngle(right, EvaluateEffectCurve(layer.RotationX, age));
    y.SetRotationAxisAngle(up, EvaluateEffectCurve(layer.RotationY, age));
    z.SetRotationAxisAngle(m_vRenewForward, EvaluateEffectCurve(layer.RotationZ, age));
    const Matrix4x4 rotation = x * y * z;
    Vector3 centre = particle.vPosition;
    // Particles of an attached effect are kept relative to the owner unless the element is
    // world-space at emission, so only in that case is the centre carried by the owner's matrix.
    if (attachedEffect && !IsWorldSpaceAtEmission(instance, element, layer)) {
        TransformCoord(centre, OwnerMatrix(instance));
    }
    // For example, a layer curve of 0.5 and an effect alpha0 of 0.8 give 0.4, so c is 102
    // (0.4·255, truncated).
    const float alpha = Opacity(EvaluateEffectCurve(layer.Alpha, age)) * Opacity(alpha0);
    const DWORD c = static_cast<DWORD>(alpha * 255.0f);
    // The same byte fills all four channels, so the vertex colour is a grey scaled by alpha and
    // also carries alpha in its top byte. For example, c = 102 gives 0x66666666.
    const DWORD color = (c << 24) | (c << 16) | (c << 8) | c;
    const DWORD columns = GridSize(layer.dwColumns);
    const DWORD rows = GridSize(layer.dwRows);
    // A negative frame counts as frame 0.
    const DWORD frame = static_cast<DWORD>(std::max(particle.nFrame, 0));
    // Frames run left to right, then top to bottom. With 4 columns and 2 rows, frame 6 is column
    // 2, row 1, so u spans 0.5 to 0.75 and v spans 0.5 to 1.0.
    const float col = static_cast<float>(frame % columns);
    const float row = static_cast<float>(frame / columns);
    const float n = static_cast<float>(columns);
    const float m = static_cast<float>(rows);
    const float us[4] = {col / n, col / n, (col + 1.0f) / n, (col + 1.0f) / n};
    // Corners 0 and 2 lie on the -up side, so they take the cell's larger v, (row + 1) / m.
    const float vs[4] = {(row + 1.0f) / m, row / m, (row + 1.0f) / m, row / m};
    // The normal is the negated camera forward and is the same for all four corners.
    const Vector3 normal = m_vRenewForward * -1.0f;
    for (int i = 0; i < 4; ++i) {
        // Rotating the offset before adding the centre turns the quad about the particle's own
        // centre rather than the world origin.
        TransformCoord(corners[i], rotation);
        const Vector3 p = corners[i] + centre;
        sEffectVertex& vertex = particle.Quad[i];
        vertex.x = p.x;
        vertex.y = p.y;
        vertex.z = p.z;
        vertex.nx = normal.x;
        vertex.ny = normal.y;
        vertex.nz = normal.z;
        vertex.color = color;
        vertex.u = us[i];
        vertex.v = vs[i];
    }
    return true;
}

// Rebuilds every quad buffer of every shown instance from the current view. It must run before
// RenderEffect each frame, because RenderEffect draws what this leaves in each buffer and in its
// dwVertexCount and dwPrimitiveCount.
void CEffect::RenewVertexBuffers()
{
    if (m_dwRenewTime > kMaxDrawnRenewTime || m_pDevice == nullptr) {
        return;
    }
    D3DMATRIX view{};
    m_pDevice->GetTransform(D3DTS_VIEW, &view);
    // A D3D view matrix holds the camera's right, up and forward axes in world space in its first
    // three columns. They are kept in members for BuildQuad to use.
    m_vRenewForward = Vector3(view._13, view._23, view._33);
    m_vRenewRight = Vector3(view._11, view._21, view._31);
    m_vRenewUp = Vector3(view._12, view._22, view._32);
    QuadScratch& scratch = g_QuadScratch;
    for (EFFECTINSTANCE* instance : m_DrawList) {
        if (instance->pPair->bShow == 0) {
            continue;
        }
        // The effect-wide alpha curve is evaluated once per instance at its elapsed time and
        // multiplies every quad's own layer alpha.
        const float alpha0 = EvaluateEffectCurve(instance->pEffect->Alpha, static_cast<float>(instance->dwElapsed));
        for (EFFECTELEMENTINSTANCE* state : instance->Elements) {
            for (EFFECTBUFFER* buffer : state->Buffers) {
                DWORD quads = 0;
                // Only type 0 layers are quads. A buffer of any other type keeps quads at 0 and so
                // ends with zero counts.
                if (buffer->pLayer->dwType == 0) {
                    for (EFFECTPARTICLE* particle : state->Particles) {
                        // Particles past the 250th quad of this buffer are left out for this
                        // frame.
                        if (quads == kQuadsPerBuffer) {
                            break;
                        }
                        // A particle of another layer, or one BuildQuad refuses, takes no slot, so
                        // the written quads stay packed.
                        if (particle->pLayer != buffer->pLayer ||
                            !BuildQuad(*instance, *state->pElement, *particle, alpha0)) {
                            continue;
                        }
                        std::memcpy(&scratch.vertices[quads * 4], particle->Quad, sizeof(particle->Quad));
                        // Each quad adds two triangles over its own four vertices. For the third
                        // quad (quads = 2), base is 8 and the indices are 8,9,10,9,11,10.
                        const WORD base = static_cast<WORD>(quads * 4);
                        const WORD order[6] = {0, 1, 2, 1, 3, 2};
                        for (int k = 0; k < 6; ++k) {
                            scratch.indices[quads * 6 + k] = static_cast<WORD>(base + order[k]);
                        }
                        ++quads;
                    }
                }
                void* data = nullptr;
                // Both locks cover the whole buffer, but only the first quads·4 vertices and
                // quads·6 indices are written.
                if (quads != 0 && buffer->pVertexBuffer != nullptr && buffer->pIndexBuffer != nullptr) {
                    if (SUCCEEDED(buffer->pVertexBuffer->Lock(0, 0, &data, 0))) {
                        std::memcpy(data, scratch.vertices.data(), quads * 4 * sizeof(sEffectVertex));
                        buffer->pVertexBuffer->Unlock();
                    }
                    if (SUCCEEDED(buffer->pIndexBuffer->Lock(0, 0, &data, 0))) {
                        std::memcpy(data, scratch.indices.data(), quads * 6 * sizeof(WORD));
                        buffer->pIndexBuffer->Unlock();
                    }
                } else {
                    // With no quads or a missing device buffer, the counts become zero and
                    // RenderEffect skips the buffer.
                    quads = 0;
                }
                buffer->dwVertexCount = quads * 4;
                buffer->dwPrimitiveCount = quads * 2;
            }
        }
    }
}

// Draws every shown instance's quad buffers and then its mesh particles, saving device state
// first. Material, lighting and specular are put back here. Fog and ambient are saved in members
// and put back by RenderOthers, which checks m_bDrewThisFrame, so that flag is cleared before the
// early return. The argument is unused.
void CEffect::RenderEffect(DWORD)
{
    m_bDrewThisFrame = 0;
    if (m_dwRenewTime > kMaxDrawnRenewTime || m_pDevice == nullptr || m_bReleased) {
        return;
    }
    m_bDrewThisFrame = 1;
    IDirect3DDevice9* device = m_pDevice;
    D3DMATERIAL9 savedMaterial{};
    device->GetMaterial(&savedMaterial);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // Lighting is forced on for the draws. At the end it is turned off again only if it was off
    // before.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->GetRenderState(D3DRS_FOGENABLE, &m_dwSavedFogEnable);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->GetRenderState(D3DRS_AMBIENT, &m_dwSavedAmbient);
    device->SetRenderState(D3DRS_AMBIENT, 0x64BEBEBE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Depth writes go off for the whole pass and are set back to TRUE at the end, whatever they
    // were before.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    DWORD specular = 0;
    device->GetRenderState(D3DRS_SPECULARENABLE, &specular);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // These are per-call totals, summed over both quad and mesh draws.
    m_dwRenderedVertices = 0;
    m_dwRenderedFaces = 0;
    // Quad vertices are already in world space, so their draws use this identity world matrix. The
    // same matrix also resets the texture matrix after each element's meshes.
    const D3DMATRIX identity = ToD3D(Matrix4x4());
    for (EFFECTINSTANCE* instance : m_DrawList) {
        if (instance->pPair->bShow == 0) {
            continue;
        }
        for (EFFECTELEMENTINSTANCE* state : instance->Elements) {
            // With vertex colour as the diffuse and specular source, the alpha-scaled grey written
            // by BuildQuad reaches lighting and blending.
            device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
            device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
            device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR1);
            for (EFFECTBUFFER* buffer : state->Buffers) {
                if (buffer->dwVertexCount == 0 || state->Particles.empty()) {
                    continue;
                }
                const EFFECTLAYER& layer = *buffer->pLayer;
                // A buffer draws with a single texture, taken from the first particle on its
                // layer. The last particle stands in when none matches.
                const EFFECTPARTICLE* first = state->Particles.back();
                for (const EFFECTPARTICLE* particle : state->Particles) {
                    if (particle->pLayer == &layer) {
                        first = particle;
                        break;
                    }
                }
                D3DMATERIAL9 material;
                std::memset(&material, 0x01, sizeof(material));
                device->SetMaterial(&material);
                g_Device.SetTexture(0, TextureOf(*first));
                device->SetTransform(D3DTS_WORLD, &identity);
                ApplyLayerStates(device, layer);
                g_Device.SetStreamSource(buffer->pVertexBuffer, kEffectVertexStride);
                g_Device.SetIndices(buffer->pIndexBuffer);
                // Mesh draws turn on a texture transform, so it is switched off before each quad
                // draw.
                device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
                g_Device.SetFVF(kEffectVertexFvf);
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, buffer->dwVertexCount, 0,
                                             buffer->dwPrimitiveCount);
                m_dwRenderedVertices += buffer->dwVertexCount;
                m_dwRenderedFaces += buffer->dwPrimitiveCount;
            }
            // Mesh particles take their colour from the material each one sets, not from vertex
            // colour.
            device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
            device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
            device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
            DWORD transformFlags = 0;
            // The stage's transform flags are saved before the mesh loop and put back after it.
            device->GetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, &transformFlags);
            D3DMATRIX savedTextureMatrix{};
            device->GetTransform(D3DTS_TEXTURE0, &savedTextureMatrix);
            (void)savedTextureMatrix; // kept: remembered, but identity is set afterwards
            for (const EFFECTPARTICLE* particle : state->Particles) {
                // Only type 1 layers are drawn as meshes; particles without a layer are skipped.
                if (particle->pLayer == nullptr || particle->pLayer->dwType != 1) {
                    continue;
                }
                RenderMeshParticle(*particle);
            }
            device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, transformFlags);
            device->SetTransform(D3DTS_TEXTURE0, &identity);
        }
    }
    if (lighting == FALSE) {
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }
    device->SetMaterial(&savedMaterial);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, specular);
}

// Draws one mesh particle with its own material, texture, blend states and world matrix, and picks
// its atlas cell through the stage-0 texture matrix. Cull mode is set to none for layers with
// dwCull 0. It is set back afterwards to CCW, the mode RenderEffect draws with.
void CEffect::RenderMeshParticle(const EFFECTPARTICLE& particle)
{
    IDirect3DDevice9* device = m_pDevice;
    const EFFECTLAYER& layer = *particle.pLayer;
    if (layer.dwCull == 0) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    device->SetMaterial(&particle.Material);
    g_Device.SetTexture(0, TextureOf(particle));
    ApplyLayerStates(device, layer);
    const D3DMATRIX world = ToD3D(particle.matWorld);
    device->SetTransform(D3DTS_WORLD, &world);
    const DWORD columns = GridSize(layer.dwColumns);
    const DWORD rows = GridSize(layer.dwRows);
    const DWORD frame = static_cast<DWORD>(std::max(particle.nFrame, 0));
    Matrix4x4 texture;
    // With two texture coordinates (D3DTTFF_COUNT2), the third row holds the translation. With 4
    // columns and 2 rows, frame 5 scales by 0.25 and 0.5 and offsets by 0.25 and 0.5.
    texture.m[0][0] = 1.0f / static_cast<float>(columns);
    texture.m[1][1] = 1.0f / static_cast<float>(rows);
    texture.m[2][0] = static_cast<float>(frame % columns) / static_cast<float>(columns);
    texture.m[2][1] = static_cast<float>(frame / columns) / static_cast<float>(rows);
    const D3DMATRIX textureMatrix = ToD3D(texture);
    device->SetTransform(D3DTS_TEXTURE0, &textureMatrix);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    g_Device.SetFVF(kEffectMeshFvf);
    if (particle.pMesh != nullptr) {
        for (const EFFECTMESHPART& part : particle.pMesh->Parts) {
            if (part.pVertexBuffer == nullptr || part.pIndexBuffer == nullptr) {
                continue;
            }
            g_Device.SetStreamSource(part.pVertexBuffer, kEffectMeshStride);
            g_Device.SetIndices(part.pIndexBuffer);
            // A part's vertex buffer holds each frame's vertices back to back, so the base vertex
            // index picks the frame. Mesh frame 2 of a 100-vertex part starts at vertex 200, and
            // the face indices, all below dwVertexCount, stay within that frame.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(particle.nMeshFrame * part.dwVertexCount),
                                         0, part.dwVertexCount, 0, part.dwFaceCount);
            m_dwRenderedVertices += part.dwVertexCount;
            m_dwRenderedFaces += part.dwFaceCount;
        }
    }
    if (layer.dwCull == 0) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
}

// Runs after RenderEffect each frame. It ages and places the shown instances' lights, then
// restores the fog and ambient states that RenderEffect saved, but only if RenderEffect drew this
// frame.
void CEffect::RenderOthers(DWORD dt)
{
    if (m_pDevice == nullptr || m_bReleased) {
        return;
    }
    IDirect3DDevice9* device = m_pDevice;
    for (int i = kFirstEffectLight; i <= kLastEffectLight; ++i) {
        device->LightEnable(static_cast<DWORD>(i), FALSE);
    }
    int next = kFirstEffectLight;
    for (EFFECTINSTANCE* instance : m_DrawList) {
        if (instance->pPair->bShow == 0) {
            continue;
        }
        for (CEffectLight* light : instance->Lights) {
            if (light->pPlacement == nullptr) {
                // The placement is bound to the pair's placement matrix on the first visit and
                // kept from then on.
                light->pPlacement = &PlacementMatrix(*instance->pPair);
            }
            light->dwAge += dt;
            // Spawned copies have an empty Range of their own and point pDefinition at the
            // effect's light, so the curve is read from there.
            const EffectCurve& range = light->pDefinition != nullptr ? light->pDefinition->Range : light->Range;
            light->Light.Range = EvaluateEffectCurve(range, static_cast<float>(light->dwAge));
            Vector3 position = light->vPosition;
            TransformCoord(position, *light->pPlacement);
            light->Light.Position = D3DVECTOR{position.x, position.y, position.z};
            // An expired light switches off its recorded slot. It stays in the instance's list and
            // is still placed each frame.
            if (light->dwAge >= light->dwLife) {
                device->LightEnable(static_cast<DWORD>(light->nLightIndex), FALSE);
            }
            // kept: nothing switches an effect light on, so this never places one
            if (light->bEnabled != 0 && light->bSwitchedOn != 0 && next <= kLastEffectLight) {
                light->nLightIndex = next++;
                device->SetLight(static_cast<DWORD>(light->nLightIndex), &light->Light);
                device->LightEnable(static_cast<DWORD>(light->nLightIndex), TRUE);
            }
        }
    }
    // mended: after a frame in which nothing was drawn there is no saved fog or ambient to restore
    if (m_bDrewThisFrame == 0) {
        return;
    }
    // RenderEffect forced fog off, so only a saved on state needs setting back.
    if (m_dwSavedFogEnable != FALSE) {
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    }
    device->SetRenderState(D3DRS_AMBIENT, m_dwSavedAmbient);
}

} // namespace QuorGameEngine

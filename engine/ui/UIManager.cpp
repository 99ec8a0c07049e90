#include "QuorGameEngine/UIManager.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIToolTip.h"
#include "d3d9/D3D9.h"
#include "ui/UIFileReader.h"
#include "ui/UIFrame.h"
#include "win32/Files.h"

#include <memory>

namespace QuorGameEngine {

CUIEditBox* g_pFocusEdit = nullptr;
CUIToolTip* g_pUIToolTip = nullptr;
BYTE g_bUIToolTipShown = 0;
int g_nPressedFrame = 0;
int g_nPostMsg = 0;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads every frame with its controls into the table; the reader holds the templates.
void LoadFrames(CUIFileReader& reader, int frameCount, std::map<int, std::unique_ptr<CUIFrameHandle>>& frames,
                std::map<int, CUIFrameHandle*>& shown)
{
    bool exhausted = false;
    for (int i = 0; i < frameCount && !exhausted; ++i) {
        sUIFrameDef frameDef;
        if (!reader.ReadFrame(frameDef)) {
            break;
        }
        auto handle = std::make_unique<CUIFrameHandle>();
        const bool made = handle->Create(frameDef);
        // A negative count means no controls.
        for (int j = 0; j < frameDef.nControlCount; ++j) {
            sUIControlDef controlDef;
            const CUIFileReader::ControlResult result = reader.ReadControl(controlDef);
            if (result == CUIFileReader::ControlResult::Exhausted) {
                exhausted = true;
                break;
            }
            if (result == CUIFileReader::ControlResult::Made && made) {
                handle->AddControl(controlDef);
            }
        }
        if (!made) {
            continue;
        }
        // mended: a frame id met again keeps the first frame; the second one, whose records
        // were read to stay in step, is deleted instead of leaking.
        const auto [it, inserted] = frames.try_emplace(frameDef.nFrameId, std::move(handle));
        if (inserted) {
            it->second->Show(UI_FRAME_ITSELF);
            shown.try_emplace(frameDef.nFrameId, it->second.get());
        }
    }
}

} // namespace

CUIManager::CUIManager() : m_pToolTip(std::make_unique<CUIToolTip>())
{
    g_pUIToolTip = m_pToolTip.get();
}

CUIManager::~CUIManager()
{
    // mended: frames still loaded are deleted here rather than leaked.
    Destroy(-1);
    if (g_pUIToolTip == m_pToolTip.get()) {
        g_pUIToolTip = nullptr;
        g_bUIToolTipShown = 0;
    }
}

bool CUIManager::FileLoad(const char* frameFile, const char* templateFile)
{
    CUIFileReader reader;
    if (!reader.LoadTemplates(templateFile)) {
        return false;
    }
    const int frameCount = reader.OpenFrameFile(frameFile);
    if (frameCount <= 0) {
        reader.FreeTemplates();
        reader.Close();
        return false;
    }
    LoadFrames(reader, frameCount, m_Frames, m_Shown);
    reader.FreeTemplates();
    reader.Close();
    return true;
}

bool CUIManager::FileLoad(std::FILE* frameFile, std::FILE* templateFile)
{
    CUIFileReader reader;
    if (!reader.LoadTemplates(templateFile)) {
        return false;
    }
    const int frameCount = reader.OpenFrameFile(frameFile);
    if (frameCount <= 0) {
        reader.FreeTemplates();
        return false;
    }
    LoadFrames(reader, frameCount, m_Frames, m_Shown);
    reader.FreeTemplates();
    reader.Close();
    return true;
}

void CUIManager::Destroy(int frame)
{
    if (frame >= 0) {
        if (CUIFrameHandle* handle = FindFrame(frame)) {
            handle->ReleaseTextures();
        }
        return;
    }
    if (frame != -1) {
        return;
    }
    for (auto& [id, handle] : m_Frames) {
        handle->ReleaseTextures();
    }
    m_Shown.clear();
    m_Front.clear();
    m_Frames.clear();
}

CUIFrameHandle* CUIManager::FindFrame(int frame)
{
    const auto found = m_Frames.find(frame);
    return found != m_Frames.end() ? found->second.get() : nullptr;
}

void CUIManager::SetDrawStates()
{
    IDirect3DDevice9* device = g_pDirect3DDevice;
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
}

void CUIManager::Draw()
{
    if (g_pDirect3DDevice == nullptr) {
        return;
    }
    SetDrawStates();
    for (auto& [id, handle] : m_Shown) {
        handle->Draw();
    }
}

} // namespace QuorGameEngine

// A fixture for the UI toolkit's tables: the recording device, fonts and a package of
// generated textures, a manager over a writer-made layout, and a step player that feeds the
// mouse to a frame update by update and reads back the posted WM_UI_EVENT messages.
#pragma once

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "QuorGameEngine/UIManager.h"
#include "ScopedTempDir.h"
#include "d3d9/RecordingDevice.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "writers/ImageWriter.h"
#include "writers/QpkWriter.h"
#include "writers/UiLayoutWriter.h"

#include <gtest/gtest.h>

#include "shared/FileCloser.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace QuorUITest {

using namespace QuorGameEngine;

// One update of the mouse: where the cursor is, whether the left button is held and whether
// it went down in this update.
struct UIStep {
    sPoint cursor;
    bool held = false;
    bool down = false;
};

struct UIPost {
    WPARAM frame;
    LPARAM param;
    friend bool operator==(const UIPost&, const UIPost&) = default;
};

// Texture ids of the fixture's package, each a solid colour.
inline constexpr int kRedTexture = 100;
inline constexpr int kGreenTexture = 101;
inline constexpr int kBlueTexture = 102;

class UILayoutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_EngineInfo.wTextureQuality = 4;
        g_EngineInfo.hWnd = nullptr;
        g_pDirect3DDevice = &m_device;
        g_Device.SetD3DDevice(&m_device);
        g_Device.Clear();
        ASSERT_EQ(InitializeFontSystem(), 1);
        std::vector<QuorTools::QpkEntry> entries;
        const std::pair<std::uint32_t, std::uint32_t> colours[] = {
            {kRedTexture, 0xFFFF0000}, {kGreenTexture, 0xFF00FF00}, {kBlueTexture, 0xFF0000FF}};
        for (const auto& [id, colour] : colours) {
            entries.push_back(
                {id, QuorTools::kQpkTexture, QuorTools::EncodeBmp(QuorTools::SolidImage(8, 8, colour), 24), {}, {}});
        }
        m_pak = (m_dir.Path() / "ui.qpk").string();
        ASSERT_TRUE(QuorTools::WriteQpk(m_pak, entries));
        const char* names[] = {m_pak.c_str()};
        ASSERT_EQ(QuorPak::InitializeQuorPak(names, 1), 1);
        ResetGlobals();
        DrainPosts();
    }
    void TearDown() override
    {
        m_manager.reset();
        QuorPak::UninitializeQuorPak();
        UninitializeFontSystem();
        g_Device.Clear();
        g_Device.SetD3DDevice(nullptr);
        g_pDirect3DDevice = nullptr;
        ResetGlobals();
        DrainPosts();
    }
    static void ResetGlobals()
    {
        QuorInput::ResetInput();
        g_nPressedFrame = 0;
        g_nPostMsg = 0;
        g_bUIToolTipShown = 0;
        g_pFocusEdit = nullptr;
    }
    static std::vector<UIPost> DrainPosts()
    {
        std::vector<UIPost> posts;
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, WM_UI_EVENT, WM_UI_EVENT, PM_REMOVE)) {
            posts.push_back({msg.wParam, msg.lParam});
        }
        return posts;
    }

    bool Load(const QuorTools::UiLayout& layout)
    {
        m_frameBytes = QuorTools::BuildUiFrameFile(layout);
        m_templateBytes = QuorTools::BuildUiTemplateFile(layout);
        const QuorShared::UniqueFile frameFile(fmemopen(m_frameBytes.data(), m_frameBytes.size(), "rb"));
        const QuorShared::UniqueFile templateFile(fmemopen(m_templateBytes.data(), m_templateBytes.size(), "rb"));
        m_manager.reset();
        m_manager = std::make_unique<CUIManager>();
        return m_manager->FileLoad(frameFile.get(), templateFile.get());
    }
    CUIFrame* Frame(int id)
    {
        CUIFrameHandle* handle = m_manager->FindFrame(id);
        return handle != nullptr ? handle->GetFrame() : nullptr;
    }
    template<typename T> T* Control(int frame, int id)
    {
        CUIFrame* found = Frame(frame);
        return found != nullptr ? dynamic_cast<T*>(found->FindControl(id)) : nullptr;
    }
    void Set(int frame, int control, int code, int a, int b = 0, std::uintptr_t value = 0)
    {
        sUISetData data;
        data.nControlId = control;
        data.nCode = code;
        data.a = a;
        data.b = b;
        data.dwValue = value;
        m_manager->FindFrame(frame)->SetData(&data);
    }

    // Plays the steps on the frame in normal mode, one update each, and returns what was
    // posted; the record's final state of each update goes to states when given.
    std::vector<UIPost> Play(CUIFrame* frame, std::span<const UIStep> steps, std::vector<int>* states = nullptr,
                             int mode = UI_INPUT_NORMAL)
    {
        for (const UIStep& step : steps) {
            QuorInput::g_ptMouse = step.cursor;
            QuorInput::g_bLButtonOn = step.held ? 1 : 0;
            QuorInput::g_bLButtonDown = step.down ? 1 : 0;
            g_nPressedFrame = 0;
            sUIInput input;
            input.pos = step.cursor;
            input.byLButtonOn = step.held ? 1 : 0;
            frame->Input(&input, mode);
            if (states != nullptr) {
                states->push_back(input.nState);
            }
        }
        return DrainPosts();
    }

    static std::vector<sUIVertex> Vertices(IDirect3DVertexBuffer9* buffer)
    {
        std::vector<sUIVertex> vertices(4);
        void* data = nullptr;
        if (buffer == nullptr || FAILED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY))) {
            ADD_FAILURE() << "no vertex buffer";
            return {};
        }
        std::memcpy(vertices.data(), data, sizeof(sUIVertex) * 4);
        buffer->Unlock();
        return vertices;
    }
    // A one-block template at (0, 0) of the given size (inclusive edges 0 .. size - 1).
    static QuorTools::UiTemplate Block(std::uint8_t kind, std::int32_t id, std::int32_t width, std::int32_t height,
                                       std::int32_t texture = 0, std::int32_t alpha = 0)
    {
        return {kind, id, alpha, {{0, 0, width, height, 1.0f, 1.0f, texture}}, {}};
    }

    RecordingDevice m_device;
    ScopedTempDir m_dir;
    std::string m_pak;
    std::vector<std::uint8_t> m_frameBytes;
    std::vector<std::uint8_t> m_templateBytes;
    std::unique_ptr<CUIManager> m_manager;
};

} // namespace QuorUITest

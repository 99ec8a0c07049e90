// A UI manager over a layout in the layout writer's readable form, loaded from memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "QuorGameEngine/UIManager.h"
#include "shared/FileCloser.h"
#include "writers/UiLayoutWriter.h"

namespace bench {

// The manager with every frame hidden; null when the text does not parse or load.
inline std::unique_ptr<QuorGameEngine::CUIManager> LoadUiFromLayout(std::string_view text)
{
    QuorTools::UiLayout layout;
    std::string error;
    if (!QuorTools::ParseUiLayoutText(text, layout, error))
        return nullptr;
    std::vector<std::uint8_t> frameBytes = QuorTools::BuildUiFrameFile(layout);
    std::vector<std::uint8_t> templateBytes = QuorTools::BuildUiTemplateFile(layout);
    const QuorShared::UniqueFile frames(fmemopen(frameBytes.data(), frameBytes.size(), "rb"));
    const QuorShared::UniqueFile templates(fmemopen(templateBytes.data(), templateBytes.size(), "rb"));
    auto manager = std::make_unique<QuorGameEngine::CUIManager>();
    if (!frames || !templates || !manager->FileLoad(frames.get(), templates.get()))
        return nullptr;
    manager->CloseAll();
    return manager;
}

} // namespace bench

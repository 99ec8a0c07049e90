// A UI manager loaded from layout files written for the test: the layout in the layout writer's
// readable form becomes the frame and template files in a folder, which a new manager reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "QuorGameEngine/UIManager.h"
#include "writers/UiLayoutWriter.h"

namespace quortest {

// Null, with a test failure, when the text does not parse or the files are not written or read.
inline std::unique_ptr<QuorGameEngine::CUIManager> LoadUiLayoutFiles(const std::string& text,
                                                                     const std::filesystem::path& dir)
{
    QuorTools::UiLayout layout;
    std::string error;
    if (!QuorTools::ParseUiLayoutText(text, layout, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    const std::string frames = (dir / "quor.fmr").string();
    const std::string templates = (dir / "quor.cmr").string();
    if (!QuorTools::WriteUiLayout(layout, frames, templates)) {
        ADD_FAILURE() << "the layout files were not written";
        return nullptr;
    }
    auto manager = std::make_unique<QuorGameEngine::CUIManager>();
    if (!manager->FileLoad(frames.c_str(), templates.c_str())) {
        ADD_FAILURE() << "the layout files were not read";
        return nullptr;
    }
    return manager;
}

} // namespace quortest

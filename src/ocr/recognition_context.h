#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ocr/recognition_state.h"
#include "ocr/recognition_ui.h"
#include "ocr/service.h"

namespace lumora {

class SettingsFile;

// What every recognition works with: the shared state, the window's controls, the settings file
// and the run directory (result files go to its folder "文字识别结果").
struct RecognitionContext {
    RecognitionState& state;
    RecognitionUi& ui;
    SettingsFile& settings;
    std::filesystem::path runDirectory;

    // The service hosts as the settings name them now.
    service::ServiceHosts hosts() const;
    // Full address of a path on the API host.
    std::string apiUrl(std::string_view path) const;
};

}  // namespace lumora

#pragma once

#include <filesystem>
#include <optional>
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
    // Hosts for this run only (a local engine started with the program); when set they are used
    // instead of the settings, which stay as they are.
    std::optional<service::ServiceHosts> sessionHosts = std::nullopt;

    // The service hosts: the session's, else as the settings name them now.
    service::ServiceHosts hosts() const;
    // Full address of a path on the API host.
    std::string apiUrl(std::string_view path) const;
};

}  // namespace lumora

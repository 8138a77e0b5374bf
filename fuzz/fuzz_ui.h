#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/control_names.h"
#include "ocr/recognition_ui.h"

// The window as the recognition code sees it: the boxes in `checked` are checked, output is kept
// in one string, messages are recorded and answered with OK.
class FuzzUi final : public lumora::RecognitionUi {
  public:
    bool isChecked(std::string_view boxName) const override {
        return checked.contains(std::string(boxName));
    }
    void setChecked(std::string_view boxName, bool on) override {
        if (on) {
            checked.emplace(boxName);
        } else {
            checked.erase(std::string(boxName));
        }
    }
    std::string text(std::string_view controlName) const override {
        return controlName == lumora::control::kOutputBox ? output : std::string();
    }
    void setText(std::string_view, std::string_view) override {}
    void appendOutput(std::string_view text) override { output += text; }
    lumora::MessageResult showMessage(std::string_view text, int, std::string_view = {}) override {
        messages.emplace_back(text);
        return lumora::kMessageOk;
    }
    void putOnClipboard(std::string_view text) override { clipboard = text; }
    void openInBrowser(std::string_view url) override { opened.emplace_back(url); }

    std::set<std::string> checked;
    std::string output;
    std::vector<std::string> messages;
    std::string clipboard;
    std::vector<std::string> opened;
};

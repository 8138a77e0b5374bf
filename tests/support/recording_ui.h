#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ocr/recognition_ui.h"

namespace lumora::test {

// One message box as the recognition code asked for it.
struct ShownMessage {
    std::string text;
    int style = 0;
    std::string caption;
};

// The window as the recognition code sees it, kept in plain containers: check states start as the
// form's, texts are remembered, output is appended to one string, and every message is recorded
// and answered from `answers` (OK once they run out). A box or text name the form does not have
// fails the test, so a mistyped name cannot pass as an unchecked box.
class RecordingUi final : public RecognitionUi {
  public:
    RecordingUi();

    bool isChecked(std::string_view boxName) const override;
    void setChecked(std::string_view boxName, bool checked) override;
    std::string text(std::string_view controlName) const override;
    void setText(std::string_view controlName, std::string_view text) override;
    void appendOutput(std::string_view text) override;
    MessageResult showMessage(std::string_view text, int style,
                              std::string_view caption = {}) override;
    void putOnClipboard(std::string_view text) override { clipboard = text; }
    void openInBrowser(std::string_view url) override { openedUrls.emplace_back(url); }

    // Only the texts of the recorded messages, in order.
    std::vector<std::string> messageTexts() const;

    std::map<std::string, bool, std::less<>> checks;
    std::map<std::string, std::string, std::less<>> texts;
    std::string output;
    std::vector<ShownMessage> messages;
    std::deque<MessageResult> answers;
    std::string clipboard;
    std::vector<std::string> openedUrls;
};

}  // namespace lumora::test

/*
 * RecordingUi as plain containers. The constructor seeds checks with the form's start states and
 * texts with the default texts. Lookups of names not seeded there record a non-fatal gtest failure
 * and never add an entry. The output box lives outside texts, in the output string that setText,
 * text and appendOutput share. showMessage records each call and answers from the answers queue in
 * order.
 */
#include "support/recording_ui.h"

#include <gtest/gtest.h>

#include "ocr/control_names.h"

namespace lumora::test {

RecordingUi::RecordingUi() {
    using namespace control;
    // The form's start states, before start-up restores anything.
    for (std::string_view box :
         {kStandardBox, kDemoModeBox, kDelayBox, kSeparatorBox, kPrintedBox, kSymbolBox,
          kKindPrefixBox, kTimestampBox, kHideOnCaptureBox, kSaveCaptureBox}) {
        // The first list starts checked and the second unchecked; emplace keeps the first state if
        // a name were ever listed twice.
        checks.emplace(box, true);
    }
    for (std::string_view box :
         {kAccurateBox, kKeyModeBox, kSaveResultBox, kDetectDirectionBox, kTopmostBox,
          kWatchClipboardBox, kEchoBox, kPureValuesBox, kIncrementalSaveBox, kUtf8Box, kAnsiBox,
          kPngBox, kBmpBox, kJpgBox, kJpegBox, kHandwrittenBox, kTableDownloadRadio}) {
        checks.emplace(box, false);
    }
    texts.emplace(kDelayEdit, "200");
    texts.emplace(kHotkeyEdit, "Alt+A");
    texts.emplace(kApiKeyEdit, "");
    texts.emplace(kSecretKeyEdit, "");
    texts.emplace(kHintLabel, "");
}

bool RecordingUi::isChecked(std::string_view boxName) const {
    const auto found = checks.find(boxName);
    if (found == checks.end()) {
        // A non-fatal failure: the test goes on, and the unknown box reads as unchecked.
        ADD_FAILURE() << "no check box named " << boxName;
        return false;
    }
    return found->second;
}

void RecordingUi::setChecked(std::string_view boxName, bool checked) {
    const auto found = checks.find(boxName);
    if (found == checks.end()) {
        ADD_FAILURE() << "no check box named " << boxName;
        return;
    }
    // Only boxes seeded by the constructor can change, since find never inserts.
    found->second = checked;
}

std::string RecordingUi::text(std::string_view controlName) const {
    // The output box is served from output, not from texts.
    if (controlName == control::kOutputBox) {
        return output;
    }
    const auto found = texts.find(controlName);
    if (found == texts.end()) {
        ADD_FAILURE() << "no text control named " << controlName;
        return {};
    }
    return found->second;
}

void RecordingUi::setText(std::string_view controlName, std::string_view text) {
    if (controlName == control::kOutputBox) {
        output = text;
        return;
    }
    const auto found = texts.find(controlName);
    if (found == texts.end()) {
        ADD_FAILURE() << "no text control named " << controlName;
        return;
    }
    found->second = text;
}

void RecordingUi::appendOutput(std::string_view text) {
    output += text;
}

MessageResult RecordingUi::showMessage(std::string_view text, int style, std::string_view caption) {
    messages.push_back({std::string(text), style, std::string(caption)});
    // With the queue empty every message is answered OK; queued answers are used up front first.
    if (answers.empty()) {
        return kMessageOk;
    }
    const MessageResult answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> RecordingUi::messageTexts() const {
    std::vector<std::string> result;
    for (const ShownMessage& message : messages) {
        result.push_back(message.text);
    }
    return result;
}

}  // namespace lumora::test

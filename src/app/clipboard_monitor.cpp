// The clipboard monitor: while its box is checked, every clipboard text that contains "http" and
// has not been handed to recognition before is recognised as a web image, once.

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTimer>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"

namespace lumora {
namespace {

constexpr int kClipboardPeriodMs = 300;

// A text is new when it names "http" (in small letters) and is no part of the texts recognised
// so far.
bool isNewClipboardAddress(std::string_view seen, std::string_view text) {
    return text.find("http") != std::string_view::npos && seen.find(text) == std::string_view::npos;
}

}  // namespace

void MainWindow::connectClipboardMonitor() {
    connect(button(control::kWatchClipboardBox), &QAbstractButton::clicked, this,
            [this] { toggleClipboardMonitor(); });
    connect(clipboardTimer_, &QTimer::timeout, this, [this] { pollClipboard(); });
}

void MainWindow::toggleClipboardMonitor() {
    if (!checkRecognitionOptions(context_)) {
        setChecked(control::kWatchClipboardBox, false);
        clipboardTimer_->stop();
        return;
    }
    if (!isChecked(control::kWatchClipboardBox)) {
        clipboardTimer_->stop();
        return;
    }
    const MessageResult answer = showMessage(
        "开启监视剪贴板url后，只要复制了包含有http的网址，软件就会自动进行文字识别。\r\n\r\n"
        "是否确定开启[监视剪贴板url]？",
        message_style::kQuestion);
    if (answer == kMessageOk) {
        clipboardTimer_->start(kClipboardPeriodMs);
    } else {
        setChecked(control::kWatchClipboardBox, false);
        clipboardTimer_->stop();
    }
}

void MainWindow::pollClipboard() {
    // Nothing starts while a recognition runs; its text is looked at by the first tick after, and
    // a text being recognised is recorded only when that recognition returns.
    if (recognitionRunning_) {
        return;
    }
    const QString current = QApplication::clipboard()->text();
    if (current == lastPolledClipboard_) {
        return;
    }
    lastPolledClipboard_ = current;
    const std::string text = utf8(current);
    if (!isNewClipboardAddress(state_.seenClipboardText, text)) {
        return;
    }
    runAlone([&] {
        recognizeGeneralUrl(context_, text);
        state_.seenClipboardText += text;
    });
}

}  // namespace lumora

// The main window's side of screen capture: the capture button and hotkey, the overlay's two
// ways out, the captured region's file, and the hotkey box.
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "base/file_io.h"
#include "capture/capture_file.h"
#include "capture/capture_overlay.h"
#include "capture/hotkey_edit.h"
#include "capture/hotkey_registrar.h"
#include "capture/screen_picture.h"
#include "capture/virtual_keys.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/result_output.h"

namespace lumora {
namespace {

// Time for the desktop to take the hidden window off the screen before the screen is frozen.
constexpr int kSettleAfterHideMs = 40;

int hotkeyModifiersOf(Qt::KeyboardModifiers modifiers) {
    int sum = 0;
    if (modifiers & Qt::ControlModifier) {
        sum += kHotkeyCtrl;
    }
    if (modifiers & Qt::ShiftModifier) {
        sum += kHotkeyShift;
    }
    if (modifiers & Qt::AltModifier) {
        sum += kHotkeyAlt;
    }
    return sum;
}

}  // namespace

void MainWindow::startCapture() {
    // One overlay at a time: a second would freeze the first one as its screen. And no capture
    // while another recognition runs.
    if (overlay_ || recognitionRunning_) {
        return;
    }
    runAlone([this] { captureAndRecognize(); });
}

void MainWindow::captureAndRecognize() {
    if (!checkRecognitionOptions(context_)) {
        return;
    }
    // Hidden, for example during another capture: the hotkey does nothing.
    if (!isVisible()) {
        return;
    }
    if (isChecked(control::kHideOnCaptureBox)) {
        hide();
        letScreenSettle();
    }
    CaptureOverlay overlay(state_, grabScreen_(),
                           {.capture = [this](const QImage& region) { onRegionCaptured(region); },
                            .cancel = [this] { showNormal(); }});
    overlay_ = &overlay;
    overlay.exec();
    overlay_ = nullptr;
    // Whatever closed the overlay, the user gets the window back.
    if (isHidden()) {
        showNormal();
    }
}

void MainWindow::letScreenSettle() {
    QEventLoop wait;
    QTimer::singleShot(kSettleAfterHideMs, &wait, &QEventLoop::quit);
    wait.exec();
}

void MainWindow::recognizeRegion(const QImage& region) {
    show();
    // A real PNG under the ".png" name, and a name of its own for every capture.
    const std::filesystem::path path = newCapturePath(context_.runDirectory, unixTimeText(true));
    const QByteArray png = pngBytes(region);
    // A failed write is not reported here: the recognition says what it finds.
    writeFileReplacing(path, std::string_view(png.constData(), static_cast<size_t>(png.size())));
    recognizeGeneralFile(context_, utf8FromPath(path));
}

void MainWindow::editHotkey(int keyCode, int modifiers) {
    const std::string current = state_.hotkeyId != 0 ? hotkeyName_ : std::string();
    const HotkeyEdit edit = editHotkeyPress(keyCode, modifiers, current);
    setText(control::kHotkeyEdit, edit.boxText);
    if (!edit.changesHotkey) {
        appendOutput(edit.line);
        return;
    }
    hotkeys_.unregisterCaptureHotkey(state_.hotkeyId);
    state_.hotkeyId = hotkeys_.registerCaptureHotkey(modifiers, keyCode);
    if (state_.hotkeyId != 0) {
        hotkeyModifiers_ = modifiers;
        hotkeyKeyCode_ = keyCode;
        hotkeyName_ = edit.boxText;
        appendOutput(edit.line);
    } else {
        // Refused (another program holds the combination): the one that worked stays.
        if (!current.empty()) {
            state_.hotkeyId = hotkeys_.registerCaptureHotkey(hotkeyModifiers_, hotkeyKeyCode_);
            setText(control::kHotkeyEdit, hotkeyName_);
        }
        const std::string unavailable = hotkeys_.unavailableReason();
        appendOutput(unavailable.empty() ? edit.refusedLine : unavailable);
    }
    output_->setFocus();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == lineEdit(control::kHotkeyEdit)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int keyCode = hotkeys_.keyCodeOfNativeKey(key->nativeScanCode());
        if (keyCode == 0) {
            keyCode = virtualKeyFromQtKey(key->key(), key->modifiers() & Qt::KeypadModifier);
        }
        editHotkey(keyCode, hotkeyModifiersOf(key->modifiers()));
        // The box shows the combination only; the key itself is not typed into it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora

// The window's side of running recognitions: one at a time, the wait for a request shown in the
// hint label and with the cursor, Esc to stop it, and a close that waits for the recognition.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/request_waiter.h"
#include "ocr/control_names.h"

namespace lumora {
namespace {

constexpr const char* kBusyLine = "正在等待服务器回答，按 Esc 停止";

// Sets a flag for the life of a scope, whatever way the scope is left.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

}  // namespace

void MainWindow::installRequestWaiter() {
    requestWaiter_ = std::make_unique<RequestWaiter>([this](bool busy) { showRequestBusy(busy); });
    setTransferWaiter(requestWaiter_.get());
}

MainWindow::~MainWindow() {
    removeTransferWaiter(requestWaiter_.get());
}

bool MainWindow::requestInFlight() const {
    return requestWaiter_->busy();
}

void MainWindow::runAlone(const std::function<void()>& recognition) {
    if (recognitionRunning_) {
        return;
    }
    {
        const FlagScope running(recognitionRunning_);
        requestWaiter_->allowRequests();
        recognition();
    }
    if (closeRequested_) {
        close();
    }
}

void MainWindow::onRegionCaptured(const QImage& region) {
    // The overlay stays open while its region is recognised; a double-click meanwhile is ignored.
    if (regionRecognitionRunning_) {
        return;
    }
    const FlagScope running(regionRecognitionRunning_);
    recognizeRegion(region);
}

void MainWindow::showRequestBusy(bool busy) {
    auto* hint = findChild<QLabel*>(qtext(control::kHintLabel));
    if (busy) {
        hintBeforeBusy_ = hint->text();
        busyHint_ = hintBeforeBusy_.isEmpty()
                        ? QString::fromUtf8(kBusyLine)
                        : hintBeforeBusy_ + QStringLiteral("\n") + QString::fromUtf8(kBusyLine);
        hint->setText(busyHint_);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // A hint the recognition has set since stays.
    if (hint->text() == busyHint_) {
        hint->setText(hintBeforeBusy_);
    }
    QApplication::restoreOverrideCursor();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The running recognition is on the stack below this event: stop its request and close once
    // it has returned.
    if (recognitionRunning_) {
        closeRequested_ = true;
        requestWaiter_->stopRequests();
        batchStopRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Between two images of a batch no request is in flight; Esc ends the batch there too.
    if (event->key() == Qt::Key_Escape && batchRunning_) {
        stopFolderBatch();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace lumora

// Folder batch recognition: the pre-checks, the kind and the folder the user chooses, one pass
// per checked extension with the progress in the hint label, the delay between images, and a
// stop between two images through the folder button.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/request_waiter.h"
#include "base/file_io.h"
#include "ocr/control_names.h"
#include "ocr/folder_batch.h"

namespace lumora {
namespace {

constexpr const char* kKindPrompt =
    "1-普通图片批量识别 2身份证批量识别 3银行卡批量识别\n"
    "4手写文字批量识别 5办公文档批量识别 6营业执照批量识别\n默认是普通图片批量识别";
constexpr const char* kKindTitle = "识别整个文件夹，请输入需要识别的类型数字!";
constexpr const char* kFolderCaption = "识别整个文件夹";
constexpr const char* kStopCaption = "停止识别";

constexpr std::string_view kModeBoxes[] = {control::kKeyModeBox, control::kDemoModeBox,
                                           control::kStandardBox, control::kAccurateBox};

// A text read as an integer, as the input and delay boxes are: anything else counts as 0.
int integerOf(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

void MainWindow::connectFolderButton() {
    connect(button(control::kFolderButton), &QAbstractButton::clicked, this, [this] {
        if (batchRunning_) {
            stopFolderBatch();
        } else {
            runAlone([this] { recognizeFolder(); });
        }
    });
}

void MainWindow::recognizeFolder() {
    using namespace control;
    if (!isChecked(kPngBox) && !isChecked(kBmpBox) && !isChecked(kJpgBox) && !isChecked(kJpegBox)) {
        showMessage("请先勾选图片格式!!", message_style::kError);
        return;
    }
    if (!isChecked(kKeyModeBox) && !isChecked(kDemoModeBox)) {
        showMessage("请先勾选key模式!", message_style::kError);
        return;
    }
    if (!isChecked(kStandardBox) && !isChecked(kAccurateBox)) {
        showMessage("请先勾选识别精准度模式!", message_style::kError);
        return;
    }
    const std::optional<QString> kind = dialogs::askText(
        QString::fromUtf8(kKindPrompt), QString::fromUtf8(kKindTitle), QStringLiteral("1"));
    if (!kind) {
        return;
    }
    state_.batchKind = integerOf(*kind);
    if (state_.batchKind > 6) {
        showMessage("输入的类型数字太大！\r\n请仔细阅读使用说明！", message_style::kError);
        return;
    }
    const std::optional<QString> folder = dialogs::chooseFolder(QStringLiteral("请选择文件夹"));
    if (folder) {
        batchRunning_ = true;
        batchStopRequested_ = false;
        batchImagesDone_ = 0;
        button(kFolderButton)->setText(QString::fromUtf8(kStopCaption));
        const std::string hintBefore = text(kHintLabel);
        const std::string folderText = utf8(*folder) + "/";
        bool finished = true;
        for (const BatchPattern& pass : kBatchPatterns) {
            if (isChecked(pass.boxName) && !recognizeFolderPattern(folderText, pass.pattern)) {
                finished = false;
                break;
            }
        }
        if (!finished) {
            appendOutput(">>>>>>>>已停止识别文件夹" + folderText + "，已识别" +
                         std::to_string(batchImagesDone_) + "张图片\r\n");
        }
        setText(kHintLabel, hintBefore);
        button(kFolderButton)->setText(QString::fromUtf8(kFolderCaption));
        batchRunning_ = false;
    }
    state_.resultText.clear();
    setModeBoxesEnabled(true);
}

bool MainWindow::recognizeFolderPattern(const std::string& folder, std::string_view pattern) {
    setModeBoxesEnabled(false);
    const std::vector<std::string> names = folderEntries(pathFromUtf8(folder), pattern);
    const std::string_view mode = batchMode(*this);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Pending events first, so the progress shows and a stop click is seen between images.
        QCoreApplication::processEvents();
        if (batchStopRequested_) {
            return false;
        }
        setText(control::kHintLabel, "正在识别" + std::string(pattern) + " 第 " +
                                         std::to_string(i + 1) + "/" +
                                         std::to_string(names.size()) + " 张");
        recognizeBatchImage(context_, folder + names[i], mode);
        // An image whose request was stopped (Esc or the stop button) is not done, and the batch
        // ends with it.
        if (requestWaiter_->cutShort()) {
            return false;
        }
        ++batchImagesDone_;
        if (isChecked(control::kDelayBox)) {
            waitHandlingEvents(integerOf(lineEdit(control::kDelayEdit)->text()));
        }
    }
    if (batchStopRequested_) {
        return false;
    }
    if (isChecked(control::kSeparatorBox)) {
        appendOutput(batchPassDoneLine(folder, pattern));
    }
    return true;
}

void MainWindow::stopFolderBatch() {
    batchStopRequested_ = true;
    requestWaiter_->stopRequests();
}

void MainWindow::setModeBoxesEnabled(bool enabled) {
    for (std::string_view name : kModeBoxes) {
        button(name)->setEnabled(enabled);
    }
}

void MainWindow::waitHandlingEvents(int ms) {
    if (ms <= 0) {
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop when the time is up, should no other event arrive.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!elapsed.hasExpired(ms) && !batchStopRequested_) {
        wake.start(static_cast<int>(std::max<qint64>(1, ms - elapsed.elapsed())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace lumora

// The two table buttons: one submits an image in key mode and keeps the request id, the other
// asks the service how far that request has come.

#include <QAbstractButton>

#include "app/main_window.h"
#include "ocr/control_names.h"
#include "ocr/result_output.h"
#include "ocr/special_recognition.h"
#include "ocr/table_recognition.h"

namespace lumora {
namespace {

constexpr const char* kTablePrompt =
    "请选择图片的类型，表格文字识别每日50次免费调用量！仅支持key模式识别！\r\n\r\n"
    "[重试]-本地图片\r\n[忽略]-网络图片\r\n[中止]-取消识别";
// Pre-filled in the address box, to show what an address of a table picture looks like.
constexpr const char* kSampleTableUrl = "https://example.com/lumora-samples/table.jpg";

}  // namespace

void MainWindow::connectTableButtons() {
    connect(button(control::kTableButton), &QAbstractButton::clicked, this,
            [this] { runAlone([this] { recognizeTable(); }); });
    connect(button(control::kTableResultButton), &QAbstractButton::clicked, this,
            [this] { runAlone([this] { fetchTableResult(context_); }); });
}

void MainWindow::recognizeTable() {
    if (!checkTableKeys(context_)) {
        return;
    }
    const MessageResult choice = askImageSource(kTablePrompt);
    if (choice != kMessageRetry && choice != kMessageIgnore) {
        return;
    }
    // Tables are recognised in key mode only.
    setChecked(control::kDemoModeBox, false);
    setChecked(control::kKeyModeBox, true);
    if (choice == kMessageRetry) {
        if (chooseImageFile() && isChecked(control::kKeyModeBox)) {
            submitTableRequest(context_, kSourceLocal, state_.imagePath, kModeKey);
        }
    } else if (askImageAddress(kSampleTableUrl) && isChecked(control::kKeyModeBox)) {
        submitTableRequest(context_, kSourceWeb, state_.imageUrl, kModeKey);
    }
}

}  // namespace lumora

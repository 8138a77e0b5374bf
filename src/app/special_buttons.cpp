// The five buttons of the special kinds: each runs its pre-check, asks where the image comes from
// with the relabelled prompt, lets the user pick a file or type an address, and calls its kind's
// recognition in the mode the window shows.

#include <QAbstractButton>

#include "app/main_window.h"
#include "ocr/control_names.h"
#include "ocr/option_checks.h"
#include "ocr/result_output.h"
#include "ocr/special_recognition.h"

namespace lumora {

struct SpecialKindButton {
    std::string_view objectName;
    bool (*preCheck)(RecognitionContext& context);
    const char* prompt;
    // Pre-filled in the address box, to show what an address of this kind's picture looks like.
    const char* sampleUrl;
    SpecialRecognition recognize;
    // Office documents are recognised in demo mode only; the window is switched to it.
    bool switchesToDemoMode = false;
};

namespace {

#define SOURCE_CHOICES "\r\n\r\n[重试]-本地图片\r\n[忽略]-网络图片\r\n[中止]-取消识别"

const SpecialKindButton kSpecialKindButtons[] = {
    {control::kIdCardButton, checkModeOptions,
     "请选择图片的类型，身份证每天500次免费识别次数！" SOURCE_CHOICES,
     "https://example.com/lumora-samples/idcard.jpg", recognizeIdCard},
    {control::kBankCardButton, checkModeOptions,
     "请选择图片的类型，银行卡每天500次免费识别次数！" SOURCE_CHOICES,
     "https://example.com/lumora-samples/bankcard.jpg", recognizeBankCard},
    {control::kHandwritingButton, checkFontOptions,
     "请选择图片的类型，手写文字每天50次免费识别次数！" SOURCE_CHOICES,
     "https://example.com/lumora-samples/handwriting.jpg", recognizeHandwriting},
    {control::kBusinessLicenceButton, checkFontOptions,
     "请选择图片的类型，营业执照每天200次免费识别次数！" SOURCE_CHOICES,
     "https://example.com/lumora-samples/business_license.jpg", recognizeBusinessLicence},
    {control::kOfficeDocumentButton, checkFontOptions,
     "请选择图片的类型，经测试word办公文档识别和普通文字识别没啥区别，用户可以自行尝试！\r\n"
     "办公文档识别仅支持演示版。" SOURCE_CHOICES,
     "https://example.com/lumora-samples/office_document.jpg", recognizeOfficeDocument, true},
};

#undef SOURCE_CHOICES

}  // namespace

void MainWindow::connectSpecialKindButtons() {
    for (const SpecialKindButton& kind : kSpecialKindButtons) {
        connect(button(kind.objectName), &QAbstractButton::clicked, this,
                [this, &kind] { runAlone([this, &kind] { onSpecialKindClicked(kind); }); });
    }
}

void MainWindow::onSpecialKindClicked(const SpecialKindButton& kind) {
    if (!kind.preCheck(context_)) {
        return;
    }
    const MessageResult choice = askImageSource(kind.prompt);
    if (choice != kMessageRetry && choice != kMessageIgnore) {
        return;
    }
    if (kind.switchesToDemoMode) {
        setChecked(control::kDemoModeBox, true);
        setChecked(control::kKeyModeBox, false);
    }
    const bool localImage = choice == kMessageRetry;
    if (localImage ? !chooseImageFile() : !askImageAddress(kind.sampleUrl)) {
        return;
    }
    // The mode as the window shows it now; the other kinds' pre-check does not ask for one.
    std::string_view mode;
    if (isChecked(control::kKeyModeBox)) {
        mode = kModeKey;
    } else if (isChecked(control::kDemoModeBox)) {
        mode = kModeDemo;
    } else {
        return;
    }
    if (localImage) {
        kind.recognize(context_, kSourceLocal, state_.imagePath, mode);
    } else {
        kind.recognize(context_, kSourceWeb, state_.imageUrl, mode);
    }
}

}  // namespace lumora

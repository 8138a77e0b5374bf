/*
 * Pre-checks run before a recognition starts: each shows an error box naming the first missing
 * choice and returns false, so the caller can stop.
 */
#include "ocr/option_checks.h"

#include "ocr/control_names.h"

namespace lumora {

bool checkModeOptions(RecognitionContext& context) {
    RecognitionUi& ui = context.ui;
    // With both mode boxes ticked, the key check below still applies.
    if (!ui.isChecked(control::kKeyModeBox) && !ui.isChecked(control::kDemoModeBox)) {
        ui.showMessage("请先勾选key模式!", message_style::kError);
        return false;
    }
    // Demo mode needs no keys.
    if (!ui.isChecked(control::kKeyModeBox)) {
        return true;
    }
    // Only emptiness is tested, so a key made of spaces passes this check.
    if (ui.text(control::kApiKeyEdit).empty() || ui.text(control::kSecretKeyEdit).empty()) {
        ui.showMessage("请输入key或者更换为演示模式!", message_style::kError);
        return false;
    }
    return true;
}

bool checkFontOptions(RecognitionContext& context) {
    RecognitionUi& ui = context.ui;
    if (!ui.isChecked(control::kPrintedBox) && !ui.isChecked(control::kHandwrittenBox)) {
        ui.showMessage("请先选择字体模式!", message_style::kError);
        return false;
    }
    return true;
}

}  // namespace lumora

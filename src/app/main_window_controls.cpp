// Builds the main window's controls. The group boxes and the controls that sit directly in the
// window take their places from the build's layout; inside the group boxes both builds share
// one arrangement.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/startup_notice.h"
#include "capture/hotkey_notification.h"
#include "ocr/control_names.h"

namespace lumora {
namespace {

// Sets the object name that MainWindow's lookups by name rely on, and the geometry in the parent's
// coordinates.
template <typename Widget>
Widget* place(Widget* widget, std::string_view name, const QRect& geometry) {
    widget->setObjectName(qtext(name));
    widget->setGeometry(geometry);
    return widget;
}

// Boxes start unchecked unless the caller passes true.
QCheckBox* checkBox(QWidget* parent, std::string_view name, const char* caption,
                    const QRect& geometry, bool checked = false) {
    auto* box = place(new QCheckBox(QString::fromUtf8(caption), parent), name, geometry);
    box->setChecked(checked);
    return box;
}

QRadioButton* radio(QWidget* parent, std::string_view name, const char* caption,
                    const QRect& geometry) {
    auto* radioButton = place(new QRadioButton(QString::fromUtf8(caption), parent), name, geometry);
    // Each radio button stands alone, as in the form: it is a caption, not a choice among others.
    radioButton->setAutoExclusive(false);
    return radioButton;
}

QPushButton* pushButton(QWidget* parent, std::string_view name, const char* caption,
                        const QRect& geometry) {
    return place(new QPushButton(QString::fromUtf8(caption), parent), name, geometry);
}

// Labels are left-aligned and vertically centred unless the caller changes that.
QLabel* label(QWidget* parent, std::string_view name, const char* caption, const QRect& geometry) {
    auto* text = place(new QLabel(QString::fromUtf8(caption), parent), name, geometry);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return text;
}

QLineEdit* lineEditAt(QWidget* parent, std::string_view name, const char* content,
                      const QRect& geometry) {
    return place(new QLineEdit(QString::fromUtf8(content), parent), name, geometry);
}

QGroupBox* group(QWidget* parent, std::string_view name, const char* caption,
                 const QRect& geometry) {
    return place(new QGroupBox(QString::fromUtf8(caption), parent), name, geometry);
}

// A two-line bar of "|" characters, centred, drawn between two buttons.
QLabel* separator(QWidget* parent, std::string_view name, const QRect& geometry) {
    QLabel* bar = label(parent, name, "|\n|", geometry);
    bar->setAlignment(Qt::AlignCenter);
    return bar;
}

// The block at the top left of the settings group: variant, mode, keys, options, the two
// general buttons.
void buildGeneralBlock(QGroupBox* settings) {
    using namespace control;
    // Standard and demo mode start checked, and runStartup moves to accurate or key mode only when
    // those are stored.
    checkBox(settings, kStandardBox, "标准版", {10, 22, 110, 24}, true);
    checkBox(settings, kAccurateBox, "高精度版", {126, 22, 110, 24});
    checkBox(settings, kDemoModeBox, "功能演示-2M以内", {10, 48, 128, 24}, true);
    checkBox(settings, kKeyModeBox, "我自己有key", {140, 48, 104, 24});
    label(settings, kApiKeyLabel, "API Key：", {10, 78, 84, 24});
    lineEditAt(settings, kApiKeyEdit, "", {96, 78, 146, 24});
    label(settings, kSecretKeyLabel, "Secret Key：", {10, 108, 84, 24});
    QLineEdit* secret = lineEditAt(settings, kSecretKeyEdit, "", {96, 108, 146, 24});
    // Password echo hides the secret key on screen, while text() still returns what was typed.
    secret->setEchoMode(QLineEdit::Password);
    checkBox(settings, kDetectDirectionBox, "矫正图片再识别", {10, 138, 116, 24});
    checkBox(settings, kWatchClipboardBox, "监视剪贴板url", {128, 138, 116, 24});
    pushButton(settings, kLocalImageButton, "选择本机图片", {10, 170, 108, 34});
    separator(settings, kGeneralSeparatorLabel, {118, 170, 16, 34});
    pushButton(settings, kWebImageButton, "选择网络图片", {134, 170, 108, 34});
}

void buildCardGroup(QGroupBox* cards) {
    using namespace control;
    checkBox(cards, kPureValuesBox, "纯属性", {8, 20, 68, 22});
    pushButton(cards, kIdCardButton, "身份证识别", {78, 17, 82, 26});
    pushButton(cards, kBankCardButton, "银行卡识别", {162, 17, 82, 26});
}

void buildOtherGroup(QGroupBox* other) {
    using namespace control;
    // Printed starts checked and handwritten unchecked.
    checkBox(other, kPrintedBox, "印刷体", {8, 20, 70, 22}, true);
    checkBox(other, kHandwrittenBox, "手写体", {80, 20, 70, 22});
    pushButton(other, kHandwritingButton, "手写文字识别", {152, 18, 92, 26});
    pushButton(other, kOfficeDocumentButton, "办公文档识别", {8, 48, 110, 26});
    separator(other, kOtherSeparatorLabel, {118, 48, 16, 26});
    pushButton(other, kBusinessLicenceButton, "营业执照识别", {134, 48, 110, 26});
}

void buildTableGroup(QGroupBox* table) {
    using namespace control;
    pushButton(table, kTableButton, "表格文字识别", {8, 20, 96, 28});
    // With auto-exclusion off, this radio button toggles on each click, like a check box.
    radio(table, kTableDownloadRadio, "下载", {108, 22, 52, 24});
    pushButton(table, kTableResultButton, "取识别结果", {162, 20, 82, 28});
}

void buildCaptureGroup(QGroupBox* capture, int height) {
    using namespace control;
    // The tall build gives this group 88 pixels, the wide one 104: rows are spread to fit.
    const int row = height >= 100 ? 26 : 21;
    const int rowHeight = std::min(22, row - 1);
    // Saving the capture is always on, because the box is checked and disabled.
    QCheckBox* save = checkBox(capture, kSaveCaptureBox, "保存截图", {8, 18, 100, rowHeight}, true);
    save->setEnabled(false);
    checkBox(capture, kHideOnCaptureBox, "截图时隐藏", {8, 18 + row, 100, rowHeight}, true);
    radio(capture, kHotkeyRadio, "快捷键", {8, 18 + 2 * row, 64, rowHeight});
    // Starts as "Alt+A", the combination runStartup registers. Key presses in the box go to
    // editHotkey instead of into its text.
    lineEditAt(capture, kHotkeyEdit, "Alt+A", {72, 18 + 2 * row, 72, rowHeight});
    QLabel* help = label(capture, kCaptureHelpLabel, "左键重新截图\n左键双击保存\n右键取消截图",
                         {152, 16, 92, 44});
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = help->font();
    // The three-line help uses 85% of the label's font size to fit its 44-pixel height.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    help->setFont(small);
    // Anchored to the group's bottom: y 76 for height 104, y 60 for height 88.
    pushButton(capture, kCaptureButton, "截图识别", {152, height - 28, 88, 24});
}

void buildFolderGroup(QGroupBox* folder) {
    using namespace control;
    checkBox(folder, kPngBox, "png", {8, 20, 56, 22});
    checkBox(folder, kBmpBox, "bmp", {66, 20, 56, 22});
    checkBox(folder, kJpgBox, "jpg", {124, 20, 56, 22});
    checkBox(folder, kJpegBox, "jpeg", {182, 20, 60, 22});
    pushButton(folder, kFolderButton, "识别整个文件夹", {8, 46, 234, 26});
    // Delay starts checked with 200 ms, and runStartup replaces the text with the stored delay or
    // its fallback.
    checkBox(folder, kDelayBox, "延迟(毫秒)", {8, 76, 100, 22}, true);
    lineEditAt(folder, kDelayEdit, "200", {110, 76, 80, 22});
}

void buildSaveGroup(QGroupBox* save) {
    using namespace control;
    // Saving results starts off and is turned on only by a stored kTrue.
    checkBox(save, kSaveResultBox, "保存结果为txt", {8, 20, 118, 22});
    label(save, kEncodingHintLabel, "不选编码默认ANSI", {128, 20, 116, 22});
    checkBox(save, kUtf8Box, "UTF8编码", {8, 44, 100, 22});
    checkBox(save, kAnsiBox, "ANSI编码", {128, 44, 100, 22});
    checkBox(save, kIncrementalSaveBox, "识别文件夹的结果递增保存", {8, 68, 234, 22});
    checkBox(save, kTimestampBox, "时间戳", {8, 92, 76, 22}, true);
    // Timestamp, symbol and type start checked.
    checkBox(save, kSymbolBox, "符号", {88, 92, 70, 22}, true);
    checkBox(save, kKindPrefixBox, "类型", {162, 92, 70, 22}, true);
}

}  // namespace

// Every control is created with the window as its ultimate parent, so Qt deletes them with it. The
// group boxes and window-level controls take the build's rectangles, and their children are placed
// inside each group.
void MainWindow::buildControls() {
    using namespace control;
    const WindowLayout& l = layout_;

    QGroupBox* settings = group(this, kSettingsGroup, "设置区：", l.settingsGroup);
    buildGeneralBlock(settings);
    buildCardGroup(group(settings, kCardGroup, "卡识别", l.cardGroup));
    buildOtherGroup(group(settings, kOtherGroup, "其他识别", l.otherGroup));
    buildTableGroup(group(settings, kTableGroup, "带边框的表格文字识别", l.tableGroup));
    // The capture group's height decides its row spacing.
    buildCaptureGroup(group(settings, kCaptureGroup, "截图识别", l.captureGroup),
                      l.captureGroup.height());
    buildFolderGroup(group(settings, kFolderGroup, "文件夹图片识别", l.folderGroup));
    buildSaveGroup(group(settings, kSaveGroup, "保存txt设置", l.saveGroup));
    checkBox(settings, kSeparatorBox, "输出分割线", l.separatorBox, true);
    checkBox(settings, kTopmostBox, "窗口置顶", l.topmostBox);

    // The layout decides whether the hint label sits inside the settings group or directly in the
    // window, and its rectangle is relative to that parent.
    QWidget* hintParent = l.hintParent == WindowLayout::HintParent::SettingsGroup
                              ? static_cast<QWidget*>(settings)
                              : this;
    QLabel* hint = label(hintParent, kHintLabel, "", l.hintLabel);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    checkBox(this, kEchoBox, "返回信息提示", l.echoBox);
    // The startup notice's "\r\n" become "\n", as forDisplay does for all later output.
    output_ = place(new QPlainTextEdit(this), kOutputBox, l.outputBox);
    output_->setPlainText(
        QString::fromUtf8(startupNotice()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The label stays hidden; it only receives hotkey presses, once runStartup makes it the
    // registrar's notification target.
    hotkeyFeedback_ = place(new HotkeyFeedbackLabel(QStringLiteral("截图标签反馈"), this),
                            kHotkeyFeedbackLabel, l.hotkeyFeedbackLabel);
    hotkeyFeedback_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hotkeyFeedback_->hide();

    // Both timers belong to the window, are created stopped and carry object names.
    relabelTimer_ = new QTimer(this);
    relabelTimer_->setObjectName(qtext(kRelabelTimer));
    clipboardTimer_ = new QTimer(this);
    clipboardTimer_->setObjectName(qtext(kClipboardTimer));
}

}  // namespace lumora

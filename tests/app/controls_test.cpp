/*
 * Checks the main window's controls against fixed expectations in both builds. A table gives each
 * named control its widget kind, caption and parent, and hasKind and captionOf turn a kind into
 * the Qt class to cast to and the text to read. A parameter per build supplies the layout
 * function, the window title and the hint label's parent. The tests compare control geometry with
 * that layout, require the visible direct children of each group box to lie inside it without
 * overlapping, and check the starting states and the five-line startup notice.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/startup_notice.h"
#include "ocr/control_names.h"
#include "window_fixture.h"

namespace lumora::testing {
namespace {

// hasKind turns each kind into a qobject_cast. Button means QPushButton only, while Check and
// Radio need their own classes.
enum class Kind { Group, Check, Radio, Button, Label, Edit, Output };

// A control's expected shape: its kind, caption and parent.
struct ExpectedControl {
    // Object name passed to findChild.
    std::string_view name;
    Kind kind;
    // nullptr means the caption is not compared, as for the output box and the separator labels.
    // An empty string requires empty text, as for the key edits.
    const char* caption;
    std::string_view parent;  // empty: the window itself
};

// Every control, its kind, caption and parent, the same in both builds (the hint label's
// parent is checked with the layouts below).
const ExpectedControl kControls[] = {
    {control::kSettingsGroup, Kind::Group, "设置区：", ""},
    {control::kCardGroup, Kind::Group, "卡识别", control::kSettingsGroup},
    {control::kOtherGroup, Kind::Group, "其他识别", control::kSettingsGroup},
    {control::kTableGroup, Kind::Group, "带边框的表格文字识别", control::kSettingsGroup},
    {control::kCaptureGroup, Kind::Group, "截图识别", control::kSettingsGroup},
    {control::kFolderGroup, Kind::Group, "文件夹图片识别", control::kSettingsGroup},
    {control::kSaveGroup, Kind::Group, "保存txt设置", control::kSettingsGroup},
    {control::kSeparatorBox, Kind::Check, "输出分割线", control::kSettingsGroup},
    {control::kTopmostBox, Kind::Check, "窗口置顶", control::kSettingsGroup},
    {control::kEchoBox, Kind::Check, "返回信息提示", ""},
    {control::kOutputBox, Kind::Output, nullptr, ""},
    {control::kHotkeyFeedbackLabel, Kind::Label, "截图标签反馈", ""},
    {control::kStandardBox, Kind::Check, "标准版", control::kSettingsGroup},
    {control::kAccurateBox, Kind::Check, "高精度版", control::kSettingsGroup},
    {control::kDemoModeBox, Kind::Check, "功能演示-2M以内", control::kSettingsGroup},
    {control::kKeyModeBox, Kind::Check, "我自己有key", control::kSettingsGroup},
    {control::kApiKeyLabel, Kind::Label, "API Key：", control::kSettingsGroup},
    {control::kApiKeyEdit, Kind::Edit, "", control::kSettingsGroup},
    {control::kSecretKeyLabel, Kind::Label, "Secret Key：", control::kSettingsGroup},
    {control::kSecretKeyEdit, Kind::Edit, "", control::kSettingsGroup},
    {control::kDetectDirectionBox, Kind::Check, "矫正图片再识别", control::kSettingsGroup},
    {control::kWatchClipboardBox, Kind::Check, "监视剪贴板url", control::kSettingsGroup},
    {control::kLocalImageButton, Kind::Button, "选择本机图片", control::kSettingsGroup},
    {control::kGeneralSeparatorLabel, Kind::Label, nullptr, control::kSettingsGroup},
    {control::kWebImageButton, Kind::Button, "选择网络图片", control::kSettingsGroup},
    {control::kPureValuesBox, Kind::Check, "纯属性", control::kCardGroup},
    {control::kIdCardButton, Kind::Button, "身份证识别", control::kCardGroup},
    {control::kBankCardButton, Kind::Button, "银行卡识别", control::kCardGroup},
    {control::kPrintedBox, Kind::Check, "印刷体", control::kOtherGroup},
    {control::kHandwrittenBox, Kind::Check, "手写体", control::kOtherGroup},
    {control::kOfficeDocumentButton, Kind::Button, "办公文档识别", control::kOtherGroup},
    {control::kOtherSeparatorLabel, Kind::Label, nullptr, control::kOtherGroup},
    {control::kBusinessLicenceButton, Kind::Button, "营业执照识别", control::kOtherGroup},
    {control::kHandwritingButton, Kind::Button, "手写文字识别", control::kOtherGroup},
    {control::kTableButton, Kind::Button, "表格文字识别", control::kTableGroup},
    {control::kTableDownloadRadio, Kind::Radio, "下载", control::kTableGroup},
    {control::kTableResultButton, Kind::Button, "取识别结果", control::kTableGroup},
    {control::kSaveCaptureBox, Kind::Check, "保存截图", control::kCaptureGroup},
    {control::kHideOnCaptureBox, Kind::Check, "截图时隐藏", control::kCaptureGroup},
    {control::kHotkeyRadio, Kind::Radio, "快捷键", control::kCaptureGroup},
    {control::kCaptureHelpLabel, Kind::Label, "左键重新截图\n左键双击保存\n右键取消截图",
     control::kCaptureGroup},
    {control::kCaptureButton, Kind::Button, "截图识别", control::kCaptureGroup},
    {control::kHotkeyEdit, Kind::Edit, "Alt+A", control::kCaptureGroup},
    {control::kPngBox, Kind::Check, "png", control::kFolderGroup},
    {control::kBmpBox, Kind::Check, "bmp", control::kFolderGroup},
    {control::kJpgBox, Kind::Check, "jpg", control::kFolderGroup},
    {control::kJpegBox, Kind::Check, "jpeg", control::kFolderGroup},
    {control::kFolderButton, Kind::Button, "识别整个文件夹", control::kFolderGroup},
    {control::kDelayBox, Kind::Check, "延迟(毫秒)", control::kFolderGroup},
    {control::kDelayEdit, Kind::Edit, "200", control::kFolderGroup},
    {control::kSaveResultBox, Kind::Check, "保存结果为txt", control::kSaveGroup},
    {control::kEncodingHintLabel, Kind::Label, "不选编码默认ANSI", control::kSaveGroup},
    {control::kUtf8Box, Kind::Check, "UTF8编码", control::kSaveGroup},
    {control::kAnsiBox, Kind::Check, "ANSI编码", control::kSaveGroup},
    {control::kIncrementalSaveBox, Kind::Check, "识别文件夹的结果递增保存", control::kSaveGroup},
    {control::kTimestampBox, Kind::Check, "时间戳", control::kSaveGroup},
    {control::kSymbolBox, Kind::Check, "符号", control::kSaveGroup},
    {control::kKindPrefixBox, Kind::Check, "类型", control::kSaveGroup},
};

// Reads the text a control shows: a group's title, a button's text (check and radio boxes
// included), or a label's or line edit's text. Any other widget, such as the output box, gives an
// empty string.
QString captionOf(const QWidget* widget) {
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* text = qobject_cast<const QLabel*>(widget)) {
        return text->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    return {};
}

// qobject_cast gives null for a widget of another class, and the pointer converts to false, so a
// check box never passes as a push button.
bool hasKind(const QWidget* widget, Kind kind) {
    switch (kind) {
        case Kind::Group:
            return qobject_cast<const QGroupBox*>(widget);
        case Kind::Check:
            return qobject_cast<const QCheckBox*>(widget);
        case Kind::Radio:
            return qobject_cast<const QRadioButton*>(widget);
        case Kind::Button:
            return qobject_cast<const QPushButton*>(widget);
        case Kind::Label:
            return qobject_cast<const QLabel*>(widget);
        case Kind::Edit:
            return qobject_cast<const QLineEdit*>(widget);
        case Kind::Output:
            return qobject_cast<const QPlainTextEdit*>(widget);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

struct LayoutCase {
    const char* build;
    // Called inside each test to get the build's layout.
    const WindowLayout& (*layout)();
    const char* caption;
    // The hint label's parent name. Empty means the window itself, as in the tall build.
    std::string_view hintParent;
};

class ControlsTest : public WindowTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ControlsTest, EveryControlHasItsKindCaptionAndParent) {
    MainWindow& window = start(GetParam().layout());
    for (const ExpectedControl& expected : kControls) {
        // The trace names the control, so a failure inside the loop says which control failed.
        SCOPED_TRACE(q(expected.name).toStdString());
        const auto* widget = window.findChild<QWidget*>(q(expected.name));
        // Stops the test at the first missing control, because the checks below dereference the
        // pointer.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(hasKind(widget, expected.kind));
        if (expected.caption) {
            EXPECT_EQ(captionOf(widget), QString::fromUtf8(expected.caption));
        }
        const QWidget* parent = widget->parentWidget();
        // The window itself maps to an empty name, matching the table's convention for parent.
        EXPECT_EQ(parent == &window ? QString() : parent->objectName(), q(expected.parent));
    }
    const auto* hint = window.findChild<QLabel*>(q(control::kHintLabel));
    ASSERT_NE(hint, nullptr);
    // The hint label starts empty in either build.
    EXPECT_TRUE(hint->text().isEmpty());
    EXPECT_EQ(hint->parentWidget() == &window ? QString() : hint->parentWidget()->objectName(),
              q(GetParam().hintParent));
}

TEST_P(ControlsTest, WindowAndPlacedControlsFollowTheLayout) {
    const WindowLayout& layout = GetParam().layout();
    MainWindow& window = start(layout);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(GetParam().caption));
    // Only the window's size is compared, not its position.
    EXPECT_EQ(window.size(), layout.window.size());

    const std::pair<std::string_view, QRect> placed[] = {
        {control::kSettingsGroup, layout.settingsGroup},
        {control::kCardGroup, layout.cardGroup},
        {control::kOtherGroup, layout.otherGroup},
        {control::kTableGroup, layout.tableGroup},
        {control::kCaptureGroup, layout.captureGroup},
        {control::kFolderGroup, layout.folderGroup},
        {control::kSaveGroup, layout.saveGroup},
        {control::kSeparatorBox, layout.separatorBox},
        {control::kTopmostBox, layout.topmostBox},
        {control::kHintLabel, layout.hintLabel},
        {control::kEchoBox, layout.echoBox},
        {control::kHotkeyFeedbackLabel, layout.hotkeyFeedbackLabel},
    };
    for (const auto& [name, geometry] : placed) {
        SCOPED_TRACE(q(name).toStdString());
        EXPECT_EQ(window.findChild<QWidget*>(q(name))->geometry(), geometry);
    }
    // The output box is checked by its top-left corner only.
    EXPECT_EQ(window.findChild<QWidget*>(q(control::kOutputBox))->pos(),
              layout.outputBox.topLeft());
}

TEST_P(ControlsTest, ControlsInsideGroupBoxesStayInsideThemWithoutOverlapping) {
    MainWindow& window = start(GetParam().layout());
    for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
        SCOPED_TRACE(group->objectName().toStdString());
        std::vector<QWidget*> children;
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Inner group boxes and hidden children are left out, so only visible controls placed
            // directly in the group count.
            if (qobject_cast<QGroupBox*>(child) == nullptr && !child->isHidden()) {
                children.push_back(child);
            }
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE(children[i]->objectName().toStdString());
            // A child's geometry is in its parent's coordinates, so it is compared with the
            // group's rect, which starts at (0, 0).
            EXPECT_TRUE(group->rect().contains(children[i]->geometry()));
            // Starting j at i + 1 checks each pair once.
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                // Controls placed from the layout sit between the inner group boxes, not on them.
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << children[j]->objectName().toStdString();
            }
        }
    }
}

// The wide build puts the hint label in the settings group; the tall build puts it on the window.
// Test names come from the build field.
INSTANTIATE_TEST_SUITE_P(
    Builds, ControlsTest,
    ::testing::Values(LayoutCase{"wide", &wideLayout, "Lumora 可识别整个文件夹 V1.4",
                                 control::kSettingsGroup},
                      LayoutCase{"tall", &tallLayout, "Lumora 可识别整个文件夹 V1.5", ""}),
    [](const auto& info) { return std::string(info.param.build); });

// Starts with the default layout.
TEST_F(WindowTest, ControlsStartInTheFormsStates) {
    MainWindow& window = start();
    const std::string_view checked[] = {
        control::kStandardBox,    control::kDemoModeBox,  control::kDelayBox,
        control::kSeparatorBox,   control::kPrintedBox,   control::kSymbolBox,
        control::kKindPrefixBox,  control::kTimestampBox, control::kHideOnCaptureBox,
        control::kSaveCaptureBox,
    };
    const std::string_view unchecked[] = {
        control::kAccurateBox,
        control::kKeyModeBox,
        control::kSaveResultBox,
        control::kDetectDirectionBox,
        control::kTopmostBox,
        control::kWatchClipboardBox,
        control::kEchoBox,
        control::kPureValuesBox,
        control::kIncrementalSaveBox,
        control::kUtf8Box,
        control::kAnsiBox,
        control::kPngBox,
        control::kBmpBox,
        control::kJpgBox,
        control::kJpegBox,
        control::kHandwrittenBox,
    };
    for (std::string_view name : checked) {
        EXPECT_TRUE(window.isChecked(name)) << q(name).toStdString();
    }
    for (std::string_view name : unchecked) {
        EXPECT_FALSE(window.isChecked(name)) << q(name).toStdString();
    }
    // The save-capture box starts checked but disabled.
    EXPECT_FALSE(window.findChild<QWidget*>(q(control::kSaveCaptureBox))->isEnabled());
    EXPECT_TRUE(window.findChild<QWidget*>(q(control::kHotkeyFeedbackLabel))->isHidden());
    EXPECT_EQ(window.findChild<QLineEdit*>(q(control::kSecretKeyEdit))->echoMode(),
              QLineEdit::Password);
    // Neither timer runs before the user switches something on.
    for (std::string_view timer : {control::kRelabelTimer, control::kClipboardTimer}) {
        EXPECT_FALSE(window.findChild<QTimer*>(q(timer))->isActive());
    }

    const std::string output = window.text(control::kOutputBox);
    EXPECT_EQ(output, startupNotice());
    int lines = 0;
    // Each step jumps past the next CRLF. Because the notice ends with CRLF, the last step lands
    // exactly at the end, so lines counts the CRLF-ended lines, and each of them must start with
    // six '>'.
    for (std::size_t at = 0; at < output.size(); at = output.find("\r\n", at) + 2, ++lines) {
        EXPECT_EQ(output.compare(at, 6, ">>>>>>"), 0);
    }
    EXPECT_EQ(lines, 5);
    EXPECT_TRUE(output.ends_with("\r\n"));
}

}  // namespace
}  // namespace lumora::testing

/*
 * Gives every control of the main window a constant name, grouped as the window groups them, so
 * recognition code never spells a widget name itself. Each text has to equal, character for
 * character, the object name the window sets, since nothing but the matching text connects the
 * two; a changed constant compiles either way.
 */
#pragma once

#include <string_view>

// Object names of the main window's controls. The recognition code reads and sets controls by
// these names through RecognitionUi; the window gives its widgets the same names.
namespace lumora::control {

// Group boxes.
inline constexpr std::string_view kSettingsGroup = "分组框1";
// The group boxes differ only in a trailing digit, so one wrong digit here still compiles yet
// names another group.
inline constexpr std::string_view kFolderGroup = "分组框2";
inline constexpr std::string_view kCaptureGroup = "分组框3";
inline constexpr std::string_view kSaveGroup = "分组框4";
inline constexpr std::string_view kCardGroup = "分组框5";
inline constexpr std::string_view kOtherGroup = "分组框6";
inline constexpr std::string_view kTableGroup = "分组框7";

// Variant, mode and key.
inline constexpr std::string_view kStandardBox = "选择框_标准版";
inline constexpr std::string_view kAccurateBox = "选择框_高精度版";
inline constexpr std::string_view kDemoModeBox = "选择框_功能演示";
inline constexpr std::string_view kKeyModeBox = "选择框_我自己有key";
// The labels carry only numbered names, distinct within this list; only these constants say which
// label is which.
inline constexpr std::string_view kApiKeyLabel = "标签1";
// renewAccessToken reads this edit and kSecretKeyEdit; their texts are percent-encoded into the
// token query, so symbols typed here cannot add to or cut it.
inline constexpr std::string_view kApiKeyEdit = "编辑框_apikey";
inline constexpr std::string_view kSecretKeyLabel = "标签2";
inline constexpr std::string_view kSecretKeyEdit = "编辑框_SecretKey";
inline constexpr std::string_view kDetectDirectionBox = "选择框_矫正图片";
inline constexpr std::string_view kWatchClipboardBox = "选择框_监视剪贴板url";
inline constexpr std::string_view kLocalImageButton = "按钮_本地图片";
inline constexpr std::string_view kGeneralSeparatorLabel = "标签4";
inline constexpr std::string_view kWebImageButton = "按钮_网络图片";

// Cards and other kinds.
inline constexpr std::string_view kPureValuesBox = "选择框_身份证_纯属性";
inline constexpr std::string_view kIdCardButton = "按钮_身份证识别";
inline constexpr std::string_view kBankCardButton = "按钮_银行卡识别";
inline constexpr std::string_view kPrintedBox = "选择框_印刷体";
inline constexpr std::string_view kHandwrittenBox = "选择框_手写体";
inline constexpr std::string_view kOfficeDocumentButton = "按钮_办公文档识别";
inline constexpr std::string_view kOtherSeparatorLabel = "标签6";
inline constexpr std::string_view kBusinessLicenceButton = "按钮_营业执照识别";
inline constexpr std::string_view kHandwritingButton = "按钮_手写文字识别";

// Tables.
inline constexpr std::string_view kTableButton = "按钮_识别_表格文字识别";
inline constexpr std::string_view kTableDownloadRadio = "选择框_表格识别_下载";
inline constexpr std::string_view kTableResultButton = "按钮_识别_取回识别结果";

// Capture.
inline constexpr std::string_view kSaveCaptureBox = "选择框_保存截图图片";
inline constexpr std::string_view kHideOnCaptureBox = "选择框_截图_截图隐藏";
inline constexpr std::string_view kHotkeyRadio = "选择框_表格识别_下载1";
inline constexpr std::string_view kCaptureHelpLabel = "标签3";
inline constexpr std::string_view kCaptureButton = "按钮_截图识别";
inline constexpr std::string_view kHotkeyEdit = "编辑框2";
inline constexpr std::string_view kHotkeyFeedbackLabel = "标签_截图标签反馈";

// Folder batch.
inline constexpr std::string_view kPngBox = "选择框_png";
inline constexpr std::string_view kBmpBox = "选择框_bmp";
inline constexpr std::string_view kJpgBox = "选择框_jpg";
inline constexpr std::string_view kJpegBox = "选择框_jpeg";
inline constexpr std::string_view kFolderButton = "按钮_文件夹识别";
inline constexpr std::string_view kDelayBox = "选择框_延迟";
inline constexpr std::string_view kDelayEdit = "编辑框_延迟毫秒";

// Result files.
inline constexpr std::string_view kSaveResultBox = "选择框_保存识别结果txt";
inline constexpr std::string_view kEncodingHintLabel = "标签5";
inline constexpr std::string_view kUtf8Box = "选择框_编码_utf8";
inline constexpr std::string_view kAnsiBox = "选择框_编码_ansi";
inline constexpr std::string_view kIncrementalSaveBox = "选择框_保存_识别文件夹的结果递增保存";
inline constexpr std::string_view kTimestampBox = "选择框_保存_是否加时间戳";
inline constexpr std::string_view kSymbolBox = "选择框_保存_符号";
inline constexpr std::string_view kKindPrefixBox = "选择框_保存_类型";

// Output and window options.
inline constexpr std::string_view kSeparatorBox = "选择框_是否分割";
inline constexpr std::string_view kTopmostBox = "选择框_置顶";
inline constexpr std::string_view kHintLabel = "标签_提示";
// fetchAccessToken checks this box and, when it is set, shows the token answer with its secret
// members masked.
inline constexpr std::string_view kEchoBox = "选择框_返回信息提示";
inline constexpr std::string_view kOutputBox = "编辑框1";

// Components without a place on screen.
inline constexpr std::string_view kRelabelTimer = "时钟_信息框_修改";
// Timers and the dialog go through the same names as visible controls, so their texts must not
// collide with any other in this list.
inline constexpr std::string_view kClipboardTimer = "时钟_监视剪贴板";
inline constexpr std::string_view kFileDialog = "通用对话框1";

}  // namespace lumora::control

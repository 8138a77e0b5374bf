/*
 * Implements the main window's core: the constructor builds the controls, wires their handlers and
 * installs the request waiter, and runStartup then fills the shared RecognitionState and restores
 * the stored options. Recognitions reach the controls only through the RecognitionUi methods,
 * which find each control by its object name and convert line ends between the program's "\r\n"
 * and Qt's "\n". The option handlers keep paired boxes apart, write each choice to the settings
 * file and update the state. The two image buttons run their recognition through runAlone.
 */
#include "app/main_window.h"
#include "app/qt_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "app/dialogs.h"
#include "app/request_waiter.h"
#include "capture/hotkey_notification.h"
#include "capture/hotkey_registrar.h"
#include "capture/screen_picture.h"
#include "ocr/control_names.h"
#include "ocr/general_recognition.h"
#include "ocr/recognition_state.h"
#include "ocr/service.h"
#include "ocr/setting_keys.h"
#include "settings/settings_file.h"

namespace lumora {
namespace {

// Qt's text controls keep "\n"; the program's texts carry "\r\n".
QString forDisplay(std::string_view text) {
    // Example: "a\r\nb" is shown as "a\nb". fromDisplay turns it back, and also turns any lone
    // "\n" the user typed into "\r\n".
    return qtext(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string fromDisplay(const QString& text) {
    QString copy = text;
    // QString::replace works in place, so the const argument is copied first.
    return utf8(copy.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

// Every 100 ms the relabel timer looks for the source prompt, until it has renamed the prompt's
// buttons.
constexpr int kRelabelPeriodMs = 100;

// The open-file filter of every image button: the first entry's description names *.gif, its
// patterns are the three the service takes best.
constexpr const char* kImageFileFilter =
    "图片文件(*.jpg;*.bmp;*.png;*.gif)|*.jpg;*.bmp;*.png|任意文件（*.*）|*.*";
// Pre-filled in the web-image box, to show what an address looks like.
constexpr const char* kSampleImageUrl = "https://www.baidu.com/img/flexible/logo/pc/result.png";

// A caption the source prompt's buttons come with, and the caption it is renamed to.
struct Relabel {
    const char* from;
    const char* to;
};
constexpr Relabel kSourcePromptButtons[] = {
    {"中止(&A)", "取消识别(&E)"},
    {"重试(&R)", "本地图片(&B)"},
    {"忽略(&I)", "网络图片(&W)"},
};

}  // namespace

// The window hands itself to the recognition context as its RecognitionUi. The kept hotkey
// combination starts as Alt+A, the one runStartup registers.
MainWindow::MainWindow(const WindowLayout& layout, RecognitionState& state, SettingsFile& settings,
                       HotkeyRegistrar& hotkeys, std::filesystem::path runDirectory,
                       QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      state_(state),
      settings_(settings),
      hotkeys_(hotkeys),
      context_{state, *this, settings, std::move(runDirectory)},
      grabScreen_(grabPrimaryScreen),
      hotkeyModifiers_(kHotkeyAlt),
      hotkeyKeyCode_(kKeyCodeA) {
    setWindowTitle(layout_.caption);
    resize(layout_.window.size());
    move(layout_.window.topLeft());
    // Controls come first because connectHandlers finds them by name and uses the timers and the
    // feedback label that buildControls creates.
    buildControls();
    connectHandlers();
    installRequestWaiter();
}

// findChild searches all descendants by object name and gives null when no control of that kind
// has the name.
QAbstractButton* MainWindow::button(std::string_view name) const {
    return findChild<QAbstractButton*>(qtext(name));
}

QLineEdit* MainWindow::lineEdit(std::string_view name) const {
    return findChild<QLineEdit*>(qtext(name));
}

QString MainWindow::apiHostPath(std::string_view path) const {
    return qtext(context_.apiUrl(path));
}

void MainWindow::connectHandlers() {
    using namespace control;
    // Each change of a key box, typed or set by runStartup, is written straight to the settings
    // file.
    connect(lineEdit(kApiKeyEdit), &QLineEdit::textChanged, this,
            [this](const QString& text) { onTextStored(setting::kApiKey, text); });
    connect(lineEdit(kSecretKeyEdit), &QLineEdit::textChanged, this,
            [this](const QString& text) { onTextStored(setting::kSecretKey, text); });
    connect(lineEdit(kDelayEdit), &QLineEdit::textChanged, this,
            [this](const QString& text) { onDelayChanged(text); });

    // Click handlers only: states set by code never run them.
    auto onClick = [this](std::string_view box, void (MainWindow::*handler)()) {
        connect(button(box), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    onClick(kStandardBox, &MainWindow::onStandardClicked);
    onClick(kAccurateBox, &MainWindow::onAccurateClicked);
    onClick(kDemoModeBox, &MainWindow::onDemoModeClicked);
    onClick(kKeyModeBox, &MainWindow::onKeyModeClicked);
    onClick(kPrintedBox, &MainWindow::onPrintedClicked);
    onClick(kHandwrittenBox, &MainWindow::onHandwrittenClicked);
    onClick(kDetectDirectionBox, &MainWindow::onDetectDirectionClicked);
    onClick(kTopmostBox, &MainWindow::onTopmostClicked);
    onClick(kSymbolBox, &MainWindow::onSymbolClicked);
    // These two boxes share one handler that stores the box's state under its own key.
    connect(button(kSaveResultBox), &QAbstractButton::clicked, this,
            [this] { onTickBoxClicked(control::kSaveResultBox, setting::kSaveResult); });
    connect(button(kDelayBox), &QAbstractButton::clicked, this,
            [this] { onTickBoxClicked(control::kDelayBox, setting::kDelay); });

    connectSpecialKindButtons();
    connectTableButtons();
    connectFolderButton();
    connectClipboardMonitor();
    connect(relabelTimer_, &QTimer::timeout, this, [this] { relabelSourcePrompt(); });
    // runAlone drops the click while another recognition runs.
    connect(button(kLocalImageButton), &QAbstractButton::clicked, this,
            [this] { runAlone([this] { onLocalImageClicked(); }); });
    connect(button(kWebImageButton), &QAbstractButton::clicked, this,
            [this] { runAlone([this] { onWebImageClicked(); }); });

    connect(button(kCaptureButton), &QAbstractButton::clicked, this, [this] { startCapture(); });
    // Hotkey presses come through the hidden label and take the same road as the capture button.
    hotkeyFeedback_->onPressed = [this] { startCapture(); };
    // Key presses in the hotkey box go to eventFilter, which turns them into a new combination.
    lineEdit(kHotkeyEdit)->installEventFilter(this);
}

void MainWindow::runStartup() {
    using namespace control;
    // The capture hotkey first: every start registers Alt+A, its presses announced to the hidden
    // feedback label; a refusal leaves 0 and says nothing.
    hotkeys_.setNotificationTarget(hotkeyFeedback_);
    state_.hotkeyId = hotkeys_.registerCaptureHotkey(kHotkeyAlt, kKeyCodeA);
    state_.resultFileSymbol = "：";
    state_.tableRequestId.clear();
    // The access token kept in the settings is loaded into the state.
    state_.accessToken = settings_.readSetting(setting::kParameters, setting::kAccessToken);
    // The standard path is the default, and a stored accurate variant replaces it below.
    // apiHostPath uses any session hosts, so useSessionHosts has to be called before this.
    state_.generalEndpointUrl = utf8(apiHostPath(service::kGeneralBasicPath));
    state_.detectDirection = "false";

    // Texts go through the boxes' change handlers, like typing.
    lineEdit(kApiKeyEdit)
        ->setText(qtext(settings_.readSetting(setting::kParameters, setting::kApiKey)));
    lineEdit(kSecretKeyEdit)
        ->setText(qtext(settings_.readSetting(setting::kParameters, setting::kSecretKey)));

    // Stored options only ever check boxes; any value but the expected one leaves the form's state.
    auto stored = [this](std::string_view key) {
        return settings_.readSetting(setting::kTicks, key);
    };
    if (stored(setting::kSaveResult) == setting::kTrue) {
        setChecked(kSaveResultBox, true);
    }
    if (stored(setting::kDelay) == setting::kTrue) {
        setChecked(kDelayBox, true);
    }
    // The third argument is the fallback handed to readSetting. A non-empty text set here is then
    // stored again by onDelayChanged.
    lineEdit(kDelayEdit)
        ->setText(qtext(settings_.readSetting(setting::kParameters, setting::kDelayMs,
                                              setting::kDefaultDelayMs)));
    if (stored(setting::kDetectDirection) == setting::kTrue) {
        setChecked(kDetectDirectionBox, true);
        state_.detectDirection = "true";
    }
    // Any other stored variant leaves the standard box checked as built, with the standard
    // endpoint.
    if (stored(setting::kVariant) == setting::kAccurateVariant) {
        state_.generalEndpointUrl = utf8(apiHostPath(service::kAccurateBasicPath));
        setChecked(kAccurateBox, true);
        setChecked(kStandardBox, false);
    }
    if (stored(setting::kKeyMode) == setting::kTrue) {
        setChecked(kKeyModeBox, true);
        setChecked(kDemoModeBox, false);
    }
    // Where no hotkey can exist at all (not an X11 desktop), the user is told once.
    if (state_.hotkeyId == 0) {
        appendOutput(hotkeys_.unavailableReason());
    }
}

// A name with no button reads as unchecked, and setChecked ignores such a name.
bool MainWindow::isChecked(std::string_view boxName) const {
    const QAbstractButton* box = button(boxName);
    return box && box->isChecked();
}

void MainWindow::setChecked(std::string_view boxName, bool checked) {
    if (QAbstractButton* box = button(boxName)) {
        box->setChecked(checked);
    }
}

// Tries line edit, plain-text box, label and button in that order and reads the first one found.
// Only the plain-text box and the label convert line ends back. An unknown name gives an empty
// string.
std::string MainWindow::text(std::string_view controlName) const {
    const QString name = qtext(controlName);
    if (const auto* edit = findChild<QLineEdit*>(name)) {
        return utf8(edit->text());
    }
    if (const auto* box = findChild<QPlainTextEdit*>(name)) {
        return fromDisplay(box->toPlainText());
    }
    if (const auto* caption = findChild<QLabel*>(name)) {
        return fromDisplay(caption->text());
    }
    if (const auto* box = findChild<QAbstractButton*>(name)) {
        return utf8(box->text());
    }
    return {};
}

// Uses the same order as text, and an unknown name is ignored.
void MainWindow::setText(std::string_view controlName, std::string_view text) {
    const QString name = qtext(controlName);
    if (auto* edit = findChild<QLineEdit*>(name)) {
        edit->setText(qtext(text));
    } else if (auto* box = findChild<QPlainTextEdit*>(name)) {
        box->setPlainText(forDisplay(text));
    } else if (auto* caption = findChild<QLabel*>(name)) {
        caption->setText(forDisplay(text));
    } else if (auto* box = findChild<QAbstractButton*>(name)) {
        box->setText(qtext(text));
    }
}

void MainWindow::appendOutput(std::string_view text) {
    // A cursor moved to the end inserts without touching the existing text. Scrolling to the
    // maximum then keeps the newest line in view.
    QTextCursor cursor(output_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(forDisplay(text));
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void MainWindow::putOnClipboard(std::string_view text) {
    QApplication::clipboard()->setText(qtext(text));
}

void MainWindow::openInBrowser(std::string_view url) {
    dialogs::openInBrowser(qtext(url));
}

// Changing the flags of a shown window hides it, so the window is shown again only when it already
// exists and is visible. Otherwise the flag takes effect at the next show.
void MainWindow::setTopmost(bool on) {
    if (testAttribute(Qt::WA_WState_Created) && isVisible()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();  // changing the flags hides a shown window
    } else {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
    }
}

MessageResult MainWindow::showMessage(std::string_view text, int style, std::string_view caption) {
    // The box must not end up behind a window that stays on top.
    if (isChecked(control::kTopmostBox)) {
        setTopmost(false);
    }
    const MessageResult result = dialogs::showMessageBox(forDisplay(text), style, qtext(caption));
    // The box's state is read again afterwards, so the window goes back on top only if it still
    // should.
    if (isChecked(control::kTopmostBox)) {
        setTopmost(true);
    }
    return result;
}

MessageResult MainWindow::askImageSource(std::string_view promptText) {
    // Started before the modal box, because showMessage blocks; the timer's ticks run inside the
    // box's own event loop.
    relabelTimer_->start(kRelabelPeriodMs);
    const MessageResult result = showMessage(promptText, message_style::kSourcePrompt);
    // Abort stops the timer here. For the other answers, relabelSourcePrompt stops it on a later
    // tick when it finds nothing left to rename.
    if (result == kMessageAbort) {
        relabelTimer_->stop();
    }
    return result;
}

// Looks in every visible top-level window titled "信息：" for buttons still carrying a from caption.
// Trace: the tick that renames the three buttons sets found. The next tick sees only the new
// captions, matches none and stops the timer. A tick after the box has closed stops it the same
// way.
void MainWindow::relabelSourcePrompt() {
    bool found = false;
    const QString caption = QStringLiteral("信息：");
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() != caption || !window->isVisible()) {
            continue;
        }
        for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
            for (const Relabel& relabel : kSourcePromptButtons) {
                if (box->text() == QString::fromUtf8(relabel.from)) {
                    box->setText(QString::fromUtf8(relabel.to));
                    found = true;
                }
            }
        }
    }
    if (!found) {
        relabelTimer_->stop();
    }
}

void MainWindow::fitOutputBox() {
    // output_ is null until buildControls has made it.
    if (output_) {
        // The new size comes from the layout, the window's size and the box's position.
        output_->resize(fittedOutputSize(layout_, size(), output_->pos()));
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitOutputBox();
}

void MainWindow::onTextStored(std::string_view settingKey, const QString& text) {
    settings_.writeSetting(setting::kParameters, settingKey, utf8(text));
}

void MainWindow::onDelayChanged(const QString& text) {
    // An emptied box keeps the last delay in the file.
    if (!text.isEmpty()) {
        settings_.writeSetting(setting::kParameters, setting::kDelayMs, utf8(text));
    }
}

// Acts only when the click left the box checked. Unchecking the checked variant leaves both boxes
// unchecked, with the stored variant and the endpoint unchanged; onAccurateClicked mirrors this.
void MainWindow::onStandardClicked() {
    if (isChecked(control::kStandardBox)) {
        setChecked(control::kAccurateBox, false);
        settings_.writeSetting(setting::kTicks, setting::kVariant, setting::kStandardVariant);
        state_.generalEndpointUrl = utf8(apiHostPath(service::kGeneralBasicPath));
    }
}

void MainWindow::onAccurateClicked() {
    if (isChecked(control::kAccurateBox)) {
        setChecked(control::kStandardBox, false);
        settings_.writeSetting(setting::kTicks, setting::kVariant, setting::kAccurateVariant);
        state_.generalEndpointUrl = utf8(apiHostPath(service::kAccurateBasicPath));
    }
}

// The mode pair follows the same rule. Demo mode is stored as kNone and key mode as kTrue, the
// value runStartup looks for.
void MainWindow::onDemoModeClicked() {
    if (isChecked(control::kDemoModeBox)) {
        setChecked(control::kKeyModeBox, false);
        settings_.writeSetting(setting::kTicks, setting::kKeyMode, setting::kNone);
    }
}

void MainWindow::onKeyModeClicked() {
    if (isChecked(control::kKeyModeBox)) {
        setChecked(control::kDemoModeBox, false);
        settings_.writeSetting(setting::kTicks, setting::kKeyMode, setting::kTrue);
    }
}

// The printed and handwritten pair is kept apart but not stored.
void MainWindow::onPrintedClicked() {
    if (isChecked(control::kPrintedBox)) {
        setChecked(control::kHandwrittenBox, false);
    }
}

void MainWindow::onHandwrittenClicked() {
    if (isChecked(control::kHandwrittenBox)) {
        setChecked(control::kPrintedBox, false);
    }
}

// Stores kTrue or kFalse, and runStartup checks these boxes only on kTrue.
void MainWindow::onTickBoxClicked(std::string_view boxName, std::string_view settingKey) {
    settings_.writeSetting(setting::kTicks, settingKey,
                           isChecked(boxName) ? setting::kTrue : setting::kFalse);
}

void MainWindow::onDetectDirectionClicked() {
    const bool checked = isChecked(control::kDetectDirectionBox);
    // The state keeps the text "true" or "false", matching runStartup's start value.
    state_.detectDirection = checked ? "true" : "false";
    // Unchecked is stored as an empty value, not "假".
    settings_.writeSetting(setting::kTicks, setting::kDetectDirection,
                           checked ? setting::kTrue : std::string_view());
}

void MainWindow::onTopmostClicked() {
    setTopmost(isChecked(control::kTopmostBox));
}

// Checking the box asks for a symbol, defaulting to "----". OK stores it with a prompt result of
// 1, and Cancel sets 0. Whenever the result is 0, the box is unchecked and the symbol cleared.
// Unchecking skips the prompt, so after an accepted prompt the result stays 1 and the entered
// symbol stays in the state.
void MainWindow::onSymbolClicked() {
    if (isChecked(control::kSymbolBox)) {
        const std::optional<QString> symbol = dialogs::askText(
            QStringLiteral("保存的文件为符号+时间戳+.txt\n例如777.png----1610183524.txt"),
            QStringLiteral("请输入符号"), QStringLiteral("----"));
        if (symbol) {
            state_.resultFileSymbol = utf8(*symbol);
            state_.symbolPromptResult = 1;
        } else {
            state_.symbolPromptResult = 0;
        }
    }
    if (state_.symbolPromptResult == 0) {
        setChecked(control::kSymbolBox, false);
        state_.resultFileSymbol.clear();
    }
}

void MainWindow::onLocalImageClicked() {
    // && short-circuits: the file dialog opens only after the options pass, and recognition runs
    // only when a file was chosen.
    if (checkRecognitionOptions(context_) && chooseImageFile()) {
        recognizeGeneralFile(context_, state_.imagePath);
    }
}

void MainWindow::onWebImageClicked() {
    if (checkRecognitionOptions(context_) && askImageAddress(kSampleImageUrl)) {
        recognizeGeneralUrl(context_, state_.imageUrl);
    }
}

bool MainWindow::chooseImageFile() {
    const std::optional<QString> path = dialogs::openFile(QString::fromUtf8(kImageFileFilter));
    // The dialog's outcome is also kept in the state as 1 or 0.
    state_.openDialogResult = path ? 1 : 0;
    if (!path) {
        return false;
    }
    state_.imagePath = utf8(*path);
    return true;
}

bool MainWindow::askImageAddress(const char* sampleUrl) {
    // The sample address is pre-filled, and Cancel leaves imageUrl as it was.
    const std::optional<QString> url =
        dialogs::askText(QStringLiteral("请在下方粘贴需要识别的图片的网络地址:"),
                         QStringLiteral("请输入"), QString::fromUtf8(sampleUrl));
    if (!url) {
        return false;
    }
    state_.imageUrl = utf8(*url);
    return true;
}

}  // namespace lumora

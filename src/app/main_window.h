#pragma once

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/window_layout.h"
#include "ocr/recognition_context.h"
#include "ocr/recognition_ui.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace lumora {

class CaptureOverlay;
class HotkeyFeedbackLabel;
class HotkeyRegistrar;
class RequestWaiter;
class SettingsFile;
struct SpecialKindButton;

// The main window of both builds: the controls, the option rules, the start-up sequence and the
// message boxes. Recognitions read and write it through RecognitionUi.
class MainWindow : public QWidget, public RecognitionUi {
  public:
    // Result files go under `runDirectory`.
    MainWindow(const WindowLayout& layout, RecognitionState& state, SettingsFile& settings,
               HotkeyRegistrar& hotkeys, std::filesystem::path runDirectory,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Hosts for this run only, instead of the host settings; call before runStartup.
    void useSessionHosts(service::ServiceHosts hosts) { context_.sessionHosts = std::move(hosts); }

    // Runs once, after the window has been made and before it is shown: registers the capture
    // hotkey, sets the state's start values and restores the stored options.
    void runStartup();

    bool isChecked(std::string_view boxName) const override;
    void setChecked(std::string_view boxName, bool checked) override;
    std::string text(std::string_view controlName) const override;
    void setText(std::string_view controlName, std::string_view text) override;
    void appendOutput(std::string_view text) override;
    MessageResult showMessage(std::string_view text, int style,
                              std::string_view caption = {}) override;
    void putOnClipboard(std::string_view text) override;
    void openInBrowser(std::string_view url) override;

    // The image-source prompt: an Abort/Retry/Ignore box whose buttons the relabel timer renames
    // to "取消识别(&E)", "本地图片(&B)" and "网络图片(&W)" while it shows.
    MessageResult askImageSource(std::string_view promptText);
    // One tick of the relabel timer.
    void relabelSourcePrompt();
    // Stretches the output box to the window's size.
    void fitOutputBox();

    const WindowLayout& layout() const { return layout_; }

    // The capture: hides the window when asked, freezes the screen and opens the overlay
    // modally; returns when the overlay has closed. Runs for the capture button and the hotkey.
    void startCapture();
    // A key pressed in the hotkey box: Windows virtual-key code and HotkeyModifiers.
    void editHotkey(int keyCode, int modifiers);
    // Where startCapture takes the frozen screen from; the primary screen unless a test says.
    void setScreenSource(std::function<QImage()> grabScreen) {
        grabScreen_ = std::move(grabScreen);
    }
    // The clipboard monitor (clipboard_monitor.cpp): the click handler of its box, and one tick
    // of its timer, which hands a new clipboard text containing "http" to web recognition.
    void toggleClipboardMonitor();
    void pollClipboard();

    // The overlay while one is open.
    CaptureOverlay* openOverlay() const { return overlay_; }

    // A request of a recognition is in flight: the window shows it and Esc stops it.
    bool requestInFlight() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Runs one recognition road unless one is already running: every button, the hotkey and the
    // clipboard monitor start theirs through here, so a click while a request waits does nothing.
    void runAlone(const std::function<void()>& recognition);
    // Shows in the hint label and with the cursor that a request waits, and takes it away again.
    void showRequestBusy(bool busy);
    void installRequestWaiter();
    void buildControls();
    void connectHandlers();
    void setTopmost(bool on);
    QString apiHostPath(std::string_view path) const;
    // The image choices of the recognition buttons: true with the chosen file in imagePath, or
    // the confirmed address in imageUrl; false when the user cancelled.
    bool chooseImageFile();
    bool askImageAddress(const char* sampleUrl);
    // The buttons of the special kinds (special_buttons.cpp).
    void connectSpecialKindButtons();
    void onSpecialKindClicked(const SpecialKindButton& kind);
    // Folder batch recognition (folder_batch_window.cpp). While a batch runs, the folder button
    // stops it after the current image.
    void connectFolderButton();
    void connectClipboardMonitor();
    void recognizeFolder();
    // One pass over the entries of `folder` (with its trailing separator) matching `pattern`;
    // false when the user stopped the batch.
    bool recognizeFolderPattern(const std::string& folder, std::string_view pattern);
    // Ends the running batch: the request in flight at once, else before the next image.
    void stopFolderBatch();
    void setModeBoxesEnabled(bool enabled);
    // Waits `ms` milliseconds while handling the window's events; a stop request ends it early.
    void waitHandlingEvents(int ms);
    // The two table buttons (table_buttons.cpp).
    void connectTableButtons();
    void recognizeTable();

    void onTextStored(std::string_view settingKey, const QString& text);
    void onDelayChanged(const QString& text);
    void onStandardClicked();
    void onAccurateClicked();
    void onDemoModeClicked();
    void onKeyModeClicked();
    void onPrintedClicked();
    void onHandwrittenClicked();
    void onTickBoxClicked(std::string_view boxName, std::string_view settingKey);
    void onDetectDirectionClicked();
    void onTopmostClicked();
    void onSymbolClicked();
    void onLocalImageClicked();
    void onWebImageClicked();
    void captureAndRecognize();
    void onRegionCaptured(const QImage& region);
    void recognizeRegion(const QImage& region);
    void letScreenSettle();

    QAbstractButton* button(std::string_view name) const;
    QLineEdit* lineEdit(std::string_view name) const;

    const WindowLayout& layout_;
    RecognitionState& state_;
    SettingsFile& settings_;
    HotkeyRegistrar& hotkeys_;
    RecognitionContext context_;
    QPlainTextEdit* output_ = nullptr;
    QTimer* relabelTimer_ = nullptr;
    QTimer* clipboardTimer_ = nullptr;

    // The hidden label the hotkey's presses are announced to.
    HotkeyFeedbackLabel* hotkeyFeedback_ = nullptr;
    // The clipboard text the last tick looked at, so an unchanged clipboard costs one comparison.
    QString lastPolledClipboard_;
    // The running folder batch: whether one runs, whether the user asked it to stop, and how many
    // images it has handed to recognition.
    bool batchRunning_ = false;
    bool batchStopRequested_ = false;
    int batchImagesDone_ = 0;

    std::unique_ptr<RequestWaiter> requestWaiter_;
    bool recognitionRunning_ = false;
    // The region of the open overlay is being recognised; a second double-click waits for it.
    bool regionRecognitionRunning_ = false;
    // The user closed the window while a recognition ran: it closes once that has ended.
    bool closeRequested_ = false;
    QString hintBeforeBusy_;
    QString busyHint_;

    std::function<QImage()> grabScreen_;
    CaptureOverlay* overlay_ = nullptr;
    // The combination that is registered, kept to fall back on when a change is refused.
    int hotkeyModifiers_;
    int hotkeyKeyCode_;
    std::string hotkeyName_ = "Alt+A";
};

}  // namespace lumora

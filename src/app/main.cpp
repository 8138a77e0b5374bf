#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "app/main_window.h"
#include "capture/hotkey_registrar.h"
#include "net/file_io.h"
#include "ocr/recognition_state.h"
#include "settings/settings_file.h"

namespace {

const lumora::WindowLayout& buildLayout() {
#ifdef LUMORA_TALL_LAYOUT
    return lumora::tallLayout();
#else
    return lumora::wideLayout();
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // One look on every system, and a face that has the CJK captions.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);

    lumora::RecognitionState state;
    const std::filesystem::path runDirectory =
        lumora::pathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    lumora::SettingsFile settings(runDirectory / lumora::pathFromUtf8(lumora::kSettingsFileName),
                                  lumora::SecretProtector());
    const std::unique_ptr<lumora::HotkeyRegistrar> hotkeys = lumora::createSystemHotkeyRegistrar();

    lumora::MainWindow window(buildLayout(), state, settings, *hotkeys, runDirectory);
    window.runStartup();
    window.show();
    return app.exec();
}

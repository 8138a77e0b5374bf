/*
 * Starts the program: information-only command-line options are answered before Qt exists, then
 * the style and font are set, the settings and data folders are located and swept of stray
 * temporary files, the settings are opened and the hotkey registrar is made. An optional local
 * engine is started. When it reports an address, that address is handed to the window as this
 * run's hosts before runStartup restores the stored options. The window is then shown and the
 * event loop runs until it ends.
 */
#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/local_engine.h"
#include "app/main_window.h"
#include "base/file_io.h"
#include "capture/capture_file.h"
#include "capture/hotkey_registrar.h"
#include "ocr/recognition_state.h"
#include "ocr/result_output.h"
#include "settings/file_locations.h"
#include "settings/settings_file.h"

namespace {

#ifdef LUMORA_TALL_LAYOUT
// The build flag picks both the name the information options print and the window layout.
constexpr const char* kProgramName = "lumora";
const lumora::WindowLayout& buildLayout() {
    return lumora::tallLayout();
}
#else
constexpr const char* kProgramName = "lumora-wide";
const lumora::WindowLayout& buildLayout() {
    return lumora::wideLayout();
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    // A held value is the exit code of an option that only asks for information, so the program
    // returns before any window or file is touched.
    if (const std::optional<int> done = lumora::answerInformationOptions(
            argc, argv, kProgramName,
            "Lumora turns pictures into text: local files, web images, screen regions, folders.")) {
        return *done;
    }
    QApplication app(argc, argv);
    // One look on every system, and a face that has the CJK captions.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);

    lumora::RecognitionState state;
    const lumora::FileLocations files = lumora::locateFiles(
        lumora::pathFromUtf8(QCoreApplication::applicationDirPath().toStdString()));
    // Temporary files of writes that a copy of the program killed mid-write left behind.
    for (const std::filesystem::path& folder :
         {files.settingsFile.parent_path(), files.dataFolder,
          files.dataFolder / lumora::pathFromUtf8(lumora::kResultFolderName),
          files.dataFolder / lumora::pathFromUtf8(lumora::kCaptureFolderName)}) {
        lumora::removeStrayTemporaries(folder);
    }
    lumora::SettingsFile settings(files.settingsFile, lumora::SecretProtector());
    const std::unique_ptr<lumora::HotkeyRegistrar> hotkeys = lumora::createSystemHotkeyRegistrar();

    // Started before the window and stopped after it: the engine serves this run only.
    std::unique_ptr<lumora::LocalEngine> engine;
    // The engine is made only when the command line names a program for it.
    if (const std::optional<QString> program = lumora::localEngineOption(argc, argv)) {
        engine = std::make_unique<lumora::LocalEngine>(*program);
    }

    lumora::MainWindow window(buildLayout(), state, settings, *hotkeys, files.dataFolder);
    // An empty address means the engine did not come up, and the window then keeps the hosts from
    // the settings. One address serves as both hosts, and it has to be set before runStartup
    // builds the endpoint from it.
    if (engine && !engine->baseUrl().empty()) {
        window.useSessionHosts({engine->baseUrl(), engine->baseUrl()});
    }
    window.runStartup();
    if (engine) {
        window.appendOutput(engine->baseUrl().empty()
                                ? std::string("本机识别引擎未能启动，识别使用设置中的服务地址\r\n")
                                : "本次识别使用本机识别引擎：" + engine->baseUrl() + "\r\n");
    }
    if (!files.besideProgram) {
        window.appendOutput("识别结果和截图保存在：" + lumora::utf8FromPath(files.dataFolder) +
                            "\r\n");
    }
    window.show();
    return app.exec();
}

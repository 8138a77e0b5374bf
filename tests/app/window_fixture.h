#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QTimer>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "capture/hotkey_registrar.h"
#include "net/http_client.h"
#include "ocr/recognition_state.h"
#include "ocr/service.h"
#include "settings/settings_file.h"
#include "support/stand_in_service.h"

namespace lumora::testing {

// An object name or caption from the program's UTF-8 text.
inline QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Records the registrations the window asks for and grants each a new identifier, except for
// the combinations listed in `refused`, as another program holding them would make the system do.
class RecordingHotkeys final : public HotkeyRegistrar {
  public:
    int registerCaptureHotkey(int modifiers, int keyCode) override {
        registered.emplace_back(modifiers, keyCode);
        if (std::find(refused.begin(), refused.end(), registered.back()) != refused.end()) {
            return 0;
        }
        return static_cast<int>(registered.size()) + 40;
    }
    bool unregisterCaptureHotkey(int id) override {
        unregistered.push_back(id);
        return true;
    }
    std::vector<std::pair<int, int>> registered;
    std::vector<int> unregistered;
    std::vector<std::pair<int, int>> refused;
};

// A main window over a settings file in a fresh temporary run directory; the key that seals
// credentials lives there too, never in the user's own folder.
class WindowTest : public ::testing::Test {
  protected:
    WindowTest()
        : runDirectory_(makeRunDirectory()),
          settings_(runDirectory_ / "lumora_config.ini", SecretProtector(runDirectory_ / "key")) {}

    ~WindowTest() override {
        window_.reset();
        dialogs::clearPresets();
        std::error_code ignored;
        std::filesystem::remove_all(runDirectory_, ignored);
    }

    MainWindow& start(const WindowLayout& layout = wideLayout()) { return start(layout, hotkeys_); }
    // The same over another registrar, the system's own for instance.
    MainWindow& start(const WindowLayout& layout, HotkeyRegistrar& hotkeys) {
        window_ = std::make_unique<MainWindow>(layout, state_, settings_, hotkeys, runDirectory_);
        window_->runStartup();
        return *window_;
    }

    std::string stored(std::string_view section, std::string_view key,
                       std::string_view fallback = "<missing>") const {
        return settings_.readSetting(section, key, fallback);
    }

    std::filesystem::path settingsPath() const { return settings_.path(); }

    std::filesystem::path runDirectory_;
    SettingsFile settings_;
    RecognitionState state_;
    RecordingHotkeys hotkeys_;
    std::unique_ptr<MainWindow> window_;

  private:
    static std::filesystem::path makeRunDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-window-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return made ? std::filesystem::path(made) : std::filesystem::path();
    }
};

// A window whose service hosts name the stand-in service on the loopback interface, with short
// HTTP limits so that a dead address fails fast.
class StandInWindowTest : public WindowTest {
  protected:
    StandInWindowTest() : savedLimits_(httpLimits()) {
        using namespace std::chrono_literals;
        setHttpLimits({.connectTimeout = 2000ms, .stallTime = 5s, .stallBytesPerSecond = 1});
        // Before start-up, which takes the general endpoint from the API host setting.
        settings_.writeSetting(service::kHostSection, service::kApiHostKey, service_.baseUrl());
        settings_.writeSetting(service::kHostSection, service::kDemoHostKey, service_.baseUrl());
    }
    ~StandInWindowTest() override { setHttpLimits(savedLimits_); }

    test::StandInService service_;

  private:
    HttpLimits savedLimits_;
};

// A started window over the stand-in whose boxes are recorded in `shown_` and passed to `onBox_`
// (where a test acts while a box shows), and whose message boxes are answered OK at once unless a
// test presets other answers.
class RecordedBoxesWindowTest : public StandInWindowTest {
  protected:
    RecordedBoxesWindowTest() {
        dialogs::setObserver([this](const dialogs::ShownBox& box) {
            shown_.push_back(box);
            if (onBox_) {
                onBox_(box);
            }
        });
        dialogs::presetMessageAnswers(std::deque<MessageResult>(20, kMessageOk));
        start();
    }

    std::vector<dialogs::ShownBox> shown_;
    std::function<void(const dialogs::ShownBox&)> onBox_;
};

// Runs `action` once, from inside the window's wait, as soon as a request is in flight and `ready`
// (when given) holds. The flag returned tells whether it ran.
inline std::shared_ptr<bool> whileRequestWaits(MainWindow& window, std::function<void()> action,
                                               std::function<bool()> ready = {}) {
    auto acted = std::make_shared<bool>(false);
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, poll, [&window, poll, acted, action, ready] {
        if (window.requestInFlight() && (!ready || ready())) {
            poll->stop();
            poll->deleteLater();
            *acted = true;
            action();
        }
    });
    poll->start(5);
    return acted;
}

// The open-file filter of every image button, as the dialog is asked for it.
inline const QString kImageFileFilter =
    QStringLiteral("图片文件(*.jpg;*.bmp;*.png;*.gif)|*.jpg;*.bmp;*.png|任意文件（*.*）|*.*");

}  // namespace lumora::testing

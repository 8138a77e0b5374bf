#pragma once

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/window_fixture.h"
#include "capture/capture_overlay.h"
#include "capture/hotkey_registrar.h"
#include "net/http_client.h"
#include "support/stand_in_service.h"
#include "x11_session.h"

namespace lumora::x11test {

// A window that shows a known picture at a known place of the screen, in device pixels.
class PatternWindow : public QWidget {
  public:
    // The picture's colour at a pixel: blocks of 10 pixels, each block its own colour.
    static QRgb colourAt(int x, int y) {
        const int bx = x / 10;
        const int by = y / 10;
        return qRgb((bx * 37) % 256, (by * 59) % 256, ((bx + by) * 23) % 256);
    }

    // Covers the screen pixels from (left, top), `width` x `height` of them.
    PatternWindow(int left, int top, int width, int height, double pixelRatio)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
          picture_(width, height, QImage::Format_RGB32) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                picture_.setPixel(x, y, colourAt(x, y));
            }
        }
        picture_.setDevicePixelRatio(pixelRatio);
        setGeometry(
            QRectF(left / pixelRatio, top / pixelRatio, width / pixelRatio, height / pixelRatio)
                .toRect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_);
    }

  private:
    QImage picture_;
};

// The real main window with the system's hotkey on the X server of with_xvfb.sh, a stand-in
// service on the loopback interface, and a picture on the screen in front of the window.
class X11WindowTest : public testing::StandInWindowTest {
  protected:
    static constexpr int kPatternLeft = 700;
    static constexpr int kPatternTop = 450;

    X11WindowTest();
    ~X11WindowTest() override;

    // The open overlay, mapped and shown, or null.
    CaptureOverlay* shownOverlay() const;
    bool overlayShown() const { return shownOverlay() != nullptr; }
    // The device pixels per window pixel of the screen.
    double pixelRatio() const;
    // From the script thread: presses `keys` and tells whether a capture started; its overlay is
    // closed again with Esc.
    bool opensOverlay(const char* keys);
    // Puts the keyboard focus into the hotkey box; from the script thread.
    void focusHotkeyBox();
    // The output box's text as the program holds it ("\r\n" line ends).
    std::string output() const;
    // The picture files under "图片".
    std::vector<std::filesystem::path> captureFiles() const;

    std::unique_ptr<HotkeyRegistrar> systemHotkeys_;
    std::unique_ptr<PatternWindow> pattern_;
};

}  // namespace lumora::x11test

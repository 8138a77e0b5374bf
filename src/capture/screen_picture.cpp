/*
 * Grabs the primary screen into an image tagged with that screen's pixel ratio, and encodes images
 * as PNG bytes in memory. A missing screen or a null image gives an empty result.
 */
#include "capture/screen_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace lumora {

QImage grabPrimaryScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    // Flushes pending window-system requests before grabbing.
    QGuiApplication::sync();
    const QRect geometry = screen->geometry();
    QImage picture =
        screen->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height())
            .toImage();
    picture.setDevicePixelRatio(screen->devicePixelRatio());
    return picture;
}

QByteArray pngBytes(const QImage& picture) {
    QByteArray bytes;
    if (picture.isNull()) {
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

}  // namespace lumora

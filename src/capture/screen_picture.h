#pragma once

#include <QByteArray>
#include <QImage>

namespace lumora {

// The whole primary screen as it is now, in the screen's own device pixels, with the screen's
// pixel ratio set on the image. Waits for the window system to carry out what was asked of it
// before (a window hidden), so the picture shows the screen as it stands.
QImage grabPrimaryScreen();

// A picture as the bytes of a PNG file; an empty picture gives no bytes.
QByteArray pngBytes(const QImage& picture);

}  // namespace lumora

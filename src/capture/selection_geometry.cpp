/*
 * Computes the capture overlay's rectangles from pointer coordinates. These are the dragged
 * selection, the hit test for it, the four frame lines around it, and the magnifier's source area
 * clipped to the screen.
 */
#include "capture/selection_geometry.h"

#include <algorithm>

namespace lumora {

ScreenRect normalizedSelection(int startX, int startY, int pointerX, int pointerY) {
    return {std::min(startX, pointerX), std::min(startY, pointerY), std::max(startX, pointerX),
            std::max(startY, pointerY)};
}

bool pointerInside(const ScreenRect& selection, int pointerX, int pointerY) {
    return selection.left < pointerX && pointerX < selection.right && selection.top < pointerY &&
           pointerY < selection.bottom;
}

std::array<ControlPlace, 4> frameLinePlaces(const ScreenRect& s) {
    const int width = s.right - s.left;
    const int height = s.bottom - s.top;
    // The bottom and right lines sit at s.bottom and s.right, one pixel past the last row and
    // column of the half-open selection, so the frame surrounds the selection instead of covering
    // its edge pixels.
    return {{
        {s.left, s.top, width, 1},
        {s.left, s.top, 1, height},
        {s.left, s.bottom, width, 1},
        {s.right, s.top, 1, height},
    }};
}

ScreenRect magnifierSource(int pointerX, int pointerY, int boxWidth, int boxHeight) {
    // Truncation toward zero matters near the screen's edge. With the pointer at (5, 5) and an 80
    // x 60 box, left is int(-8.33) = -8, top -5, right int(18.67) = 18 and bottom 15, and
    // clipToScreen then cuts the negative parts.
    const auto left = static_cast<int>(pointerX - boxWidth / 6.0);
    const auto top = static_cast<int>(pointerY - boxHeight / 6.0);
    return {left, top, static_cast<int>(left + boxWidth / 3.0),
            static_cast<int>(top + boxHeight / 3.0)};
}

ScreenRect clipToScreen(const ScreenRect& rect, int screenWidth, int screenHeight) {
    const ScreenRect clipped{std::max(rect.left, 0), std::max(rect.top, 0),
                             std::min(rect.right, screenWidth),
                             std::min(rect.bottom, screenHeight)};
    // A rectangle wholly off screen, such as left 2000 on a screen 1920 wide, ends with right 1920
    // <= left and comes back as all zeros.
    return isEmpty(clipped) ? ScreenRect{} : clipped;
}

}  // namespace lumora

/*
 * Holds the two fixed layouts and the rule that resizes the output box with the window. Each
 * layout is a function-local static, built on its first call and then returned by reference, so
 * callers may keep the reference. The wide layout puts the hint label in the settings group, and
 * its output box keeps a bottom margin of 50. The tall layout puts the hint label in the window,
 * and its output box height subtracts the box's top offset twice.
 */
#include "app/window_layout.h"

#include <algorithm>

namespace lumora {

const WindowLayout& wideLayout() {
    static const WindowLayout layout{
        .caption = QStringLiteral("Lumora 可识别整个文件夹 V1.4"),
        .window = {50, 50, 1137, 693},
        .settingsGroup = {8, 16, 752, 296},
        .cardGroup = {248, 8, 248, 48},
        .otherGroup = {248, 56, 248, 80},
        .tableGroup = {0, 232, 248, 56},
        .captureGroup = {248, 136, 248, 104},
        .folderGroup = {496, 16, 248, 104},
        .saveGroup = {496, 120, 248, 120},
        .separatorBox = {536, 248, 96, 32},
        .topmostBox = {632, 248, 96, 32},
        .hintLabel = {248, 240, 264, 48},
        .hintParent = WindowLayout::HintParent::SettingsGroup,
        .echoBox = {768, 24, 96, 32},
        .outputBox = {8, 312, 592, 344},
        .hotkeyFeedbackLabel = {864, 24, 72, 40},
        .outputFit = WindowLayout::OutputFit::Wide,
    };
    return layout;
}

const WindowLayout& tallLayout() {
    static const WindowLayout layout{
        .caption = QStringLiteral("Lumora 可识别整个文件夹 V1.5"),
        .window = {50, 50, 958, 901},
        .settingsGroup = {8, 16, 264, 784},
        .cardGroup = {8, 224, 248, 48},
        .otherGroup = {8, 272, 248, 80},
        .tableGroup = {8, 360, 248, 56},
        .captureGroup = {8, 424, 248, 88},
        .folderGroup = {8, 512, 248, 104},
        .saveGroup = {8, 616, 248, 120},
        .separatorBox = {40, 736, 96, 32},
        .topmostBox = {136, 736, 96, 32},
        .hintLabel = {8, 800, 264, 56},
        .hintParent = WindowLayout::HintParent::Window,
        .echoBox = {8, 872, 96, 32},
        .outputBox = {272, 8, 592, 232},
        .hotkeyFeedbackLabel = {864, 24, 72, 40},
        .outputFit = WindowLayout::OutputFit::Tall,
    };
    return layout;
}

// Wide example: window 1137x693 with the box at (8,312) gives width 1137-8-30=1099 and height
// 693-312-50=331. Tall example: window 958x901 with the box at (272,8) gives width 656 and height
// 901-16-40=845.
QSize fittedOutputSize(const WindowLayout& layout, QSize windowSize, QPoint outputTopLeft) {
    const int width = windowSize.width() - outputTopLeft.x() - 30;
    const int height = layout.outputFit == WindowLayout::OutputFit::Wide
                           ? windowSize.height() - outputTopLeft.y() - 50
                           : windowSize.height() - 2 * outputTopLeft.y() - 40;
    return {std::max(0, width), std::max(0, height)};
}

}  // namespace lumora

#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace lumora {

// Where the two builds differ: the window, the places of the group boxes and of the controls
// that sit directly in the window, and the rule that fits the output box to the window.
struct WindowLayout {
    enum class HintParent { SettingsGroup, Window };
    enum class OutputFit { Wide, Tall };

    QString caption;
    QRect window;  // outer size and position
    QRect settingsGroup;
    // Inside the settings group.
    QRect cardGroup;
    QRect otherGroup;
    QRect tableGroup;
    QRect captureGroup;
    QRect folderGroup;
    QRect saveGroup;
    QRect separatorBox;
    QRect topmostBox;
    // In the settings group (wide) or in the window (tall).
    QRect hintLabel;
    HintParent hintParent;
    // In the window.
    QRect echoBox;
    QRect outputBox;
    QRect hotkeyFeedbackLabel;
    OutputFit outputFit;
};

const WindowLayout& wideLayout();
const WindowLayout& tallLayout();

// Size of the output box for a window of the given size, its top-left corner staying where it is.
// Never negative: a window smaller than the box's offset leaves an empty box.
QSize fittedOutputSize(const WindowLayout& layout, QSize windowSize, QPoint outputTopLeft);

}  // namespace lumora

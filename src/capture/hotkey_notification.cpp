/*
 * Carries hotkey presses through Qt's event queue: the registrar posts an event of a custom type,
 * and the label runs its callback when that event arrives.
 */
#include "capture/hotkey_notification.h"

#include <QCoreApplication>

#include "capture/hotkey_registrar.h"

namespace lumora {

// The type is registered on the first call only, so every later call returns the same value.
QEvent::Type hotkeyPressedEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool HotkeyFeedbackLabel::event(QEvent* event) {
    if (event->type() == hotkeyPressedEventType()) {
        if (onPressed) {
            onPressed();
        }
        return true;
    }
    return QLabel::event(event);
}

void HotkeyRegistrar::announcePress() const {
    if (target_) {
        QCoreApplication::postEvent(target_, new QEvent(hotkeyPressedEventType()));
    }
}

}  // namespace lumora

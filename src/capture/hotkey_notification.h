#pragma once

#include <QEvent>
#include <QLabel>

#include <functional>

namespace lumora {

// The event a registrar posts when the capture hotkey is pressed.
QEvent::Type hotkeyPressedEventType();

// The hidden label that the hotkey's presses are bound to: it runs `onPressed` for each.
class HotkeyFeedbackLabel : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> onPressed;

  protected:
    bool event(QEvent* event) override;
};

}  // namespace lumora

#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

namespace lumora {

// Modifier bits of a capture hotkey: 1 Ctrl, 2 Shift, 4 Alt (and their sums).
enum HotkeyModifiers : int {
    kHotkeyCtrl = 1,
    kHotkeyShift = 2,
    kHotkeyAlt = 4,
};

inline constexpr int kKeyCodeA = 65;

// System-wide registration of the capture hotkey. Key codes are Windows virtual-key codes
// (see virtual_keys.h). A press of the registered combination is announced by posting a
// HotkeyPressedEvent to the notification target, so the capture starts from the event loop,
// never from inside the platform's event handling.
class HotkeyRegistrar {
  public:
    virtual ~HotkeyRegistrar() = default;
    // A non-zero identifier (new for every registration), or 0 when the system refuses.
    virtual int registerCaptureHotkey(int modifiers, int keyCode) = 0;
    // Removes a registration; 0 or an identifier already removed changes nothing.
    virtual bool unregisterCaptureHotkey(int id) = 0;
    // Why no hotkey can be registered at all in this session (not an X11 desktop, say), as a
    // line for the output box; empty where registration is possible.
    virtual std::string unavailableReason() const { return {}; }
    // The virtual-key code of a key press from the platform's own key number (the X11 keycode),
    // read without Shift, so that Shift+7 is 7; 0 when the platform cannot tell.
    virtual int keyCodeOfNativeKey(unsigned int /*nativeKey*/) const { return 0; }

    void setNotificationTarget(QObject* target) { target_ = target; }

  protected:
    // Posts the press to the notification target, if there is one.
    void announcePress() const;

  private:
    QPointer<QObject> target_;
};

// Stands in where no system-wide hotkey is available: every registration is refused.
class NoHotkeyRegistrar final : public HotkeyRegistrar {
  public:
    int registerCaptureHotkey(int, int) override { return 0; }
    bool unregisterCaptureHotkey(int) override { return false; }
};

// The registrar of the platform the program was built for.
std::unique_ptr<HotkeyRegistrar> createSystemHotkeyRegistrar();

}  // namespace lumora

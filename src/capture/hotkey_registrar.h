#pragma once

namespace lumora {

// Modifier bits of a capture hotkey: 1 Ctrl, 2 Shift, 4 Alt (and their sums).
enum HotkeyModifiers : int {
    kHotkeyCtrl = 1,
    kHotkeyShift = 2,
    kHotkeyAlt = 4,
};

inline constexpr int kKeyCodeA = 65;

// System-wide registration of the capture hotkey. The platform's implementation delivers the
// key press to the main window; `activated` runs the capture.
class HotkeyRegistrar {
  public:
    virtual ~HotkeyRegistrar() = default;
    // A non-zero identifier (new for every registration), or 0 when the system refuses.
    virtual int registerCaptureHotkey(int modifiers, int keyCode) = 0;
    // Removes a registration; 0 or an identifier already removed changes nothing.
    virtual bool unregisterCaptureHotkey(int id) = 0;
};

// Stands in where no system-wide hotkey is available: every registration is refused.
class NoHotkeyRegistrar final : public HotkeyRegistrar {
  public:
    int registerCaptureHotkey(int, int) override { return 0; }
    bool unregisterCaptureHotkey(int) override { return false; }
};

}  // namespace lumora

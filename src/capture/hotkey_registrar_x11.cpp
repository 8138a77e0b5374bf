// The capture hotkey on an X11 desktop: a passive grab of the key on the root window, in every
// combination of the lock keys, read back through Qt's native event filter.
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

#include "capture/hotkey_registrar.h"
#include "capture/virtual_keys.h"

namespace lumora {
namespace {

// CapsLock and NumLock must not stop the hotkey: each registration grabs these four variants.
constexpr std::uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                           XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Only Control, Shift and Mod1 are compared on incoming keys, so the lock bits of the grabbed
// variants are ignored.
constexpr std::uint16_t kComboMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1;

// Maps the program's modifier bits to X11 masks. For example, 5 (Ctrl+Alt) becomes CONTROL|MOD_1.
std::uint16_t x11Modifiers(int modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kHotkeyCtrl) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & kHotkeyShift) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & kHotkeyAlt) {
        mask |= XCB_MOD_MASK_1;
    }
    return mask;
}

class X11HotkeyRegistrar final : public HotkeyRegistrar, public QAbstractNativeEventFilter {
  public:
    // Without an X11 connection nothing is installed. Every registration is then refused and
    // unavailableReason returns its line.
    X11HotkeyRegistrar() {
        if (auto* x11 =
                qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            display_ = x11->display();
            connection_ = x11->connection();
        }
        if (connection_) {
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
            QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
        }
    }

    // Ungrab requests are only queued, so the flush sends them before the connection may go away.
    ~X11HotkeyRegistrar() override {
        if (!connection_) {
            return;
        }
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            dispatcher->removeNativeEventFilter(this);
        }
        for (const Grab& grab : grabs_) {
            ungrab(grab, std::size(kLockVariants));
        }
        xcb_flush(connection_);
    }

    int registerCaptureHotkey(int modifiers, int keyCode) override {
        if (!connection_) {
            return 0;
        }
        // The key is refused when either lookup yields zero: no keysym for the virtual key, or no
        // keycode for the keysym.
        const unsigned long keysym = keysymFromVirtualKey(keyCode);
        const xcb_keycode_t keycode = keysym ? XKeysymToKeycode(display_, keysym) : 0;
        if (keycode == 0) {
            return 0;
        }
        // The id is taken from nextId_, but nextId_ only advances on success, so a refusal
        // consumes no id.
        const Grab grab{nextId_, keycode, x11Modifiers(modifiers)};
        // Checked requests: another client's grab of the same combination comes back as an
        // error here instead of reaching Qt's error output.
        for (std::size_t done = 0; done < std::size(kLockVariants); ++done) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | kLockVariants[done],
                                     grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                std::free(error);
                // Releases only the variants grabbed before the failing one. If the third variant
                // fails, done is 2 and the first two are released.
                ungrab(grab, done);
                xcb_flush(connection_);
                return 0;
            }
        }
        grabs_.push_back(grab);
        return nextId_++;
    }

    // Searches the grabs linearly. An unknown id, including 0, returns false and sends nothing.
    bool unregisterCaptureHotkey(int id) override {
        for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
            if (it->id == id) {
                ungrab(*it, std::size(kLockVariants));
                xcb_flush(connection_);
                grabs_.erase(it);
                return true;
            }
        }
        return false;
    }

    std::string unavailableReason() const override {
        if (connection_) {
            return {};
        }
        return "截图快捷键不可用：当前桌面不是X11会话，请用“截图识别”按钮截图。\r\n";
    }

    int keyCodeOfNativeKey(unsigned int nativeKey) const override {
        // X11 keycodes lie in 8–255. Group 0 and level 0 give the unshifted keysym.
        if (!display_ || nativeKey < 8 || nativeKey > 255) {
            return 0;
        }
        return virtualKeyFromKeysym(
            XkbKeycodeToKeysym(display_, static_cast<KeyCode>(nativeKey), 0, 0));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of response_type only marks an event sent by another client, so it is masked
        // off.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
            return false;
        }
        // Presses and releases of a grabbed combination arrive on the root window.
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (key->event != root_) {
            return false;
        }
        for (const Grab& grab : grabs_) {
            // The modifiers must match exactly, so a Ctrl+Shift+Q press does not fire a Ctrl+Q
            // grab. Both press and release of a match are consumed, but only the press is
            // announced.
            if (key->detail == grab.keycode && (key->state & kComboMask) == grab.modifiers) {
                if (type == XCB_KEY_PRESS) {
                    announcePress();
                }
                return true;
            }
        }
        return false;
    }

  private:
    struct Grab {
        int id;
        xcb_keycode_t keycode;
        std::uint16_t modifiers;
    };

    // Releases the first `variants` lock combinations of the grab.
    void ungrab(const Grab& grab, std::size_t variants) {
        for (std::size_t i = 0; i < variants; ++i) {
            xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | kLockVariants[i]);
        }
    }

    Display* display_ = nullptr;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::vector<Grab> grabs_;
    // Ids start at 1, so 0 remains the refusal value.
    int nextId_ = 1;
};

}  // namespace

std::unique_ptr<HotkeyRegistrar> createSystemHotkeyRegistrar() {
    return std::make_unique<X11HotkeyRegistrar>();
}

}  // namespace lumora

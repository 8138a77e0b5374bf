/*
 * Holds a key grab on the root window from its own xcb connection. Xlib is opened only to turn the
 * letter into a keycode; the grab asks for Control plus Lock, and request_check waits for the
 * server's reply, so held_ is true only when the grab was granted. Disconnecting in the destructor
 * releases the grab.
 */
#include "foreign_grab.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace lumora::x11test {

struct ForeignGrab::Connection {
    xcb_connection_t* xcb = nullptr;
};

ForeignGrab::ForeignGrab(char letter) : connection_(std::make_unique<Connection>()) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    const KeyCode keycode = XKeysymToKeycode(display, static_cast<KeySym>(letter));
    XCloseDisplay(display);
    connection_->xcb = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_->xcb)) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_->xcb)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        connection_->xcb,
        xcb_grab_key_checked(connection_->xcb, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK,
                             keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    held_ = error == nullptr;
    std::free(error);
}

ForeignGrab::~ForeignGrab() {
    if (connection_->xcb) {
        xcb_disconnect(connection_->xcb);
    }
}

}  // namespace lumora::x11test

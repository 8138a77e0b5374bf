#pragma once

#include <memory>

namespace lumora::x11test {

// Another X client that holds a key grab on the root window, as a program that took a global
// shortcut does; released when destroyed.
class ForeignGrab {
  public:
    // Ctrl+`letter` (a lower-case letter), only while CapsLock is on.
    explicit ForeignGrab(char letter);
    ~ForeignGrab();
    ForeignGrab(const ForeignGrab&) = delete;
    ForeignGrab& operator=(const ForeignGrab&) = delete;

    // Whether the server granted the grab.
    bool held() const { return held_; }

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    bool held_ = false;
};

}  // namespace lumora::x11test

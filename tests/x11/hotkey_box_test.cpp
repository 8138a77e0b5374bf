// The hotkey box on a real X server: keys typed into it with xdotool change, refuse or ignore
// the system-wide capture hotkey, and the combination then registered is the one that opens the
// overlay from anywhere.

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>

#include <string>

#include "foreign_grab.h"
#include "ocr/control_names.h"
#include "x11_fixture.h"

namespace lumora::x11test {
namespace {

struct HotkeyPress {
    const char* name;
    const char* keys;      // as xdotool names them
    const char* boxText;   // the box afterwards
    const char* line;      // appended to the output box, "" for none
    const char* opens;     // a combination that opens the overlay afterwards
    const char* opensNot;  // one that no longer does, or nullptr
};

void PrintTo(const HotkeyPress& press, std::ostream* os) {
    *os << press.name;
}

class HotkeyBox : public X11WindowTest, public ::testing::WithParamInterface<HotkeyPress> {};

TEST_P(HotkeyBox, TypedCombinationDecidesTheHotkey) {
    const HotkeyPress& press = GetParam();
    const std::string before = output();
    runScript([&] {
        focusHotkeyBox();
        ASSERT_TRUE(xdotool({"key", press.keys}));
        settle();
        EXPECT_EQ(onGui([this] { return window_->text(control::kHotkeyEdit); }), press.boxText);
        EXPECT_EQ(onGui([this] { return output(); }), before + press.line);
        if (press.opensNot) {
            // A change moves the keyboard focus on to the output box.
            EXPECT_EQ(onGui([] {
                          QWidget* focus = QApplication::focusWidget();
                          return focus ? focus->objectName().toStdString() : std::string();
                      }),
                      control::kOutputBox);
            EXPECT_FALSE(opensOverlay(press.opensNot)) << press.opensNot << " still registered";
        }
        EXPECT_TRUE(opensOverlay(press.opens)) << press.opens << " opened nothing";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Presses, HotkeyBox,
    ::testing::Values(
        HotkeyPress{"CtrlQ", "ctrl+q", "Ctrl + Q", "更改热键Ctrl + Q成功\r\n", "ctrl+q", "alt+a"},
        HotkeyPress{"ShiftQRefused", "shift+q", "",
                    "不允许shift+字母的快捷键，请更换其他快捷键或者添加ctrl！\r\n", "alt+a",
                    nullptr},
        HotkeyPress{"CtrlAltShift7", "ctrl+alt+shift+7", "Ctrl + Alt + Shift + 7",
                    "更改热键Ctrl + Shift + Alt + 7成功\r\n", "ctrl+alt+shift+7", "alt+a"},
        HotkeyPress{"PlainLetterIgnored", "q", "", "", "alt+a", nullptr},
        HotkeyPress{"CtrlF1ShowsP", "ctrl+F1", "Ctrl + p", "更改热键Ctrl + p成功\r\n", "ctrl+F1",
                    "alt+a"},
        HotkeyPress{"ShiftAltX", "shift+alt+x", "Shift + Alt + X",
                    "更改热键shift + Alt + X成功\r\n", "shift+alt+x", "alt+a"}),
    [](const ::testing::TestParamInfo<HotkeyPress>& info) { return info.param.name; });

TEST_F(X11WindowTest, LockKeysDoNotStopTheHotkey) {
    runScript([&] {
        for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
            ASSERT_TRUE(xdotool({"key", lock}));
            EXPECT_TRUE(opensOverlay("alt+a")) << "not with " << lock << " on";
            ASSERT_TRUE(xdotool({"key", lock}));
        }
    });
}

TEST_F(X11WindowTest, CombinationHeldByAnotherClientIsRefusedAndTheOldOneStays) {
    // Another client holds Ctrl+W while CapsLock is on: one of the grabs the hotkey needs.
    ForeignGrab other('w');
    ASSERT_TRUE(other.held());
    const std::string before = output();
    runScript([&] {
        focusHotkeyBox();
        ASSERT_TRUE(xdotool({"key", "ctrl+w"}));
        settle();
        EXPECT_EQ(onGui([this] { return window_->text(control::kHotkeyEdit); }), "Alt+A");
        EXPECT_EQ(onGui([this] { return output(); }),
                  before + "更改热键Ctrl + W失败：这个组合已被其他程序占用，快捷键仍是Alt+A\r\n");
        // Alt+A still opens the overlay; the part of Ctrl+W that was grabbed was given back.
        ASSERT_TRUE(xdotool({"key", "alt+a"}));
        ASSERT_TRUE(waitFor([this] { return overlayShown(); }));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitFor([this] { return !window_->openOverlay() && window_->isVisible(); }));
        ASSERT_TRUE(xdotool({"key", "ctrl+w"}));
        settle();
        EXPECT_TRUE(onGui([this] { return !window_->openOverlay() && window_->isVisible(); }))
            << "Ctrl+W started a capture";
    });
    EXPECT_NE(state_.hotkeyId, 0);
}

}  // namespace
}  // namespace lumora::x11test

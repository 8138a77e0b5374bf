// The hotkey box's rules for a key press, and the key codes of the platform's keys.

#include <gtest/gtest.h>

#include <Qt>

#include <string>

#include "capture/hotkey_edit.h"
#include "capture/virtual_keys.h"

namespace lumora {
namespace {

// One press: key code, modifier bits (1 Ctrl, 2 Shift, 4 Alt, as the rows show), expected box
// text, log line and whether the hotkey changes.
struct PressCase {
    const char* name;
    int keyCode;
    int modifiers;
    const char* boxText;
    const char* line;
    bool changes;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class HotkeyPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(HotkeyPress, SetsTheBoxAndTheLine) {
    const PressCase& c = GetParam();
    // "Alt+A" is the hotkey currently registered; only refusedLine uses it, as the next test
    // shows.
    const HotkeyEdit edit = editHotkeyPress(c.keyCode, c.modifiers, "Alt+A");
    EXPECT_EQ(edit.boxText, c.boxText);
    EXPECT_EQ(edit.line, c.line);
    EXPECT_EQ(edit.changesHotkey, c.changes);
}

// A letter with Shift alone is refused with a message, and no modifier at all does nothing;
// neither changes the hotkey.
INSTANTIATE_TEST_SUITE_P(
    Presses, HotkeyPress,
    ::testing::Values(
        PressCase{"CtrlQ", 'Q', 1, "Ctrl + Q", "更改热键Ctrl + Q成功\r\n", true},
        PressCase{"CtrlShiftQ", 'Q', 3, "Ctrl + Shift + Q", "更改热键Ctrl + Shift + Q成功\r\n",
                  true},
        PressCase{"AltA", 'A', 4, "Alt + A", "更改热键Alt + A成功\r\n", true},
        PressCase{"CtrlAlt1", '1', 5, "Ctrl + Alt + 1", "更改热键Ctrl + Alt + 1成功\r\n", true},
        // The lower-case "shift" and the other order of the three modifiers are the texts.
        PressCase{"ShiftAltZ", 'Z', 6, "Shift + Alt + Z", "更改热键shift + Alt + Z成功\r\n", true},
        PressCase{"CtrlAltShift7", '7', 7, "Ctrl + Alt + Shift + 7",
                  "更改热键Ctrl + Shift + Alt + 7成功\r\n", true},
        PressCase{"ShiftOnlyRefused", 'Q', 2, "",
                  "不允许shift+字母的快捷键，请更换其他快捷键或者添加ctrl！\r\n", false},
        PressCase{"PlainLetterIgnored", 'Q', 0, "", "", false},
        // F1 is 0x70, whose low byte is the letter "p".
        PressCase{"CtrlF1", 0x70, 1, "Ctrl + p", "更改热键Ctrl + p成功\r\n", true},
        // Keys whose character a URL would escape only clear the box.
        PressCase{"CtrlLeftArrow", 0x25, 1, "", "", false},
        PressCase{"CtrlEnter", 0x0D, 1, "", "", false},
        PressCase{"CtrlSpace", 0x20, 1, "", "", false},
        PressCase{"CtrlKeyAlone", 17, 0, "", "", false},
        PressCase{"UnknownKey", 0, 1, "", "", false},
        // Delete (0x2E) reads as ".", a character that stays itself.
        PressCase{"CtrlDelete", 0x2E, 1, "Ctrl + .", "更改热键Ctrl + .成功\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HotkeyPress, RefusalNamesTheHotkeyThatStays) {
    // The refusal line quotes the registered hotkey as given, without the spaces of the new
    // combination's text.
    EXPECT_EQ(editHotkeyPress('W', 1, "Alt+A").refusedLine,
              "更改热键Ctrl + W失败：这个组合已被其他程序占用，快捷键仍是Alt+A\r\n");
    // With none registered there is none to name.
    EXPECT_EQ(editHotkeyPress('W', 1, "").refusedLine,
              "更改热键Ctrl + W失败：这个组合已被其他程序占用\r\n");
}

struct KeyCase {
    const char* name;
    int virtualKey;
    // The X keysym expected for the key; both directions must agree.
    unsigned long keysym;
};

class KeysymCode : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysymCode, TranslatesBothWays) {
    EXPECT_EQ(virtualKeyFromKeysym(GetParam().keysym), GetParam().virtualKey);
    EXPECT_EQ(keysymFromVirtualKey(GetParam().virtualKey), GetParam().keysym);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysymCode,
    ::testing::Values(KeyCase{"LetterA", 'A', 'a'}, KeyCase{"Digit7", '7', '7'},
                      KeyCase{"F1", 0x70, 0xffbe}, KeyCase{"F12", 0x7B, 0xffc9},
                      KeyCase{"Keypad1", 0x61, 0xffb1}, KeyCase{"Delete", 0x2E, 0xffff},
                      KeyCase{"Semicolon", 0xBA, ';'}, KeyCase{"KeypadMinus", 0x6D, 0xffad},
                      KeyCase{"Minus", 0xBD, '-'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeysymCode, UpperCaseLetterAndUnknownKeys) {
    // An upper-case letter's keysym maps to the same key as the lower-case one; unknown codes give
    // 0 in both directions.
    EXPECT_EQ(virtualKeyFromKeysym('Q'), 'Q');
    EXPECT_EQ(virtualKeyFromKeysym(0x1234567), 0);
    EXPECT_EQ(keysymFromVirtualKey(0xFF), 0u);
}

TEST(QtKeyCode, KeysOfQtEvents) {
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Q, false), 'Q');
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_7, false), '7');
    // The second argument marks a keypad key: keypad 7 becomes 0x67 and keypad minus 0x6D, in line
    // with Keypad1 as 0x61 above.
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_7, true), 0x67);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_F1, false), 0x70);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Minus, false), 0xBD);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Minus, true), 0x6D);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Control, false), 17);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Escape, false), 0x1B);
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Plus, false), 0x6B);
    // A Qt key with no mapping gives 0.
    EXPECT_EQ(virtualKeyFromQtKey(Qt::Key_Launch0, false), 0);
}

}  // namespace
}  // namespace lumora

#include "capture/hotkey_edit.h"

#include <string_view>

#include "base/encoding.h"
#include "capture/hotkey_registrar.h"

namespace lumora {
namespace {

struct CombinationTexts {
    std::string_view box;
    std::string_view message;
};

// By modifier sum; Shift alone (2) and none (0) never register. The texts are the program's own,
// the lower-case "shift" and the order of the three-modifier message included.
constexpr CombinationTexts kCombinationTexts[8] = {
    {},
    {"Ctrl + ", "更改热键Ctrl + "},
    {},
    {"Ctrl + Shift + ", "更改热键Ctrl + Shift + "},
    {"Alt + ", "更改热键Alt + "},
    {"Ctrl + Alt + ", "更改热键Ctrl + Alt + "},
    {"Shift + Alt + ", "更改热键shift + Alt + "},
    {"Ctrl + Alt + Shift + ", "更改热键Ctrl + Shift + Alt + "},
};

constexpr int kCtrlKeyCode = 17;

}  // namespace

HotkeyEdit editHotkeyPress(int keyCode, int modifiers, const std::string& currentCombination) {
    // The key's character is the low byte of its code: "A" for 65, "p" for F1 (0x70).
    const std::string ch(1, static_cast<char>(keyCode & 0xFF));
    HotkeyEdit edit;
    // Keys whose character a URL would not carry as itself (arrows, Enter, the modifier keys
    // on their own, ...) only clear the box.
    if (percentEncode(ch).find('%') != std::string::npos) {
        return edit;
    }
    if (ch == "?") {
        edit.line = "请更换快捷键!建议使用ctrl+任意字母或数字!\r\n";
        return edit;
    }
    if (modifiers == 0 && keyCode == kCtrlKeyCode) {
        edit.line = "快捷键需要字母,请按下ctrl+字母或数字！\r\n";
        return edit;
    }
    if (modifiers == kHotkeyShift) {
        edit.line = "不允许shift+字母的快捷键，请更换其他快捷键或者添加ctrl！\r\n";
        return edit;
    }
    if (modifiers < 1 || modifiers > 7) {
        return edit;
    }
    const CombinationTexts& texts = kCombinationTexts[modifiers];
    edit.boxText = std::string(texts.box) + ch;
    edit.line = std::string(texts.message) + ch + "成功\r\n";
    edit.changesHotkey = true;
    edit.refusedLine = std::string(texts.message) + ch + "失败：这个组合已被其他程序占用";
    if (!currentCombination.empty()) {
        edit.refusedLine += "，快捷键仍是" + currentCombination;
    }
    edit.refusedLine += "\r\n";
    return edit;
}

}  // namespace lumora

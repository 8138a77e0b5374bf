#pragma once

#include <string>

namespace lumora {

// What a key press in the hotkey box asks for.
struct HotkeyEdit {
    // The box's new text: empty, or the combination ("Ctrl + Q").
    std::string boxText;
    // A line for the output box, empty when the press says nothing.
    std::string line;
    // Whether the combination is to be registered in place of the current one; `line` then is
    // the success line, and `refusedLine` what to say when the system refuses it.
    bool changesHotkey = false;
    std::string refusedLine;
};

// Reads a press of `keyCode` (a Windows virtual-key code) with `modifiers` (HotkeyModifiers) in
// the hotkey box. `currentCombination` names the hotkey that stays when a change is refused
// (empty when none is registered).
HotkeyEdit editHotkeyPress(int keyCode, int modifiers, const std::string& currentCombination);

}  // namespace lumora

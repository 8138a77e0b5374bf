#pragma once

namespace lumora {

// The hotkey speaks Windows virtual-key codes (65 for "A", 0x70 for F1), whatever the platform:
// they name the keys in the hotkey box's rules and in the registration. These translate the
// platform's key names to and from them; 0 means a key without a code.

// A key of a Qt key event; `keypad` for keys of the numeric keypad.
int virtualKeyFromQtKey(int qtKey, bool keypad);

// An X11 keysym (the key's unshifted symbol) and back.
int virtualKeyFromKeysym(unsigned long keysym);
unsigned long keysymFromVirtualKey(int virtualKey);

}  // namespace lumora

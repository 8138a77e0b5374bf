/*
 * Translates key identities between Qt key codes, X11 keysyms and the Windows virtual-key codes
 * the hotkey uses. Each function first handles the runs whose codes are consecutive (digits,
 * letters, the 24 function keys, keypad digits) by offset arithmetic. It then falls back to the
 * kKeyNames table for scattered keys, and anything unmatched gives 0. All three directions read
 * the same table, so a row added there is seen by each function.
 */
#include "capture/virtual_keys.h"

#include <Qt>

namespace lumora {
namespace {

struct KeyNames {
    int virtualKey;
    unsigned long keysym;
    int qtKey;
};

// Keys outside the runs of letters, digits, function keys and keypad digits handled below.
constexpr KeyNames kKeyNames[] = {
    {0x08, 0xff08, Qt::Key_Backspace},  {0x09, 0xff09, Qt::Key_Tab},
    {0x0D, 0xff0d, Qt::Key_Return},     {0x0D, 0xff8d, Qt::Key_Enter},
    {0x10, 0xffe1, Qt::Key_Shift},      {0x10, 0xffe2, Qt::Key_Shift},
    {0x11, 0xffe3, Qt::Key_Control},    {0x11, 0xffe4, Qt::Key_Control},
    {0x12, 0xffe9, Qt::Key_Alt},        {0x12, 0xffea, Qt::Key_Alt},
    {0x13, 0xff13, Qt::Key_Pause},      {0x14, 0xffe5, Qt::Key_CapsLock},
    {0x1B, 0xff1b, Qt::Key_Escape},     {0x20, 0x0020, Qt::Key_Space},
    {0x21, 0xff55, Qt::Key_PageUp},     {0x22, 0xff56, Qt::Key_PageDown},
    {0x23, 0xff57, Qt::Key_End},        {0x24, 0xff50, Qt::Key_Home},
    {0x25, 0xff51, Qt::Key_Left},       {0x26, 0xff52, Qt::Key_Up},
    {0x27, 0xff53, Qt::Key_Right},      {0x28, 0xff54, Qt::Key_Down},
    {0x2C, 0xff61, Qt::Key_Print},      {0x2D, 0xff63, Qt::Key_Insert},
    {0x2E, 0xffff, Qt::Key_Delete},     {0x6A, 0xffaa, Qt::Key_Asterisk},
    {0x6B, 0xffab, Qt::Key_Plus},       {0x6D, 0xffad, Qt::Key_Minus},
    {0x6E, 0xffae, Qt::Key_Period},     {0x6F, 0xffaf, Qt::Key_Slash},
    {0xBA, 0x003b, Qt::Key_Semicolon},  {0xBB, 0x003d, Qt::Key_Equal},
    {0xBC, 0x002c, Qt::Key_Comma},      {0xBD, 0x002d, Qt::Key_Minus},
    {0xBE, 0x002e, Qt::Key_Period},     {0xBF, 0x002f, Qt::Key_Slash},
    {0xC0, 0x0060, Qt::Key_QuoteLeft},  {0xDB, 0x005b, Qt::Key_BracketLeft},
    {0xDC, 0x005c, Qt::Key_Backslash},  {0xDD, 0x005d, Qt::Key_BracketRight},
    {0xDE, 0x0027, Qt::Key_Apostrophe},
};

// The keypad's operator keys come first in the table; elsewhere the main keyboard's.
bool isKeypadOperator(int virtualKey) {
    // Qt gives keypad and main-keyboard operators the same key code, and Key_Minus, Key_Plus and
    // the others appear once in each group, so this range is what tells the two rows apart.
    return virtualKey >= 0x6A && virtualKey <= 0x6F;
}

constexpr int kFunctionKeys = 24;
constexpr unsigned long kKeysymF1 = 0xffbe;
constexpr unsigned long kKeysymKeypad0 = 0xffb0;

}  // namespace

int virtualKeyFromQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Qt's codes for digits and capital letters equal the virtual-key codes, so they pass
        // through unchanged. Keypad digits move to the run starting at 0x60 instead, so Key_5 with
        // keypad gives 0x65.
        return keypad ? 0x60 + (qtKey - Qt::Key_0) : qtKey;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
        return 0x70 + (qtKey - Qt::Key_F1);
    }
    // For example, Key_Minus with keypad false skips the keypad-operator row and finds the
    // main-keyboard row further down the table.
    for (const KeyNames& key : kKeyNames) {
        if (key.qtKey == qtKey && isKeypadOperator(key.virtualKey) == keypad) {
            return key.virtualKey;
        }
    }
    // Keys that exist only on the keypad are found whatever the flag says.
    for (const KeyNames& key : kKeyNames) {
        // This pass also catches a key flagged as keypad that has no operator row, such as
        // Key_Enter. Its only row lies outside the operator range, so the first pass skipped it.
        if (key.qtKey == qtKey) {
            return key.virtualKey;
        }
    }
    return 0;
}

int virtualKeyFromKeysym(unsigned long keysym) {
    if (keysym >= '0' && keysym <= '9') {
        return static_cast<int>(keysym);
    }
    if (keysym >= 'a' && keysym <= 'z') {
        // A lower-case letter's keysym maps to the capital's virtual key, so 'a' and 'A' give the
        // same code, and keysymFromVirtualKey always returns the lower-case one.
        return static_cast<int>(keysym - 'a' + 'A');
    }
    if (keysym >= 'A' && keysym <= 'Z') {
        return static_cast<int>(keysym);
    }
    if (keysym >= kKeysymF1 && keysym < kKeysymF1 + kFunctionKeys) {
        return 0x70 + static_cast<int>(keysym - kKeysymF1);
    }
    if (keysym >= kKeysymKeypad0 && keysym <= kKeysymKeypad0 + 9) {
        return 0x60 + static_cast<int>(keysym - kKeysymKeypad0);
    }
    for (const KeyNames& key : kKeyNames) {
        if (key.keysym == keysym) {
            return key.virtualKey;
        }
    }
    return 0;
}

unsigned long keysymFromVirtualKey(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') {
        return static_cast<unsigned long>(virtualKey);
    }
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<unsigned long>(virtualKey - 'A' + 'a');
    }
    if (virtualKey >= 0x70 && virtualKey < 0x70 + kFunctionKeys) {
        return kKeysymF1 + static_cast<unsigned long>(virtualKey - 0x70);
    }
    if (virtualKey >= 0x60 && virtualKey <= 0x69) {
        return kKeysymKeypad0 + static_cast<unsigned long>(virtualKey - 0x60);
    }
    // A virtual key listed more than once (Return and Enter, the two Shift, Control and Alt rows)
    // gives the keysym of its first row.
    for (const KeyNames& key : kKeyNames) {
        if (key.virtualKey == virtualKey) {
            return key.keysym;
        }
    }
    return 0;
}

}  // namespace lumora

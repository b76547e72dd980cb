#pragma once

#include <string>
#include <vector>

namespace hk240 {

// Modifier bits of an accelerator entry; an entry matches only its exact combination.
enum KeyModifier : unsigned {
    ModNone = 0,
    ModShift = 1,
    ModCtrl = 2,
    ModAlt = 4,
    ModKeypad = 8, // the key on the numeric keypad
};

// Key codes are the window toolkit's own values, so the dialog layer passes them through unchanged.
// Letters and digits are their upper-case ASCII codes.
namespace keys {
constexpr int Escape = 0x01000000;
constexpr int Tab = 0x01000001;
constexpr int Backspace = 0x01000003;
constexpr int Return = 0x01000004;
constexpr int Enter = 0x01000005;
constexpr int Insert = 0x01000006;
constexpr int Delete = 0x01000007;
constexpr int Clear = 0x0100000b;
constexpr int Home = 0x01000010;
constexpr int End = 0x01000011;
constexpr int Left = 0x01000012;
constexpr int Up = 0x01000013;
constexpr int Right = 0x01000014;
constexpr int Down = 0x01000015;
constexpr int PageUp = 0x01000016;
constexpr int PageDown = 0x01000017;
constexpr int F1 = 0x01000030;
constexpr int F(int n) { return F1 + n - 1; }
} // namespace keys

struct Accelerator {
    int key = 0;
    unsigned modifiers = ModNone;
    int command = 0;
    // A character entry matches the typed character whatever the modifiers ("+", "]").
    bool character = false;
};

struct AcceleratorTable {
    int resourceId = 0;
    std::vector<Accelerator> entries;

    // The command of the first matching entry, or 0. `character` is the typed character (0 if none).
    int Find(int key, unsigned modifiers, char32_t character = 0) const;
};

// "Ctrl+Shift+S", "F12", "Esc", "Num 5", "+".
std::string KeyText(const Accelerator &entry);

} // namespace hk240

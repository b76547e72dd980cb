/*
 * Looks up the command bound to a key press in an accelerator table and renders an entry's key as
 * display text. Character entries match on the typed character alone; all other entries match on
 * key code plus the exact modifier set.
 */
#include "platform/accelerator_table.h"

namespace hk240 {

int AcceleratorTable::Find(int key, unsigned modifiers, char32_t character) const
{
    // Entries are scanned in order, so when two entries match the same press the earlier one wins.
    for (const Accelerator &a : entries) {
        if (a.character) {
            if (character != 0 && static_cast<char32_t>(a.key) == character)
                return a.command;
        } else if (a.key == key && a.modifiers == modifiers) {
            return a.command;
        }
    }
    return 0;
}

std::string KeyText(const Accelerator &entry)
{
    if (entry.character)
        return std::string(1, static_cast<char>(entry.key));
    std::string text;
    if (entry.modifiers & ModCtrl)
        text += "Ctrl+";
    if (entry.modifiers & ModAlt)
        text += "Alt+";
    if (entry.modifiers & ModShift)
        text += "Shift+";
    if (entry.modifiers & ModKeypad)
        text += "Num ";
    const int k = entry.key;
    // Function keys are contiguous codes, so keys::F(12) is F1 + 11 and gives "F12".
    if (k >= keys::F1 && k < keys::F1 + 24)
        return text + "F" + std::to_string(k - keys::F1 + 1);
    switch (k) {
    case keys::Escape: return text + "Esc";
    case keys::Tab: return text + "Tab";
    case keys::Backspace: return text + "Backspace";
    case keys::Return: return text + "Enter";
    case keys::Enter: return text + "Enter";
    case keys::Insert: return text + "Insert";
    case keys::Delete: return text + "Delete";
    case keys::Clear: return text + "Clear";
    case keys::Home: return text + "Home";
    case keys::End: return text + "End";
    case keys::Left: return text + "\xE2\x86\x90"; // arrows as UTF-8
    case keys::Up: return text + "\xE2\x86\x91";
    case keys::Right: return text + "\xE2\x86\x92";
    case keys::Down: return text + "\xE2\x86\x93";
    case keys::PageUp: return text + "Page Up";
    case keys::PageDown: return text + "Page Down";
    default: break;
    }
    // Printable ASCII other than space is shown as itself, so key 'S' with Ctrl and Shift gives
    // "Ctrl+Shift+S"; anything else shows "?".
    if (k > 0x20 && k < 0x7F)
        return text + static_cast<char>(k);
    return text + "?";
}

} // namespace hk240

#include "console_events.h"

namespace {

// Keys without a character that still end the wait, by virtual-key code: the keys a terminal
// sends an escape sequence for. Everything else without a character (Shift, Ctrl, Alt and their
// left and right forms, the lock keys, the Windows keys) is skipped.
struct KeyRange {
    unsigned first, last;
};
constexpr KeyRange special_keys[] = {
    {0x0c, 0x0c}, // Clear (keypad 5 without Num Lock)
    {0x1b, 0x1b}, // Escape, when a console reports it without a character
    {0x21, 0x28}, // Page Up, Page Down, End, Home, Left, Up, Right, Down
    {0x2d, 0x2e}, // Insert, Delete
    {0x70, 0x87}, // F1 to F24
};

bool is_high_surrogate(char16_t c) {
    return c >= 0xd800 && c <= 0xdbff;
}
bool is_low_surrogate(char16_t c) {
    return c >= 0xdc00 && c <= 0xdfff;
}

} // namespace

bool is_special_key(unsigned virtual_key) {
    for (const KeyRange &range : special_keys)
        if (virtual_key >= range.first && virtual_key <= range.last) return true;
    return false;
}

EventVerdict judge_console_event(const ConsoleEvent &event) {
    if (event.kind != console_key_event || !event.pressed) return EventVerdict::skip;
    if (is_high_surrogate(event.character)) return EventVerdict::high_surrogate;
    if (event.character != 0 || is_special_key(event.virtual_key)) return EventVerdict::key;
    return EventVerdict::skip;
}

std::size_t low_surrogate_end(const ConsoleEvent *after, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const EventVerdict verdict = judge_console_event(after[i]);
        if (verdict == EventVerdict::skip) continue;
        return verdict == EventVerdict::key && is_low_surrogate(after[i].character) ? i + 1 : 0;
    }
    return 0;
}

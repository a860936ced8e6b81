#include "keystroke_rules.h"

namespace {

constexpr unsigned char esc = 0x1b;

// Returned by the scanners below when the bytes stop before the piece does.
constexpr std::size_t need_more = 0;

bool is_final_byte(unsigned char c) {
    return c >= 0x40 && c <= 0x7e;
}
bool is_parameter_or_intermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x3f;
}

// The length of the UTF-8 character that `lead` starts; 1 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 1;
}

// Whether `c` may stand at position `index` (1 or later) of the character that `lead` starts.
// The narrower second-byte ranges rule out overlong forms, surrogates and values past U+10FFFF.
bool continues_character(unsigned char lead, std::size_t index, unsigned char c) {
    unsigned char low = 0x80, high = 0xbf;
    if (index == 1) {
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    }
    return c >= low && c <= high;
}

// Each scanner takes the whole buffer and where its piece starts, and returns where the piece
// ends (one past its last byte), or need_more. Every end it returns is above `at`, so it never
// collides with need_more.

std::size_t end_of_character(const unsigned char *bytes, std::size_t count, std::size_t at) {
    const std::size_t length = utf8_length(bytes[at]);
    for (std::size_t index = 1; index < length; ++index) {
        const std::size_t position = at + index;
        if (position == count) return need_more;
        if (!continues_character(bytes[at], index, bytes[position])) return position;
    }
    return at + length;
}

// `at` is the first byte after the introducer, which is '[' (CSI) or 'O' (SS3).
std::size_t end_of_sequence(const unsigned char *bytes, std::size_t count, std::size_t at) {
    const bool csi = bytes[at - 1] == '[';
    if (csi && at < count && bytes[at] == '[') { // the Linux console's F1-F5: ESC [ [ A-E
        if (at + 1 == count) return need_more;
        return is_final_byte(bytes[at + 1]) ? at + 2 : at + 1;
    }
    for (std::size_t position = at; position < count; ++position) {
        const unsigned char c = bytes[position];
        if (csi && c == '$') return position + 1; // rxvt's shifted keys end in '$'
        if (is_final_byte(c)) return position + 1;
        if (!is_parameter_or_intermediate(c)) return position;
    }
    return need_more;
}

// `at` is an ESC. Under `alt` it may take a whole key after it, another ESC included (Alt with
// a key, sent as an ESC prefix); an ESC already under Alt is an Escape of its own unless a
// sequence follows it.
std::size_t end_of_escape(const unsigned char *bytes, std::size_t count, std::size_t at, bool alt) {
    const std::size_t next = at + 1;
    if (next == count) return need_more;
    const unsigned char c = bytes[next];
    if (c == '[' || c == 'O') return end_of_sequence(bytes, count, next + 1);
    if (!alt) return next;
    if (c == esc) return end_of_escape(bytes, count, next, false);
    return end_of_character(bytes, count, next);
}

} // namespace

std::size_t keystroke_length(const unsigned char *bytes, std::size_t count) {
    if (count == 0) return 0;
    const std::size_t end =
        bytes[0] == esc ? end_of_escape(bytes, count, 0, true) : end_of_character(bytes, count, 0);
    if (end == need_more) return count >= max_keystroke_length ? max_keystroke_length : 0;
    return end < max_keystroke_length ? end : max_keystroke_length;
}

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

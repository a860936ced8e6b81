#pragma once

// When a keystroke is complete: pure rules over plain values, apart from any system call, so
// that tables and fuzzers can drive them on every platform.

#include <cstddef>
#include <cstdint>

// --- Bytes from a terminal ---

// No terminal sends a key longer than this; the cap keeps garbage from growing a keystroke.
constexpr std::size_t max_keystroke_length = 64;

// Given the first `count` bytes read since the wait began, returns the length of the first
// keystroke among them, or 0 when more bytes are needed to tell. A keystroke is one of:
//   a plain byte or control character;
//   a UTF-8 character of 2 to 4 bytes (a broken one ends before the byte that breaks it, and a
//   byte that cannot start a character is a key of its own);
//   a CSI sequence: ESC [, parameter and intermediate bytes, one final byte 0x40-0x7E, with the
//   Linux console's ESC [ [ A-E and rxvt's endings '$', '^' and '@';
//   an SS3 sequence: ESC O, optional parameter bytes, one final byte;
//   Alt with a key: ESC and one of the above (ESC ESC alone is Alt+Escape).
// A sequence broken by a byte that cannot belong to it ends before that byte. Once the answer
// is not 0 it stays the same however many bytes follow, and it is never above
// max_keystroke_length.
std::size_t keystroke_length(const unsigned char *bytes, std::size_t count);

// --- Windows console input events ---

// The event kind of a key event, as the console's INPUT_RECORD::EventType has it.
constexpr unsigned console_key_event = 0x0001;

struct ConsoleEvent {
    unsigned kind;        // INPUT_RECORD::EventType
    bool pressed;         // KEY_EVENT_RECORD::bKeyDown
    char16_t character;   // KEY_EVENT_RECORD::uChar.UnicodeChar, 0 for none
    unsigned virtual_key; // KEY_EVENT_RECORD::wVirtualKeyCode
};

enum class EventVerdict {
    skip,           // not a key press, or a key with neither a character nor a special code
    key,            // a key press that ends the wait
    high_surrogate, // the first half of a character outside the BMP: its low half comes next
};

EventVerdict judge_console_event(const ConsoleEvent &event);

// Keys that end the wait without a character: the ones with a special-key code.
bool is_special_key(unsigned virtual_key);

// Of the events queued after a high surrogate, how many to take with it: up to and including
// its low half when that is the next key, or 0 when the high half stands alone.
std::size_t low_surrogate_end(const ConsoleEvent *after, std::size_t count);

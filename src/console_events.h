#pragma once

// When a keystroke is complete on the Windows console: a pure rule over input events as plain
// values, apart from any system call, so that tables and fuzzers can drive it on every platform.

#include <cstddef>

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

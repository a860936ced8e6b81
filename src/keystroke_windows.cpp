#include "console_events.h"
#include "keystroke.h"

#include <windows.h>

static_assert(KEY_EVENT == console_key_event, "the rules' key event kind is the console's");

namespace {

// The console control handler runs on a thread of its own, and the exception filter wherever
// the fault was: both can reach only this, set before either is installed.
HANDLE restoring_input = nullptr;
DWORD saved_mode = 0;
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

// Ctrl+Break, the window closing, logoff or shutdown end the process once this returns: put
// the console's mode back first, for the programs that share the console after us.
BOOL WINAPI on_console_control(DWORD) {
    SetConsoleMode(restoring_input, saved_mode);
    return FALSE;
}

// A crash during the wait ends the process once the filters have run: the same, then on to
// whatever filter was there before, or the system's own handling.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS *exception) {
    SetConsoleMode(restoring_input, saved_mode);
    return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

ConsoleEvent to_event(const INPUT_RECORD &record) {
    if (record.EventType != KEY_EVENT) return {record.EventType, false, 0, 0};
    const KEY_EVENT_RECORD &key = record.Event.KeyEvent;
    return {KEY_EVENT, key.bKeyDown != FALSE, static_cast<char16_t>(key.uChar.UnicodeChar),
            key.wVirtualKeyCode};
}

// Codes for keys without a character lie above every character.
int key_code(const ConsoleEvent &event) {
    return event.character != 0 ? event.character : 0x110000 + static_cast<int>(event.virtual_key);
}

// A character outside the BMP comes as two events: take the low half with the high one when it
// is queued next, so no half is left to the program that reads the console after us.
int take_low_surrogate(HANDLE input, char16_t high) {
    INPUT_RECORD queued[16];
    DWORD count = 0;
    if (!PeekConsoleInputW(input, queued, 16, &count)) return high;
    ConsoleEvent events[16];
    for (DWORD i = 0; i < count; ++i) events[i] = to_event(queued[i]);
    const std::size_t end = low_surrogate_end(events, count);
    DWORD taken = 0;
    if (end == 0 || !ReadConsoleInputW(input, queued, static_cast<DWORD>(end), &taken)) return high;
    const char16_t low = events[end - 1].character;
    return 0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00);
}

int read_keystroke(HANDLE input) {
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got != 1) return key_eof;
        const ConsoleEvent event = to_event(record);
        switch (judge_console_event(event)) {
        case EventVerdict::skip:
            continue;
        case EventVerdict::key:
            return key_code(event);
        case EventVerdict::high_surrogate:
            return take_low_surrogate(input, event.character);
        }
    }
}

} // namespace

int wait_for_keystroke_on(void *console_input) {
    const HANDLE input = console_input;
    DWORD saved = 0;
    if (!GetConsoleMode(input, &saved)) return key_eof;
    restoring_input = input;
    saved_mode = saved;
    SetConsoleCtrlHandler(on_console_control, TRUE);
    previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
    // Mode 0: no line input, no echo, and Ctrl+C arrives as a key instead of a signal.
    int key = key_eof;
    if (SetConsoleMode(input, 0)) {
        key = read_keystroke(input);
        SetConsoleMode(input, saved);
    }
    SetUnhandledExceptionFilter(previous_filter);
    SetConsoleCtrlHandler(on_console_control, FALSE);
    return key;
}

int wait_for_keystroke() {
    // The console itself, not standard input, which may be redirected.
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) return key_eof;
    const int key = wait_for_keystroke_on(input);
    CloseHandle(input);
    return key;
}

// Writing to a closed pipe fails quietly on Windows; there is no signal to keep away.
void keep_output_failures_quiet() {}

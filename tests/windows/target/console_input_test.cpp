// Runs the real console wait against events written into this process's own console input,
// and checks which event ended it, what is left queued, and the console's mode afterwards.

#include "keystroke.h"

#include "checks.h"

#include <cstdio>
#include <initializer_list>
#include <windows.h>

namespace {

INPUT_RECORD key(bool down, WCHAR character, WORD virtual_key) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    return record;
}
INPUT_RECORD press(WCHAR character, WORD virtual_key) {
    return key(true, character, virtual_key);
}
INPUT_RECORD release(WCHAR character, WORD virtual_key) {
    return key(false, character, virtual_key);
}
INPUT_RECORD other(WORD kind) {
    INPUT_RECORD record{};
    record.EventType = kind;
    if (kind == FOCUS_EVENT) record.Event.FocusEvent.bSetFocus = TRUE;
    if (kind == WINDOW_BUFFER_SIZE_EVENT) record.Event.WindowBufferSizeEvent.dwSize = {80, 25};
    if (kind == MOUSE_EVENT) record.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
    return record;
}

HANDLE input;
constexpr DWORD original_mode =
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT;
constexpr int special = 0x110000;

void queue(std::initializer_list<INPUT_RECORD> events) {
    DWORD written = 0;
    WriteConsoleInputW(input, events.begin(), static_cast<DWORD>(events.size()), &written);
}

// The characters of the key presses still queued, oldest first, as a string.
bool queued_presses_are(const wchar_t *expected) {
    INPUT_RECORD records[64];
    DWORD count = 0;
    PeekConsoleInputW(input, records, 64, &count);
    const wchar_t *next = expected;
    for (DWORD i = 0; i < count; ++i) {
        const KEY_EVENT_RECORD &event = records[i].Event.KeyEvent;
        if (records[i].EventType != KEY_EVENT || !event.bKeyDown) continue;
        if (*next == 0 || event.uChar.UnicodeChar != *next) return false;
        ++next;
    }
    return *next == 0;
}

bool mode_is_original() {
    DWORD mode = 0;
    return GetConsoleMode(input, &mode) && mode == original_mode;
}

void start_clean() {
    FlushConsoleInputBuffer(input);
    SetConsoleMode(input, original_mode);
}

// Returns once the wait has put the console in its mode (0), bounded so that a wait that never
// starts fails its check instead of hanging the suite.
void await_wait_mode() {
    DWORD mode = 1;
    for (int tries = 0; tries < 6000 && !(GetConsoleMode(input, &mode) && mode == 0); ++tries)
        Sleep(10);
}

DWORD mode_during_wait = 0xffffffff;
INPUT_RECORD typed_during_wait[2];

// Types while the wait is under way: a key that only means itself in the wait's mode (Ctrl+C
// written while processed input is on would be a signal) or that must arrive after it began.
DWORD WINAPI look_then_type(void *) {
    await_wait_mode();
    GetConsoleMode(input, &mode_during_wait);
    DWORD written = 0;
    WriteConsoleInputW(input, typed_during_wait, 2, &written);
    return 0;
}

int wait_while_typing(INPUT_RECORD first, INPUT_RECORD second) {
    typed_during_wait[0] = first;
    typed_during_wait[1] = second;
    mode_during_wait = 0xffffffff;
    HANDLE thread = CreateThread(nullptr, 0, look_then_type, nullptr, 0, nullptr);
    const int key = wait_for_keystroke_on(input);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return key;
}

void skipped_events_then_a_surrogate_pair() {
    start_clean();
    queue({release(L'\r', VK_RETURN), press(0, VK_SHIFT), press(0, VK_CONTROL), press(0, VK_MENU),
           press(0, VK_CAPITAL), press(0, VK_NUMLOCK), press(0, VK_SCROLL), press(0, VK_LSHIFT),
           press(0, VK_RCONTROL), press(0, VK_LWIN), other(MOUSE_EVENT), other(FOCUS_EVENT),
           other(MENU_EVENT), other(WINDOW_BUFFER_SIZE_EVENT), press(0xd83d, 0), press(0xde00, 0),
           press(L'x', 'X'), press(L'y', 'Y')});
    check(wait_for_keystroke_on(input) == 0x1f600, "skips releases, modifiers, locks and "
                                                   "non-key events, then takes a whole pair");
    check(mode_is_original(), "puts the mode back");
    check(queued_presses_are(L"xy"), "leaves the keys after the pair queued");
    check(wait_for_keystroke_on(input) == L'x', "the next wait takes the next key");
    check(queued_presses_are(L"y"), "and only that one");
}

void pair_with_a_release_between() {
    start_clean();
    queue({press(0xd83d, 0), release(0xd83d, 0), press(0xde00, 0), release(0xde00, 0),
           press(L'q', 'Q')});
    check(wait_for_keystroke_on(input) == 0x1f600, "takes a pair split by a release");
    check(queued_presses_are(L"q"), "and leaves the key after it");
}

void lone_high_surrogate() {
    start_clean();
    queue({press(0xd83d, 0), press(L'q', 'Q')});
    check(wait_for_keystroke_on(input) == 0xd83d, "a lone high half is a key of its own");
    check(queued_presses_are(L"q"), "and the key after it stays queued");
}

void keys_without_a_character() {
    const WORD keys[] = {VK_UP,   VK_DOWN,   VK_LEFT,   VK_RIGHT, VK_HOME, VK_END, VK_PRIOR,
                         VK_NEXT, VK_INSERT, VK_DELETE, VK_F1,    VK_F12,  VK_F24, VK_ESCAPE};
    bool all = true;
    for (WORD virtual_key : keys) {
        start_clean();
        queue({press(0, VK_SHIFT), press(0, virtual_key), press(L'z', 'Z')});
        all = all && wait_for_keystroke_on(input) == special + virtual_key &&
              queued_presses_are(L"z") && mode_is_original();
    }
    check(all, "arrows, Home, End, Page Up/Down, Insert, Delete, F1-F24 and Escape end it");
}

void ctrl_c_is_a_key() {
    start_clean();
    check(wait_while_typing(press(0, VK_CONTROL), press(3, 'C')) == 3, "Ctrl+C arrives as a key");
    check(mode_is_original(), "and the mode is back");
}

void waits_in_mode_zero_until_a_key() {
    start_clean();
    check(wait_while_typing(press(0, VK_SHIFT), press(L'k', 'K')) == L'k',
          "blocks until a key comes");
    check(mode_during_wait == 0, "reads with the console's input mode at 0");
    check(mode_is_original(), "and puts the mode back");
}

// Ctrl+Break ends a waiting child that shares our console: the child must put the mode back.
constexpr DWORD returned_normally = 3;

BOOL WINAPI survive_break(DWORD) {
    return TRUE;
}

struct ChildEnd {
    bool ended;
    DWORD code;
};

// Runs this program again as `self role`, sharing our console, and waits for it to end.
ChildEnd run_child(const wchar_t *self, const wchar_t *role) {
    wchar_t command[MAX_PATH + 16];
    swprintf(command, MAX_PATH + 16, L"\"%ls\" %ls", self, role);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &child))
        return {false, 0};
    const bool ended = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(child.hProcess, 1);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return {ended, code};
}

void ctrl_break_puts_the_mode_back(const wchar_t *self) {
    start_clean();
    SetConsoleCtrlHandler(survive_break, TRUE); // the break reaches every process of the console
    const ChildEnd end = run_child(self, L"break");
    // Windows ends it with STATUS_CONTROL_C_EXIT, Wine with 0; 3 would mean the wait returned.
    check(end.ended && end.code != returned_normally, "Ctrl+Break ends the wait's process");
    check(mode_is_original(), "Ctrl+Break puts the console's mode back");
}

void crash_puts_the_mode_back(const wchar_t *self) {
    start_clean();
    const ChildEnd end = run_child(self, L"crash");
    check(end.ended && end.code == EXCEPTION_ACCESS_VIOLATION,
          "an access violation during the wait ends the process by it");
    check(mode_is_original(), "a crash during the wait puts the console's mode back");
}

DWORD WINAPI send_break(void *) {
    await_wait_mode();
    // Wine 8 cannot generate CTRL_BREAK_EVENT; the handler treats every control event alike, so
    // the Ctrl+C event, which reaches handlers whatever the input mode, stands in for it.
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    return 0;
}

// Faults once the wait is under way, on a thread of its own: the filter serves the process.
DWORD WINAPI crash_during_wait(void *) {
    await_wait_mode();
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 0;
}

int crash_child() {
    SetErrorMode(SEM_NOGPFAULTERRORBOX); // no crash dialog or debugger: just end
    CreateThread(nullptr, 0, crash_during_wait, nullptr, 0, nullptr);
    wait_for_keystroke_on(input);
    Sleep(INFINITE); // the crash ends the process; the parent's bounded wait catches a miss
    return returned_normally;
}

int break_child() {
    CreateThread(nullptr, 0, send_break, nullptr, 0, nullptr);
    wait_for_keystroke_on(input);
    Sleep(INFINITE); // the break ends the process; the parent's bounded wait catches a miss
    return returned_normally;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        std::printf("FAIL no console input\n");
        return 2;
    }
    if (argc > 1 && argv[1][0] == L'b') return break_child();
    if (argc > 1 && argv[1][0] == L'c') return crash_child();

    skipped_events_then_a_surrogate_pair();
    pair_with_a_release_between();
    lone_high_surrogate();
    keys_without_a_character();
    ctrl_c_is_a_key();
    waits_in_mode_zero_until_a_key();
    ctrl_break_puts_the_mode_back(argv[0]);
    crash_puts_the_mode_back(argv[0]);
    return report_checks();
}

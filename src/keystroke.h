#pragma once

// Waiting for one keystroke at the terminal the program runs in, read from the terminal itself
// rather than from standard input, with echo and all input processing off while it waits.

// What the wait returns when there is no terminal to read, or the terminal stops answering.
constexpr int key_eof = -1;

// Opens the terminal, takes one whole keystroke and puts the terminal's mode back.
// Returns a non-negative code for the key, or key_eof.
int wait_for_keystroke();

// Keeps a failing standard output (a closed pipe, a full disk) from ending the process.
void keep_output_failures_quiet();

#ifndef _WIN32
#include <sys/types.h>
#include <termios.h>

// The system calls the wait makes, as a seam: tests hand in a pseudo-terminal or failing calls.
// Each returns what the system call of the same purpose returns and sets errno as it does.
struct TerminalCalls {
    int (*open_terminal)();
    int (*get_mode)(int fd, termios *mode);
    int (*set_mode)(int fd, const termios *mode);
    int (*wait_readable)(int fd, int timeout_ms); // > 0 ready, 0 timed out, < 0 error
    ssize_t (*read_byte)(int fd, unsigned char *byte);
    int (*close_terminal)(int fd);
};

extern const TerminalCalls system_terminal_calls;

// How long the rest of a keystroke may take to follow its first byte.
constexpr int keystroke_grace_ms = 10;

int wait_for_keystroke(const TerminalCalls &calls);
int wait_for_keystroke_on(int fd, const TerminalCalls &calls = system_terminal_calls);

// The mode the wait reads in: every input flag off, output left as it was.
termios keystroke_mode(termios mode);
#else
// The console input handle, as the HANDLE that windows.h spells void *.
int wait_for_keystroke_on(void *console_input);
#endif

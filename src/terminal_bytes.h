#pragma once

// When a keystroke is complete at a terminal: a pure rule over the bytes read so far, apart
// from any system call, so that tables and fuzzers can drive it on every platform.

#include <cstddef>

// No terminal sends a key or a report longer than this; the cap keeps garbage from growing one.
constexpr std::size_t max_keystroke_length = 64;

struct Keystroke {
    std::size_t length; // 0: more bytes are needed to tell
    bool report;        // something the terminal reports on its own, not a key: drop it whole
};

// Given the first `count` bytes read since the wait began, returns the first keystroke among
// them. A keystroke is one of:
//   a plain byte or control character;
//   a UTF-8 character of 2 to 4 bytes (a broken one ends before the byte that breaks it, and a
//   byte that cannot start a character is a key of its own);
//   a CSI sequence: ESC [, parameter and intermediate bytes, one final byte 0x40-0x7E, with the
//   Linux console's ESC [ [ A-E, rxvt's endings '$', '^' and '@', and the old-style mouse
//   report ESC [ M, which takes exactly three more bytes of any value;
//   an SS3 sequence: ESC O, optional parameter bytes, one final byte;
//   Alt with a key: ESC and one of the above (ESC ESC alone is Alt+Escape).
// A sequence broken by a byte that cannot belong to it ends before that byte.
//
// These CSI sequences are reports, left on by some earlier program, and not keys:
//   mouse: ESC [ M and three bytes; ESC [ < ... M or m (SGR); ESC [ n ; n ; n M (rxvt);
//   focus: ESC [ I and ESC [ O;
//   window size: ESC [ 48 ; ... t;
//   the kitty keyboard protocol's key releases (event type 3) and its modifier and lock keys
//   (Shift, Ctrl, Alt, Super, Hyper, Meta, the level shifts, Caps, Scroll and Num Lock).
//
// Once the length is not 0 the answer stays the same however many bytes follow, a report is
// answered on its last byte, and the length is never above max_keystroke_length.
Keystroke first_keystroke(const unsigned char *bytes, std::size_t count);

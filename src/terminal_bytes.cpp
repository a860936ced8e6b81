#include "terminal_bytes.h"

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
    if (csi && at < count && bytes[at] == 'M') // an old-style mouse report: button, column, row
        return count >= at + 4 ? at + 4 : need_more;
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

// --- Telling reports from keys ---

// Where a sub-field's number is missing or empty.
constexpr unsigned long absent = ~0ul;

// The number in sub-field `sub` of field `field` of a sequence's parameters: fields are split
// by ';' and sub-fields by ':'. Numbers too long to matter stop growing rather than overflow.
unsigned long parameter(const unsigned char *p, std::size_t n, unsigned field, unsigned sub) {
    unsigned at_field = 0, at_sub = 0;
    unsigned long value = absent;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c == ';') {
            ++at_field;
            at_sub = 0;
        } else if (c == ':') {
            ++at_sub;
        } else if (at_field == field && at_sub == sub && c >= '0' && c <= '9') {
            const unsigned long digit = c - '0';
            if (value == absent)
                value = digit;
            else if (value < 100000000)
                value = value * 10 + digit;
        }
    }
    return value;
}

// Whether the parameters are plain numbers split by ';', and how many fields there are.
std::size_t numeric_fields(const unsigned char *p, std::size_t n) {
    std::size_t fields = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == ';')
            ++fields;
        else if (p[i] < '0' || p[i] > '9')
            return 0;
    }
    return fields;
}

bool in_range(unsigned long value, unsigned long first, unsigned long last) {
    return value >= first && value <= last;
}

// `bytes` holds exactly one whole CSI sequence, ESC [ first, of `length` bytes.
bool is_report(const unsigned char *bytes, std::size_t length) {
    if (length == 6 && bytes[2] == 'M') return true; // old-style mouse: ESC [ M and three bytes
    const unsigned char last = bytes[length - 1];
    const unsigned char *p = bytes + 2;
    const std::size_t n = length - 3;
    if (!is_final_byte(last)) return false; // broken off, or one of rxvt's endings
    for (std::size_t i = 0; i < n; ++i)
        if (!is_parameter_or_intermediate(p[i])) return false;   // the Linux console's ESC [ [
    if (n == 0 && (last == 'I' || last == 'O')) return true;     // focus in, focus out
    if (n > 0 && p[0] == '<') return last == 'M' || last == 'm'; // SGR mouse
    if (last == 'M') // rxvt mouse: button ; column ; row
        return numeric_fields(p, n) == 3 && parameter(p, n, 0, 0) != absent &&
               parameter(p, n, 1, 0) != absent && parameter(p, n, 2, 0) != absent;
    if (last == 't') return numeric_fields(p, n) > 0 && parameter(p, n, 0, 0) == 48; // size
    if (n > 0 && p[0] >= '<' && p[0] <= '?') return false; // other private sequences
    // The kitty keyboard protocol: key ; modifiers : event type. Event type 3 is a release.
    if (parameter(p, n, 1, 1) == 3) return true;
    const unsigned long key = parameter(p, n, 0, 0);
    return last == 'u' && (in_range(key, 57441, 57454) || in_range(key, 57358, 57360));
}

} // namespace

Keystroke first_keystroke(const unsigned char *bytes, std::size_t count) {
    if (count == 0) return {need_more, false};
    const std::size_t end =
        bytes[0] == esc ? end_of_escape(bytes, count, 0, true) : end_of_character(bytes, count, 0);
    if (end == need_more) return {count >= max_keystroke_length ? max_keystroke_length : 0, false};
    if (end > max_keystroke_length) return {max_keystroke_length, false};
    const bool csi = bytes[0] == esc && end >= 3 && bytes[1] == '[';
    return {end, csi && is_report(bytes, end)};
}

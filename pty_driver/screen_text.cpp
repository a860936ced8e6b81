/*
 * Makes terminal output readable in one pass over the bytes, either by escaping the invisible ones
 * or by stripping control sequences.
 */
#include "screen_text.h"

#include <cstdio>

std::string printable(const std::string &bytes) {
    std::string shown;
    // Unsigned, or bytes from 0x80 up would sign-extend in the %02x below: 0xe9 must give \xe9.
    for (unsigned char c : bytes) {
        if (c == '\\')
            shown += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            shown += static_cast<char>(c);
        else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            shown += code;
        }
    }
    return shown;
}

std::string visible_text(const std::string &bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') continue;
        if (c != '\x1b') {
            text += c;
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
            // Runs to the final byte, 0x40 to 0x7e; a sequence cut off by the end of the input
            // swallows the rest.
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            if (end < bytes.size() && bytes[end] == 'C') {
                const std::string count = bytes.substr(i + 2, end - i - 2);
                // ESC[5C gives five spaces, ESC[C one.
                text.append(count.empty() ? 1 : std::stoul(count), ' ');
            }
            i = end;
        } else {
            ++i; // a two-byte escape
        }
    }
    return text;
}
